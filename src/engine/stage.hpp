#pragma once
// The stage: the top of the scene tree, where pointer, touch and key input
// arrive and are dispatched, and where dragging is handled.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "focus.hpp"
#include "node.hpp"

namespace eng {

namespace keys {
constexpr int Back = 16777238;   // the phone's back key
constexpr int Escape = 27;       // stands in for back on desktop
constexpr int Tab = 9;
constexpr int Enter = 13;
constexpr int Shift = 16;
constexpr int Ctrl = 17;
constexpr int Alt = 18;
constexpr int Space = 32;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int E = 69;
}  // namespace keys

// A key press or release. On the desktop Escape is the back key.
struct KeyEvent {
    int code = 0;
    bool cancelled = false;   // the platform's default action (leaving the app) is cancelled
    bool stopped = false;     // no later handler sees the event
    void preventDefault() { cancelled = true; }
    void stopPropagation() { stopped = true; }
};

class Stage : public Node {
public:
    explicit Stage(Runtime& rt);

    // Pointer input in stage coordinates. touchId 0 is the mouse; touch points
    // carry their own identifiers. A press goes to the topmost visible node
    // that takes input (then bubbles up to the stage); a release goes to the
    // node under the pointer and, when that is the node pressed (or inside
    // it), also raises onClick.
    void pointerDown(Point p, int touchId = 0);
    void pointerMove(Point p, int touchId = 0);
    void pointerUp(Point p, int touchId = 0);
    Point pointer() const { return pointer_; }       // last mouse/primary position
    bool pointerIsDown() const { return down_.count(0) != 0; }
    // The topmost node that takes input at `p`, or the stage. A node is hit
    // where its own drawing, graphics or text box (as a stage-space box)
    // contains the point; a node with mouseChildren off is hit where any of
    // its visible descendants would be, and no descendant is ever a target.
    Node* hitTest(Point p) const;

    // Keys. A key goes to the newest live claim that covers it and to no
    // one else; it counts as cancelled (the platform does not act on it).
    // A key no claim covers goes to onKeyDown/onKeyUp in connection order,
    // until a handler calls stopPropagation(). keyDown returns whether the
    // event was cancelled: claimed, or preventDefault() (the back key).
    bool keyDown(int code);
    void keyUp(int code);
    Signal<KeyEvent&> onKeyDown, onKeyUp;

    // A screen claims the keys it reads; the claim lasts as long as the
    // returned token (keep it in the screen's scope). onUp may be empty.
    using KeyHandler = std::function<void(KeyEvent&)>;
    [[nodiscard]] Connection claimKeys(std::vector<int> codes, KeyHandler onDown, KeyHandler onUp = {});
    // Every key but the back key, which goes on to the hub's exit panel.
    [[nodiscard]] Connection claimKeysButBack(KeyHandler onDown, KeyHandler onUp = {});
    // Whether a live claim covers `code`.
    bool keyClaimed(int code) const;

    // Keyboard play: the focus ring gets every key no claim took before the
    // onKeyDown handlers do (Tab, the arrows, Enter, Space and the modifier
    // keys stop there; the back key goes on).
    FocusRing& focusRing() { return focus_; }
    const FocusRing& focusRing() const { return focus_; }
    const Node* overlay() const override { return &focus_.overlay(); }

    // Dragging: the node follows the pointer keeping the grab offset (or its
    // origin on the pointer with lockCentre), its position kept inside
    // `bounds` (in its parent's space) when given.
    void startDrag(Node& node, bool lockCentre = false, std::optional<Rect> bounds = {});
    void stopDrag();
    Node* dragged() const { return drag_.node.lock().get(); }

private:
    friend class Runtime;                      // runs the drag on every frame step
    void dispatch(Node* target, Signal<PointerEvent&> Node::*sig, PointerEvent& ev);
    void updateDrag();
    Point positionOf(int touchId) const;
    struct KeyClaim {
        std::shared_ptr<Liveness> life;
        std::vector<int> codes;
        bool allButBack = false;
        KeyHandler onDown, onUp;
        bool covers(int code) const;
    };
    Connection addClaim(KeyClaim claim);
    bool routeToClaim(KeyEvent& ev, bool down);   // false: no live claim covers the key
    std::vector<std::shared_ptr<KeyClaim>> claims_;  // oldest first
    Runtime& rt_;
    FocusRing focus_;
    Point pointer_;
    std::map<int, Point> positions_;           // touchId -> last position
    int lastPressed_ = 0;                      // touch of the latest press: the one a drag follows
    std::map<int, std::weak_ptr<Node>> down_;  // touchId -> node pressed
    struct Drag {
        std::weak_ptr<Node> node;
        Point offset;                          // node position - pointer, in parent space
        std::optional<Rect> bounds;
        int touchId = 0;
    } drag_;
};

}  // namespace eng
