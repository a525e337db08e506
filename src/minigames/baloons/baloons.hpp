#pragma once
// Balloon popping (`Baloons`, minigame 6, linkage "Baloons"): balloons rise
// from the bottom of "actionLayer" one at a time, swinging from side to side.
// A balloon's picture ("Baloon_" type at a colour frame, or "BaloonBlack")
// is a stack of layers, one per tap: each tap pops the topmost with a burst
// ("ExplosionBaloon"); the last one scores and may drop a coin ("Coin"). A
// balloon that escapes at the top costs life; popping the black one ends the
// run. The shared run rules are in ThrowerRun.
#include <memory>
#include <vector>

#include "engine/geometry.hpp"
#include "minigames/thrower_run.hpp"

namespace eng {
class Node;
}

class Baloons : public ThrowerRun {
public:
    static constexpr int kNumber = 6;
    static constexpr int W = 1280, H = 800;
    static constexpr int kMinX = 50, kMaxX = W - 50;
    static constexpr double kRiseSeconds = 3;
    static constexpr double kSwingSeconds = 0.5;   // each way
    static constexpr int kSwingMax = 200;
    static constexpr double kCoinChance = 0.4;
    static constexpr double kCoinRise = 250;
    static constexpr double kCoinSeconds = 0.6;
    static constexpr double kMaxBombChance = 20;
    static constexpr double kMinDelayFloor = 0.5;
    static constexpr double kMaxDelayFloor = 1.2;

    struct Baloon {
        int type = 1;
        bool isBomb = false;
        bool popped = false;
        std::shared_ptr<eng::Node> baloonSprite;
        int lifes() const;   // layers left: the taps it still takes
    };

    // A type from randInt(0, 100): below 50 type 1, below 75 type 2, below 90
    // type 3, else type 4.
    static int typeFor(int roll);

    Baloons(eng::Runtime& rt, eng::Clip& clip);

    // After each balloon: both delays 0.1 s shorter (not below 0.5 and
    // 1.2 s), the bomb chance 1 higher (not above 20), in the game state.
    static void raiseDifficulty();

    const std::vector<std::shared_ptr<Baloon>>& baloons() const { return baloons_; }
    // A press on the balloon at `at` (stage point), as a tap on it does.
    void press(const std::shared_ptr<Baloon>& b, eng::Point at);

private:
    void spawn() override;
    void listenToRun() override;
    void burstAt(eng::Point at);
    void coinAt(eng::Point at);
    void escaped(const std::shared_ptr<Baloon>& b);
    void forget(const Baloon* b);

    std::vector<std::shared_ptr<Baloon>> baloons_;
};
