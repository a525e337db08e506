/*
 * Plays a shell game as a chain of timed steps: the coin is shown and covered, objects trade
 * places, then one tap is judged. Each step is started by a tween's completion or a delayed call,
 * and phase_ decides whether a pick or a level change counts. The coin never travels with the
 * objects; object 2 stays the right answer and the coin is put under it again at the reveal. A win
 * leaves object 2 raised over the coin, the state intro() needs for the next level.
 */
#include "minigames/albaNeagra/alba_neagra_engine.hpp"

#include <algorithm>
#include <string>

#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "utils/util.hpp"

namespace {

constexpr double kRowXFour = 120;    // the row's x with four or five objects
constexpr double kRowXThree = 220;   // with three

}  // namespace

// Clamps n to 1..26, so 0 plays as 1. Level 3 takes 3 objects and 5 swaps from index 2, then 1.7 s
// a swap and 4 coins from index 3, worth 40 points.
AlbaNeagraEngine::Level AlbaNeagraEngine::level(int n) {
    const int last = static_cast<int>(levelNrBottle.size());        // 26
    const size_t row = static_cast<size_t>(std::clamp(n, 1, last));
    const size_t next = std::min(row, static_cast<size_t>(last - 1));  // the entry after level 25 is its own
    return {levelNrBottle[row - 1], levelMoveBottle[row - 1], levelBottleSpeed[next], levelNrBottle[next]};
}

AlbaNeagraEngine::AlbaNeagraEngine(eng::Runtime& rt, eng::Clip& clip)
    : MinigameRun(rt, clip, kNumber),
      holder_(clip.require("holder_mc")),
      coin_(clip.require("holder_mc/keyMc")),
      levelTxt_(clip.requireText("level_txt")),
      winPanel_(clip.require("wpMc")) {
    for (int k = 1; k <= kMaxObjects; ++k) {
        const std::string n = std::to_string(k);
        objects_[static_cast<size_t>(k)] = &holder_.require("obj_" + n);
        zones_[static_cast<size_t>(k)] = &holder_.require("zone_" + n);
        shadows_[static_cast<size_t>(k)] = &holder_.require("s_" + n);
    }
    eng::Node& done = winPanel_.require("done");
    eng::Node& close = clip.require("close_button");
    // Read before object 2 is lifted below, as drops and arcs are measured from this height.
    rowY_ = obj(kRightZone).y;

    for (int k = 1; k <= kMaxObjects; ++k)
        runScope() += zone(k).onClick.connect(scope.guard([this, k](eng::PointerEvent&) { pick(k); }));
    runScope() += done.onClick.connect(scope.guard([this](eng::PointerEvent&) { nextLevel(); }));
    runScope() += close.onClick.connect(scope.guard([this](eng::PointerEvent&) { endRun(EndedBy::QuitButton); }));

    levelTxt_.text = std::to_string(currentLevel_);
    for (int k = 1; k <= kMaxObjects; ++k) shadow(k).x = obj(k).x;
    winPanel_.visible = false;
    setUpLevel();
    // Object 2 is raised, showing the coin beneath it.
    obj(kRightZone).y = rowY_ - kLift;
    coin_.x = obj(kRightZone).x;
    coin_.y = rowY_ + kCoinBelow;
    coin_.alpha = 1;
    coin_.visible = true;
    intro();
}

// Objects keep the places the last level's swaps gave them. With three objects both tests hold and
// the second x wins; with five neither sets x, so the row keeps the 120 set by level 7.
void AlbaNeagraEngine::setUpLevel() {
    const int c = level(currentLevel_).objects;
    for (int k = 4; k <= kMaxObjects; ++k) obj(k).visible = zone(k).visible = shadow(k).visible = true;
    if (c < 5) {
        obj(5).visible = zone(5).visible = shadow(5).visible = false;
        holder_.x = kRowXFour;
    }
    if (c < 4) {
        obj(4).visible = zone(4).visible = shadow(4).visible = false;
        holder_.x = kRowXThree;
    }
}

// Needs object 2 raised and the coin showing. The shuffle starts 1.5 + 1 = 2.5 s after the call.
void AlbaNeagraEngine::intro() {
    phase_ = Phase::Intro;
    play.after(kIntroWait, [this] {
        play.animate(coin_.shared_from_this(), kDropSeconds, {{eng::TweenProp::Alpha, 0}});
        eng::TweenOptions dropped;
        dropped.onComplete = [this] { shuffle(); };
        play.animate(obj(kRightZone).shared_from_this(), kDropSeconds, {{eng::TweenProp::Y, rowY_}},
                     std::move(dropped));
    });
}

void AlbaNeagraEngine::shuffle() {
    phase_ = Phase::Shuffling;
    swapsLeft_ = level(currentLevel_).swaps;
    swap();
}

void AlbaNeagraEngine::swap() {
    const Level lv = level(currentLevel_);
    // The run's first swap moves object 2; a later level starts with the object last drawn. The
    // partner is drawn until it differs, which needs at least two objects in the row.
    const int a = moveObjNr_;
    int b = a;
    while (b == a) b = Util::randInt(1, lv.objects);
    // Each swap takes its objects' places as they are when it starts.
    const double ax = obj(a).x;
    const double bx = obj(b).x;
    // Both objects pass through this point: places 100 and 300 give x 200, 250 above the row.
    const eng::Point top{(ax + bx) / 2, rowY_ - kArcHeight};
    eng::TweenOptions first;
    first.through = top;
    play.animate(obj(a).shared_from_this(), lv.secondsPerSwap, {{eng::TweenProp::X, bx}, {eng::TweenProp::Y, rowY_}},
                 std::move(first));
    // The later of the two tweens ends the swap, so both are in place by then.
    eng::TweenOptions second;
    second.through = top;
    second.onComplete = [this, a, b, ax, bx] { swapEnded(a, b, ax, bx); };
    play.animate(obj(b).shared_from_this(), lv.secondsPerSwap, {{eng::TweenProp::X, ax}, {eng::TweenProp::Y, rowY_}},
                 std::move(second));
    shadowFollows(a, bx);
    shadowFollows(b, ax);
}

// Fades the shadow out, moves it unseen and fades it in: 0.5 + 1 + 0.5 = 2 s. A swap takes at most
// 1.9 s, so the object can be drawn again before its shadow has arrived.
void AlbaNeagraEngine::shadowFollows(int k, double x) {
    // A shadow's pending steps end when its object swaps again.
    eng::Node& s = shadow(k);
    play.scheduler().killTweensOf(&s);
    eng::TweenOptions gone;
    gone.onComplete = [this, k, x] {
        eng::Node& sh = shadow(k);
        eng::TweenOptions later;
        later.delay = kShadowWait;
        play.animate(sh.shared_from_this(), 0, {{eng::TweenProp::X, x}}, later);
        play.animate(sh.shared_from_this(), kShadowFade, {{eng::TweenProp::Alpha, 1}}, later);
    };
    play.animate(s.shared_from_this(), kShadowFade, {{eng::TweenProp::Alpha, 0}}, std::move(gone));
}

// Sets the exact end places, then counts down. From 3 swaps, the first two calls leave 2 and 1 and
// swap again; the third leaves 0 and opens picking.
void AlbaNeagraEngine::swapEnded(int a, int b, double ax, double bx) {
    obj(a).x = bx;
    obj(b).x = ax;
    obj(a).y = obj(b).y = rowY_;
    const int c = level(currentLevel_).objects;
    if (--swapsLeft_ > 0) {
        moveObjNr_ = Util::randInt(1, c);
        swap();
        return;
    }
    // The last swap: the zones go to their objects and take taps. Shadows
    // still on their way end under their objects' last places.
    for (int k = 1; k <= c; ++k) zone(k).x = obj(k).x;
    phase_ = Phase::WaitingForPick;
}

// Places the coin by the object's present position, since the shuffle moved only the object. The
// coin's y is taken before the lift starts.
void AlbaNeagraEngine::reveal(eng::TweenOptions whenUp) {
    eng::Node& o = obj(kRightZone);
    coin_.x = o.x;
    coin_.y = o.y + kCoinBelow;
    coin_.alpha = 0;
    coin_.visible = true;
    play.animate(coin_.shared_from_this(), kDropSeconds, {{eng::TweenProp::Alpha, 1}});
    play.animate(o.shared_from_this(), kDropSeconds, {{eng::TweenProp::Y, o.y - kLift}}, std::move(whenUp));
}

void AlbaNeagraEngine::pick(int k) {
    if (phase_ != Phase::WaitingForPick || ended()) return;  // only while waiting for a pick
    // Set before paying, so a second tap during the reveal can't pay again.
    phase_ = Phase::Revealed;
    if (k == kRightZone) {
        const Level lv = level(currentLevel_);
        addCoins(lv.coins);
        addScore(lv.points());
        eng::TweenOptions up;
        up.onComplete = [this] {
            phase_ = Phase::Won;
            winPanel_.scaleX = winPanel_.scaleY = 0;
            winPanel_.visible = true;
            eng::TweenOptions grow;
            grow.delay = kWinDelay;
            grow.ease = eng::Ease::BackOut;
            play.animate(winPanel_.shared_from_this(), kWinGrow,
                         {{eng::TweenProp::ScaleX, 1}, {eng::TweenProp::ScaleY, 1}}, std::move(grow));
        };
        reveal(std::move(up));
    } else {
        reveal({});
        play.after(kEndAfterWrongPick, [this] { endRun(EndedBy::Play); });
    }
}

void AlbaNeagraEngine::nextLevel() {
    if (phase_ != Phase::Won || ended()) return;
    ++currentLevel_;
    levelTxt_.text = std::to_string(currentLevel_);
    setUpLevel();
    winPanel_.visible = false;
    // The button can be pressed while the panel is still growing.
    play.scheduler().killTweensOf(&winPanel_);
    intro();
}
