/*
 * Runs a tap-driven flight through scrolling leaf pairs, one step per frame. Taps only change the
 * flyer's speed; frame() then moves the flyer, the wall layer and the prizes, and tests the leaves
 * after that. Leaves and stars are children of the wall, so they scroll with it and are placed by
 * subtracting the wall's x, while prizes sit on the minigame clip and are moved one by one. Both
 * places where frame() ends the run return at once, so nothing after them happens on that frame.
 */
#include "minigames/flappyTavi/flappy_tavi.hpp"

#include <algorithm>
#include <string>

#include "audio/sound_names.hpp"
#include "audio/sounds.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "utils/util.hpp"

namespace {

constexpr double kPairLowerY = 410;   // a pair's lower leaf at 410 + r, its upper at 90 + r
constexpr double kPairUpperY = 90;
constexpr double kLeafWidth = 80;
constexpr double kNewPairX = 1500;    // from the left edge of the screen
constexpr double kPrizeX = 1350;
constexpr double kPrizeLeftOut = -150;
constexpr double kStarX = 180;
constexpr double kStarScale = 2;
constexpr double kStarSeconds = 2;
constexpr double kBandStep = 0.5;
constexpr double kBandWrap = 1280;

}  // namespace

FlappyTavi::FlappyTavi(eng::Runtime& rt, eng::Clip& clip)
    : MinigameRun(rt, clip, kNumber),
      clip_(clip),
      wall_(clip.require("wallMc")),
      paral1_(clip.require("paral1")),
      paral2_(clip.require("paral2")),
      tavi_(clip.require("taviMc")),
      hitZone_(clip.require("hitZone")),
      scoreTxt_(clip.requireText("scoreMc/scoreTxt")) {
    eng::Node& close = clip.require("close_button");
    runScope() += close.onClick.connect(scope.guard([this](eng::PointerEvent& e) {
        e.stopPropagation();
        endRun(EndedBy::QuitButton);
    }));
    // A press anywhere on the minigame flaps; the close button's press too is
    // a flap, as the run only ends on its release.
    runScope() += clip.onPress.connect(scope.guard([this](eng::PointerEvent&) { tap(); }));
    runScope() += play.scheduler().onFrame(scope.guard([this] { frame(); }));

    flyer_.y = tavi_.y;
    hitZone_.x = tavi_.x;
    hitZone_.y = tavi_.y;
    showScore();
    // These opening pairs are placed without a score; only the pairs that pacing_ calls for bring
    // points.
    for (double x : {800.0, 1200.0, 1600.0}) addPair(x);
}

void FlappyTavi::tap() {
    if (ended()) return;
    // The sound plays even when the flyer is rising too fast (v above 2) for the tap to push it.
    Sounds::playCustomSound(SoundNames::FlappyJump);
    flyer_.tap();
}

void FlappyTavi::showScore() { scoreTxt_.text = std::to_string(static_cast<long long>(score())) + "/10"; }

void FlappyTavi::frame() {
    if (ended()) return;
    const bool inside = flyer_.step();
    tavi_.y = flyer_.y;
    if (!inside) {
        endRun(EndedBy::Play, 0, Pending::Finish);
        return;
    }

    wall_.x -= pacing_.speed;
    for (eng::Node* band : {&paral1_, &paral2_}) {
        band->x -= kBandStep;
        if (band->x <= -kBandWrap) band->x = kBandWrap;
    }

    // Leaves 80 pixels past the left edge go.
    std::erase_if(leaves_, [this](const std::shared_ptr<eng::Node>& leaf) {
        if (leaf->x + kLeafWidth >= -wall_.x) return false;
        leaf->removeFromParent();
        return true;
    });

    // The points come when a pair is added, not when it is passed. The first two fall on frames
    // 100 and 200; then the interval drops to 90 and the speed rises to 6.
    if (pacing_.step()) {
        addPair(kNewPairX - wall_.x);
        addScore(10);
        showScore();
    }

    if (++prizeCounter_ >= kPrizeInterval) {
        prizeCounter_ = 0;
        addPrize();
    }

    // The predicate also moves the prize, which works because erase_if calls it exactly once per
    // element.
    std::erase_if(prizes_, [this](const std::shared_ptr<eng::Node>& prize) {
        prize->x -= pacing_.speed;
        if (prize->hitTestObject(hitZone_)) {
            prize->removeFromParent();
            Sounds::playAtFullVolume(SoundNames::Bell);
            addCoins(1);
            showScore();
            return true;
        }
        if (prize->x < kPrizeLeftOut) {
            prize->removeFromParent();
            return true;
        }
        return false;
    });

    // The box follows the pony only now, so prizes are tested against its place from the frame
    // before and leaves against the current one.
    hitZone_.x = tavi_.x;
    hitZone_.y = tavi_.y;

    for (const auto& leaf : leaves_) {
        if (!hitZone_.hitTestObject(*leaf)) continue;
        leaf->visible = false;
        endRun(EndedBy::Play, 0, Pending::Finish);
        return;
    }

    if (++starCounter_ >= kStarInterval) {
        starCounter_ = 0;
        addStar();
    }
}

void FlappyTavi::addPair(double x) {
    // One r shifts both leaves, so they stay 320 apart: r = 200 gives 610 and 290.
    const double r = Util::randRange(100, 300);
    auto lower = rt.instantiate("ObstacleLeafBot", {}, Util::random() < 0.5 ? 1 : 2);
    auto upper = rt.instantiate("ObstacleLeafTop", {}, Util::random() < 0.5 ? 1 : 2);
    lower->x = upper->x = x;
    lower->y = kPairLowerY + r;
    upper->y = kPairUpperY + r;
    for (auto& leaf : {lower, upper}) {
        wall_.addChild(leaf);
        leaves_.push_back(leaf);
    }
}

void FlappyTavi::addPrize() {
    const int look = 1 + static_cast<int>(Util::random() * kPrizeLooks);
    auto prize = rt.instantiate("Prize", {}, look);
    prize->x = kPrizeX;
    prize->y = 300 + Util::random() * 200;
    // Over the leaves and under the pony, the HUD and the end screen.
    clip_.addChildAt(prize, clip_.childIndex(&tavi_));
    prizes_.push_back(prize);
}

void FlappyTavi::addStar() {
    auto star = rt.instantiate("StarMc2");
    star->x = kStarX - wall_.x;
    star->y = tavi_.y + Util::randRange(-25, 25);
    star->scaleX = star->scaleY = kStarScale;
    wall_.addChild(star);
    eng::TweenOptions gone;
    gone.ease = eng::Ease::Linear;
    // A weak pointer keeps the callback from holding on to the star it is meant to remove.
    std::weak_ptr<eng::Node> weak = star;
    gone.onComplete = [weak] {
        if (auto s = weak.lock()) s->removeFromParent();
    };
    play.animate(star, kStarSeconds, {{eng::TweenProp::ScaleX, 0}, {eng::TweenProp::ScaleY, 0}}, std::move(gone));
}

void FlappyTavi::onRunEnded() {
    // Hidden prizes stay in the list, so prizesOnScreen() still counts them.
    for (const auto& prize : prizes_) prize->visible = false;
}
