// Clip timelines: frames, labels, frame actions, children per frame, tweened keys.
#include <gtest/gtest.h>

#include "scene_support.hpp"

using namespace eng;
using scene_test::action;
using scene_test::inst;
using scene_test::key;
using scene_test::layer;
using scene_test::LogCapture;
using Kind = FrameAction::Kind;

namespace {

// Tests how a clip's timeline picks the current frame, runs the actions on it and builds its
// children. A test fills in a ClipDef, registers it with clipSymbol and puts an instance on the
// stage with onStage, so the definition must be complete before that call. It then moves the clip
// by goto calls, or by rt->step() when playing matters, and checks frame, labels, signals and
// child nodes. SetUp registers the "dot" box that definitions place as a child, and scope holds
// the signal connections a test makes.
class ClipTest : public scene_test::SceneTest {
public:
    void SetUp() override {
        SceneTest::SetUp();
        box("dot", 0, 0, 10, 10);
    }
    // Connected after onStage, so the entry into frame 1 while the clip is built is not recorded.
    // Tests read the member, which the handler goes on filling; clear it to start a new stretch,
    // as a second call would add a second handler and log each entry twice.
    std::vector<int> record(Clip& c) {
        entered.clear();
        scope += c.onFrameEntered.connect([this](int f) { entered.push_back(f); });
        return entered;
    }
    std::vector<int> entered;
    Scope scope;
};

}  // namespace

TEST_F(ClipTest, GotoClampsAndFindsLabels) {
    ClipDef def;
    def.totalFrames = 10;
    def.labels = {{"intro", 1}, {"mid", 5}, {"end", 9}};
    def.autoplay = false;
    clipSymbol("timeline", def);
    Clip& c = onStage("timeline");
    EXPECT_FALSE(c.isPlaying());

    // The cases share one clip and run in order: prevFrame gives 8 only because the case before it
    // stopped on 9, and nextFrame then returns to 9. The label is the last one at or before the
    // frame, so 7 reads "mid" (from 5) and 10 reads "end" (from 9), while the frame label is empty
    // unless a label sits on that very frame.
    struct Case {
        std::function<void(Clip&)> go;
        int frame;
        const char* label;
        const char* frameLabel;
    } cases[] = {
        {[](Clip& k) { k.gotoAndStop(0); }, 1, "intro", "intro"},
        {[](Clip& k) { k.gotoAndStop(-3); }, 1, "intro", "intro"},
        {[](Clip& k) { k.gotoAndStop(11); }, 10, "end", ""},
        {[](Clip& k) { k.gotoAndStop(7); }, 7, "mid", ""},
        {[](Clip& k) { k.gotoAndStop("mid"); }, 5, "mid", "mid"},
        {[](Clip& k) { k.gotoAndStop("end"); }, 9, "end", "end"},
        {[](Clip& k) { k.prevFrame(); }, 8, "mid", ""},
        {[](Clip& k) { k.nextFrame(); }, 9, "end", "end"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        cases[i].go(c);
        EXPECT_EQ(c.currentFrame(), cases[i].frame) << "case " << i;
        EXPECT_EQ(c.currentLabel(), cases[i].label) << "case " << i;
        EXPECT_EQ(c.currentFrameLabel(), cases[i].frameLabel) << "case " << i;
    }

    // An unknown label is logged with the clip and the label and changes nothing.
    c.gotoAndPlay(3);
    // The clip was left playing on 3, a state gotoAndStop would change in both frame and play
    // flag, so a goto that only half fails would show.
    LogCapture log;
    c.gotoAndStop("nowhere");
    EXPECT_EQ(c.currentFrame(), 3);
    EXPECT_TRUE(c.isPlaying());
    EXPECT_TRUE(log.has("nowhere")) << log.first();
    EXPECT_TRUE(log.has("timeline"));
}

TEST_F(ClipTest, FrameActionsStopGotoAndRaiseSignals) {
    ClipDef def;
    def.totalFrames = 20;
    def.labels = {{"loop", 10}};
    // The signal comes before the goto in the list and is raised while the clip is still on 3,
    // hence "landed@3"; the goto then skips 4 to 9.
    def.actions[3] = {action(Kind::Signal, 0, "landed"), action(Kind::GotoAndPlay, 0, "loop")};
    def.actions[12] = {action(Kind::Stop)};
    clipSymbol("ball", def);
    Clip& c = onStage("ball");
    record(c);

    std::vector<std::string> signals;
    scope += rt->stage().onSignal.connect([&](SignalEvent& e) {
        signals.push_back(e.name + "@" + std::to_string(static_cast<Clip*>(e.target)->currentFrame()));
    });
    // More steps than the path needs: 2, then 3 with its jump to 10, then 11 and 12. The Stop on
    // 12 must hold through the steps left over.
    for (int i = 0; i < 8; ++i) rt->step();
    EXPECT_EQ(entered, (std::vector<int>{2, 3, 10, 11, 12}));
    EXPECT_EQ(signals, (std::vector<std::string>{"landed@3"}));  // raised from the clip, bubbled to the stage
    EXPECT_EQ(c.currentFrame(), 12);
    EXPECT_FALSE(c.isPlaying());

    // A goto to the frame it is on re-runs nothing, it only plays.
    entered.clear();
    // Frame 12 carries a Stop, so if this goto ran the frame's actions again the clip would not be
    // playing afterwards.
    c.gotoAndPlay(12);
    EXPECT_TRUE(c.isPlaying());
    EXPECT_TRUE(entered.empty());
    rt->step();
    EXPECT_EQ(c.currentFrame(), 13);

    // Wrapping after the last frame.
    c.gotoAndPlay(20);
    rt->step();
    EXPECT_EQ(c.currentFrame(), 1);
}

TEST_F(ClipTest, GotoInsideAnEntryWaitsForItAndTheLatestWins) {
    ClipDef def;
    def.totalFrames = 10;
    def.autoplay = false;
    def.actions[7] = {action(Kind::GotoAndStop, 9)};
    clipSymbol("t", def);
    Clip& c = onStage("t");
    record(c);
    std::vector<int> seenInside;
    // Runs next to the handler made by record, and logs currentFrame() rather than its argument to
    // show that the clip already stands on the frame being announced. The two 2s in seenInside are
    // the entry itself and the reading after both gotos.
    scope += c.onFrameEntered.connect([&](int f) {
        seenInside.push_back(c.currentFrame());
        if (f == 2) {
            c.gotoAndStop(5);
            c.gotoAndPlay(7);  // replaces the goto to 5
            seenInside.push_back(c.currentFrame());  // still on 2: applied after this entry
        }
    });
    c.gotoAndStop(2);
    // 2 entered, then 7 (whose action goes on to 9); 5 never.
    EXPECT_EQ(entered, (std::vector<int>{2, 7, 9}));
    EXPECT_EQ(seenInside, (std::vector<int>{2, 2, 7, 9}));
    EXPECT_EQ(c.currentFrame(), 9);
    EXPECT_FALSE(c.isPlaying());  // the action's gotoAndStop came last
}

TEST_F(ClipTest, ChildrenComeAndGoWithTheirKeysAndKeepTheirState) {
    ClipDef def;
    def.totalFrames = 4;
    def.autoplay = false;
    // A key is given as first frame and length: "star" covers 2 to 3, and "ball" has one key for 1
    // to 2 and another for 3 to 4. Layers run from back to front, so "star" is put between "bg"
    // and "ball" although it is created last, and the node added by code stays behind them in the
    // list.
    def.layers = {
        layer({key(1, 4, {inst("dot", "bg")})}),
        layer({key(2, 2, {inst("dot", "star", 5, 5)})}),
        layer({key(1, 2, {inst("dot", "ball", 0, 0)}), key(3, 2, {inst("dot", "ball", 100, 0)})}),
    };
    clipSymbol("scene", def);
    Clip& c = onStage("scene");
    auto names = [&] {
        std::vector<std::string> out;
        for (auto& ch : c.children()) out.push_back(ch->name);
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"bg", "ball"}));
    Node* ball = c.child("ball");
    ball->alpha = 0.5;
    ball->y = 33;
    c.addChild(std::make_shared<Node>("mine"));  // added by code: stays where it is

    c.gotoAndStop(2);
    EXPECT_EQ(names(), (std::vector<std::string>{"bg", "star", "ball", "mine"}));
    EXPECT_EQ(c.child("ball"), ball);
    EXPECT_EQ(ball->alpha, 0.5);  // same key: what code set stays
    Node* star = c.child("star");
    EXPECT_EQ(star->x, 5);
    star->y = 77;

    c.gotoAndStop(3);
    EXPECT_EQ(c.child("star"), star);
    EXPECT_EQ(star->y, 77);
    EXPECT_EQ(c.child("ball"), ball);  // the same id on the next key is the same node...
    EXPECT_EQ(ball->x, 100);           // ...placed by that key
    // Both keys put y at 0, yet the 33 set by code is gone: entering a new key rewrites the whole
    // placement, not just the values that differ between the keys.
    EXPECT_EQ(ball->y, 0);
    EXPECT_EQ(ball->alpha, 1);

    // The weak pointer tells whether the node was really freed. The raw star pointer must not be
    // used after the collect below, since the clip no longer holds the node.
    std::weak_ptr<Node> starWeak = star->weak_from_this();
    c.gotoAndStop(4);
    EXPECT_EQ(c.child("star"), nullptr);
    rt->collect();
    EXPECT_TRUE(starWeak.expired());
    EXPECT_EQ(names(), (std::vector<std::string>{"bg", "ball", "mine"}));

    // Back to frame 1: the ball's key changed again, the star comes back as a new node.
    c.gotoAndStop(2);
    // Only presence is checked: the old node is freed, and a new one may get the same address, so
    // comparing pointers would prove nothing.
    EXPECT_NE(c.child("star"), nullptr);
    EXPECT_EQ(c.child("ball"), ball);
    EXPECT_EQ(ball->x, 0);
}

// A node kept across a key change follows the new key in every setting the
// keys give differently (the switch that read "ON" when off); settings the
// keys agree on keep what code set.
TEST_F(ClipTest, AReusedNodeFollowsEveryKeyedSetting) {
    SymbolDef label;
    label.name = "label";
    label.kind = SymbolKind::Text;
    label.text = "default";
    rt->defineSymbol(label);
    auto caption = [](std::optional<std::string> text, bool mouse, const char* blend) {
        InstanceDef d = inst("label", "caption");
        d.text = std::move(text);
        d.mouseEnabled = mouse;
        d.blend = blend;
        return d;
    };
    ClipDef def;
    def.totalFrames = 5;
    def.autoplay = false;
    // Each key lasts one frame, so each goto in the cases changes key. Keys 3 and 4 are alike on
    // purpose: that is the one change where text set by code must survive.
    def.layers = {layer({key(1, 1, {caption("OFF", true, "")}), key(2, 1, {caption("ON", false, "erase")}),
                         key(3, 1, {caption(std::nullopt, false, "erase")}),
                         key(4, 1, {caption(std::nullopt, false, "erase")}), key(5, 1, {caption("OFF", true, "")})})};
    clipSymbol("switch", def);
    Clip& c = onStage("switch");
    TextField* t = c.text("caption");
    ASSERT_NE(t, nullptr);

    // Order matters: "42" is written after the checks on frame 3 and is what frame 4 expects to
    // find. The last case jumps from 5 straight to 2, so the settings compared are those of keys 5
    // and 2, not of neighbours.
    struct Case {
        int frame;
        const char* setByCode;  // text code sets after the entry (nullptr: none)
        const char* text;
        bool mouseEnabled;
        BlendMode blend;
    } cases[] = {
        {2, nullptr, "ON", false, BlendMode::Erase},
        {3, "42", "default", false, BlendMode::Erase},  // no text given any more: the symbol's
        {4, nullptr, "42", false, BlendMode::Erase},    // both keys give none: code's text stays
        {5, nullptr, "OFF", true, BlendMode::Normal},
        {2, nullptr, "ON", false, BlendMode::Erase},    // backwards too
    };
    for (const Case& k : cases) {
        c.gotoAndStop(k.frame);
        ASSERT_EQ(c.text("caption"), t) << "frame " << k.frame << ": the node is kept";
        EXPECT_EQ(t->text, k.text) << "frame " << k.frame;
        EXPECT_EQ(t->mouseEnabled, k.mouseEnabled) << "frame " << k.frame;
        EXPECT_EQ(t->blend, k.blend) << "frame " << k.frame;
        if (k.setByCode) t->text = k.setByCode;
    }
}

TEST_F(ClipTest, TweenedKeysInterpolateWithTheirEase) {
    // The tween runs from the first key's instance to the one with the same id in the key that
    // follows it, so frame 5 is needed to give the end values. The two clips differ in nothing but
    // the ease.
    auto make = [&](const std::string& name, Ease ease) {
        InstanceDef from = inst("dot", "ball", 0, 0);
        InstanceDef to = inst("dot", "ball", 100, -40);
        to.at.rotation = 90;
        to.at.alpha = 0;
        ClipDef def;
        def.totalFrames = 5;
        def.autoplay = false;
        def.layers = {layer({key(1, 4, {from}, true, ease), key(5, 1, {to})})};
        clipSymbol(name, def);
        return &onStage(name, name);
    };
    Clip* linear = make("linear", Ease::Linear);
    Clip* quadIn = make("quadIn", Ease::QuadIn);

    // Progress is frames since the key began over its length: frame 2 is 1/4, so linear x is 100 *
    // 0.25 = 25 and quadIn x is 100 * 0.25 * 0.25 = 6.25. Y, rotation and alpha follow the same
    // progress, so at frame 3 they are -20, 45 and 0.5.
    struct Case {
        int frame;
        double linearX, quadInX;
    } cases[] = {{1, 0, 0}, {2, 25, 6.25}, {3, 50, 25}, {4, 75, 56.25}, {5, 100, 100}};
    for (const auto& k : cases) {
        linear->gotoAndStop(k.frame);
        quadIn->gotoAndStop(k.frame);
        Node* lb = linear->child("ball");
        EXPECT_NEAR(lb->x, k.linearX, 1e-9) << "frame " << k.frame;
        EXPECT_NEAR(lb->y, -40 * k.linearX / 100, 1e-9) << "frame " << k.frame;
        EXPECT_NEAR(lb->rotation, 90 * k.linearX / 100, 1e-9) << "frame " << k.frame;
        EXPECT_NEAR(lb->alpha, 1 - k.linearX / 100, 1e-9) << "frame " << k.frame;
        EXPECT_NEAR(quadIn->child("ball")->x, k.quadInX, 1e-9) << "frame " << k.frame;
    }

    // Inside a tweened key the timeline places the node on every frame.
    linear->gotoAndStop(2);
    Node* ball = linear->child("ball");
    // Frames 2 and 3 lie in the same key, where an untweened node would keep this value.
    ball->x = 999;
    linear->gotoAndStop(3);
    EXPECT_EQ(linear->child("ball"), ball);
    EXPECT_NEAR(ball->x, 50, 1e-9);
}

TEST_F(ClipTest, StepsAdvancePlayingClipsButNotOnesMadeDuringTheStep) {
    ClipDef spinner;
    spinner.totalFrames = 3;
    clipSymbol("spinner", spinner);
    ClipDef still;  // one frame: advancing does nothing
    still.actions[1] = {action(Kind::Signal, 0, "entered")};
    clipSymbol("still", still);
    ClipDef main;
    main.totalFrames = 2;
    main.actions[2] = {action(Kind::Stop)};
    main.layers = {layer({key(1, 1, {inst("still", "still")}), key(2, 1, {inst("spinner", "spinner")})})};
    clipSymbol("main", main);

    Clip& m = onStage("main");
    int stillSignals = 0;
    // The signal of the first entry was raised before this connection, so the count would rise
    // only if advancing a one-frame clip wrapped it round and entered frame 1 again.
    scope += m.child("still")->onSignal.connect([&](SignalEvent&) { ++stillSignals; });
    rt->step();
    EXPECT_EQ(m.currentFrame(), 2);
    EXPECT_EQ(stillSignals, 0);
    Clip* s = m.clip("spinner");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->currentFrame(), 1);  // created during this step: not advanced in it
    rt->step();
    EXPECT_EQ(s->currentFrame(), 2);
    EXPECT_EQ(m.currentFrame(), 2);
    EXPECT_EQ(rt->frameCount(), 2);

    // At rate 0 neither a beat nor a direct step moves clips or the frame count.
    rt->setFrameRate(0);
    rt->tick();
    rt->step();
    EXPECT_EQ(s->currentFrame(), 2);
    EXPECT_EQ(rt->frameCount(), 2);
    rt->setFrameRate(60);  // two steps per beat
    rt->tick();
    // From 2 the spinner goes to 3 and then wraps to 1, so the frame alone proves that two steps
    // ran.
    EXPECT_EQ(s->currentFrame(), 1);
    EXPECT_EQ(rt->frameCount(), 4);
}

TEST_F(ClipTest, InstanceSettingsAndBrokenInstances) {
    ClipDef inner;
    inner.totalFrames = 5;
    inner.autoplay = false;
    clipSymbol("inner", inner);
    SymbolDef label;
    label.name = "label";
    label.kind = SymbolKind::Text;
    label.text = "default";
    rt->defineSymbol(label);

    InstanceDef nested = inst("inner", "nested");
    nested.startFrame = 4;
    nested.mouseChildren = false;
    InstanceDef text = inst("label", "caption");
    text.text = "Hello";
    text.blend = "erase";
    ClipDef outer;
    outer.layers = {layer({key(1, 1, {inst("missing", "ghost"), nested, text})})};
    clipSymbol("outer", outer);

    // Must exist before onStage, because the missing symbol is reported while the clip builds its
    // first frame.
    LogCapture log;
    Clip& o = onStage("outer");
    EXPECT_TRUE(log.has("ghost")) << log.first();
    EXPECT_TRUE(log.has("outer"));
    ASSERT_NE(o.clip("nested"), nullptr);
    EXPECT_EQ(o.clip("nested")->currentFrame(), 4);
    EXPECT_FALSE(o.child("nested")->mouseChildren);
    ASSERT_NE(o.text("caption"), nullptr);
    EXPECT_EQ(o.text("caption")->text, "Hello");
    EXPECT_EQ(o.child("caption")->blend, BlendMode::Erase);
    // The broken instance is left out and the two after it are still built. Asking for the same
    // missing symbol directly throws instead, so callers of instantiate have to handle AssetError
    // themselves.
    EXPECT_EQ(o.numChildren(), 2u);
    EXPECT_THROW(rt->instantiate("missing"), AssetError);
}
