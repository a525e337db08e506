#pragma once
// The close-up of the horse's head (the feeding screen's "horse"): the same
// look rules as the hub horse, on the close-up's own parts.
//
// Head clip (node names): "face" -> "horse_1".."horse_3" (coat pieces),
// "holder_1" (forelock, mane frame), "holder_5" (head decoration), "jeg"
// (dirt, frame dirtState + 1), "eyes" -> "black"/"black2" (pupils, eye
// frame) and "eyelids" (1 open, 2 half shut; on frame 2 its first child
// shows the coat); "mane" (mane frame). The neck beside it shows the coat.
#include <memory>

#include "engine/geometry.hpp"

namespace eng {
class Node;
}  // namespace eng

namespace head {

// Energy at or below which the close-up's eyelids are half shut.
constexpr double kSleepyEnergy = 40;
// How far the pupils move from their resting points towards the pointer.
constexpr double kPupilReach = 5;

// Coat, mane, head decoration, eye colour, dirt and eyelids on `head`, and
// the coat on `neck` (either may be null).
void drawHead(eng::Node* head, eng::Node* neck);
// The eyelids alone, from energy (after a potion changes it).
void showEyelids(eng::Node& head);

// Pupils that look at a point. Remembers the pupils' resting points when
// made; look() places both pupils kPupilReach from their resting points in
// the direction from the first pupil's resting point to `stagePoint`, and
// leaves them where they are while the point is within kPupilReach of it.
class Gaze {
public:
    explicit Gaze(eng::Node* eyes);
    void look(eng::Point stagePoint);
    bool ready() const { return !first_.expired() && !second_.expired(); }

private:
    std::weak_ptr<eng::Node> first_, second_;
    eng::Point rest1_, rest2_;
};

}  // namespace head
