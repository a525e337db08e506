// Game time: order of per-frame handlers, timed calls and tweens within a
// frame step; delays, kills, owners, pausing, Timer counts, curves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/scheduler.hpp"
#include "engine/sound.hpp"
#include "test_support.hpp"

using namespace eng;

namespace {

class SchedulerTest : public ::testing::Test {
protected:
    Scheduler s;
    std::vector<std::string> trace;
    auto note(std::string what) {
        return [this, what = std::move(what)] { trace.push_back(what); };
    }
    TweenOptions linear() {
        TweenOptions o;
        o.ease = Ease::Linear;
        return o;
    }
};

using Trace = std::vector<std::string>;

}  // namespace

TEST_F(SchedulerTest, OrderWithinOneStep) {
    double a = 0, b = 0;
    TweenOptions oa = linear();
    oa.onUpdate = note("tweenA.update");
    oa.onComplete = note("tweenA.done");
    auto ta = s.tweenValue({}, &a, 1, 0, oa);
    // The call due at 10 ms was started first but is due later than both 5 ms entries;
    // the two 5 ms entries keep their start order.
    auto late = s.delayedCall(0.010, note("call10"));
    auto every = s.every(5, note("every5"));
    auto tie = s.delayedCall(0.005, note("call5"));
    TweenOptions ob = linear();
    ob.onUpdate = note("tweenB.update");
    auto tb = s.tweenValue({}, &b, 1, 1, ob);
    auto frame = s.onFrame(note("frame"));   // per-frame handlers run first even when added last

    s.step(33);
    EXPECT_EQ(trace, (Trace{"frame", "every5", "call5", "call10", "tweenA.update", "tweenA.done", "tweenB.update"}));
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(ta.connected());   // a finished tween's handle reports it ended
    EXPECT_TRUE(tb.connected());
}

TEST_F(SchedulerTest, RepeatingCallsKeepTheirPeriodWithoutBursts) {
    int fired = 0;
    auto c = s.every(10, [&] { ++fired; });
    for (int i = 0; i < 10; ++i) s.step(3);   // 30 ms in short steps: due at 10, 20, 30
    EXPECT_EQ(fired, 3);

    fired = 0;
    s.step(100);   // a long step fires once, not ten times
    EXPECT_EQ(fired, 1);
    s.step(1);     // next due is "now" of the long step, so it catches up once
    EXPECT_EQ(fired, 2);
    s.step(8);     // 139: next due 140, one period after the catch-up
    EXPECT_EQ(fired, 2);
    s.step(1);
    EXPECT_EQ(fired, 3);
}

TEST_F(SchedulerTest, EntriesStartedDuringAStepWaitForTheNext) {
    double v = 0;
    Scope scope;
    scope += s.onFrame([&] {
        if (s.nowMs() == 10) scope += s.delayedCall(0, note("fromFrame"));
    });
    scope += s.delayedCall(0, [&] {
        trace.push_back("first");
        scope += s.delayedCall(0, note("fromTimer"));
        scope += s.every(0.001, note("everyFromTimer"));
    });
    TweenOptions o = linear();
    o.onComplete = [&] {
        trace.push_back("tween1.done");
        TweenOptions o2 = linear();
        o2.onComplete = note("tween2.done");
        scope += s.tweenValue({}, &v, 5, 0, o2);   // duration 0, but only from the next step
    };
    scope += s.tweenValue({}, &v, 1, 0, o);

    s.step(10);
    EXPECT_EQ(trace, (Trace{"first", "tween1.done"}));
    EXPECT_EQ(v, 1);
    trace.clear();
    s.step(10);
    EXPECT_EQ(trace, (Trace{"fromFrame", "fromTimer", "everyFromTimer", "tween2.done"}));
    EXPECT_EQ(v, 5);
}

TEST_F(SchedulerTest, HandlersStopOrDisconnectOthersDueInTheSameStep) {
    Timer first(s, 10), second(s, 10), third(s, 10);
    Connection later, tween;
    double v = 0;
    auto frameA = s.onFrame([&] { trace.push_back("frameA"); });
    Connection frameB;
    first.onTimer.connect([&] {
        trace.push_back("first");
        second.stop();
        tween.disconnect();
        frameB.disconnect();
    }).release();
    second.onTimer.connect(note("second")).release();
    third.onTimer.connect(note("third")).release();
    first.start();
    second.start();
    third.start();
    later = s.delayedCall(0.010, [&] { later.disconnect(); trace.push_back("later"); });
    tween = s.tweenValue({}, &v, 1, 1, linear());
    frameB = s.onFrame(note("frameB"));

    s.step(10);
    EXPECT_EQ(trace, (Trace{"frameA", "frameB", "first", "third", "later"}));
    EXPECT_EQ(v, 0);
    trace.clear();
    s.step(10);
    EXPECT_EQ(trace, (Trace{"frameA", "first", "third"}));
    EXPECT_EQ(second.currentCount(), 0);   // stopped before its first tick
    EXPECT_EQ(s.tweenCount(), 0u);
}

TEST_F(SchedulerTest, DelayedTweenReadsItsStartValuesWhenTheDelayEnds) {
    double v = 0;
    TweenOptions o = linear();
    o.delay = 0.5;
    o.onComplete = note("done");
    auto c = s.tweenValue({}, &v, 100, 1, o);
    for (int i = 0; i < 2; ++i) s.step(100);
    v = 50;                                   // changed by the game while the tween waits
    for (int i = 0; i < 2; ++i) s.step(100);
    EXPECT_EQ(v, 50);                         // a waiting tween writes nothing
    EXPECT_TRUE(s.isTweening(&v));
    s.step(100);                              // 500 ms: starts from 50
    EXPECT_EQ(v, 50);
    for (int i = 0; i < 5; ++i) s.step(100);
    EXPECT_DOUBLE_EQ(v, 75);
    EXPECT_TRUE(trace.empty());
    for (int i = 0; i < 5; ++i) s.step(100);
    EXPECT_EQ(v, 100);
    EXPECT_EQ(trace, Trace{"done"});
    EXPECT_FALSE(s.isTweening(&v));
}

TEST_F(SchedulerTest, AStepOfZero) {
    double instant = 0, slow = 10;
    TweenOptions o = linear();
    o.onComplete = note("instant.done");
    auto a = s.tweenValue({}, &instant, 7, 0, o);
    auto b = s.tweenValue({}, &slow, 20, 1, linear());
    auto call = s.delayedCall(0, note("call0"));
    auto tick = s.every(10, note("every10"));
    s.step(0);
    EXPECT_EQ(s.nowMs(), 0);
    EXPECT_EQ(trace, (Trace{"call0", "instant.done"}));
    EXPECT_EQ(instant, 7);
    EXPECT_EQ(slow, 10);             // started at progress 0, still running
    EXPECT_TRUE(b.connected());
}

TEST_F(SchedulerTest, KillWithAndWithoutCompletion) {
    double a = 0, b = 0, waiting = 3;
    int aDone = 0, bDone = 0, waitingDone = 0;
    TweenOptions oa = linear();
    oa.onComplete = [&] { ++aDone; };
    auto a1 = s.tweenValue({}, &a, 100, 1, oa);
    auto a2 = s.tweenValue({}, &a, 100, 2, oa);
    TweenOptions ob = linear();
    ob.onComplete = [&] { ++bDone; };
    auto b1 = s.tweenValue({}, &b, 10, 1, ob);
    s.step(500);
    double aBefore = a;

    s.killTweensOf(&a);
    EXPECT_FALSE(s.isTweening(&a));
    EXPECT_FALSE(a1.connected());
    EXPECT_TRUE(s.isTweening(&b));
    s.step(500);
    EXPECT_EQ(a, aBefore);
    EXPECT_EQ(aDone, 0);
    EXPECT_EQ(b, 10);
    EXPECT_EQ(bDone, 1);

    // Completing jumps to the end, also for a tween still waiting for its delay.
    TweenOptions ow = linear();
    ow.delay = 5;
    ow.onComplete = [&] {
        ++waitingDone;
        EXPECT_EQ(waiting, 9);             // final values are set before completion
        EXPECT_FALSE(s.isTweening(&waiting));
    };
    auto w = s.tweenValue({}, &waiting, 9, 1, ow);
    s.step(100);
    s.killTweensOf(&waiting, true);
    EXPECT_EQ(waiting, 9);
    EXPECT_EQ(waitingDone, 1);
    s.killTweensOf(&waiting, true);        // nothing left to complete
    EXPECT_EQ(waitingDone, 1);
}

TEST_F(SchedulerTest, KillFromInsideACompletion) {
    double a = 0, b = 0;
    Connection tb;
    TweenOptions oa = linear();
    oa.onComplete = [&] { s.killTweensOf(&b, true); };
    auto ta = s.tweenValue({}, &a, 1, 0.1, oa);
    TweenOptions ob = linear();
    ob.onComplete = note("b.done");
    tb = s.tweenValue({}, &b, 4, 10, ob);
    s.step(100);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(trace, Trace{"b.done"});   // completed once, by the kill, not again by the step
    s.step(100);
    EXPECT_EQ(trace, Trace{"b.done"});
}

TEST_F(SchedulerTest, TweensOfAGoneOwnerEndQuietly) {
    auto owner = std::make_shared<int>(0);
    double field = 0;
    TweenOptions o = linear();
    o.onComplete = note("done");
    o.onUpdate = note("update");
    auto c = s.tweenValue(owner, &field, 10, 1, o);
    s.step(100);
    EXPECT_EQ(trace, Trace{"update"});
    owner.reset();
    EXPECT_FALSE(s.isTweening(&field));
    s.killTweensOf(&field, true);   // completing a gone owner's tween still runs nothing
    s.step(2000);
    EXPECT_EQ(trace, Trace{"update"});
    EXPECT_DOUBLE_EQ(field, 1);

    // An owner gone before the first step: the field is never written.
    double untouched = 5;
    {
        auto shortLived = std::make_shared<int>(0);
        auto c3 = s.tweenValue(shortLived, &untouched, 10, 0, o);
        c3.release();
    }
    s.step(10);
    EXPECT_EQ(untouched, 5);
    EXPECT_EQ(trace, Trace{"update"});
}

TEST_F(SchedulerTest, PauseHoldsTweensAndDelayedCalls) {
    double v = 0;
    int frames = 0, ticks = 0;
    auto f = s.onFrame([&] { ++frames; });
    auto e = s.every(10, [&] { ++ticks; });
    auto call = s.delayedCall(0.1, note("call"));
    auto t = s.tweenValue({}, &v, 100, 0.2, linear());
    s.step(50);
    EXPECT_DOUBLE_EQ(v, 25);
    s.pauseAll();
    for (int i = 0; i < 10; ++i) s.step(100);
    EXPECT_DOUBLE_EQ(v, 25);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(frames, 11);          // per-frame handlers and repeating calls go on
    EXPECT_EQ(ticks, 11);
    s.resumeAll();
    s.step(40);                     // 90 ms of the call's 100 have passed
    EXPECT_TRUE(trace.empty());
    EXPECT_DOUBLE_EQ(v, 45);
    s.step(10);
    EXPECT_EQ(trace, Trace{"call"});

    // killAll ends tweens and delayed calls, not per-frame handlers or repeating calls.
    auto call2 = s.delayedCall(0.01, note("call2"));
    s.killAll();
    EXPECT_FALSE(t.connected());
    EXPECT_FALSE(call2.connected());
    EXPECT_TRUE(e.connected());
    s.step(100);
    EXPECT_EQ(trace, Trace{"call"});
    EXPECT_DOUBLE_EQ(v, 50);
    EXPECT_EQ(frames, 14);
}

TEST_F(SchedulerTest, TimerCountsAndCompletes) {
    Timer t(s, 100, 3);
    int ticks = 0, completes = 0;
    Scope scope;
    scope += t.onTimer.connect([&] { ++ticks; });
    scope += t.onComplete.connect([&] {
        ++completes;
        EXPECT_EQ(t.currentCount(), 3);
        EXPECT_FALSE(t.running());
    });
    t.start();
    for (int i = 0; i < 10; ++i) s.step(50);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(completes, 1);

    t.reset();
    t.start();
    s.step(150);
    t.start();                     // no effect while running: does not restart the period
    s.step(50);
    EXPECT_EQ(t.currentCount(), 2);
    t.stop();                      // keeps the count
    s.step(500);
    EXPECT_EQ(t.currentCount(), 2);
    t.start();
    s.step(100);
    EXPECT_EQ(t.currentCount(), 3);
    EXPECT_EQ(completes, 2);
    t.reset();
    EXPECT_EQ(t.currentCount(), 0);

    // A timer of no repeat count runs for ever; destroying a running one stops it.
    int forever = 0;
    {
        Timer endless(s, 10);
        endless.onTimer.connect([&] { ++forever; }).release();
        endless.start();
        for (int i = 0; i < 50; ++i) s.step(10);
        EXPECT_EQ(s.timedCount(), 1u);
    }
    EXPECT_EQ(forever, 50);
    EXPECT_EQ(s.timedCount(), 0u);
    s.step(10);
    EXPECT_EQ(forever, 50);
}

// Game time is exact however long the game runs: the needs clock's 5000 ms
// timer ticks on every 150th frame at 30 frames a second for hours, a delayed
// call of 5 s started late in the run lands 150 frames on, and rates that do
// not divide a second evenly keep their sum exact too.
TEST(GameTime, TimersStayOnTheirFrameForHours) {
    struct Case {
        double fps;
        int64_t framesPerTick;
    } cases[] = {{30, 150}, {60, 300}, {10, 50}, {7, 35}};
    for (const Case& c : cases) {
        auto rt = test_support::makeRuntime();
        rt->setFrameRate(c.fps);
        Timer needs(rt->scheduler, 5000);
        int64_t ticks = 0, lateTicks = 0;
        Scope scope;
        scope += needs.onTimer.connect([&] {
            ++ticks;
            if (rt->frameCount() + 1 != ticks * c.framesPerTick) ++lateTicks;
        });
        needs.start();
        const int64_t frames = static_cast<int64_t>(c.fps * 3600 * 2);  // two hours of play
        for (int64_t f = 0; f < frames; ++f) rt->step();
        EXPECT_EQ(ticks, frames / c.framesPerTick) << c.fps << " fps";
        EXPECT_EQ(lateTicks, 0) << c.fps << " fps";
        EXPECT_EQ(rt->scheduler.nowUnits(), frames * kTimeUnitsPerSecond / static_cast<int64_t>(c.fps));

        int64_t calledOn = 0;
        const int64_t startedOn = rt->frameCount();
        scope += rt->scheduler.delayedCall(5, [&] { calledOn = rt->frameCount() + 1; });
        for (int64_t f = 0; f < c.framesPerTick; ++f) rt->step();
        EXPECT_EQ(calledOn, startedOn + c.framesPerTick) << c.fps << " fps";
    }
}

TEST_F(SchedulerTest, ScopeEndsEverythingItHolds) {
    double v = 0;
    int calls = 0;
    {
        Scope scope;
        scope += s.onFrame([&] { ++calls; });
        scope += s.every(1, [&] { ++calls; });
        scope += s.delayedCall(0, [&] { ++calls; });
        scope += s.tweenValue({}, &v, 1, 1, linear());
    }
    s.step(10);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(s.tweenCount() + s.timedCount(), 0u);
}

TEST_F(SchedulerTest, LaterTweenOfTheSamePropertyWins) {
    double v = 0;
    int done = 0;
    TweenOptions o = linear();
    o.onComplete = [&] { ++done; };
    auto first = s.tweenValue({}, &v, 100, 1, o);
    auto second = s.tweenValue({}, &v, -100, 1, o);
    // Both read their start on the same step, the later one after the earlier
    // wrote 50: it runs from 50 to -100 and its value is the one that stays.
    s.step(500);
    EXPECT_DOUBLE_EQ(v, -25);
    s.step(500);
    EXPECT_EQ(v, -100);
    EXPECT_EQ(done, 2);   // both ran to their end
}

TEST_F(SchedulerTest, CustomAndVolumeTweens) {
    int key = 0;
    double stored = 2;
    auto owner = std::make_shared<int>(0);
    auto c = s.tweenCustom(&key, owner, [&] { return stored; }, [&](double x) { stored = x; }, 4, 1, linear());
    EXPECT_TRUE(s.isTweening(&key));
    s.step(250);
    EXPECT_DOUBLE_EQ(stored, 2.5);
    s.killTweensOf(&key, true);
    EXPECT_EQ(stored, 4);

    SoundSystem sound(nullptr);
    sound.setKnownSounds({{"beep", 5000}});
    auto ch = sound.play("beep", 1);
    ASSERT_TRUE(ch);
    auto v = s.tweenVolume(ch, 0, 1, linear());
    EXPECT_TRUE(s.isTweening(ch.get()));
    s.step(500);
    EXPECT_DOUBLE_EQ(ch->volume(), 0.5);
    SoundChannel* raw = ch.get();
    ch->stop();                  // a stopped channel nobody holds is gone:
    ch.reset();                  // the tween ends quietly
    s.step(100);
    EXPECT_FALSE(s.isTweening(raw));
}

// ------------------------------------------------------------ node tweens

TEST_F(SchedulerTest, NodeTweensEaseAndEndWithTheirNode) {
    auto node = std::make_shared<Node>("n");
    node->x = 0;
    node->alpha = 1;
    TweenOptions o;   // quadratic ease-out by default
    o.onComplete = note("done");
    auto c = s.tween(node, 1, {{TweenProp::X, 200}, {TweenProp::Alpha, 0}, {TweenProp::ScaleY, 3}}, o);
    EXPECT_TRUE(s.isTweening(node.get()));
    s.step(500);
    EXPECT_DOUBLE_EQ(node->x, 150);
    EXPECT_DOUBLE_EQ(node->alpha, 0.25);
    EXPECT_DOUBLE_EQ(node->scaleY, 2.5);
    s.step(500);
    EXPECT_EQ(node->x, 200);
    EXPECT_EQ(trace, Trace{"done"});

    auto other = std::make_shared<Node>("other");
    Node* raw = other.get();
    auto c2 = s.tween(other, 1, {{TweenProp::Rotation, 90}}, o);
    s.step(100);
    other.reset();
    EXPECT_FALSE(s.isTweening(raw));
    s.step(2000);
    EXPECT_EQ(trace, Trace{"done"});
    EXPECT_EQ(s.tweenCount(), 0u);
}

TEST_F(SchedulerTest, CurvesThroughAPointAndByAControlPoint) {
    struct Case {
        const char* name;
        Ease ease;
        bool through;
        Point p;
        bool tweenY;          // false: only x is named, y ends where it starts
        double halfTimeFraction;   // fraction of the duration at which eased time is 0.5
        Point expectedHalf;
    };
    // Start (0, 0), end (100, 0) or (100, 100).
    const Case cases[] = {
        {"through, linear", Ease::Linear, true, {50, -80}, true, 0.5, {50, -80}},
        {"through, quadIn", Ease::QuadIn, true, {20, 70}, true, 0.7071067811865476, {20, 70}},
        {"through, x only", Ease::Linear, true, {50, -40}, false, 0.5, {50, -40}},
        // Control point C: at half time the curve is at S/4 + C/2 + E/4.
        {"control, linear", Ease::Linear, false, {0, 100}, true, 0.5, {25, 75}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scheduler sched;
        auto node = std::make_shared<Node>();
        TweenOptions o;
        o.ease = c.ease;
        if (c.through) o.through = c.p;
        else o.control = c.p;
        std::vector<TweenTo> to{{TweenProp::X, 100}};
        if (c.tweenY) to.push_back({TweenProp::Y, 100});
        auto conn = sched.tween(node, 1, to, o);
        sched.step(0);
        EXPECT_EQ(node->x, 0);
        EXPECT_EQ(node->y, 0);
        // Game time runs in whole 1/30 ms units: the step of 707.1067... ms
        // is 707.1 ms, which puts the point about a thousandth off.
        sched.step(c.halfTimeFraction * 1000);
        EXPECT_NEAR(node->x, c.expectedHalf.x, 2e-3);
        EXPECT_NEAR(node->y, c.expectedHalf.y, 2e-3);
        sched.step(1000);
        EXPECT_EQ(node->x, 100);
        EXPECT_EQ(node->y, c.tweenY ? 100 : 0);
    }
}

TEST_F(SchedulerTest, FrameTweensMoveAClipByWholeFrames) {
    RuntimeConfig cfg;
    cfg.dataDir = ::testing::TempDir();
    cfg.clock = std::make_unique<VirtualClock>();
    Runtime rt(std::move(cfg));
    auto def = std::make_shared<ClipDef>();
    def->totalFrames = 10;
    auto clip = std::make_shared<Clip>(rt, def, "gauge");
    ASSERT_TRUE(clip->isPlaying());
    std::vector<int> frames;
    TweenOptions o = linear();
    o.onUpdate = [&] { frames.push_back(clip->currentFrame()); };
    auto c = s.tween(clip, 0.8, {{TweenProp::Frame, 9}}, o);
    for (int i = 0; i < 8; ++i) s.step(100);
    EXPECT_EQ(frames, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_FALSE(clip->isPlaying());   // set the way gotoAndStop sets it

    // Rounded to the nearest frame, and held inside the timeline.
    frames.clear();
    auto c2 = s.tween(clip, 1, {{TweenProp::Frame, 30}}, o);
    s.step(25);    // 9 + 21 * 0.025 = 9.525
    s.step(975);
    EXPECT_EQ(frames, (std::vector<int>{10, 10}));

    // A node that is not a clip has no frames: that part of the tween is dropped.
    auto plain = std::make_shared<Node>("plain");
    std::vector<std::string> logged;
    auto prev = log::setSink([&](log::Level, std::string_view m) { logged.emplace_back(m); });
    auto c3 = s.tween(plain, 1, {{TweenProp::Frame, 3}, {TweenProp::X, 10}}, linear());
    log::setSink(std::move(prev));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("plain"), std::string::npos);
    s.step(1000);
    EXPECT_EQ(plain->x, 10);
}
