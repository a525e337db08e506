#pragma once
// Whack-a-mole (`WackEngine`, minigame 4, linkage "WackEngine"): every second
// a mole, or now and then a bomb, rises from a free hole of "wacks_mc"
// ("hole_1", "hole_2", ...) and stays up 3 s. Moles need one, two or three
// taps; one that goes down unbeaten costs life ("life_mc", 100 frames, the
// last full). A tapped bomb, an empty life bar or "close_button" ends the run.
//
// A hole's timeline: 1 nothing up, 2-7 rising (stops at 7), "hit" (stops at
// 14), "GoDown" (stops at 18, the last). Its "rat_mc" shows the taps left
// (frames 1-3: three, two, one) or the knocked-out mole (4) and carries
// "coin_mc"; "bomba" is the bomb.
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/scheduler.hpp"
#include "minigames/minigame_run.hpp"

namespace eng {
class Node;
}  // namespace eng

class WackEngine : public MinigameRun {
public:
    static constexpr int kNumber = 4;
    static constexpr double timerShow = 1000;   // ms between moles
    static constexpr double ratDownTime = 3;    // s a mole stays up
    static constexpr int coinPercent = 40;
    static constexpr int bombType = 10;
    static constexpr int normalType = 50;
    static constexpr int life2Type = 75;
    static constexpr double kKnockedOutWait = 0.8;
    static constexpr double kBombEndDelay = 1;

    // What rises for a kind number from 0 to 99: 0 a bomb, else the taps it needs.
    static int tapsFor(int kind) { return kind < bombType ? 0 : kind < normalType ? 1 : kind < life2Type ? 2 : 3; }
    // Life frames an unbeaten mole costs with this many taps left.
    static int escapeCost(int tapsLeft) { return tapsLeft >= 3 ? 35 : tapsLeft == 2 ? 25 : 15; }

    WackEngine(eng::Runtime& rt, eng::Clip& clip);

    size_t holeCount() const { return holes_.size(); }
    size_t holesInUse() const;
    int lifeFrame() const;

    // For tests: what rises next (kind and coin numbers from 0 to 99)
    // instead of the random draw.
    void forceNext(int kind, int coin) { forced_ = {kind, coin}; }
    // The number (from 0) of the hole the latest mole rose in, -1 before the first.
    int lastRaised() const { return lastRaised_; }

private:
    struct Hole {
        eng::Clip* clip = nullptr;
        eng::Clip* rat = nullptr;
        eng::Node* bomb = nullptr;
        eng::Node* coin = nullptr;
        int number = 0;
        bool inUse = false;
        bool takesTaps = false;
        bool isBomb = false;
        bool hasCoin = false;
        int tapsLeft = 0;      // 0 once knocked out
        eng::Connection goDown;
        eng::Connection timeUp;
    };

    void raiseMole();
    void tapHole(Hole& h, eng::Point at);
    void timeIsUp(Hole& h);
    void showPictures(Hole& h);
    void onRunEnded() override;

    eng::Clip& clip_;
    eng::Clip& life_;
    std::vector<Hole> holes_;
    std::unique_ptr<eng::Timer> tick_;
    std::optional<std::pair<int, int>> forced_;
    int lastRaised_ = -1;
};
