/*
 * Turns a value into what the player sees and what the game remembers: the score, high-score and
 * coin setters store it in `Data`, write the text and pulse the box, while life drives just the
 * bar and the heart. The high score goes to the slot of Data::currentMinigame, so that must be
 * right before the call.
 */
#include "minigames/ui.hpp"

#include <cmath>

#include "core/data.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"

UI::UI(eng::Runtime& rt, eng::Node& hud)
    : rt_(rt),
      lifeMc_(hud.require("lifeMc")),
      mask_(hud.require("lifeMc/maskMc")),
      heart_(hud.require("lifeMc/heartMc")),
      scoreMc_(hud.require("scoreMc")),
      highScoreMc_(hud.require("highScoreMc")),
      coinsMc_(hud.require("coinsMc")),
      scoreTxt_(hud.requireText("scoreMc/scoreTxt")),
      highScoreTxt_(hud.requireText("highScoreMc/highScoreTxt")),
      coinsTxt_(hud.requireText("coinsMc/coinsTxt")) {
    lifeMc_.visible = false;
}

std::string UI::whole(double value) {
    // Casting NaN or infinity to an integer is undefined, so they show as 0. Otherwise 12.9 gives
    // "12" and -3.7 gives "-3".
    if (!std::isfinite(value)) return "0";
    const double cut = std::trunc(value);
    return std::to_string(static_cast<long long>(cut));
}

void UI::pulse(eng::Node& box, eng::Connection& slot) {
    // A pulse that starts while one runs starts again from the rest size, so
    // quick changes never leave the box grown.
    rt_.scheduler.killTweensOf(&box);
    box.scaleX = box.scaleY = 1;
    eng::TweenOptions there;
    // One repeat played backwards: the box grows to 1.5 and returns to 1, 0.2 s in all.
    there.repeat = 1;
    there.yoyo = true;
    slot = rt_.scheduler.tween(box.shared_from_this(), kPulseSeconds,
                               {{eng::TweenProp::ScaleX, kPulseScale}, {eng::TweenProp::ScaleY, kPulseScale}},
                               std::move(there));
}

void UI::life(double value) {
    lifeMc_.visible = true;
    // Two tweens on the same scale would fight, so the older one ends first. A life of 40 takes
    // the bar to 0.4.
    rt_.scheduler.killTweensOf(&mask_);
    lifeTween_ = rt_.scheduler.tween(mask_.shared_from_this(), kLifeSeconds, {{eng::TweenProp::ScaleX, value / 100}});
    pulse(heart_, heartPulse_);
}

void UI::score(double value) {
    Data::score = value;
    scoreTxt_.text = whole(value);
    pulse(scoreMc_, scorePulse_);
}

void UI::highScore(double value) {
    const int n = Data::currentMinigame;
    // Testing n >= 1 first keeps a negative number from becoming a huge index in the cast.
    if (n >= 1 && static_cast<size_t>(n) < Data::highscores.size())
        Data::highscores[static_cast<size_t>(n)] = value;
    else
        eng::log::warn("UI::highScore: currentMinigame " + std::to_string(n) + " has no high-score slot; shown only");
    highScoreTxt_.text = whole(value);
    pulse(highScoreMc_, highScorePulse_);
}

void UI::coins(double value) {
    Data::coins = std::isfinite(value) ? static_cast<int>(std::trunc(value)) : 0;
    coinsTxt_.text = whole(value);
    pulse(coinsMc_, coinsPulse_);
}
