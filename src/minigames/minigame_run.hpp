#pragma once
// The base of every minigame (`MinigameRun`): the clip "minigame" on the main
// timeline's frame "minigame_" N, with its HUD "hudMc" and end screen
// "endScreenMc". It holds what all seven share:
//
// - the run's values (score, coins, the best score of the run), kept here and
//   shown through the HUD as they change;
// - `play`, the time group of everything that advances the run (tweens,
//   delayed calls, timers, per-frame updates): pausing it freezes the run but
//   not the HUD, the end screen or the hub;
// - `runScope()`, the tokens of the run's input (closed when the run ends);
// - ending the run exactly once (`endRun`), whatever triggers it, then the
//   end screen; replay (`restartGame`) through "restart" or in place; exit to
//   "load", which brings the player back to the menu.
//
// docs/minigames.md says how to build a minigame on it.
#include <optional>

#include "engine/behaviour.hpp"
#include "engine/time_group.hpp"
#include "minigames/end_screen.hpp"
#include "minigames/ui.hpp"

class MinigameRun : public eng::Behaviour {
public:
    // How the run ended: by play (the end screen's `show`) or by the
    // minigame's own quit button (`showFromX`).
    enum class EndedBy { Play, QuitButton };

    // `number` is the minigame's number (1 to 7): its slot in `highscores`,
    // `currentMinigame` while it runs. The HUD starts at score 0, coins 0 and
    // the stored high score.
    MinigameRun(eng::Runtime& rt, eng::Clip& clip, int number);

    int number() const { return number_; }
    bool ended() const { return ended_; }
    double score() const { return score_; }
    double coins() const { return coins_; }
    double bestScore() const { return best_; }

    // What happens to `play` when the run ends.
    enum class Pending {
        Cancel,   // every tween and delayed call of the run ends (the usual case)
        Finish,   // they play out (fruit slicing's fruits finish their flights);
                  // the minigame cancels its own next steps in onRunEnded
    };

    // Ends the run, once (later calls are ignored): stops the run's input and
    // `play` (see Pending), calls `onRunEnded`, writes `score` and `coins` of
    // the game state, raises `highscores[N]` to the best of the run when that
    // is greater than the stored value taken as a whole number, and opens the
    // end screen after `delaySeconds` (on the runtime's scheduler, so a
    // paused run does not hold it back).
    void endRun(EndedBy how, double delaySeconds = 0, Pending pending = Pending::Cancel);

    // The end screen's replay. By default the minigame is built anew through
    // the main timeline's "restart"; a minigame that replays in place
    // overrides it and calls `beginRun()`.
    virtual void restartGame();

    UI hud;
    EndScreen endScreen;
    eng::TimeGroup play;

protected:
    // The run's values: each setter shows the value on the HUD; the best of
    // the run follows the score.
    void setScore(double value);
    void addScore(double points) { setScore(score_ + points); }
    void setCoins(double value);
    void addCoins(double amount) { setCoins(coins_ + amount); }

    // The game's input for this run: connect here what must stop when the run
    // ends (taps on the game's pieces, the stage).
    eng::Scope& runScope() { return *runScope_; }

    // The minigame's own share of ending: stop its timers and whatever the
    // base does not own. Runs once, inside endRun.
    virtual void onRunEnded() {}

    // A new run in place: values to 0, the HUD at its start values, a fresh
    // run scope, `play` resumed and empty, the end screen hidden.
    void beginRun();

    // The minigame's clip leaves the timeline: `play` stops for good, so no
    // step of the run runs for a screen that is gone. `onLeave` is the
    // minigame's own share.
    void onRetire() final;
    virtual void onLeave() {}

    // The main timeline the minigame's clip sits on.
    eng::Clip& mainTimeline() { return main_; }
    // Moves the main timeline through the hub, as the game does.
    void gotoLabel(const std::string& label);

private:
    void exitToStable();

    int number_;
    eng::Clip& main_;
    std::optional<eng::Scope> runScope_;
    double score_ = 0, coins_ = 0, best_ = 0;
    bool ended_ = false;
};
