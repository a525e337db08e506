#pragma once
// The HUD every minigame shows (`UI`, its clip "hudMc"): the life bar
// "lifeMc" (its fill "maskMc" and the heart "heartMc"), "scoreMc/scoreTxt",
// "highScoreMc/highScoreTxt" and "coinsMc/coinsTxt". It keeps no values of its
// own: each setter writes the game state and the text and pulses its box.
// Its tweens run on the runtime's scheduler, so a paused run never freezes it.
#include <string>

#include "engine/signal.hpp"

namespace eng {
class Node;
class Runtime;
class TextField;
}  // namespace eng

class UI {
public:
    static constexpr double kPulseScale = 1.5;
    static constexpr double kPulseSeconds = 0.1;   // each way
    static constexpr double kLifeSeconds = 0.25;

    // Checks the HUD's parts (a miss throws, naming the part). The life bar
    // is hidden until a minigame first sets a life. Its tweens carry no
    // handlers and end with their nodes.
    UI(eng::Runtime& rt, eng::Node& hud);

    // The bar shows `value` percent (its fill's horizontal scale goes to
    // value / 100); the heart pulses.
    void life(double value);
    // `score` of the game state; "scoreTxt" shows the whole number.
    void score(double value);
    // `highscores[currentMinigame]` of the game state takes the value at once.
    void highScore(double value);
    // `coins` of the game state (cut to a whole number).
    void coins(double value);

    // A number as the HUD, the badges and the end panel show it: cut towards zero.
    static std::string whole(double value);

private:
    // The latest pulse of a box (a new one replaces it) and the bar's tween.
    void pulse(eng::Node& box, eng::Connection& slot);

    eng::Runtime& rt_;
    eng::Node& lifeMc_;
    eng::Node& mask_;
    eng::Node& heart_;
    eng::Node& scoreMc_;
    eng::Node& highScoreMc_;
    eng::Node& coinsMc_;
    eng::TextField& scoreTxt_;
    eng::TextField& highScoreTxt_;
    eng::TextField& coinsTxt_;
    eng::Connection heartPulse_, scorePulse_, highScorePulse_, coinsPulse_, lifeTween_;
};
