/*
 * Runs the slicing round from throw to score. Each spawn builds groups of three sprites, gives
 * each a curved flight tween and keeps those still whole in one list. Pointer moves become
 * segments that are tested against the sprites' boxes: a hit leads to slicing, a finished flight
 * to the miss path, and both take the fruit off the list before score or life changes. The
 * difficulty is read from and written back to Data, so it outlives a single throw. The blade trail
 * is drawn separately and has no part in hit testing.
 */
#include "minigames/fruitNinja/fruit_ninja.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/sound_names.hpp"
#include "audio/sounds.hpp"
#include "core/data.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/stage.hpp"
#include "utils/util.hpp"

namespace {

constexpr eng::Color kTrailOutline{0, 255, 0, 255};
constexpr eng::Color kTrailLine{255, 255, 255, 255};

// Positions are whole numbers, cut toward zero.
double whole(double v) { return std::trunc(v); }

// Curves that end at midpoints and bend at the points themselves share a tangent where they meet,
// so the trail shows no corners.
eng::Point midpoint(eng::Point a, eng::Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// A random index from 1 to n.
int randomIndex(int n) { return 1 + static_cast<int>(Util::random() * n); }

}  // namespace

// ------------------------------------------------------------------ blade trail

SlicePointer::SlicePointer(eng::Node& layer) : layer_(layer) {
    // The trail lies under the pointer, so its layer must not become the target of presses.
    layer_.mouseEnabled = false;
    layer_.mouseChildren = false;
}

// With all points in one place the trail has no length, so a new stroke is not joined to the end
// of the last one.
void SlicePointer::resetTo(eng::Point p) { points_.fill(p); }

// Drawing and ageing share one loop. Step i overwrites only point i - 1, which is already drawn,
// so step i + 1 still bends at the old point i. The newest point is never overwritten by the
// shift; without a press it stays put and the others collapse into it.
void SlicePointer::frame(bool pressed, eng::Point pointer) {
    if (pressed) points_[kPoints - 1] = pointer;
    eng::Graphics& g = layer_.vector();
    g.clear();
    eng::Point pen = points_[0];
    for (int i = 1; i < kPoints; ++i) {
        const eng::Point bend = points_[static_cast<size_t>(i - 1)];
        const eng::Point end = midpoint(bend, points_[static_cast<size_t>(i)]);
        // The outline is always 5 wider than the line over it: 6 under 1 at the oldest end, 14
        // under 9 at the newest, so 2.5 of green shows on either side.
        g.lineStyle(5 + i, kTrailOutline);
        g.moveTo(pen.x, pen.y);
        g.curveTo(bend.x, bend.y, end.x, end.y);
        g.lineStyle(i, kTrailLine);
        // The outline left the pen at the curve's end, so the white line has to go back to the
        // start.
        g.moveTo(pen.x, pen.y);
        g.curveTo(bend.x, bend.y, end.x, end.y);
        pen = end;
        // Each point moves one place newer as the trail is drawn.
        points_[static_cast<size_t>(i - 1)] = points_[static_cast<size_t>(i)];
    }
}

// ------------------------------------------------------------------ the game

FruitNinja::FruitNinja(eng::Runtime& rt, eng::Clip& clip)
    : ThrowerRun(rt, clip, kNumber), trailLayer_(clip.require("slicePointer")), trail_(trailLayer_) {
    trail_.resetTo(rt.stage().pointer());
    // The trail is drawn on every frame; after the run it shrinks into the
    // last point, as the press no longer counts.
    scope += rt.scheduler.onFrame(
        scope.guard([this] { trail_.frame(pressed_ && !ended(), this->rt.stage().pointer()); }));
    start();
}

// Clears what an earlier run left behind and ties the pointer handlers to the run's scope, whereas
// the trail's frame handler sits in the longer-lived `scope`.
void FruitNinja::listenToRun() {
    pressed_ = false;
    fruits_.clear();
    eng::Stage& stage = rt.stage();
    runScope() += stage.onPress.connect(scope.guard([this](eng::PointerEvent& e) {
        if (e.currentTarget != &rt.stage()) return;   // once per press, as it reaches the stage
        pressed_ = true;
        // The first segment of a stroke starts at the press, not at the last sample of an earlier
        // move.
        lastSample_ = e.stage;
        trail_.resetTo(e.stage);
    }));
    runScope() += stage.onRelease.connect(scope.guard([this](eng::PointerEvent& e) {
        if (e.currentTarget != &rt.stage()) return;
        pressed_ = false;
    }));
    runScope() += stage.onMove.connect(scope.guard([this](eng::PointerEvent& e) {
        if (e.currentTarget != &rt.stage()) return;
        const eng::Point from = lastSample_;
        // The sample is stored even when nothing is sliced, so the first move after a pause does
        // not cut along a line reaching back to before it.
        lastSample_ = e.stage;
        if (pressed_ && !paused()) sliceAlong(from, e.stage);
    }));
}

// One side throw per call, which also schedules the next call. The order matters: the wait and the
// wave chance are both read before raiseDifficulty changes them.
void FruitNinja::spawn() {
    // The side's wait uses the delays from before this throw's increase.
    const bool fromLeft = Util::randRange(0, 100) < 50;
    throwGroup(fromLeft ? FromLeft : FromRight);
    scheduleSpawn(Util::randRange(Data::minDelay, Data::maxDelay));
    // A wave comes on top of the side throw and adds no wait of its own.
    if (Util::randRange(0, 100) < Data::waveChance) throwGroup(FromBottom);

    raiseDifficulty();
}

void FruitNinja::raiseDifficulty() {
    Data::minDelay = std::max(kMinDelayFloor, Data::minDelay - Data::DelayModifier);
    Data::maxDelay = std::max(kMaxDelayFloor, Data::maxDelay - Data::DelayModifier);
    Data::waveChance += Data::WaveModifier;
    // The chance does not stay at the maximum: with steps of 5 it goes from 80 to 85, drops to 75,
    // returns to 80, and so on.
    if (Data::waveChance > kMaxWaveChance) Data::waveChance = kWaveChanceAfterMax;
    Data::bombChance = std::min(kMaxBombChance, Data::bombChance + Data::BombModifier);
}

std::shared_ptr<FruitNinja::WholeFruit> FruitNinja::makeFruit(int type, int direction) {
    auto f = std::make_shared<WholeFruit>();
    f->type = type;
    f->direction = direction;
    // Each fruit rolls for itself, so one group can mix bombs and fruits. A bomb never carries a
    // coin, which also keeps it on frame 1 below; its frame 2 is the burst.
    f->isBomb = Util::randRange(0, 100) < Data::bombChance;
    if (!f->isBomb) f->hasCoin = Util::randRange(0, 100) < Data::CoinChance;
    auto sprite = rt.instantiate(f->isBomb ? "Bomb" : "WholeFruit_" + std::to_string(type));
    if (auto* c = sprite->asClip()) c->gotoAndStop(f->hasCoin ? 2 : 1);
    sprite->scaleX = sprite->scaleY = kScale;
    sprite->mouseChildren = false;
    f->fruitSprite = sprite;
    actionLayer().addChild(sprite);
    return f;
}

// Plans the flights of all three first and starts them last, because the side throw's shared
// middle point depends on the first fruit's finished start and end.
void FruitNinja::throwGroup(int direction) {
    const int type = Util::randInt(1, numFruits);
    std::array<std::shared_ptr<WholeFruit>, 3> group;
    double w = 0, h = 0;
    for (size_t i = 0; i < group.size(); ++i) {
        group[i] = makeFruit(type, direction);
        if (i == 0) {
            // The first sprite is measured on the layer, after scaling, and its size stands for
            // the whole group.
            const eng::Rect b = group[0]->fruitSprite->bounds(&actionLayer());
            w = b.w;
            h = b.h;
        }
    }
    const double endY = whole(H + h);
    if (direction == FromBottom) {
        // The starts are 426, 640 and 853, and the ends are the same list reversed: the outer two
        // swap sides while the middle one goes straight up and down. All pass one middle point,
        // 0.15 s apart.
        const std::array<double, 3> xs = {whole(W / 3.0), whole(W / 2.0), whole(2.0 * W / 3.0)};
        const double y = whole(H + h + 100);
        const eng::Point mid{whole(W / 2.0), whole(Util::randRange(H / 5.0, H / 3.0))};
        for (size_t i = 0; i < group.size(); ++i)
            group[i]->flight = {{xs[i], y}, mid, {xs[2 - i], y}, fruitSpace * static_cast<double>(i)};
    } else {
        const double startX = direction == FromLeft ? whole(-w - 100) : whole(W + w + 100);
        for (size_t i = 0; i < group.size(); ++i) {
            Flight& fl = group[i]->flight;
            // Starts lie in the lower half, y 400 to 800. Ends lie between x 960 and 1920 for a
            // throw from the left, and between 320 and -640 from the right, so some fruits leave
            // by the side and others through the bottom.
            fl.start = {startX, static_cast<double>(Util::randInt(H / 2, H))};
            fl.end = {static_cast<double>(direction == FromLeft ? Util::randInt(3 * W / 4, 3 * W / 2)
                                                                : Util::randInt(W / 4, -W / 2)),
                      endY};
            fl.delay = fruitSpace * static_cast<double>(i);
        }
        // The whole group goes through the first fruit's middle point. From the left, with a start
        // at y 600 and an end at x 1200, that is (600, 200).
        const Flight& first = group[0]->flight;
        const eng::Point mid{direction == FromLeft ? whole(first.end.x / 2) : whole(W / 2.0), whole(first.start.y / 3)};
        for (auto& f : group) f->flight.mid = mid;
    }
    for (auto& f : group) fly(f);
}

// A full turn ends at the angle it began with, so the endless repeat shows no jump. It does not
// finish by itself and has to be killed with the node's other tweens.
void FruitNinja::spin(eng::Node& node, double secondsPerTurn) {
    eng::TweenOptions round;
    round.ease = eng::Ease::Linear;
    round.repeat = -1;
    const double from = node.rotation;
    play.animate(node.shared_from_this(), secondsPerTurn, {{eng::TweenProp::Rotation, from + 360}}, std::move(round));
}

// Puts the sprite at its start at once, since the flight may be delayed, and lists it as sliceable
// from then on.
void FruitNinja::fly(const std::shared_ptr<WholeFruit>& fruit) {
    eng::Node& s = *fruit->fruitSprite;
    s.x = fruit->flight.start.x;
    s.y = fruit->flight.start.y;
    fruits_.push_back(fruit);
    spin(s, Util::randRange(1, 3));
    eng::TweenOptions path;
    path.ease = eng::Ease::Linear;
    path.delay = fruit->flight.delay;
    path.through = fruit->flight.mid;
    // The callback must not keep the fruit alive; if it is gone by then, nothing counts as missed.
    std::weak_ptr<WholeFruit> weak = fruit;
    path.onComplete = [this, weak] {
        if (auto f = weak.lock()) missed(f);
    };
    play.animate(fruit->fruitSprite, kFlightSeconds,
                 {{eng::TweenProp::X, fruit->flight.end.x}, {eng::TweenProp::Y, fruit->flight.end.y}}, std::move(path));
}

// Narrows the part t0..t1 of the segment that lies inside the box, side by side. For x 10 to 20
// and a level segment from x 0 to 30 at a height inside the box, t0 becomes 1/3 and t1 2/3, so it
// crosses. Ending at x 6 instead gives t0 = 10/6, past t1 = 1, so it does not.
bool FruitNinja::segmentCrosses(eng::Point a, eng::Point b, const eng::Rect& box) {
    if (box.empty()) return false;
    // Clip the segment against the box's four sides (Liang-Barsky).
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const std::array<double, 4> p = {-dx, dx, -dy, dy};
    const std::array<double, 4> q = {a.x - box.x, box.right() - a.x, a.y - box.y, box.bottom() - a.y};
    for (size_t i = 0; i < 4; ++i) {
        // Parallel to this side: no division, only a test of which side the segment is on. A
        // segment of no length takes this path four times and becomes a point-in-box test.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the segment enters through this side, a positive one that it leaves.
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

// One segment may cut several fruits, but nothing after a bomb has ended the run.
void FruitNinja::sliceAlong(eng::Point a, eng::Point b) {
    if (ended() || paused()) return;
    // Copy: a slice changes the list, and a bomb ends the run.
    const auto flying = fruits_;
    for (const auto& f : flying) {
        if (ended()) return;
        if (f->sliced || !f->fruitSprite->parent()) continue;
        if (segmentCrosses(a, b, f->fruitSprite->bounds())) slice(f);
    }
}

void FruitNinja::slice(const std::shared_ptr<WholeFruit>& fruit) {
    fruit->sliced = true;
    eng::Node& s = *fruit->fruitSprite;
    // Stops the spin and the flight, whose completion would otherwise report a cut fruit as
    // missed.
    play.scheduler().killTweensOf(&s);
    Sounds::playCustomSound(SoundNames::indexed(SoundNames::SwordSound, randomIndex(SoundNames::SwordSound.count)));
    // This erases the list's own entry, so `fruit` must not be a reference into fruits_; the
    // caller passes one from its copy.
    forget(fruit.get());
    if (fruit->isBomb) {
        // The bomb bursts where it was and stays there until a replay.
        if (auto* c = s.asClip()) c->gotoAndStop(2);
        setLife(0);
        return;
    }
    Sounds::playCustomSound(SoundNames::indexed(SoundNames::FruitSound, randomIndex(SoundNames::FruitSound.count)));
    throwHalves(*fruit);
    actionLayer().removeChild(&s);
    // The tables are indexed by the type itself, which starts at 1, with no shift to zero.
    gainScore(Data::ScoreValue.at(static_cast<size_t>(fruit->type)));
    if (fruit->hasCoin) addCoins(Data::CoinsValue.at(static_cast<size_t>(fruit->type)));
}

// Creates both halves before placing either, as the offsets need the width of a half already on
// the layer.
void FruitNinja::throwHalves(const WholeFruit& fruit) {
    const double fx = fruit.fruitSprite->x, fy = fruit.fruitSprite->y;
    const std::string symbol = "HalfFruit_" + std::to_string(fruit.type);
    std::array<std::shared_ptr<eng::Node>, 2> halves;
    for (int k = 0; k < 2; ++k) {
        halves[static_cast<size_t>(k)] = rt.instantiate(symbol);
        eng::Node& h = *halves[static_cast<size_t>(k)];
        if (auto* c = h.asClip()) c->gotoAndStop(k + 1);
        h.scaleX = h.scaleY = kScale;
        h.mouseEnabled = false;
        h.mouseChildren = false;
        actionLayer().addChild(halves[static_cast<size_t>(k)]);
    }
    const double w = halves[0]->bounds(&actionLayer()).w;
    for (int k = 0; k < 2; ++k) {
        eng::Node& h = *halves[static_cast<size_t>(k)];
        const double hh = h.bounds(&actionLayer()).h;
        double s = fx;
        // After a side throw the first half starts 1.5 widths ahead in the flight direction and
        // the second where the fruit was; after a wave they start one width to either side.
        if (fruit.direction == FromRight) s = k == 0 ? fx - 1.5 * w : fx;
        else if (fruit.direction == FromLeft) s = k == 0 ? fx + 1.5 * w : fx;
        else s = k == 0 ? fx + w : fx - w;
        s = whole(s);
        const int si = static_cast<int>(s);
        // Middle of the half's way across. From the right with s = 540 and endX = 340 it gives
        // 440, and midX then falls between 440 and 365, so the curve leans towards its end.
        auto halfway = [si](int e) { return static_cast<int>(whole((si + e) / 2.0)); };
        int endX = 0, midX = 0;
        if (fruit.direction == FromRight) {
            endX = Util::randInt(si - 200, si - 400);
            midX = Util::randInt(halfway(endX), halfway(endX) - 75);
        } else if (fruit.direction == FromLeft) {
            endX = Util::randInt(si + 200, si + 400);
            midX = Util::randInt(halfway(endX), halfway(endX) + 75);
        } else if (k == 0) {
            endX = Util::randInt(si + 50, si + 200);
            midX = Util::randInt(halfway(endX), halfway(endX) + 50);
        } else {
            endX = Util::randInt(si - 50, si - 200);
            midX = Util::randInt(halfway(endX), halfway(endX) - 50);
        }
        const double startY = whole(fy), endY = whole(H + hh);
        h.x = s;
        h.y = startY;
        spin(h, Util::randRange(2, 10));
        eng::TweenOptions path;
        path.ease = eng::Ease::Linear;
        path.through = eng::Point{static_cast<double>(midX), whole((startY + endY) / 2)};
        std::weak_ptr<eng::Node> weak = halves[static_cast<size_t>(k)];
        path.onComplete = [this, weak] {
            if (auto n = weak.lock()) actionLayer().removeChild(n.get());
        };
        play.animate(halves[static_cast<size_t>(k)], kHalfSeconds,
                     {{eng::TweenProp::X, static_cast<double>(endX)}, {eng::TweenProp::Y, endY}}, std::move(path));
    }
}

// Runs when a flight completes uncut. The spin would go on for ever, so it is killed before the
// sprite leaves the layer. Bombs that fly off cost nothing.
void FruitNinja::missed(const std::shared_ptr<WholeFruit>& fruit) {
    forget(fruit.get());
    play.scheduler().killTweensOf(fruit->fruitSprite.get());
    actionLayer().removeChild(fruit->fruitSprite.get());
    // After the end, fruits still flying cost nothing.
    if (!fruit->isBomb && !ended()) setLife(life() - Data::LifePenalty.at(static_cast<size_t>(fruit->type)));
}

// Matches by address; a fruit no longer listed changes nothing.
void FruitNinja::forget(const WholeFruit* fruit) {
    std::erase_if(fruits_, [fruit](const auto& f) { return f.get() == fruit; });
}

// Halves are kept in no list, so they are counted on the layer by the start of their symbol name.
int FruitNinja::halvesFlying() const {
    int n = 0;
    for (const auto& c : const_cast<FruitNinja*>(this)->actionLayer().children())
        if (c->symbolName.rfind("HalfFruit_", 0) == 0) ++n;
    return n;
}
