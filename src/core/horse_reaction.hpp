#pragma once
// The hub horse answers a tap: it bounces on its hooves, whinnies and a few
// hearts pop up over its head. It changes nothing of the game state, takes
// no input away from the care screens (their tools are pressed, not the
// horse) and ignores taps while it is asleep or already bouncing. The bounce
// is worked out frame by frame from the horse's own scale, so a screen that
// stops the horse's tweens cannot leave it squashed.
#include <memory>

#include "engine/signal.hpp"

namespace eng {
class Clip;
class Node;
class Runtime;
}  // namespace eng

class HorseReaction {
public:
    static constexpr int kBounceFrames = 15;   // half a second
    static constexpr double kSquash = 0.06;    // how far it squashes and stretches
    static constexpr double kHeartsSeconds = 1.0;
    // Where the hearts pop up, from the horse's origin (its floor point) at scale 1.
    static constexpr double kHeadX = 240, kHeadY = -470;

    HorseReaction(eng::Runtime& rt, eng::Scope& scope) : rt_(rt), scope_(scope) {}

    // A tap on `horse`, a child of the main timeline `root`.
    void tapped(eng::Clip& root, eng::Node& horse);
    bool bouncing() const { return tick_.connected(); }

private:
    void step();

    eng::Runtime& rt_;
    eng::Scope& scope_;
    std::weak_ptr<eng::Node> horse_;
    double baseX_ = 1, baseY_ = 1;
    int frame_ = 0;
    eng::Connection tick_;
};
