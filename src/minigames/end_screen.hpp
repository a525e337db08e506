#pragma once
// The end screen that closes every minigame run (`EndScreen`, the clip
// "endScreenMc", hidden while a run is under way). Its panel "endGameMc"
// shows "coinsTxt" and "scoreTxt" and holds "replayButton", "exitButton",
// "doubleButton" and "leadersButton" (the last two do nothing).
//
// Opening it pays the run's coins (`coins` of the game state) into `money`
// and saves, so a run's coins are paid exactly once, when the panel opens.
#include <functional>
#include <optional>

#include "engine/signal.hpp"

namespace eng {
class Node;
class Runtime;
class TextField;
}  // namespace eng

class EndScreen {
public:
    static constexpr double kGrowDelay = 0.1;
    static constexpr double kGrowSeconds = 0.5;

    struct Buttons {
        std::function<void()> replay;   // after the panel is hidden
        std::function<void()> exit;
    };
    // Checks the panel's parts (a miss throws, naming the part) and hides the
    // screen. Tweens go into `owner`, the scope of the minigame.
    EndScreen(eng::Runtime& rt, eng::Node& screen, eng::Scope& owner, Buttons buttons);

    // The run ended through play / through the minigame's quit button. Both
    // open the panel the same way.
    void show();
    void showFromX();
    // Stops listening to the buttons and hides the screen and its panel.
    void hide();
    bool shown() const;
    // The buttons take no more taps (the minigame is going).
    void stopListening() { listening_.reset(); }

    eng::Node& panel() { return panel_; }

private:
    void open();

    eng::Runtime& rt_;
    eng::Scope& owner_;
    Buttons buttons_;
    eng::Node& screen_;
    eng::Node& panel_;
    eng::TextField& coinsTxt_;
    eng::TextField& scoreTxt_;
    eng::Node& replay_;
    eng::Node& exit_;
    std::optional<eng::Scope> listening_;
};
