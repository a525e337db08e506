#pragma once
// Tap-to-fly (`FlappyTavi`, minigame 2, linkage "FlappyTavi"): a winged pony
// "taviMc" falls all the time and every tap pushes it up. The obstacle layer
// "wallMc" scrolls left ever faster while new leaf pairs come closer together
// (10 points each); prizes drift in and pay a coin when touched; a trail of
// stars follows the pony. Touching a leaf, falling off the bottom or the
// close button ends the run. "paral1" and "paral2" are the parallax bands,
// "hitZone" the box that collides, "scoreMc/scoreTxt" the score "N/10".
#include <algorithm>
#include <memory>
#include <vector>

#include "minigames/minigame_run.hpp"

namespace eng {
class Node;
class TextField;
}  // namespace eng

class FlappyTavi : public MinigameRun {
public:
    static constexpr int kNumber = 2;

    // The flyer's vertical motion, one step a frame. v > 0 is upwards.
    struct Flyer {
        static constexpr double M = 3;
        static constexpr double kTop = -60;      // above this it sinks back slowly
        static constexpr double kBottom = 720;   // below this it has fallen out
        double y = 0;
        double v = 0.1;
        // A tap pushes only while v is 2 or less.
        void tap() {
            if (v <= 2) v += 1 * M;
        }
        // Returns false once the flyer is below the bottom edge.
        bool step() {
            if (y < kTop)
                v = -0.5;
            else
                v -= 0.05 * M;
            y -= v * M;
            return y <= kBottom;
        }
    };

    // When leaf pairs come and how fast the world scrolls.
    struct Pacing {
        static constexpr int kMinInterval = 30;
        static constexpr int kMaxSpeed = 10;
        int interval = 100;
        int counter = 0;
        int pairCounter = 0;
        int speed = 5;
        // One frame; true when a new pair is due on it.
        bool step() {
            if (++counter != interval) return false;
            counter = 0;
            if (++pairCounter == 2) {
                pairCounter = 0;
                interval = std::max(kMinInterval, interval - 10);
                speed = std::min(kMaxSpeed, speed + 1);
            }
            return true;
        }
    };

    static constexpr int kPrizeInterval = 70;
    static constexpr int kStarInterval = 5;
    static constexpr int kPrizeLooks = 9;

    FlappyTavi(eng::Runtime& rt, eng::Clip& clip);

    const Flyer& flyer() const { return flyer_; }
    const Pacing& pacing() const { return pacing_; }
    size_t prizesOnScreen() const { return prizes_.size(); }

private:
    void tap();
    void frame();
    void addPair(double x);
    void addPrize();
    void addStar();
    void showScore();
    void onRunEnded() override;

    eng::Clip& clip_;
    eng::Node& wall_;
    eng::Node& paral1_;
    eng::Node& paral2_;
    eng::Node& tavi_;
    eng::Node& hitZone_;
    eng::TextField& scoreTxt_;

    Flyer flyer_;
    Pacing pacing_;
    int prizeCounter_ = 0;
    int starCounter_ = 0;
    std::vector<std::shared_ptr<eng::Node>> leaves_;
    std::vector<std::shared_ptr<eng::Node>> prizes_;
};
