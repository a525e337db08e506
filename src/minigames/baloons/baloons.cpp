/*
 * Each spawn sends up one balloon, plans the next and makes the game harder. A balloon ends in one
 * of two ways: press() takes off its last layer, or its rise completes and escaped() removes it.
 * Both stop its tweens and drop it from baloons_, which holds the balloons still in play, so a
 * popped one can't also escape. Delays and the bomb chance live in Data, outside the run.
 */
#include "minigames/baloons/baloons.hpp"

#include <algorithm>
#include <string>

#include "audio/sound_names.hpp"
#include "audio/sounds.hpp"
#include "core/data.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "utils/util.hpp"

// The picture is the counter: taking a layer off the sprite is what uses up a tap.
int Baloons::Baloon::lifes() const { return static_cast<int>(baloonSprite->children().size()); }

// The upper bounds are exclusive: 49 is type 1, 50 is type 2 and 90 is type 4.
int Baloons::typeFor(int roll) {
    if (roll < 50) return 1;
    if (roll < 75) return 2;
    if (roll < 90) return 3;
    return 4;
}

// Called from this constructor because virtual calls made in the base's constructor would not
// reach this class's overrides.
Baloons::Baloons(eng::Runtime& rt, eng::Clip& clip) : ThrowerRun(rt, clip, kNumber) { start(); }

void Baloons::listenToRun() { baloons_.clear(); }

void Baloons::spawn() {
    auto b = std::make_shared<Baloon>();
    b->type = typeFor(Util::randInt(0, 100));
    b->isBomb = Util::randRange(0, 100) < Data::bombChance;
    if (b->isBomb) {
        b->baloonSprite = rt.instantiate("BaloonBlack");
    } else {
        b->baloonSprite = rt.instantiate("Baloon_" + std::to_string(b->type));
        if (auto* c = b->baloonSprite->asClip()) c->gotoAndStop(Util::randInt(1, c->totalFrames()));
    }
    eng::Node& s = *b->baloonSprite;
    s.mouseChildren = false;
    actionLayer().addChild(b->baloonSprite);
    // Measured in the layer's units, so the sprite is added first. A height of 120 makes the
    // balloon rise from y 920 to -120.
    const double h = s.bounds(&actionLayer()).h;
    const double startX = Util::randInt(kMinX, kMaxX);
    s.x = startX;
    s.y = static_cast<int>(H + h);
    baloons_.push_back(b);

    std::weak_ptr<Baloon> weak = b;
    eng::TweenOptions rise;
    rise.ease = eng::Ease::Linear;
    rise.onComplete = [this, weak] {
        // The locked pointer keeps the balloon alive while escaped() drops it from the list.
        if (auto bb = weak.lock()) escaped(bb);
    };
    play.animate(b->baloonSprite, kRiseSeconds, {{eng::TweenProp::Y, static_cast<double>(static_cast<int>(-h))}},
                 std::move(rise));
    eng::TweenOptions swing;
    swing.ease = eng::Ease::SineInOut;
    // The swing has no end of its own; it stops when the sprite's tweens are killed.
    swing.repeat = -1;
    swing.yoyo = true;
    play.animate(b->baloonSprite, kSwingSeconds, {{eng::TweenProp::X, startX + Util::randInt(0, kSwingMax)}},
                 std::move(swing));
    runScope() += s.onPress.connect(scope.guard([this, weak](eng::PointerEvent& e) {
        if (auto bb = weak.lock()) press(bb, e.stage);
    }));

    // The delay is drawn from the present range, before raiseDifficulty() shortens it.
    scheduleSpawn(Util::randRange(Data::minDelay, Data::maxDelay));
    raiseDifficulty();
}

void Baloons::raiseDifficulty() {
    Data::minDelay = std::max(kMinDelayFloor, Data::minDelay - Data::DelayModifier);
    Data::maxDelay = std::max(kMaxDelayFloor, Data::maxDelay - Data::DelayModifier);
    Data::bombChance = std::min(kMaxBombChance, Data::bombChance + Data::BombModifier);
}

void Baloons::press(const std::shared_ptr<Baloon>& b, eng::Point at) {
    if (ended() || paused() || b->popped) return;
    eng::Node& s = *b->baloonSprite;
    if (!s.children().empty()) s.removeChild(s.children().back().get());
    if (!b->isBomb) Sounds::playCustomSound(SoundNames::BaloonGoodSound);
    burstAt(at);
    if (b->lifes() > 0) return;
    b->popped = true;
    // This ends the rise too, so a popped balloon never reaches escaped() and costs no life for
    // leaving. A bomb's sprite stays on the layer, still, at frame 2.
    play.scheduler().killTweensOf(&s);
    forget(b.get());
    if (b->isBomb) {
        Sounds::playCustomSound(SoundNames::BaloonBadSound);
        if (auto* c = s.asClip()) c->gotoAndStop(2);
        s.mouseEnabled = false;
        setLife(0);
        return;
    }
    actionLayer().removeChild(&s);
    gainScore(Data::ScoreValue.at(static_cast<size_t>(b->type)));
    // The coin is paid at once; coinAt() only shows it.
    if (Util::random() <= kCoinChance) {
        coinAt(at);
        addCoins(1);
    }
}

void Baloons::burstAt(eng::Point at) {
    auto burst = rt.instantiate("ExplosionBaloon");
    burst->mouseEnabled = false;
    burst->mouseChildren = false;
    const eng::Point p = actionLayer().globalToLocal(at);
    burst->x = p.x;
    burst->y = p.y;
    actionLayer().addChild(burst);
    if (auto* c = burst->asClip()) c->gotoAndPlay(1);
}

void Baloons::coinAt(eng::Point at) {
    auto coin = rt.instantiate("Coin");
    coin->mouseEnabled = false;
    coin->mouseChildren = false;
    const eng::Point p = actionLayer().globalToLocal(at);
    coin->x = p.x;
    coin->y = p.y;
    actionLayer().addChild(coin);
    std::weak_ptr<eng::Node> weak = coin;
    eng::TweenOptions up;
    up.onComplete = [this, weak] {
        if (auto n = weak.lock()) actionLayer().removeChild(n.get());
    };
    play.animate(coin, kCoinSeconds, {{eng::TweenProp::Y, p.y - kCoinRise}, {eng::TweenProp::Alpha, 0}}, std::move(up));
}

void Baloons::escaped(const std::shared_ptr<Baloon>& b) {
    forget(b.get());
    play.scheduler().killTweensOf(b->baloonSprite.get());
    actionLayer().removeChild(b->baloonSprite.get());
    // After the end, balloons still rising cost nothing.
    if (!b->isBomb && !ended()) setLife(life() - Data::LifePenalty.at(static_cast<size_t>(b->type)));
}

// Changes only the list; the callers deal with the sprite and its tweens.
void Baloons::forget(const Baloon* b) {
    std::erase_if(baloons_, [b](const auto& x) { return x.get() == b; });
}
