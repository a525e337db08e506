/*
 * Plays a jumping game in which the frog moves only on its first jump; after that the row of pads
 * slides towards it. A press scores, adds time and calls jump(), which judges the step against
 * row_, slides pads and coins and appends new pads. A miss is only stored in deadFrog_, and
 * landed() acts on it when the frog's clip signals "checkJump". row_ holds the distances and
 * leaves_ the pads drawn from them, so both must change together. A one-second timer ends the run
 * when the countdown is used up.
 */
#include "minigames/frog/frog_engine.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "audio/sounds.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "utils/util.hpp"

namespace {

constexpr double kBgStart = 100;     // both backgrounds move this far left at the start
constexpr double kBgSlide = 30;
constexpr double kBgWrapAt = -1200;
constexpr double kBg1Reset = -100;
constexpr double kBg2Reset = 1180;
constexpr double kRoadSlide = 500;
constexpr double kCoinDx = 40;
constexpr double kCoinY = -170;
constexpr double kCoinReach = 500;    // only coins left of this in the layer are checked
constexpr double kGoneX = -200;
// The pads' starting places; the row's first gap leads from the bank to the first.
constexpr double kStartLeaves[] = {300, 900, 1200, 1800};

// 1 + the whole part of (r x n): 1 to n.
int randomIndex(int n) { return 1 + static_cast<int>(Util::random() * n); }

}  // namespace

// Takes the gaps covered by a jump of n off the row and tells whether it lands on a pad. With gaps
// 1, 1, 2 a jump of 2 clears both ones, leaves only the 2 and sets extraOwed, so the caller adds
// two pads instead of one. With gaps 1, 2 the same jump misses, yet one gap still goes.
bool FrogEngine::Row::judge(int n, bool& extraOwed) {
    extraOwed = false;
    bool safe = false;
    if (!gaps.empty() && n == gaps.front()) {
        safe = true;
    } else if (n == 2 && gaps.size() >= 2 && gaps[0] == 1 && gaps[1] == 1) {
        safe = true;
        gaps.pop_front();
        extraOwed = true;
    }
    if (!gaps.empty()) gaps.pop_front();
    return safe;
}

int FrogEngine::Row::sum() const { return std::accumulate(gaps.begin(), gaps.end(), 0); }

bool FrogEngine::Countdown::tick() {
    --seconds;
    bar = std::max(0, bar - step());
    return seconds <= 0;
}

void FrogEngine::Countdown::add(int s) {
    seconds += s;
    bar = std::min(kBarFrames, bar + s * step());
}

void FrogEngine::CoinDensity::jumped() {
    // After a reset to 10, ten calls just count down and the eleventh raises the density, which
    // stops rising once it is above 0.8.
    if (--counter >= 0) return;
    counter = 10;
    if (density <= 0.8) density += 0.1;
}

FrogEngine::FrogEngine(eng::Runtime& rt, eng::Clip& clip)
    : MinigameRun(rt, clip, kNumber),
      frog_(clip.requireClip("frog_mc")),
      level_(clip.require("level_mc")),
      bg1_(clip.require("bg1_mc")),
      bg2_(clip.require("bg2_mc")),
      road_(clip.require("road_mc")),
      timerBar_(clip.requireClip("timer_mc")),
      timerTxt_(clip.requireText("timer_txt")) {
    eng::Node& close = clip.require("close_button");
    runScope() += close.onClick.connect(scope.guard([this](eng::PointerEvent&) { endRun(EndedBy::QuitButton); }));
    runScope() += clip.require("jump_1").onPress.connect(scope.guard([this](eng::PointerEvent&) { press(1); }));
    runScope() += clip.require("jump_2").onPress.connect(scope.guard([this](eng::PointerEvent&) { press(2); }));
    runScope() += frog_.onSignal.connect(scope.guard([this](eng::SignalEvent& e) {
        if (e.name == "checkJump") landed();
    }));

    showTimer();
    frog_.gotoAndStop(1);
    bg1_.x -= kBgStart;
    bg2_.x -= kBgStart;
    // These places have to agree with the gaps row_ starts with, because judge() never looks at
    // the pads themselves.
    for (double x : kStartLeaves) {
        auto leaf = rt.instantiate("Leaf");
        leaf->x = x;
        leaf->y = 0;
        level_.addChild(leaf);
        leaves_.push_back(leaf);
    }
    timer_ = std::make_unique<eng::Timer>(play.scheduler(), 1000);
    runScope() += timer_->onTimer.connect(scope.guard([this] { tick(); }));
    timer_->start();
}

void FrogEngine::showTimer() {
    timerTxt_.text = std::to_string(countdown_.seconds);
    timerBar_.gotoAndStop(std::max(1, countdown_.bar));
}

void FrogEngine::press(int steps) {
    // A jump waits for the row to come to rest, so the pads never fall out of
    // step with the gaps.
    if (ended() || deadFrog_ || sliding_) return;
    addScore(steps == 1 ? 50 : 100);
    // The gain shrinks as timeVal_ grows: at 1.03 a single step gives 0 seconds and a double gives
    // 1 (2 / 1.03 = 1.94, cut off).
    addSeconds(static_cast<int>(std::trunc(steps / timeVal_)));
    jump(steps);
}

void FrogEngine::addSeconds(int s) {
    countdown_.add(s);
    showTimer();
}

void FrogEngine::tick() {
    if (ended()) return;
    const bool out = countdown_.tick();
    showTimer();
    if (out) endRun(EndedBy::Play);
}

void FrogEngine::jump(int n) {
    if (timeVal_ < 1.7) timeVal_ += 0.03;
    Sounds::playFrogGameSound("FrogJump" + std::to_string(randomIndex(5)));
    // The best of the run follows the score; the HUD shows it.
    setScore(score());

    // Blocks press() until this move is over: the first jump clears it when the frog's tween
    // completes, the later ones through a delayed call of the same length.
    sliding_ = true;
    eng::TweenOptions rest;
    rest.ease = eng::Ease::Linear;
    rest.onComplete = [this] { sliding_ = false; };
    if (first_) {
        // The first jump always reaches the first pad.
        first_ = false;
        row_.gaps.pop_front();
        frog_.gotoAndPlay(2);
        play.animate(frog_.shared_from_this(), leafMoveTime, {{eng::TweenProp::X, frog_.x + leafMoveDistance}},
                     std::move(rest));
    } else {
        if (!moveBridge_) {
            moveBridge_ = true;
            play.animate(road_.shared_from_this(), leafMoveTime, {{eng::TweenProp::X, road_.x - kRoadSlide}});
        }
        bool extraOwed = false;
        if (!row_.judge(n, extraOwed)) deadFrog_ = true;
        frog_.gotoAndPlay(2);
        // New pads must come after this call: addLeaf() puts them where they will rest, so sliding
        // them too would carry them n steps too far left.
        slideRow(n);
        play.after(leafMoveTime, [this] { sliding_ = false; });
        density_.jumped();
        const bool coin = Util::random() <= density_.density;
        // judge() took two gaps in this case, so a second pad keeps the row's length; this one
        // always has a coin.
        if (extraOwed) addLeaf(true);
        addLeaf(coin);
        return;
    }
    density_.jumped();
    addLeaf(Util::random() <= density_.density);
}

void FrogEngine::slideRow(int n) {
    auto gone = [](const std::shared_ptr<eng::Node>& node) {
        if (node->x >= kGoneX) return false;
        node->removeFromParent();
        return true;
    };
    std::erase_if(leaves_, gone);
    std::erase_if(coins_, gone);
    const double by = n * leafMoveDistance;
    eng::TweenOptions linear;
    linear.ease = eng::Ease::Linear;
    for (const auto& leaf : leaves_) play.animate(leaf, leafMoveTime, {{eng::TweenProp::X, leaf->x - by}}, linear);
    for (const auto& coin : coins_) {
        eng::TweenOptions checked = linear;
        eng::Node* c = coin.get();
        checked.onUpdate = [this, c] { checkCoin(*c); };
        play.animate(coin, leafMoveTime, {{eng::TweenProp::X, coin->x - by}}, std::move(checked));
    }
    // From -100, 37 slides of 30 bring bg1_ to -1210; the next jump first puts both backgrounds
    // back, 1280 apart, so the tweens below start from there.
    if (bg1_.x <= kBgWrapAt) {
        bg1_.x = kBg1Reset;
        bg2_.x = kBg2Reset;
    }
    play.animate(bg1_.shared_from_this(), leafMoveTime, {{eng::TweenProp::X, bg1_.x - kBgSlide}}, linear);
    play.animate(bg2_.shared_from_this(), leafMoveTime, {{eng::TweenProp::X, bg2_.x - kBgSlide}}, linear);
}

void FrogEngine::checkCoin(eng::Node& coin) {
    // Runs on each update of a coin's tween; hiding the coin is what keeps it from paying twice.
    if (ended() || !coin.visible || coin.x >= kCoinReach || !coin.hitTestObject(frog_)) return;
    coin.visible = false;
    addCoins(1);
}

void FrogEngine::addLeaf(bool withCoin) {
    row_.gaps.push_back(Util::random() < 0.5 ? 1 : 2);
    auto leaf = rt.instantiate("Leaf");
    // The 1 is the offset of the pad the frog rests on: with gaps 2 and 1, the new one last, the
    // pad lies at 4 x leafMoveDistance.
    leaf->x = leafMoveDistance * (1 + row_.sum());
    leaf->y = 0;
    level_.addChild(leaf);
    leaves_.push_back(leaf);
    if (!withCoin) return;
    auto coin = rt.instantiate("Coin");
    coin->x = leaf->x + kCoinDx;
    coin->y = kCoinY;
    level_.addChild(coin);
    coins_.push_back(coin);
}

void FrogEngine::landed() {
    if (ended()) return;
    if (deadFrog_) {
        frog_.gotoAndPlay("Fail");
        Sounds::playFrogGameSound("FrogDeadSound");
        play.after(kFallEndDelay, [this] { endRun(EndedBy::Play); });
        return;
    }
    Sounds::playFrogGameSound("FrogLand" + std::to_string(Util::random() < 0.5 ? 1 : 2));
}

// With the timer stopped, tick() no longer runs and the display keeps its last value.
void FrogEngine::onRunEnded() { timer_->stop(); }
