/*
 * Runs a game that replays in place around a chain of spawns: beginThrowerRun clears the action
 * layer, resets the values and calls spawn, and scheduleSpawn lets the subclass keep the chain
 * going. Life reaching 0 or the quit button breaks the chain through endRun.
 */
#include "minigames/thrower_run.hpp"

#include <algorithm>

#include "core/data.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"

ThrowerRun::ThrowerRun(eng::Runtime& rt, eng::Clip& clip, int number)
    : MinigameRun(rt, clip, number),
      actionLayer_(clip.require("actionLayer")),
      pauseButton_(clip.require("pauseButton")) {
    // The quit button listens for the whole visit: a second end is ignored.
    eng::Node& exit = clip.require("exitButton");
    scope += exit.onClick.connect(scope.guard([this](eng::PointerEvent&) {
        endRun(EndedBy::QuitButton, 0, Pending::Finish);
    }));
}

// spawn() is pure virtual here, so the first run cannot start from this class's constructor.
void ThrowerRun::start() { beginThrowerRun(); }

void ThrowerRun::beginThrowerRun() {
    // Every thing still on the action layer goes: fruits, halves, the sliced
    // bomb, bursts and coins of the last run.
    while (!actionLayer_.children().empty()) actionLayer_.removeChild(actionLayer_.children().back().get());
    beginRun();
    highScore_ = Data::highscores.at(static_cast<size_t>(number()));
    // Connected after beginRun, which replaces the run scope; a connection made earlier would go
    // with the old one.
    runScope() += pauseButton_.onClick.connect(scope.guard([this](eng::PointerEvent&) { togglePause(); }));
    paused_ = false;
    actionLayer_.mouseChildren = true;
    life_ = 100;
    hud.life(life_);
    Data::reset();
    listenToRun();
    spawn();
}

void ThrowerRun::restartGame() { beginThrowerRun(); }

void ThrowerRun::setLife(double value) {
    // Life 20 set to -10 is clamped to 0 and ends the run; a further hit at 0 stops here, without
    // another heart pulse.
    if (life_ <= 0 && value <= 0) return;
    life_ = std::clamp(value, 0.0, 100.0);
    hud.life(life_);
    if (life_ <= 0) endRun(EndedBy::Play, kEndDelay, Pending::Finish);
}

void ThrowerRun::gainScore(double points) {
    addScore(points);
    if (score() > highScore_) {
        highScore_ = score();
        hud.highScore(highScore_);
    }
}

void ThrowerRun::togglePause() {
    paused_ = !paused_;
    actionLayer_.mouseChildren = !paused_;
    if (paused_)
        play.pause();
    else
        play.resume();
}

void ThrowerRun::scheduleSpawn(double seconds) {
    nextSpawn_ = play.delayedCall(seconds, scope.guard([this] { spawn(); }));
}

// Pending::Finish leaves `play` running, so the waiting spawn has to be cancelled here or things
// would keep coming.
void ThrowerRun::onRunEnded() { nextSpawn_.disconnect(); }
