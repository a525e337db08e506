#pragma once
// Keyboard play: the stage's focus ring. It moves over the pressable nodes
// shown on the stage (Tab / Shift+Tab in reading order, the arrows by
// direction), and Enter or Space presses the focused one with a synthesised
// press and release at its centre, through the normal pointer dispatch, so
// screens need no keyboard code of their own. A press that starts a drag
// keeps the item held: the arrows move it and Enter drops it. Holding Space
// holds the pointer down, and the arrows move it meanwhile (brushing,
// washing, scrubbing). Keys a screen claims never reach the ring; the back
// key always goes on to the screens.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geometry.hpp"

namespace eng {

class Node;
class Stage;
class TextField;

class FocusRing {
public:
    explicit FocusRing(Stage& stage);
    ~FocusRing();
    FocusRing(const FocusRing&) = delete;
    FocusRing& operator=(const FocusRing&) = delete;

    // How far one arrow press moves a held item, in stage units.
    static constexpr double kMoveStep = 20;
    // The key hints fade this long after the last key.
    static constexpr double kHintSeconds = 6;

    // A node the ring can stop on: where a press lands on it (a point where
    // the hit test finds it, inside the screen) and the box the ring circles.
    struct Target {
        Node* node = nullptr;
        Point at;
        Rect box;   // stage space: the visible parts of its subtree, within the screen
    };
    // Every target now shown, in reading order (rows top to bottom, each row
    // left to right). A node is a target when it is visible, takes the pointer
    // (or its children do), has a live onPress or onClick handler and is
    // topmost at some point of its box; the children of a node named in its
    // `focusParts` are targets in its place.
    std::vector<Target> targets() const;
    // `node` as a target, when it is one now.
    std::optional<Target> targetOf(Node* node) const;

    Node* focused() const;
    // Puts the ring on `node` (a screen opening a panel may place it on the
    // panel's default button); null clears it.
    void focus(Node* node);

    // Keys that reach the ring (no claim took them). True: the ring used the
    // key and no one else sees it.
    bool keyDown(int code);
    bool keyUp(int code);
    // The window lost the keyboard: keys held now will not be released
    // (Shift, Enter, a Space hold, which ends here).
    void keysLost();
    // A real pointer press: the player is using the mouse or a finger, so the
    // ring and hints hide and any keyboard hold ends.
    void pointerUsed();

    // Whether the keyboard is in use (the ring and hints are shown).
    bool active() const { return active_; }
    // Whether a keyboard press is being held (an item picked up, or Space down).
    bool holding() const { return hold_ != Hold::None; }
    const std::string& hint() const;

    // Brings the drawing up to date (every frame step and after each key).
    void refresh(double nowMs);
    // What the renderer draws above the stage: the ring and the key hints.
    const Node& overlay() const { return *overlay_; }

private:
    enum class Hold { None, Enter, Space };
    void moveFocus(int code);
    void tab(bool backwards);
    void press(const Target& t);
    void endHold();
    void movePointer(int code);
    void redraw(const std::optional<Rect>& box);

    Stage& stage_;
    std::weak_ptr<Node> focused_;
    std::weak_ptr<Node> held_;          // what a keyboard hold pressed
    std::optional<Point> lastCentre_;   // where the ring last was, for focus lost with its node
    bool active_ = false;
    bool shift_ = false, enterDown_ = false;
    Hold hold_ = Hold::None;
    double lastKeyMs_ = 0, nowMs_ = 0;
    bool keySinceRefresh_ = false;
    bool synthesising_ = false;         // our own presses do not count as the mouse
    std::shared_ptr<Node> overlay_;
    std::shared_ptr<Node> ring_;
    std::shared_ptr<Node> hintBox_;
    std::shared_ptr<TextField> hintText_;
    std::optional<Rect> drawnBox_;
    std::string drawnHint_;
};

}  // namespace eng
