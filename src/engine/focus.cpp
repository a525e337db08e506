// The focus ring: which nodes a keyboard player can press, the order the
// ring moves in, the synthesised presses and holds, and the ring and key
// hints drawn above the stage.
#include "focus.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "render.hpp"
#include "stage.hpp"

namespace eng {

namespace {

const Rect kScreen{kScreenLeft, 0, kScreenWidth, kScreenHeight};
constexpr double kRowTolerance = 40;   // centres this close in y read as one row
constexpr double kRingPad = 6;
constexpr double kRingRadius = 14;
const Color kRingOuter{0x4a, 0x2f, 0x27, 255};   // the art's outline colour
const Color kRingInner{0xff, 0xd8, 0x4d, 255};   // sunny yellow
const Color kHintFill{0x4a, 0x2f, 0x27, 170};
const Color kHintText{0xff, 0xf6, 0xe1, 255};
constexpr double kHintSize = 19;
constexpr double kHintHeight = 34;
constexpr double kHintBottom = 12;     // gap under the hint pill

bool listens(const Node& n) { return !n.onPress.empty() || !n.onClick.empty(); }

bool within(const Node* n, const Node* ancestor) {
    for (; n; n = n->parent())
        if (n == ancestor) return true;
    return false;
}

Rect intersect(const Rect& a, const Rect& b) {
    double l = std::max(a.x, b.x), t = std::max(a.y, b.y);
    double r = std::min(a.right(), b.right()), bt = std::min(a.bottom(), b.bottom());
    if (r <= l || bt <= t) return {};
    return {l, t, r - l, bt - t};
}

// The stage box of what the subtree shows: the own boxes of its visible parts.
Rect shownBox(const Node& n, const Matrix& global) {
    if (!n.visible) return {};
    Rect own = n.ownBounds();
    Rect r = own.empty() ? Rect{} : global.applyBounds(own);
    for (const auto& ch : n.children())
        if (ch) r = r.united(shownBox(*ch, global * ch->localMatrix()));
    return r;
}

// Whether the node may be pressed for its own sake: it listens, or it is a
// named part of a listening panel whose entries are told by the child hit.
bool isPart(const Node& panel, const std::string& name) {
    if (name.empty()) return false;
    for (const std::string& part : panel.focusParts) {
        if (!part.empty() && part.back() == '*') {
            if (name.compare(0, part.size() - 1, part, 0, part.size() - 1) == 0) return true;
        } else if (part == name) {
            return true;
        }
    }
    return false;
}

bool pressable(const Node& n) {
    if (listens(n)) return true;
    const Node* p = n.parent();
    return p && listens(*p) && isPart(*p, n.name);
}

Point centreOf(const FocusRing::Target& t) { return t.box.centre(); }

void roundedRect(Graphics& g, const Rect& r, double radius) {
    double k = std::min(radius, std::min(r.w, r.h) / 2);
    g.moveTo(r.x + k, r.y);
    g.lineTo(r.right() - k, r.y);
    g.curveTo(r.right(), r.y, r.right(), r.y + k);
    g.lineTo(r.right(), r.bottom() - k);
    g.curveTo(r.right(), r.bottom(), r.right() - k, r.bottom());
    g.lineTo(r.x + k, r.bottom());
    g.curveTo(r.x, r.bottom(), r.x, r.bottom() - k);
    g.lineTo(r.x, r.y + k);
    g.curveTo(r.x, r.y, r.x + k, r.y);
}

bool isArrow(int code) {
    return code == keys::Left || code == keys::Right || code == keys::Up || code == keys::Down;
}

}  // namespace

FocusRing::FocusRing(Stage& stage) : stage_(stage) {
    overlay_ = std::make_shared<Node>("focus_overlay");
    overlay_->mouseEnabled = overlay_->mouseChildren = false;
    overlay_->visible = false;
    ring_ = std::make_shared<Node>("focus_ring");
    hintBox_ = std::make_shared<Node>("key_hints");
    hintText_ = std::make_shared<TextField>("text");
    hintText_->format.size = kHintSize;
    hintText_->format.color = kHintText;
    hintText_->format.width = kScreenWidth;
    hintText_->format.height = kHintHeight;
    hintText_->format.align = Align::Centre;
    hintText_->x = kScreenLeft;
    hintText_->y = kScreenHeight - kHintBottom - kHintHeight;
    hintBox_->addChild(hintText_);
    overlay_->addChild(ring_);
    overlay_->addChild(hintBox_);
}

FocusRing::~FocusRing() = default;

// ---------------------------------------------------------------- targets

std::optional<FocusRing::Target> FocusRing::targetOf(Node* node) const {
    if (!node || node == &stage_ || !node->onStage() || !node->effectivelyVisible() || !pressable(*node))
        return std::nullopt;
    Rect box = intersect(shownBox(*node, node->globalMatrix()), kScreen);
    if (box.empty()) return std::nullopt;
    // The centre first, then a grid over the box: the first point where the
    // hit test finds the node (or a part of it) is where a press lands.
    auto hits = [&](Point p) { return within(stage_.hitTest(p), node); };
    Point c = box.centre();
    if (hits(c)) return Target{node, c, box};
    constexpr int kGrid = 5;
    for (int j = 0; j < kGrid; ++j)
        for (int i = 0; i < kGrid; ++i) {
            Point p{box.x + box.w * (i + 0.5) / kGrid, box.y + box.h * (j + 0.5) / kGrid};
            if (hits(p)) return Target{node, p, box};
        }
    return std::nullopt;   // covered by something else, or takes no pointer
}

std::vector<FocusRing::Target> FocusRing::targets() const {
    std::vector<Target> found;
    std::set<const Node*> seen;
    auto add = [&](Node& n) {
        if (seen.count(&n)) return false;
        auto t = targetOf(&n);
        if (!t) return false;
        seen.insert(&n);
        found.push_back(*t);
        return true;
    };
    // Down the visible tree, only where the pointer can reach.
    auto walk = [&](auto& self, Node& n) -> void {
        if (!n.visible) return;
        if (listens(n)) {
            bool parts = false;
            if (!n.focusParts.empty())
                for (const auto& ch : n.children())
                    if (ch && isPart(n, ch->name) && add(*ch)) parts = true;
            if (!parts) add(n);
        }
        if (!n.mouseChildren) return;
        for (const auto& ch : n.children())
            if (ch) self(self, *ch);
    };
    if (stage_.visible && stage_.mouseChildren)
        for (const auto& ch : stage_.children())
            if (ch) walk(walk, *ch);

    // Reading order: rows top to bottom, each row left to right.
    std::stable_sort(found.begin(), found.end(),
                     [](const Target& a, const Target& b) { return centreOf(a).y < centreOf(b).y; });
    for (size_t start = 0; start < found.size();) {
        size_t end = start + 1;
        while (end < found.size() && centreOf(found[end]).y - centreOf(found[start]).y <= kRowTolerance) ++end;
        std::stable_sort(found.begin() + static_cast<ptrdiff_t>(start), found.begin() + static_cast<ptrdiff_t>(end),
                         [](const Target& a, const Target& b) { return centreOf(a).x < centreOf(b).x; });
        start = end;
    }
    return found;
}

Node* FocusRing::focused() const { return focused_.lock().get(); }

void FocusRing::focus(Node* node) {
    if (node)
        focused_ = node->weak_from_this();
    else
        focused_.reset();
}

// ---------------------------------------------------------------- keys

bool FocusRing::keyDown(int code) {
    active_ = true;
    lastKeyMs_ = nowMs_;
    keySinceRefresh_ = true;
    switch (code) {
        case keys::Shift: shift_ = true; return true;
        case keys::Ctrl:
        case keys::Alt: return true;   // never the exit panel's
        default: break;
    }
    if (code == keys::Back || code == keys::Escape) {
        // The back key always goes on to the screens; a held press ends first.
        endHold();
        return false;
    }
    if (code != keys::Tab && code != keys::Enter && code != keys::Space && !isArrow(code)) return false;
    if (code == keys::Enter) {
        if (enterDown_) return true;   // a held Enter repeats: it must not pick up and drop at once
        enterDown_ = true;
    }
    if (hold_ != Hold::None) {
        if (isArrow(code))
            movePointer(code);
        else if (code == keys::Enter && hold_ == Hold::Enter)
            endHold();
        return true;   // Tab and repeats of Space wait for the hold to end
    }
    if (code == keys::Tab) {
        tab(shift_);
    } else if (isArrow(code)) {
        moveFocus(code);
    } else if (auto t = targetOf(focused())) {
        if (code == keys::Space) {
            hold_ = Hold::Space;
            held_ = t->node->weak_from_this();
            synthesising_ = true;
            stage_.pointerDown(t->at, 0);
            synthesising_ = false;
        } else {
            press(*t);
        }
    } else {
        tab(false);   // nothing focused yet: the first press finds the first target
    }
    return true;
}

bool FocusRing::keyUp(int code) {
    switch (code) {
        case keys::Shift: shift_ = false; return true;
        case keys::Ctrl:
        case keys::Alt: return true;
        default: break;
    }
    if (code == keys::Enter) enterDown_ = false;
    if (code == keys::Space && hold_ == Hold::Space) {
        endHold();
        return true;
    }
    return code == keys::Tab || code == keys::Enter || code == keys::Space || isArrow(code);
}

void FocusRing::keysLost() {
    shift_ = enterDown_ = false;
    if (hold_ == Hold::Space) endHold();   // its release will never come
}

void FocusRing::pointerUsed() {
    if (synthesising_) return;
    active_ = false;
    hold_ = Hold::None;   // the real pointer's release ends whatever was held
}

void FocusRing::tab(bool backwards) {
    std::vector<Target> ts = targets();
    if (ts.empty()) return;
    Node* current = focused();
    auto it = std::find_if(ts.begin(), ts.end(), [current](const Target& t) { return t.node == current; });
    size_t n = ts.size();
    size_t next;
    if (it == ts.end())
        next = backwards ? n - 1 : 0;
    else {
        size_t i = static_cast<size_t>(it - ts.begin());
        next = backwards ? (i + n - 1) % n : (i + 1) % n;
    }
    focus(ts[next].node);
}

void FocusRing::moveFocus(int code) {
    std::vector<Target> ts = targets();
    if (ts.empty()) return;
    Node* current = focused();
    std::optional<Point> from = lastCentre_;
    for (const Target& t : ts)
        if (t.node == current) from = centreOf(t);
    if (!from) {
        focus((code == keys::Left || code == keys::Up) ? ts.back().node : ts.front().node);
        return;
    }
    // The nearest target that way, sideways distance counting double.
    const Target* best = nullptr;
    double bestScore = 0;
    for (const Target& t : ts) {
        if (t.node == current) continue;
        Point c = centreOf(t);
        double dx = c.x - from->x, dy = c.y - from->y;
        double along = code == keys::Right ? dx : code == keys::Left ? -dx : code == keys::Down ? dy : -dy;
        double aside = (code == keys::Left || code == keys::Right) ? std::abs(dy) : std::abs(dx);
        if (along <= 1) continue;
        double score = along + 2 * aside;
        if (!best || score < bestScore) {
            best = &t;
            bestScore = score;
        }
    }
    if (best) focus(best->node);
    else if (!targetOf(current)) focus(ts.front().node);   // nothing that way, and the old focus is gone
}

void FocusRing::press(const Target& t) {
    // A press picks the item up when it starts a drag, or when the item's own
    // press handler lets go of it (a tool that follows the pointer while the
    // press lasts): then the press is held until the next Enter.
    std::shared_ptr<Node> node = t.node->shared_from_this();
    const bool tookPresses = !node->onPress.empty();
    held_ = node;
    synthesising_ = true;
    stage_.pointerDown(t.at, 0);
    if (stage_.dragged() || (tookPresses && node->onPress.empty()))
        hold_ = Hold::Enter;   // picked up: the arrows carry it, Enter drops it
    else
        stage_.pointerUp(t.at, 0);
    synthesising_ = false;
}

void FocusRing::endHold() {
    if (hold_ == Hold::None) return;
    hold_ = Hold::None;
    synthesising_ = true;
    stage_.pointerUp(stage_.pointer(), 0);
    synthesising_ = false;
}

void FocusRing::movePointer(int code) {
    Point p = stage_.pointer();
    if (code == keys::Left) p.x -= kMoveStep;
    if (code == keys::Right) p.x += kMoveStep;
    if (code == keys::Up) p.y -= kMoveStep;
    if (code == keys::Down) p.y += kMoveStep;
    p.x = std::clamp(p.x, kScreen.x, kScreen.right());
    p.y = std::clamp(p.y, kScreen.y, kScreen.bottom());
    synthesising_ = true;
    stage_.pointerMove(p, 0);
    synthesising_ = false;
}

// ---------------------------------------------------------------- drawing

const std::string& FocusRing::hint() const {
    static const std::string idle = "Tab: next   Enter: press   Space (hold) + arrows: use a tool   Esc: back";
    static const std::string carrying = "Arrows: move   Enter: drop   Esc: back";
    static const std::string holding = "Arrows: move   let go of Space: stop";
    return hold_ == Hold::Enter ? carrying : hold_ == Hold::Space ? holding : idle;
}

void FocusRing::refresh(double nowMs) {
    nowMs_ = nowMs;
    if (keySinceRefresh_) {
        lastKeyMs_ = nowMs;
        keySinceRefresh_ = false;
    }
    overlay_->visible = active_;
    if (!active_) return;
    // The ring circles the focused target, or what is held while it is held.
    std::optional<Rect> box;
    if (hold_ == Hold::None) {
        if (std::optional<Target> t = targetOf(focused())) {
            lastCentre_ = centreOf(*t);
            box = t->box;
        }
    } else if (auto held = held_.lock(); held && held->onStage() && held->effectivelyVisible()) {
        Rect shown = intersect(shownBox(*held, held->globalMatrix()), kScreen);
        if (!shown.empty()) box = shown;
    }
    redraw(box);
    // The hints stay a while after each key, then fade.
    double shownMs = nowMs - lastKeyMs_, fadeMs = 1000;
    double limit = kHintSeconds * 1000;
    hintBox_->alpha = shownMs <= limit ? 1.0 : std::max(0.0, 1.0 - (shownMs - limit) / fadeMs);
    hintBox_->visible = hintBox_->alpha > 0;
}

void FocusRing::redraw(const std::optional<Rect>& box) {
    if (box != drawnBox_) {
        Graphics& g = ring_->vector();
        g.clear();
        if (box) {
            // Padded around the box, but kept inside the screen (a target as big
            // as the screen gets its ring along the screen's edge).
            const double edge = 5;
            Rect inner{kScreen.x + edge, kScreen.y + edge, kScreen.w - 2 * edge, kScreen.h - 2 * edge};
            Rect r = intersect({box->x - kRingPad, box->y - kRingPad, box->w + 2 * kRingPad, box->h + 2 * kRingPad},
                               inner);
            g.lineStyle(9, kRingOuter);
            roundedRect(g, r, kRingRadius);
            g.lineStyle(5, kRingInner);
            roundedRect(g, r, kRingRadius);
        }
        drawnBox_ = box;
    }
    const std::string& text = hint();
    if (text != drawnHint_) {
        hintText_->text = text;
        // A pill under the text, about as wide as the words.
        double w = static_cast<double>(text.size()) * kHintSize * 0.5 + 36;
        double cx = kScreenLeft + kScreenWidth / 2.0, y = hintText_->y;
        Graphics& g = hintBox_->vector();
        g.clear();
        g.beginFill(kHintFill);
        roundedRect(g, {cx - w / 2, y, w, kHintHeight}, kHintHeight / 2);
        g.endFill();
        drawnHint_ = text;
    }
}

}  // namespace eng
