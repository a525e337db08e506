#pragma once
// Fruit slicing (`FruitNinja`, minigame 7, linkage "FruitNinja"): groups of
// three fruits fly across "actionLayer" from the left or the right on
// quadratic curves, sometimes with a wave of three from the bottom. A pressed
// pointer slices every fruit the segment between two of its samples crosses,
// so a fast swipe cannot jump over one. A fruit pays its points (and coins if
// it shows one) and breaks into two halves; a bomb ends the run; a fruit that
// flies off costs life. The blade trail (`SlicePointer`) follows the pointer.
// The shared run rules are in ThrowerRun.
#include <array>
#include <memory>
#include <vector>

#include "engine/geometry.hpp"
#include "minigames/thrower_run.hpp"

namespace eng {
class Node;
}

// The blade trail: ten points, redrawn every frame as a chain of quadratic
// curves, green outlines under white lines that thicken towards the newest
// point. Each redraw moves every point one place newer, so the trail lags the
// pointer by up to nine frames and shrinks into it after a release.
class SlicePointer {
public:
    static constexpr int kPoints = 10;
    explicit SlicePointer(eng::Node& layer);
    // Every point to `p` (on creation and on every press).
    void resetTo(eng::Point p);
    // One frame: the newest point takes `pointer` while pressed, then redraw.
    void frame(bool pressed, eng::Point pointer);
    const std::array<eng::Point, kPoints>& points() const { return points_; }

private:
    eng::Node& layer_;
    std::array<eng::Point, kPoints> points_{};
};

class FruitNinja : public ThrowerRun {
public:
    static constexpr int kNumber = 7;
    static constexpr int numFruits = 8;
    static constexpr double fruitSpace = 0.15;   // seconds between the fruits of a group
    static constexpr double kFlightSeconds = 3;
    static constexpr double kHalfSeconds = 1;
    static constexpr double kScale = 0.75;
    static constexpr int W = 1280, H = 800;
    static constexpr double kMinDelayFloor = 0.5, kMaxDelayFloor = 1.2;
    static constexpr double kMaxWaveChance = 80, kWaveChanceAfterMax = 75;
    static constexpr double kMaxBombChance = 10;

    enum Direction { FromRight = -1, FromBottom = 0, FromLeft = 1 };

    // Where a fruit flies: from `start` through `mid` at half time to `end`,
    // `delay` seconds after the throw.
    struct Flight {
        eng::Point start, mid, end;
        double delay = 0;
    };

    struct WholeFruit {
        int type = 1;
        int direction = FromLeft;
        bool isBomb = false;
        bool hasCoin = false;
        bool sliced = false;
        Flight flight;
        std::shared_ptr<eng::Node> fruitSprite;
    };

    FruitNinja(eng::Runtime& rt, eng::Clip& clip);

    // After each throw: both delays 0.1 s shorter (not below 0.5 and 1.2 s),
    // the wave chance 5 higher (above 80 it drops to 75), the bomb chance 1
    // higher (not above 10), all in the game state.
    static void raiseDifficulty();

    // Fruits still whole and flying (sliced bombs are not in it).
    const std::vector<std::shared_ptr<WholeFruit>>& fruits() const { return fruits_; }
    int halvesFlying() const;
    bool pressed() const { return pressed_; }
    const SlicePointer& trail() const { return trail_; }

    // Slices every fruit whose box the segment from `a` to `b` crosses, as a
    // pressed pointer moving from a to b does.
    void sliceAlong(eng::Point a, eng::Point b);
    // The segment from a to b meets the box (its edges included).
    static bool segmentCrosses(eng::Point a, eng::Point b, const eng::Rect& box);

private:
    void spawn() override;
    void listenToRun() override;
    void throwGroup(int direction);
    std::shared_ptr<WholeFruit> makeFruit(int type, int direction);
    void fly(const std::shared_ptr<WholeFruit>& fruit);
    void slice(const std::shared_ptr<WholeFruit>& fruit);
    void throwHalves(const WholeFruit& fruit);
    void missed(const std::shared_ptr<WholeFruit>& fruit);
    void spin(eng::Node& node, double secondsPerTurn);
    void forget(const WholeFruit* fruit);

    std::vector<std::shared_ptr<WholeFruit>> fruits_;
    eng::Node& trailLayer_;
    SlicePointer trail_;
    bool pressed_ = false;
    eng::Point lastSample_;
};
