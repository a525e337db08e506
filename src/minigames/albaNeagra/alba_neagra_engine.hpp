#pragma once
// Find the coin (`AlbaNeagraEngine`, minigame 5, linkage "AlbaNeagraEngine"):
// a shell game. The coin "keyMc" lies under object 2 of the row "holder_mc"
// ("obj_1".."obj_5", their tap zones "zone_1".."zone_5" and shadows
// "s_1".."s_5"); the game shows it, drops the object over it and swaps the
// objects pairwise along arcs, more often and faster with each level. A right
// pick pays and opens the win panel "wpMc" (its "done" starts the next
// level); a wrong pick shows the coin and ends the run. "level_txt" shows the
// level, "close_button" ends the run at any moment.
#include <array>

#include "minigames/minigame_run.hpp"

namespace eng {
class Node;
class TextField;
}  // namespace eng

class AlbaNeagraEngine : public MinigameRun {
public:
    static constexpr int kNumber = 5;
    static constexpr int kMaxObjects = 5;
    static constexpr int kRightZone = 2;        // the coin is always under object 2
    static constexpr double kLift = 200;        // object 2 raised over the coin
    static constexpr double kArcHeight = 250;   // a swap's arc above the row
    static constexpr double kCoinBelow = 55;    // the coin's y below its object's
    static constexpr double kIntroWait = 1.5;
    static constexpr double kDropSeconds = 1;
    static constexpr double kShadowFade = 0.5;
    static constexpr double kShadowWait = 1;
    static constexpr double kWinDelay = 1;
    static constexpr double kWinGrow = 0.3;
    static constexpr double kEndAfterWrongPick = 2;

    // The level table, three lists of 26 entries counted from 0.
    static constexpr std::array<int, 26> levelNrBottle = {3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5,
                                                          5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
    static constexpr std::array<int, 26> levelMoveBottle = {3,  4,  5,  4,  5,  6,  7,  5,  6,  7,  8,  9,  10,
                                                            11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
    static constexpr std::array<double, 26> levelBottleSpeed = {2,   1.9, 1.8, 1.7, 1.6, 1.5, 1.4, 1.3, 1.2,
                                                                1.1, 1,   0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3,
                                                                0.2, 0.2, 0.2, 0.1, 0.1, 0.1, 0.1, 0.1};

    // What a level plays: objects and swaps from entry n - 1 of the first two
    // lists, seconds per swap and coins from entry n. The lists end at 26:
    // level 26 repeats level 25's swap time and payment, and later levels
    // play as level 26.
    struct Level {
        int objects, swaps;
        double secondsPerSwap;
        int coins;
        int points() const { return 10 * coins; }
    };
    static Level level(int n);

    enum class Phase { Intro, Shuffling, WaitingForPick, Revealed, Won };

    AlbaNeagraEngine(eng::Runtime& rt, eng::Clip& clip);

    int currentLevel() const { return currentLevel_; }
    Phase phase() const { return phase_; }
    int swapsLeft() const { return swapsLeft_; }
    int moveObjNr() const { return moveObjNr_; }

private:
    void setUpLevel();
    void intro();
    void shuffle();
    void swap();
    void swapEnded(int a, int b, double ax, double bx);
    void shadowFollows(int k, double x);
    void pick(int zone);
    void reveal(eng::TweenOptions whenUp);
    void nextLevel();
    eng::Node& obj(int k) { return *objects_[static_cast<size_t>(k)]; }
    eng::Node& zone(int k) { return *zones_[static_cast<size_t>(k)]; }
    eng::Node& shadow(int k) { return *shadows_[static_cast<size_t>(k)]; }

    eng::Node& holder_;
    eng::Node& coin_;
    eng::TextField& levelTxt_;
    eng::Node& winPanel_;
    // Index k for object k (index 0 unused).
    std::array<eng::Node*, kMaxObjects + 1> objects_{};
    std::array<eng::Node*, kMaxObjects + 1> zones_{};
    std::array<eng::Node*, kMaxObjects + 1> shadows_{};
    double rowY_ = 0;

    int currentLevel_ = 1;
    int swapsLeft_ = 0;
    int moveObjNr_ = kRightZone;
    Phase phase_ = Phase::Intro;
};
