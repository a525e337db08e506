#pragma once
// Frog jumping (`FrogEngine`, minigame 3, linkage "FrogEngine"): a race
// against the countdown. The frog "frog_mc" hops along the lily pads of
// "level_mc" with the short ("jump_1", one step) or long ("jump_2", two
// steps) jump; a jump that does not match the gap ahead drops it in the
// water. Jumps score and may add seconds; coins above the pads are picked up
// as the frog passes. "timer_mc" (100 frames, full at the last) and
// "timer_txt" show the countdown; "bg1_mc"/"bg2_mc" are the far bank, sliding
// a little with every jump; "road_mc" is the starting bank.
//
// The frog's clip: frame 1 sits; the jump plays from 2, raises "checkJump" at
// 17 and stops at 18; "Fail" is the fall into the water.
#include <deque>
#include <memory>
#include <vector>

#include "engine/scheduler.hpp"
#include "minigames/minigame_run.hpp"

namespace eng {
class Node;
class TextField;
}  // namespace eng

class FrogEngine : public MinigameRun {
public:
    static constexpr int kNumber = 3;
    static constexpr double leafMoveDistance = 300;
    static constexpr double leafMoveTime = 0.3;
    static constexpr int kStartSeconds = 15;
    static constexpr int kBarFrames = 100;
    static constexpr double kFallEndDelay = 2;

    // The pads ahead as gaps (1 or 2 steps), judged jump by jump.
    struct Row {
        std::deque<int> gaps{1, 2, 1, 2};
        // Judges a later jump of n steps and drops what it passed; true when it
        // lands on a pad. `extraOwed` is set when a long jump crossed two
        // single gaps (a pad is then owed to the row).
        bool judge(int n, bool& extraOwed);
        int sum() const;
    };

    // The countdown's bar: frame 0 shows its first frame.
    struct Countdown {
        int seconds = kStartSeconds;
        int bar = kBarFrames;
        int step() const { return seconds > 0 ? kBarFrames / seconds : 0; }
        // One second less; true when it has reached 0.
        bool tick();
        void add(int s);
    };

    // The coin density grows by 0.1 every 11th jump, while 0.8 or less.
    struct CoinDensity {
        double density = 0.1;
        int counter = 10;
        void jumped();
    };

    FrogEngine(eng::Runtime& rt, eng::Clip& clip);

    const Row& row() const { return row_; }
    const Countdown& countdown() const { return countdown_; }
    const CoinDensity& coinDensity() const { return density_; }
    double timeVal() const { return timeVal_; }
    bool deadFrog() const { return deadFrog_; }
    bool sliding() const { return sliding_; }
    size_t leafCount() const { return leaves_.size(); }

private:
    void press(int steps);
    void jump(int n);
    void landed();
    void addSeconds(int s);
    void tick();
    void showTimer();
    void addLeaf(bool withCoin);
    void slideRow(int n);
    void checkCoin(eng::Node& coin);
    void onRunEnded() override;

    eng::Clip& frog_;
    eng::Node& level_;
    eng::Node& bg1_;
    eng::Node& bg2_;
    eng::Node& road_;
    eng::Clip& timerBar_;
    eng::TextField& timerTxt_;

    Row row_;
    Countdown countdown_;
    CoinDensity density_;
    double timeVal_ = 1;
    bool first_ = true;
    bool moveBridge_ = false;
    bool deadFrog_ = false;
    bool sliding_ = false;
    std::vector<std::shared_ptr<eng::Node>> leaves_;
    std::vector<std::shared_ptr<eng::Node>> coins_;
    std::unique_ptr<eng::Timer> timer_;
};
