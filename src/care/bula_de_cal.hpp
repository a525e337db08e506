#pragma once
// One soap bubble on the horse (linkage "BulaDeCal"): a clip holding "bula",
// the picture whose scale is the bubble's size, and "hitbox".
//
// Every frame while it is on the stage it runs its own small cycle against
// the cleaning screen ("screen_6" of the main timeline) and its tools:
//   soaping (growing): one touch of the sponge's "hitbox" starts it, then it
//     grows by 0.1 a frame to full size and counts in Data::filledBubbles;
//   rinsing: two frames under the "shower" start it (1 -> 0.9 -> 0.8), then
//     it shrinks by itself to nothing and counts in Data::rinsedBubbles, and
//     can be soaped again.
#include "engine/behaviour.hpp"

namespace eng {
class Node;
}

class BulaDeCal : public eng::Behaviour {
public:
    // The size moves in steps of this much a frame.
    static constexpr double kStep = 0.1;
    // Above this size a soaped bubble grows by itself.
    static constexpr double kGrowsAlone = 0.05;
    // Below this size a rinsed bubble shrinks by itself.
    static constexpr double kShrinksAlone = 0.85;

    BulaDeCal(eng::Runtime& rt, eng::Clip& clip);

    // One frame of the cycle (the per-frame handler; public for tests).
    void update();

    bool growing = true;
    // The bubble's size: the scale of "bula" (both axes), 0 to 1.
    double size() const;

private:
    void setSize(double s);
    // The cleaning screen's tool named `path`, looked up through the main timeline.
    eng::Node* tool(const char* path) const;
    eng::Node& bula_;
    eng::Node& hitbox_;
};
