/*
 * Carries one minigame run from its start to the end screen and keeps the HUD and `Data` in step
 * with it. The constructor starts the first run through beginRun; scores and coins then pass
 * through the setters to the HUD, which writes them to `Data` as well. endRun closes the input,
 * lets the subclass stop its own work, settles the results and opens the end screen, whose buttons
 * lead to restartGame or exitToStable.
 */
#include "minigames/minigame_run.hpp"

#include <cmath>
#include <stdexcept>

#include "core/data.hpp"
#include "core/main_class.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"

namespace {

eng::Clip& mainTimelineOf(eng::Clip& clip) {
    eng::Clip* main = clip.parent() ? clip.parent()->asClip() : nullptr;
    if (!main) throw std::runtime_error("minigame: the clip \"" + clip.name + "\" is not on the main timeline");
    return *main;
}

eng::Node& part(eng::Clip& clip, const char* name) { return clip.require(name); }

}  // namespace

MinigameRun::MinigameRun(eng::Runtime& rt, eng::Clip& clip, int number)
    : eng::Behaviour(rt, clip),
      hud(rt, part(clip, "hudMc")),
      endScreen(rt, part(clip, "endScreenMc"), scope,
                {[this] { restartGame(); }, [this] { exitToStable(); }}),
      play(rt.scheduler),
      number_(number),
      main_(mainTimelineOf(clip)) {
    if (number < 1 || number > 7) throw std::runtime_error("minigame: number " + std::to_string(number) + " is not 1 to 7");
    // The menu sets it; a minigame reached another way (a test, "restart")
    // still writes its own high-score slot.
    Data::currentMinigame = number;
    // currentMinigame has to be set by now, because hud.highScore writes its value into the slot
    // that variable names. With 2 left over while number is 5, slot 2 would receive slot 5's
    // score.
    beginRun();
}

void MinigameRun::beginRun() {
    ended_ = false;
    score_ = coins_ = best_ = 0;
    runScope_.emplace();
    play.killAll();
    play.resume();
    endScreen.hide();
    hud.score(0);
    hud.highScore(Data::highscores.at(static_cast<size_t>(number_)));
    hud.coins(0);
}

void MinigameRun::setScore(double value) {
    score_ = value;
    // A score that reaches 30 and drops to 20 leaves 30 here for endRun.
    if (score_ > best_) best_ = score_;
    hud.score(score_);
}

void MinigameRun::setCoins(double value) {
    coins_ = value;
    hud.coins(coins_);
}

void MinigameRun::endRun(EndedBy how, double delaySeconds, Pending pending) {
    if (ended_) return;
    ended_ = true;
    if (pending == Pending::Cancel) play.killAll();
    // Closed before the subclass hook, so onRunEnded must not call runScope(): the optional stays
    // empty until the next beginRun.
    runScope_.reset();
    onRunEnded();

    Data::score = score_;
    Data::coins = std::isfinite(coins_) ? static_cast<int>(std::trunc(coins_)) : 0;
    const double best = std::max(score_, best_);
    double& stored = Data::highscores.at(static_cast<size_t>(number_));
    if (best > std::trunc(stored)) stored = best;

    auto open = [this, how] {
        if (how == EndedBy::QuitButton)
            endScreen.showFromX();
        else
            endScreen.show();
    };
    // The run scope is gone by now, so the pending opening belongs to the longer-lived `scope`.
    if (delaySeconds > 0)
        scope += rt.scheduler.delayedCall(delaySeconds, scope.guard(open));
    else
        open();
}

void MinigameRun::onRetire() {
    // What the base holds outside `scope` ends with it.
    play.stop();
    runScope_.reset();
    endScreen.stopListening();
    onLeave();
}

void MinigameRun::restartGame() {
    Data::currentMinigame = number_;
    gotoLabel("restart");
}

void MinigameRun::exitToStable() {
    Data::exitFromMinigames = true;
    // The hub's start-up sequence sees the flag and comes back to the menu.
    main_.gotoAndPlay("load");
}

void MinigameRun::gotoLabel(const std::string& label) {
    if (auto* hub = main_.behaviourAs<MainClass>())
        hub->gotoLabel(label);
    else
        main_.gotoAndStop(label);
}
