/*
 * Sets the frames of the close-up head's parts from the shared state in Data, and moves the head
 * between redraws. drawHead does the full redraw, while showEyelids picks the lid frame alone and
 * is used again when a blink ends. Idle and Gaze look up their nodes once, when constructed, and
 * hold them weakly, so their per-call work stops by itself once those nodes are gone.
 */
#include "core/head_appearance.hpp"

#include <cmath>
#include <iterator>
#include <string>

#include "core/data.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"

namespace head {
namespace {

// A category beyond the end of the array falls back to frame 1.
int equipped(size_t category) {
    const auto& e = Data::dressupEquippedArray;
    return category < e.size() ? e[category] : 1;
}

// Moves the clip at `path` under `from` to `frame`; a missing part is logged
// once per call, so broken art is visible without stopping the screen.
void show(eng::Node& from, const char* path, int frame) {
    if (eng::Clip* c = from.clip(path))
        c->gotoAndStop(frame);
    else
        eng::log::warn(std::string("head: no clip \"") + path + "\" under " + from.pathName());
}

}  // namespace

void showEyelids(eng::Node& headClip) {
    eng::Clip* lids = headClip.clip("face/eyes/eyelids");
    if (!lids) {
        eng::log::warn("head: no clip \"face/eyes/eyelids\" under " + headClip.pathName());
        return;
    }
    // Sleep wins over energy: a sleeping horse at energy 90 has shut lids. Awake, 40 gives half
    // shut and anything above it open.
    showLids(*lids, Data::sleeping ? kLidsShut : Data::energy <= kSleepyEnergy ? kLidsHalf : kLidsOpen);
}

void showLids(eng::Clip& lids, int frame) {
    lids.gotoAndStop(frame);
    if (frame == kLidsOpen) return;
    // The child is fetched after the frame change, because the coat-coloured lid belongs to frames
    // 2 and 3.
    if (eng::Node* first = lids.childAt(0); first && first->asClip()) first->asClip()->gotoAndStop(equipped(0));
}

// ---------------------------------------------------------------- idle

Idle::Idle(eng::Node* headClip) {
    if (!headClip) return;
    head_ = headClip->weak_from_this();
    if (eng::Node* muzzle = headClip->find("face/horse_3")) muzzle_ = muzzle->weak_from_this();
    if (eng::Clip* lids = headClip->clip("face/eyes/eyelids")) lids_ = lids->weak_from_this();
}

void Idle::step() {
    auto headNode = head_.lock();
    if (!headNode) return;
    ++frame_;
    // Breathing: the head swells a little and the nostrils flare; slower and
    // deeper while asleep.
    const double period = Data::sleeping ? kSleepBreathFrames : kBreathFrames;
    // Awake, the sine peaks near frame 26 of 105: scaleY is then about 1.009, scaleX 1.0045 and
    // the muzzle 1.018. Scales are set outright around 1, not multiplied, so nothing accumulates.
    const double wave = std::sin(2 * M_PI * frame_ / period);
    const double depth = Data::sleeping ? 0.016 : 0.009;
    headNode->scaleX = 1 + depth * 0.5 * wave;
    headNode->scaleY = 1 + depth * wave;
    if (auto muzzle = muzzle_.lock()) muzzle->scaleX = muzzle->scaleY = 1 + 2 * depth * wave;

    // Blinking, awake and not tired: shut for a few frames now and then.
    auto node = lids_.lock();
    eng::Clip* lids = node ? node->asClip() : nullptr;
    if (!lids) return;
    if (blinkLeft_ > 0) {
        // The lids are worked out afresh, so sleep or tiredness that began during the blink shows
        // at once.
        if (--blinkLeft_ == 0) showEyelids(*headNode);
        return;
    }
    static constexpr int kGaps[] = {96, 140, 74, 118, 160};
    if (frame_ < nextBlink_) return;
    // The first blink comes at frame 80, the next at 80 + 96 = 176. The schedule moves on even
    // when the check below skips the blink.
    nextBlink_ = frame_ + kGaps[blinks_++ % std::size(kGaps)];
    if (lids->currentFrame() != kLidsOpen) return;
    showLids(*lids, kLidsShut);
    blinkLeft_ = kBlinkFrames;
}

void drawHead(eng::Node* headClip, eng::Node* neck) {
    const int coat = equipped(0);
    if (neck) {
        if (eng::Clip* c = neck->asClip())
            c->gotoAndStop(coat);
        else
            eng::log::warn("head: the neck " + neck->pathName() + " is not a clip");
    }
    if (!headClip) return;
    eng::Node* face = headClip->find("face");
    // Without a face the mane is left alone too, but the neck already has its coat.
    if (!face) {
        eng::log::warn("head: no \"face\" under " + headClip->pathName());
        return;
    }
    show(*face, "jeg", Data::dirtState + 1);
    showEyelids(*headClip);
    for (const char* part : {"horse_1", "horse_2", "horse_3"}) show(*face, part, coat);
    show(*headClip, "mane", equipped(1));
    show(*face, "holder_1", equipped(1));
    show(*face, "holder_5", equipped(5));
    show(*face, "eyes/black", equipped(3));
    show(*face, "eyes/black2", equipped(3));
}

Gaze::Gaze(eng::Node* eyes) {
    if (!eyes) return;
    eng::Node* a = eyes->child("black");
    eng::Node* b = eyes->child("black2");
    if (!a || !b) {
        eng::log::warn("head: the eyes " + eyes->pathName() + " lack \"black\" or \"black2\"");
        return;
    }
    first_ = a->weak_from_this();
    second_ = b->weak_from_this();
    rest1_ = {a->x, a->y};
    rest2_ = {b->x, b->y};
}

void Gaze::look(eng::Point stagePoint) {
    auto a = first_.lock();
    auto b = second_.lock();
    if (!a || !b || !a->parent()) return;
    eng::Point p = a->parent()->globalToLocal(stagePoint);
    // Both pupils share the offset measured from the first, so they move in parallel. A point (30,
    // 40) from rest is 50 away and gives (3, 4).
    double dx = p.x - rest1_.x, dy = p.y - rest1_.y;
    double d = std::hypot(dx, dy);
    // Also keeps the division below away from a zero distance.
    if (!(d > kPupilReach)) return;
    double ux = dx / d * kPupilReach, uy = dy / d * kPupilReach;
    a->x = rest1_.x + ux;
    a->y = rest1_.y + uy;
    b->x = rest2_.x + ux;
    b->y = rest2_.y + uy;
}

}  // namespace head
