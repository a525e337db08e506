// The stage: pointer and key input, hit testing, bubbling dispatch and dragging.
#include "stage.hpp"

#include <algorithm>

#include "runtime.hpp"

namespace eng {

namespace {

// The node's own drawing is tested as a box in stage space, so a rotated node is hit anywhere in
// that box. Children are not counted; callers walk them themselves.
bool ownBoxContains(const Node& n, const Matrix& global, Point p) {
    Rect own = n.ownBounds();
    return !own.empty() && global.applyBounds(own).contains(p);
}

// Whether any visible part of the subtree draws at `p` (input flags aside).
bool touches(const Node& n, const Matrix& global, Point p) {
    // A hidden node hides its whole subtree, whatever the flags of the nodes below it.
    if (!n.visible) return false;
    if (ownBoxContains(n, global, p)) return true;
    for (const auto& ch : n.children())
        if (ch && touches(*ch, global * ch->localMatrix(), p)) return true;
    return false;
}

// The topmost target in the subtree of `n` (whose stage matrix is `global`),
// or null when nothing there takes the pointer.
Node* pick(Node& n, const Matrix& global, Point p) {
    if (!n.visible) return nullptr;
    const auto& kids = n.children();
    // Later children lie on top, so the walk runs backwards. The unsigned index is tested before
    // it is lowered: three children give 2, 1, 0, and none give no turn at all.
    for (size_t i = kids.size(); i-- > 0;) {
        Node* ch = kids[i].get();
        if (!ch) continue;
        Matrix m = global * ch->localMatrix();
        // With mouseChildren on, a child may return one of its own descendants even when its
        // mouseEnabled is off. With it off, anything drawn below counts as a hit on n itself, and
        // if n takes no input either, the whole subtree lets the pointer through.
        if (n.mouseChildren) {
            if (Node* t = pick(*ch, m, p)) return t;
        } else if (n.mouseEnabled && touches(*ch, m, p)) {
            return &n;
        }
    }
    // The node's own drawing lies beneath its children, so it is asked last.
    if (n.mouseEnabled && ownBoxContains(n, global, p)) return &n;
    return nullptr;
}

// A node counts as within itself, and a null n is within nothing.
bool isWithin(const Node* n, const Node* ancestor) {
    for (; n; n = n->parent())
        if (n == ancestor) return true;
    return false;
}

}  // namespace

// The focus ring gets the stage before pointer_, positions_ and down_ are constructed, since they
// are declared after focus_; its constructor must not lead to a read of them.
Stage::Stage(Runtime& rt) : Node(), rt_(rt), focus_(*this) { setRuntimeForStage(&rt); }

// Never returns null: the stage itself is the answer when no child takes the point. Its own
// mouseEnabled flag plays no part.
Node* Stage::hitTest(Point p) const {
    Stage& self = const_cast<Stage&>(*this);
    Matrix m = localMatrix();
    const auto& kids = children();
    for (size_t i = kids.size(); i-- > 0;) {
        Node* ch = kids[i].get();
        if (!ch || !visible || !mouseChildren) continue;
        if (Node* t = pick(*ch, m * ch->localMatrix(), p)) return t;
    }
    return &self;
}

// One routine serves press, move, release and click: sig picks which signal of each node is
// emitted, from the target up to the root.
void Stage::dispatch(Node* target, Signal<PointerEvent&> Node::*sig, PointerEvent& ev) {
    // The path is fixed before any handler runs and every node on it is held
    // alive, so handlers may remove nodes (even the target) safely.
    std::vector<Node*> path;
    std::vector<std::shared_ptr<Node>> keep;
    for (Node* n = target; n; n = n->parent()) {
        path.push_back(n);
        if (auto sp = n->weak_from_this().lock()) keep.push_back(std::move(sp));
    }
    ev.target = target;
    for (Node* n : path) {
        ev.currentTarget = n;
        (n->*sig).emit(ev);
        // Checked once a node's emit has returned, so stopping keeps the event from the ancestors.
        if (ev.stopped) break;
    }
}

// A touch that has not been seen yet falls back to the latest position of any pointer.
Point Stage::positionOf(int touchId) const {
    auto it = positions_.find(touchId);
    return it == positions_.end() ? pointer_ : it->second;
}

void Stage::pointerDown(Point p, int touchId) {
    Runtime::Handling handling(rt_);
    focus_.pointerUsed();
    pointer_ = p;
    positions_[touchId] = p;
    // Set before the dispatch, together with the position, so that a press handler calling
    // startDrag() follows this very touch.
    lastPressed_ = touchId;
    Node* target = hitTest(p);
    down_[touchId] = target->weak_from_this();
    PointerEvent ev;
    ev.stage = p;
    ev.touchId = touchId;
    dispatch(target, &Node::onPress, ev);
}

void Stage::pointerMove(Point p, int touchId) {
    Runtime::Handling handling(rt_);
    pointer_ = p;
    positions_[touchId] = p;
    // The dragged node moves before the hit test, so the target is found with the node in its new
    // place. With no drag running, touch 0 also matches here and updateDrag() returns at once.
    if (drag_.touchId == touchId) updateDrag();
    PointerEvent ev;
    ev.stage = p;
    ev.touchId = touchId;
    dispatch(hitTest(p), &Node::onMove, ev);
}

void Stage::pointerUp(Point p, int touchId) {
    Runtime::Handling handling(rt_);
    pointer_ = p;
    positions_[touchId] = p;
    // Held through the release handlers, so the comparison below never meets a freed node. The
    // down_ entry goes before they run, so pointerIsDown() is already false for touch 0.
    std::shared_ptr<Node> pressed;
    if (auto it = down_.find(touchId); it != down_.end()) {
        pressed = it->second.lock();
        down_.erase(it);
    }
    Node* target = hitTest(p);
    // dispatch() lets go of its path when it returns, yet onStage() is still asked of the target
    // afterwards.
    auto keepTarget = target->weak_from_this().lock();
    PointerEvent ev;
    ev.stage = p;
    ev.touchId = touchId;
    dispatch(target, &Node::onRelease, ev);
    // A click needs the release over the pressed node (or inside it), and the
    // target still on the stage after the release handlers.
    if (pressed && isWithin(target, pressed.get()) && (target == this || target->onStage())) {
        PointerEvent click;
        click.stage = p;
        click.touchId = touchId;
        dispatch(target, &Node::onClick, click);
    }
}

bool Stage::keyDown(int code) {
    Runtime::Handling handling(rt_);
    KeyEvent ev;
    ev.code = code;
    // A claim comes first, then the focus ring, then the handlers. A key the ring takes is marked
    // cancelled just like a claimed one.
    if (!routeToClaim(ev, true)) {
        if (focus_.keyDown(code))
            ev.preventDefault();
        else
            onKeyDown.emitUntil([&ev] { return ev.stopped; }, ev);
    }
    focus_.refresh(rt_.scheduler.nowMs());
    return ev.cancelled;
}

void Stage::keyUp(int code) {
    Runtime::Handling handling(rt_);
    KeyEvent ev;
    ev.code = code;
    // Who took the press is not remembered here, so a claim made or dropped while the key is held
    // changes who gets the release.
    if (!routeToClaim(ev, false) && !focus_.keyUp(code)) onKeyUp.emitUntil([&ev] { return ev.stopped; }, ev);
    focus_.refresh(rt_.scheduler.nowMs());
}

// ---------------------------------------------------------------- key claims

bool Stage::KeyClaim::covers(int code) const {
    if (!life->alive) return false;
    if (allButBack) return code != keys::Back;
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

Connection Stage::claimKeys(std::vector<int> codes, KeyHandler onDown, KeyHandler onUp) {
    KeyClaim claim;
    claim.codes = std::move(codes);
    claim.onDown = std::move(onDown);
    claim.onUp = std::move(onUp);
    return addClaim(std::move(claim));
}

Connection Stage::claimKeysButBack(KeyHandler onDown, KeyHandler onUp) {
    KeyClaim claim;
    claim.allButBack = true;
    claim.onDown = std::move(onDown);
    claim.onUp = std::move(onUp);
    return addClaim(std::move(claim));
}

Connection Stage::addClaim(KeyClaim claim) {
    // Dead claims are swept only when a new one arrives; until then covers() turns them down.
    std::erase_if(claims_, [](const auto& c) { return !c->life->alive; });
    claim.life = std::make_shared<Liveness>();
    // Takes its share of the liveness before the move below empties claim.life.
    Connection token(claim.life);
    claims_.push_back(std::make_shared<KeyClaim>(std::move(claim)));
    return token;
}

bool Stage::keyClaimed(int code) const {
    return std::any_of(claims_.begin(), claims_.end(), [code](const auto& c) { return c->covers(code); });
}

bool Stage::routeToClaim(KeyEvent& ev, bool down) {
    for (size_t i = claims_.size(); i-- > 0;) {
        std::shared_ptr<KeyClaim> claim = claims_[i];   // held while its handler runs
        if (!claim->covers(ev.code)) continue;
        // Marked before the handler is looked at, so a claim with an empty onUp still swallows the
        // release.
        ev.preventDefault();
        const KeyHandler& handler = down ? claim->onDown : claim->onUp;
        if (handler) handler(ev);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- dragging

void Stage::startDrag(Node& node, bool lockCentre, std::optional<Rect> bounds) {
    drag_ = {};
    drag_.node = node.weak_from_this();
    drag_.bounds = bounds;
    drag_.touchId = lastPressed_;
    // The grab offset is node minus pointer in parent space: a node at x 100 grabbed at 130 gives
    // -30, so a pointer at 150 puts it at 120.
    Point at = positionOf(drag_.touchId);
    Point local = node.parent() ? node.parent()->globalToLocal(at) : at;
    drag_.offset = lockCentre ? Point{0, 0} : Point{node.x - local.x, node.y - local.y};
    // Applies bounds and lockCentre at once, without waiting for a move. A node without a parent
    // loses its drag here.
    updateDrag();
}

void Stage::stopDrag() { drag_ = {}; }

void Stage::updateDrag() {
    auto node = drag_.node.lock();
    if (!node) {
        drag_ = {};
        return;
    }
    Node* parent = node->parent();
    if (!parent || !node->onStage()) {  // removed: the drag is over
        drag_ = {};
        return;
    }
    // Worked out afresh from the stage position, so the node stays under a still pointer even when
    // its parent moves.
    Point local = parent->globalToLocal(positionOf(drag_.touchId));
    double x = local.x + drag_.offset.x, y = local.y + drag_.offset.y;
    if (drag_.bounds) {
        const Rect& b = *drag_.bounds;
        // std::clamp needs its lower limit first, and a rectangle may run backwards: x 50 with
        // right() 30 allows 30 to 50. The node's position is limited, not its drawn extent.
        x = std::clamp(x, std::min(b.x, b.right()), std::max(b.x, b.right()));
        y = std::clamp(y, std::min(b.y, b.bottom()), std::max(b.y, b.bottom()));
    }
    node->x = x;
    node->y = y;
}

}  // namespace eng
