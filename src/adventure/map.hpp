#pragma once
// The adventure map (`Map`, linkage "Map", the node "map_screen" on the main
// timeline's frame "map"): one large picture, "draggable_map", dragged with a
// finger and zoomed out to half size and back, with 98 level markers, five
// story markers, five event markers and four zoom anchors on it. A level
// marker opens the level panel ("infoOverlay"); its play button brings the
// needs up to date, stops a tired or hungry horse at the needs panel
// ("needsNotSatisfied", with diamond potions) and otherwise starts the level
// on "platformer". Story markers play the map's stories ("playableStory_N").
// The rate prompt ("rate_panel") may open on entry.
//
// The rules live in map_rules.hpp; this class binds them to the art.
#include <array>
#include <memory>
#include <string>

#include "adventure/map_rules.hpp"
#include "core/story_player.hpp"
#include "engine/behaviour.hpp"
#include "engine/scheduler.hpp"

namespace eng {
class Node;
class TextField;
struct PointerEvent;
}  // namespace eng

class Map : public eng::Behaviour {
public:
    static constexpr int totalLevels = map_rules::kTotalLevels;
    static constexpr int totalStories = map_rules::kTotalStories;
    static constexpr double kMoveSeconds = 0.5;
    static constexpr double kZoomSeconds = 0.5;
    static constexpr double kPanelSeconds = 0.3;
    static constexpr int kMovesForDrag = 8;
    static constexpr int kFramesMovedLingers = 4;

    Map(eng::Runtime& rt, eng::Clip& clip);
    ~Map() override;
    // Leaving by any way: a story still open stops its voice and gives back
    // the day music and the hub's counters.
    void onRetire() override;

    // ---- State of the screen (fresh at each entry) --------------------------
    int clickedLevel = -1;
    int selectedDifficulty = 1;  // 1 normal, 2 hard
    bool zoomed = true;
    bool mouseMoved = false;
    int mouseMoveCounter = 0;
    double mouseStartX = 0, mouseStartY = 0;
    int currentZoom = 0;  // the anchor of the last zoom-in, 0 for none
    int storyToShow = 0;

    // ---- Entry steps -----------------------------------------------------------
    void loadLevels();
    void loadStories();
    void loadEvents();
    void gotoLastLevelOnly();

    // ---- Moving the map ----------------------------------------------------------
    bool mapMoving() const;
    void moveToLevel(int level);
    void toggleZooming();
    void gotoLastLevel();

    // ---- The level panel ---------------------------------------------------------
    void showLevelInfo(int level);
    void resetDifficulty();
    void loadLevelInfo();
    void showLevelInfoNoEvent();
    void closeLevelInfo();
    void goHard();
    void goNormal();
    void playLevel();

    // ---- The needs panel -----------------------------------------------------------
    void showNeedsPanel();
    void pressPotion(map_rules::Potion p);
    void closeNeedsPanel();

    // ---- Stories, rating, home ----------------------------------------------------
    void showStory(int story);
    void rateYes();
    void hideRatePanel();
    void goHome();

    // The map picture's size at scale 1 (its bounds when the screen began).
    double fullWidth() const { return fullWidth_; }
    double fullHeight() const { return fullHeight_; }

private:
    void wire();
    void wireStories();
    void pressMap(eng::PointerEvent& ev);
    void pointerMoved();
    void pointerReleased();
    void frameStep();
    void storyEnded(int story, bool skipped, bool ok);
    void showCounters(bool on);
    eng::Node* hubNode(const char* name) const;
    void leaveFor(const std::string& label);

    eng::Node& root_;
    eng::Clip& map_;
    eng::Clip& toggleZoom_;
    eng::Node& location_;
    eng::Node& home_;
    eng::Node& leaders_;
    eng::Node& info_;
    eng::Clip& card_;
    eng::Node& needsPanel_;
    eng::Node& ratePanel_;
    double fullWidth_ = 0, fullHeight_ = 0;
    bool dragging_ = false;
    int framesToClearMoved_ = 0;
    bool leaving_ = false;
    std::array<std::unique_ptr<StoryPlayer>, totalStories + 1> stories_{};
};
