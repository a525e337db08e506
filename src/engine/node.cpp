// The scene tree: hierarchy, lookups by name, geometry, signals and the
// behaviour a node carries.
#include "node.hpp"

#include <algorithm>
#include <stdexcept>

#include "behaviour.hpp"
#include "log.hpp"
#include "runtime.hpp"

namespace eng {

namespace {

// Empty segments are dropped, so "/a//b/" gives a and b, and an empty path gives none, which find
// resolves to the node itself. The views point into `path` and must not outlive its text.
std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> segs;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > start) segs.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return segs;
}

// Pattern matching of "a/**/b" paths as a small automaton: a state is the
// index of the next segment to match; "**" states also stay put on any name.
using States = std::vector<char>;

// Since "**" may match no level at all, its state also switches on the one after it. Going left to
// right carries this through several "**" in a row. `st` needs one entry more than `segs`; the
// last one means the whole path matched.
void closeOver(const std::vector<std::string_view>& segs, States& st) {
    for (size_t i = 0; i < segs.size(); ++i)
        if (st[i] && segs[i] == "**") st[i + 1] = 1;
}

bool anyState(const States& st) { return std::find(st.begin(), st.end(), 1) != st.end(); }

Node* searchPattern(const Node& node, const std::vector<std::string_view>& segs, const States& st) {
    for (const auto& ch : node.children()) {
        if (!ch) continue;
        States next(segs.size() + 1, 0);
        for (size_t i = 0; i < segs.size(); ++i) {
            if (!st[i]) continue;
            if (segs[i] == "**") next[i] = 1;
            else if (segs[i] == ch->name) next[i + 1] = 1;
        }
        closeOver(segs, next);
        // The child is tested before its descendants, so the first match in display order wins.
        if (next[segs.size()]) return ch.get();
        // With no live state nothing below can match, so the subtree is skipped.
        if (!anyState(next)) continue;
        if (Node* hit = searchPattern(*ch, segs, next)) return hit;
    }
    return nullptr;
}

// `m` maps this node's space to the target space. Empty boxes are left out, and visibility is not
// consulted, so hidden children count towards the bounds.
void accumulateBounds(const Node& n, const Matrix& m, Rect& out) {
    Rect own = n.ownBounds();
    if (!own.empty()) out = out.united(m.applyBounds(own));
    for (const auto& ch : n.children())
        if (ch) accumulateBounds(*ch, m * ch->localMatrix(), out);
}

std::string describeNode(const Node& n) {
    std::string s;
    if (!n.symbolName.empty()) s = "symbol \"" + n.symbolName + "\" ";
    return s + "(node \"" + n.pathName() + "\")";
}

}  // namespace

Node::Node(std::string name_) : name(std::move(name_)) {}

Node::~Node() {
    // A child may have other owners and outlive this node; its parent pointer must not dangle.
    for (auto& ch : children_)
        if (ch) ch->parent_ = nullptr;
    // Dropped with its behaviour still bound (a subtree dropped by code, or
    // the end of the run): everything the behaviour started ends before it
    // is deleted, so none of its handlers can run any more.
    if (behaviour_) {
        // This path does not call onRetire, unlike retireBehaviour.
        behaviour_->scope.close();
        behaviour_.reset();
    }
}

Graphics& Node::vector() {
    if (!graphics) graphics = std::make_unique<Graphics>();
    return *graphics;
}

// ---------------------------------------------------------------- hierarchy

Node* Node::addChild(std::shared_ptr<Node> child) {
    return addChildAt(std::move(child), children_.size());
}

Node* Node::addChildAt(std::shared_ptr<Node> child, size_t index) {
    if (!child) return nullptr;
    // Starting at this node refuses both the node itself and any ancestor, before anything has
    // changed. A cycle would make every walk up the parents endless.
    for (const Node* a = this; a; a = a->parent_) {
        if (a == child.get()) {
            log::error("addChild: " + describeNode(*child) + " cannot be added inside itself");
            return nullptr;
        }
    }
    Node* raw = child.get();
    if (raw->parent_ == this) {
        // Already a child here: it is only reordered, and onAdded does not run again. The last
        // valid index is size - 1 because the child is already counted.
        setChildIndex(raw, std::min(index, children_.size() - 1));
        return raw;
    }
    if (raw->parent_) {
        auto keep = raw->parent_->removeChild(raw);
        (void)keep;
    }
    index = std::min(index, children_.size());
    // `child` is empty after this move, so the rest works through `raw`.
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
    raw->parent_ = this;
    // Runs after insertion and after the parent is set, so an override can look up through its new
    // ancestors.
    raw->onAdded();
    return raw;
}

// Ownership passes to the caller: dropping the result destroys the node if nobody else holds it.
// The behaviour is left bound and is not retired here.
std::shared_ptr<Node> Node::removeChild(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const std::shared_ptr<Node>& c) { return c.get() == child; });
    if (it == children_.end() || !child) return nullptr;
    std::shared_ptr<Node> out = std::move(*it);
    children_.erase(it);
    out->parent_ = nullptr;
    return out;
}

void Node::removeFromParent() {
    if (parent_) {
        // `keep` holds this node through the removal. It may be destroyed when `keep` goes out of
        // scope, so no member may be used after that.
        auto keep = parent_->removeChild(this);
        (void)keep;
    }
}

size_t Node::childIndex(const Node* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return i;
    return npos;
}

void Node::setChildIndex(Node* child, size_t index) {
    size_t from = childIndex(child);
    if (from == npos) return;
    index = std::min(index, children_.size() - 1);
    if (from == index) return;
    // `index` is the final position, counted after the removal: moving a to 2 in [a, b, c] leaves
    // [b, c], then gives [b, c, a].
    auto keep = std::move(children_[from]);
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(from));
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(keep));
}

// ---------------------------------------------------------------- lookups

Node* Node::child(std::string_view childName) const {
    // Among children of the same name only the first in display order can be reached this way.
    for (const auto& c : children_)
        if (c && c->name == childName) return c.get();
    return nullptr;
}

Node* Node::find(std::string_view path) const {
    auto segs = splitPath(path);
    bool glob = std::find(segs.begin(), segs.end(), "**") != segs.end();
    // A plain path takes the first match at each level and does not go back: if two children are
    // named a and only the second holds b, "a/b" misses. The pattern search does try both.
    if (!glob) {
        const Node* n = this;
        for (auto s : segs) {
            n = n->child(s);
            if (!n) return nullptr;
        }
        return const_cast<Node*>(n);
    }
    States st(segs.size() + 1, 0);
    st[0] = 1;
    closeOver(segs, st);
    if (st[segs.size()]) return const_cast<Node*>(this);  // only "**" segments: none matches here
    return searchPattern(*this, segs, st);
}

Node& Node::require(std::string_view path) const {
    if (Node* n = find(path)) return *n;
    throw std::runtime_error(describeNode(*this) + ": no child at \"" + std::string(path) + "\"");
}

Clip* Node::clip(std::string_view path) const {
    Node* n = find(path);
    return n ? n->asClip() : nullptr;
}

TextField* Node::text(std::string_view path) const {
    Node* n = find(path);
    return n ? n->asText() : nullptr;
}

Clip& Node::requireClip(std::string_view path) const {
    // A missing node throws in require, so the message below is only for a node of the wrong type.
    Node& n = require(path);
    if (Clip* c = n.asClip()) return *c;
    throw std::runtime_error(describeNode(*this) + ": \"" + std::string(path) + "\" is not a clip");
}

TextField& Node::requireText(std::string_view path) const {
    Node& n = require(path);
    if (TextField* t = n.asText()) return *t;
    throw std::runtime_error(describeNode(*this) + ": \"" + std::string(path) + "\" is not a text field");
}

Node* Node::root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

bool Node::onStage() const { return runtime() != nullptr; }

// Found by walking up on each call, so there is no cached pointer to update when a subtree moves.
Runtime* Node::runtime() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return n->stageRuntime_;
}

std::string Node::pathName() const {
    std::vector<const Node*> chain;
    for (const Node* n = this; n; n = n->parent_) chain.push_back(n);
    // The stage is dropped only when something lies below it. An unnamed node of symbol btn inside
    // menu reads "menu/<btn>", while an unnamed stage alone reads "<stage>".
    if (chain.size() > 1 && chain.back()->stageRuntime_) chain.pop_back();  // the stage has no name
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Node* n = *it;
        if (!out.empty()) out += '/';
        if (!n->name.empty()) out += n->name;
        else if (!n->symbolName.empty()) out += "<" + n->symbolName + ">";
        else out += n->stageRuntime_ ? "<stage>" : "<node>";
    }
    return out;
}

// ---------------------------------------------------------------- geometry

Matrix Node::globalMatrix() const {
    Matrix m = localMatrix();
    // Each parent goes on the left, so the innermost transform applies first: x = 5 under a parent
    // with scaleX 2 and x 10 ends at 5 * 2 + 10 = 20.
    for (const Node* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

Rect Node::ownBounds() const {
    Rect r;
    if (drawing) r = drawing->bounds;
    if (graphics) r = r.united(graphics->bounds());
    return r;
}

Rect Node::bounds(const Node* space) const {
    Matrix toSpace = globalMatrix();
    // Goes from local to stage, then back down into `space`. Passing the parent, as width() does,
    // cancels the scaling of the ancestors above it.
    if (space) toSpace = space->globalMatrix().inverted() * toSpace;
    Rect r;
    accumulateBounds(*this, toSpace, r);
    // A subtree that draws nothing still reports where its origin lies, as a box of no size.
    if (r.empty()) {
        Point o = toSpace.apply({0, 0});
        return {o.x, o.y, 0, 0};
    }
    return r;
}

bool Node::hitTestPoint(Point stagePoint) const { return bounds(nullptr).contains(stagePoint); }

bool Node::hitTestObject(const Node& other) const { return bounds(nullptr).intersects(other.bounds(nullptr)); }

bool Node::effectivelyVisible() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible) return false;
    return true;
}

// ---------------------------------------------------------------- signals

void Node::raise(const std::string& signalName) {
    // The path is fixed before dispatch and held alive: a handler may remove
    // nodes on it without cutting the bubbling short or freeing a node in use.
    std::vector<std::shared_ptr<Node>> keep;
    std::vector<Node*> path;
    for (Node* n = this; n; n = n->parent_) {
        path.push_back(n);
        // A node not owned by a shared_ptr gives an empty lock; it stays on the path but is not
        // kept alive here.
        if (auto sp = n->weak_from_this().lock()) keep.push_back(std::move(sp));
    }
    SignalEvent ev;
    ev.name = signalName;
    ev.target = this;
    for (Node* n : path) {
        ev.currentTarget = n;
        n->onSignal.emit(ev);
        // Read only after this node's emit has returned; stopping spares the ancestors still to
        // come.
        if (ev.stopped) break;
    }
}

// ---------------------------------------------------------------- behaviours

void Node::attachBehaviour(std::unique_ptr<Behaviour> b) {
    if (!b) return;
    // The old behaviour is closed before the new one takes its place.
    if (behaviour_) retireBehaviour();
    behaviour_ = std::move(b);
    if (retired_) retireBehaviour();  // its node already left the timeline
}

// Leaves the node without a behaviour and does not close its scope; that falls to the caller.
std::unique_ptr<Behaviour> Node::takeBehaviour() { return std::move(behaviour_); }

void Node::retireBehaviour() {
    if (!behaviour_) return;
    // onRetire runs while the scope is still open. A behaviour that stayed here closed, for want
    // of a runtime, does not get the call a second time.
    if (behaviour_->scope.open()) behaviour_->onRetire();
    behaviour_->scope.close();
    Runtime* rt = runtime();
    if (!rt) {
        // A detached clip still knows the runtime it was made with, so its behaviour can be handed
        // over even off the stage.
        if (Clip* c = asClip()) rt = &c->clipRuntime();
    }
    // Without a runtime the closed behaviour stays and is deleted with the node.
    if (rt) rt->retire(std::move(behaviour_));
}

void Node::retireSubtree(Runtime& rt) {
    // Set before onRetire runs, so that attachBehaviour already treats this node as gone. `rt` is
    // passed in because a subtree already cut from the stage could not find it through runtime().
    // Parents are retired before their children.
    retired_ = true;
    if (behaviour_) {
        if (behaviour_->scope.open()) behaviour_->onRetire();
        behaviour_->scope.close();
        rt.retire(std::move(behaviour_));
    }
    for (auto& ch : children_)
        if (ch) ch->retireSubtree(rt);
}

}  // namespace eng
