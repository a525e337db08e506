#pragma once
// The run rules fruit slicing and balloon popping share (`ThrowerRun`): things
// come at the player on a schedule that speeds up, the tuning is read from
// the game state (`minDelay`, `maxDelay`, `bombChance`, `waveChance`) at every
// spawn and written back, so a change there takes effect at the next spawn.
//
// - `life`: a new value is ignored when old and new are both 0 or less; it is
//   limited to 0 to 100, shown on the HUD, and reaching 0 ends the run (the
//   end screen opens 1 s later, what is still flying finishes its flight).
// - every new best score is pushed through the HUD's high score at once;
// - "pauseButton" toggles pause: the action layer ignores the pointer and the
//   run's own time group stops (the HUD, the end screen and the hub go on);
// - "exitButton" ends the run at once with the panel's `showFromX`; a second
//   end (a bomb within the panel's second) is ignored, so it pays once;
// - replay happens in place: the action layer is emptied (sliced bombs and
//   bursts included), the values go back to their start and the first spawn
//   comes at once.
#include "minigames/minigame_run.hpp"

namespace eng {
class Node;
}

class ThrowerRun : public MinigameRun {
public:
    static constexpr double kEndDelay = 1;   // seconds from life 0 to the end panel

    ThrowerRun(eng::Runtime& rt, eng::Clip& clip, int number);

    double life() const { return life_; }
    double highScore() const { return highScore_; }
    bool paused() const { return paused_; }
    eng::Node& actionLayer() { return actionLayer_; }

    void setLife(double value);
    void togglePause();
    void restartGame() override;

protected:
    // Call at the end of the derived constructor: starts the first run.
    void start();
    // Points won: the score, and the high score when it is beaten.
    void gainScore(double points);
    // The next spawn after `seconds` (in the run's time, so pause holds it).
    void scheduleSpawn(double seconds);
    // Makes the next group or balloon and schedules the one after.
    virtual void spawn() = 0;
    // The game's own input for a run (connect it to runScope()).
    virtual void listenToRun() {}

private:
    void beginThrowerRun();
    void onRunEnded() override;

    eng::Node& actionLayer_;
    eng::Node& pauseButton_;
    double life_ = 100;
    double highScore_ = 0;
    bool paused_ = false;
    eng::Connection nextSpawn_;
};
