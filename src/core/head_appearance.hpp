#pragma once
// The close-up of the horse's head (the feeding screen's "horse"): the same
// look rules as the hub horse, on the close-up's own parts.
//
// Head clip (node names): "face" -> "horse_1".."horse_3" (coat pieces),
// "holder_1" (forelock, mane frame), "holder_5" (head decoration), "jeg"
// (dirt, frame dirtState + 1), "eyes" -> "black"/"black2" (pupils, eye
// frame) and "eyelids" (1 open, 2 half shut, 3 shut; on frames 2 and 3 its
// first child shows the coat); "mane" (mane frame). The neck beside it shows
// the coat.
#include <memory>

#include "engine/geometry.hpp"

namespace eng {
class Clip;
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
// The eyelids alone: shut while the horse sleeps, half shut when tired
// (after a potion changes energy, or a blink ends), else open.
void showEyelids(eng::Node& head);

constexpr int kLidsOpen = 1, kLidsHalf = 2, kLidsShut = 3;
// Moves the eyelids clip to `frame`, its lid in the coat's colour.
void showLids(eng::Clip& lids, int frame);

// The close-up's life while nothing else moves it: it breathes (the head
// swells a little, the nostrils flare; slower and deeper asleep) and, awake
// with its eyes open, blinks every few seconds. step() once per frame.
class Idle {
public:
    static constexpr double kBreathFrames = 105;       // 3.5 s at 30 frames a second
    static constexpr double kSleepBreathFrames = 150;  // 5 s
    static constexpr int kBlinkFrames = 4;

    explicit Idle(eng::Node* head);
    void step();
    bool blinking() const { return blinkLeft_ > 0; }

private:
    std::weak_ptr<eng::Node> head_, muzzle_, lids_;
    long frame_ = 0;
    long nextBlink_ = 80;
    int blinks_ = 0;
    int blinkLeft_ = 0;
};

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
