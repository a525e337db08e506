#pragma once
// The minigame menu (`MinigameMenu`, linkage "MinigameMenu", the clip
// "minigame_menu" on the main timeline's frame "minigames"). Its strip
// "buttons_mc" holds the buttons "game_1".."game_7" and the high-score badges
// "hs_1".."hs_7" (each with "text"); "home" leads back to the stable.
//
// The strip scrolls by itself until first pressed, can be dragged with
// inertia and snaps back into its resting range; a tap on a button starts
// that minigame unless the press turned into a drag.
#include <optional>

#include "engine/behaviour.hpp"

namespace eng {
class Node;
struct PointerEvent;
}  // namespace eng

// The strip's motion, one call per frame (30 per second), in stage pixels.
struct MenuStrip {
    static constexpr double upperSnapToLimit = 50;
    static constexpr double lowerSnapToLimit = -910;
    // The drag rectangle: x from -950 to 170, y held at 180.
    static constexpr double dragLeft = -950;
    static constexpr double dragRight = 170;
    static constexpr double dragY = 180;
    static constexpr double kSnapSeconds = 0.3;
    static constexpr int kMovesForDrag = 4;

    double x = upperSnapToLimit;
    int scrollSpeed = 3;
    double menuVelocity = 0;

    // One frame of the automatic scroll: it turns at either end of the range.
    void autoScroll();
    // One frame of inertia: add the velocity, then damp it (more strongly
    // outside the resting range), then test for the stop. True when it
    // stopped (x is then held at the drag limit it reached).
    bool inertia();
    // Where the snap-back goes, or none when x rests inside the range.
    std::optional<double> snapTarget() const;
};

class MinigameMenu : public eng::Behaviour {
public:
    static constexpr int kGames = 7;

    MinigameMenu(eng::Runtime& rt, eng::Clip& clip);

    enum class Motion { AutoScroll, Dragging, Inertia, Resting };
    Motion motion() const { return motion_; }
    const MenuStrip& strip() const { return strip_; }
    bool mouseMoved() const { return mouseMoved_; }

private:
    void frame();
    void press();
    void pointerMoved();
    void release();
    void choose(int n);
    void home();
    void snapBack();

    eng::Node& buttons_;
    eng::Node& home_;
    MenuStrip strip_;
    Motion motion_ = Motion::AutoScroll;
    bool mouseMoved_ = false;
    int mouseMoveCounter_ = 0;
    double lastX_ = 0, previousX_ = 0;
};
