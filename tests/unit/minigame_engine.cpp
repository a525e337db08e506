// What the engine gives the minigames: repeating and back-and-forth tweens,
// a time group that pauses, resumes and ends as one, and the "remove" frame
// action.
#include <gtest/gtest.h>

#include <memory>

#include "engine/behaviour.hpp"
#include "engine/node.hpp"
#include "engine/render.hpp"
#include "engine/runtime.hpp"
#include "engine/stage.hpp"
#include "engine/time_group.hpp"
#include "test_support.hpp"

namespace {

using eng::TweenProp;

// Gives each test a bare runtime with its own temporary directory. Members are destroyed in
// reverse order, so the scope releases its tweens and connections before the runtime goes, and the
// directory goes last. Reordering the fields would break that.
class RunEngine : public ::testing::Test {
public:
    void SetUp() override { rt = test_support::makeRuntime(dir); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt->step();
    }
    // The node is put on the stage as well as returned, so the stage shares its ownership.
    std::shared_ptr<eng::Node> box() {
        auto n = std::make_shared<eng::Node>();
        rt->stage().addChild(n);
        return n;
    }
    test_support::TempDir dir{"bm_mg_engine"};
    std::unique_ptr<eng::Runtime> rt;
    eng::Scope scope;
};

// A 0.1 s tween takes three frames, so one repeat makes six in all. Completion must be reported
// once, after the way back, and not at the turn.
TEST_F(RunEngine, AYoyoPlaysItsReturnTimeReversedAndCompletesOnce) {
    auto n = box();
    int completions = 0;
    eng::TweenOptions opts;
    opts.repeat = 1;
    opts.yoyo = true;
    opts.onComplete = [&] { ++completions; };
    scope += rt->scheduler.tween(n, 0.1, {{TweenProp::ScaleX, 1.5}}, opts);
    // Quad-out is 1 - (1 - t)^2. At t = 1/3 that is 5/9, giving about 1.278. The first frame back
    // must be about 1.444, the mirror of frame two; easing the return afresh would give about
    // 1.222 instead.
    const double expected[] = {1 + 0.5 * (1 - 4.0 / 9), 1 + 0.5 * (1 - 1.0 / 9), 1.5,   // quad-out up
                               1 + 0.5 * (1 - 1.0 / 9), 1 + 0.5 * (1 - 4.0 / 9), 1};   // the same curve back
    for (double e : expected) {
        frames(1);
        EXPECT_NEAR(n->scaleX, e, 1e-9);
    }
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(rt->scheduler.isTweening(n.get()));
}

TEST_F(RunEngine, RepeatsRestartFromTheStartValuesUntilKilled) {
    auto n = box();
    bool done = false;
    eng::TweenOptions spin;
    spin.ease = eng::Ease::Linear;
    // Minus one repeats without end, so onComplete must not run, however long the tween lives.
    spin.repeat = -1;
    spin.onComplete = [&] { done = true; };
    scope += rt->scheduler.tween(n, 0.1, {{TweenProp::Rotation, 360}}, spin);
    // Three frames finish the first turn and the fourth is a third of the next: 360 / 3 = 120
    // degrees. Had the turn gone on from 360, this would read 480.
    frames(4);
    EXPECT_NEAR(n->rotation, 120, 1e-6);
    frames(300);
    EXPECT_TRUE(rt->scheduler.isTweening(n.get()));
    EXPECT_FALSE(done);

    // Finishing a yoyo early lands where its last round would end.
    auto m = box();
    eng::TweenOptions pulse;
    pulse.repeat = 1;
    pulse.yoyo = true;
    scope += rt->scheduler.tween(m, 1, {{TweenProp::X, 100}}, pulse);
    frames(5);
    rt->scheduler.killTweensOf(m.get(), /*complete=*/true);
    // The second round of the yoyo returns to the start value, so early completion gives 0 and not
    // the target of 100.
    EXPECT_EQ(m->x, 0);
    rt->scheduler.killTweensOf(n.get());
    EXPECT_FALSE(rt->scheduler.isTweening(n.get()));
}

// Runs one tween inside the group and an equal one on the scheduler, so that a pause has something
// to be compared with. The second half ends the group, first from inside a callback and then by
// stop().
TEST_F(RunEngine, ATimeGroupPausesItsOwnTimeOnly) {
    eng::TimeGroup group(rt->scheduler);
    auto runPiece = box();
    auto hudPiece = box();
    int calls = 0;
    group.after(0.5, [&] { ++calls; });
    eng::TweenOptions linear;
    linear.ease = eng::Ease::Linear;
    group.animate(runPiece, 1, {{TweenProp::X, 30}}, linear);
    scope += rt->scheduler.tween(hudPiece, 1, {{TweenProp::X, 30}}, linear);

    // Six frames are 0.2 s, a fifth of the way to 30.
    frames(6);
    EXPECT_NEAR(runPiece->x, 6, 1e-9);
    group.pause();
    frames(12);
    EXPECT_NEAR(runPiece->x, 6, 1e-9) << "the run holds still";
    EXPECT_NEAR(hudPiece->x, 18, 1e-9) << "the rest goes on";
    EXPECT_EQ(calls, 0);
    group.resume();
    // Six frames before the pause and nine after make fifteen, which is 0.5 s of group time. The
    // twelve paused frames do not count.
    frames(9);   // 0.5 s of the group's time in all
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(runPiece->x, 15, 1e-9);

    // Ending the group from one of its own handlers ends everything in it.
    group.after(0.1, [&] {
        ++calls;
        group.killAll();
    });
    // Due 0.1 s after the call that kills the group, so it must be dropped. If it still ran, the
    // count below would be 3.
    group.after(0.2, [&] { ++calls; });
    frames(30);
    EXPECT_EQ(calls, 2);
    EXPECT_NEAR(runPiece->x, 17, 1e-9) << "killed in the frame of the first call, before tweens step";
    EXPECT_EQ(group.liveCount(), 0u);

    // A group whose owner goes runs nothing again.
    group.after(0, [&] { ++calls; });
    group.stop();
    frames(3);
    EXPECT_EQ(calls, 2);
}

// A screen class that records its retirement.
struct Burst : eng::Behaviour {
    Burst(eng::Runtime& r, eng::Clip& c) : eng::Behaviour(r, c) {}
    void onRetire() override { ++retired; }
    // Shared by all instances because the clip and its behaviour are gone when the count is read.
    // It also outlives a test, so it must be reset before use.
    static inline int retired = 0;
};

TEST_F(RunEngine, TheRemoveActionTakesTheClipOutOfItsParent) {
    // On frame 3 the clip first removes itself and then signals. The order is what is being
    // tested: the signal listed after the removal must not be sent.
    rt->assets.loadArtText(R"({ "symbols": {
      "burst": { "frames": 3, "linkage": "Burst", "actions": { "3": ["remove", {"signal": "late"}] } },
      "holder": { "autoplay": false, "children": [ { "symbol": "burst", "name": "burst" } ] }
    } })", "fixture.json");
    // Bound before the holder is instantiated, so that the linkage name finds its class when the
    // child clip is built.
    rt->registry.bind<Burst>("Burst");
    Burst::retired = 0;
    auto holder = rt->instantiate("holder", "holder");
    rt->stage().addChild(holder);
    int late = 0;
    scope += holder->onSignal.connect([&](eng::SignalEvent& e) { late += e.name == "late" ? 1 : 0; });
    // A weak pointer watches the clip without keeping it alive. A shared one would make the final
    // expiry check fail.
    std::weak_ptr<eng::Node> burst = holder->child("burst")->weak_from_this();
    // The clip starts on frame 1, so this step shows frame 2 and the removal is not due yet.
    frames(1);
    EXPECT_TRUE(holder->child("burst"));
    frames(1);   // frame 3
    EXPECT_FALSE(holder->child("burst"));
    EXPECT_EQ(Burst::retired, 1);
    EXPECT_EQ(late, 0) << "actions after the removal do not run";
    EXPECT_TRUE(burst.expired()) << "freed at the end of the step";
}

// A panel growing from scale 0 passes through scales like 1e-9 in its first
// frame; at the filtered qualities that used to break the frame surface for
// the rest of the run.
TEST(RunEngineRender, ANearlyCollapsedNodeLeavesTheFrameWhole) {
    // Builds a new renderer for each quality, so damage in one round cannot hide or cause a
    // failure in the next.
    for (auto quality : {eng::RenderQuality::Low, eng::RenderQuality::Medium, eng::RenderQuality::High}) {
        eng::Renderer r;
        r.setQuality(quality);
        auto stage = std::make_shared<eng::Node>("stage");
        auto square = [](double x, eng::Color c) {
            auto n = std::make_shared<eng::Node>();
            auto d = std::make_shared<eng::Drawing>();
            eng::VectorPath p;
            p.ops = {{eng::PathOp::Kind::Move, {{0, 0}}}, {eng::PathOp::Kind::Line, {{200, 0}}},
                     {eng::PathOp::Kind::Line, {{200, 200}}}, {eng::PathOp::Kind::Line, {{0, 200}}},
                     {eng::PathOp::Kind::Close, {}}};
            p.fill = eng::Paint::solid(c);
            d->paths.push_back(std::move(p));
            n->drawing = d;
            n->x = x;
            return n;
        };
        auto panel = square(600, {255, 0, 0, 255});
        // Small enough to collapse to nothing on screen, yet not zero, so a plain test for zero
        // scale would not catch it.
        panel->scaleX = panel->scaleY = 1e-9;
        stage->addChild(panel);
        r.renderFrame(*stage);
        r.renderFrame(*stage);
        // The blue square arrives only after the collapsed frames, so it checks that the surface
        // can still take new drawing.
        stage->addChild(square(100, {0, 0, 255, 255}));
        panel->scaleX = panel->scaleY = 1;
        r.renderFrame(*stage);
        // Pixels are stored row by row and the first column stands for kScreenLeft, so that offset
        // is taken off the stage x.
        auto px = [&](int x, int y) { return r.framePixels()[y * eng::kScreenWidth + x - static_cast<int>(eng::kScreenLeft)]; };
        // Colours read as alpha, red, green, blue. Blue covers x from 100 to 300 and red from 600
        // to 800, so both sample points lie well inside their squares.
        EXPECT_EQ(px(150, 100), 0xff0000ffu) << "quality " << static_cast<int>(quality);
        EXPECT_EQ(px(700, 100), 0xffff0000u) << "quality " << static_cast<int>(quality);
    }
}

}  // namespace
