#pragma once
// The hub: the root object of the scene, bound to the main timeline ("main",
// linkage "MainClass"). It starts the game, shows the title, runs the needs
// clock, draws the horse and the stable, plays the first-run story and moves
// between screens. Screens reach it from any of their nodes with
// MainClass::of(node).
#include <memory>
#include <string>

#include "core/horse_reaction.hpp"
#include "core/overlays.hpp"
#include "core/story_player.hpp"
#include "engine/behaviour.hpp"
#include "engine/scheduler.hpp"

namespace eng {
struct PointerEvent;
}
class Adverts;

class MainClass : public eng::Behaviour {
public:
    MainClass(eng::Runtime& rt, eng::Clip& clip);
    ~MainClass() override;

    // The hub of the main timeline that holds `node` (nullptr off the timeline).
    static MainClass* of(const eng::Node& node);

    // ---- Shared flags of the hub class (not saved; set at each start) -------
    // The first-run story is over for this run.
    static inline bool firstTimeInGame = false;
    // The tutorial panel may still open by itself in this run.
    static inline bool tutorialOnlyOnce = true;
    // The exit panel ("exit_panel"), for the menu and the keys.
    static inline std::weak_ptr<eng::Node> exitPanel;

    // ---- Needs clock ---------------------------------------------------------
    // A repeating 5000 ms timer, created on each entry to "load"; screens stop
    // it when they leave for the map or a minigame. It keeps running after
    // the first-run story ends.
    std::unique_ptr<eng::Timer> minuteTimer;
    // Ticks after which the dirt level rises; set on each entry to "load".
    int dirtStateCounterFinalValue = 120;

    // One tick of the needs clock (the timer's handler), then the need bubble.
    void handleNeeds();
    // The resting catch-up for the time since the needs were last brought up to date.
    void calculateNewNeedValues();
    // The five need buttons from the need values.
    void updateNeedIndicators();

    // ---- Appearance of the hub's horse and stable ---------------------------
    void loadHorse();
    void loadDirt();
    void loadStable();
    void loadTimeOfDay();
    void setNightState();

    // ---- Screen flow -----------------------------------------------------------
    // The frame change of the main timeline: leaving "need_4" first stops the
    // horseshoe screen's tool check.
    void gotoLabel(const std::string& label);
    // Asks the screen now shown to leave for `label` when it leaves with an
    // animation ("currentScreen" present), else moves at once.
    void leaveFor(const std::string& label);
    // Goes to the screen of the need numbered in `nodeName` ("need_3",
    // "zone_3", "done_1": the part after the first "_").
    void switchNeed(const std::string& nodeName);
    // Click handler form: the need is read from the node the handler sits on.
    void switchNeed(eng::PointerEvent& ev);
    // Leaving the album: the pieces found so far count as seen.
    void markAlbumSeen();
    // Both currency counters at once.
    void updateMoney();
    // Stops the flies' buzzing (fliesStarted becomes false).
    void stopFlies();

    // ---- Overlays ---------------------------------------------------------------
    void handleBula() { overlays.handleBula(); }
    void hideBula() { overlays.hideBula(); }
    // The hub menu's closeSettings, when the menu is on the current frame.
    void closeSettings();
    HubOverlays overlays;

    // The hub's first-run story (on "playableStory"), while it is bound.
    std::unique_ptr<StoryPlayer> story;
    std::unique_ptr<Adverts> adverts;

    // The need number in a node name ("need_3" -> 3), 0 when there is none.
    static int needNumber(const std::string& nodeName);

private:
    void frameEntered(int frame);
    void enterTitle();
    void titleFrame(int frame);
    void enterLoad();
    void enterBrushing();
    void startStory();
    void wireButtons();
    void pressShop(eng::PointerEvent& ev);
    void homeButton();
    void mapButton();
    void minigamesButton();
    void albumButton();

    Wiring wiring_;
    HorseReaction horseReaction_{rt, scope};
};
