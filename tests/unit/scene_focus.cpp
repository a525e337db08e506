// Keyboard play: which nodes the focus ring stops on, its order, and the
// presses, carries and holds it synthesises through the pointer dispatch.
#include <gtest/gtest.h>

#include <array>

#include "engine/render.hpp"
#include "scene_support.hpp"

using namespace eng;
using scene_test::rectNode;

namespace {

// A screen of buttons: a row of three at the top (given out of order), one
// below, a panel whose entries are told by the child hit, and decoration.
class FocusTest : public scene_test::SceneTest {
public:
    void SetUp() override {
        SceneTest::SetUp();
        screen = std::make_shared<Node>("screen");
        stage().addChild(screen);
        right = button("right", 500, 20);
        left = button("left", 100, 30);    // a little lower, same row
        middle = button("middle", 300, 10);
        low = button("low", 300, 300);
        screen->addChild(rectNode("picture", 600, 300, 100, 100));   // no handler: not a stop
    }
    Stage& stage() { return rt->stage(); }
    FocusRing& ring() { return stage().focusRing(); }
    std::shared_ptr<Node> button(const std::string& name, double x, double y) {
        auto b = rectNode(name, x, y, 80, 40);
        screen->addChild(b);
        scope += b->onClick.connect([this, name](PointerEvent&) { clicks.push_back(name); });
        return b;
    }
    std::vector<std::string> order() {
        std::vector<std::string> names;
        for (const auto& t : ring().targets()) names.push_back(t.node->name);
        return names;
    }
    std::string focusedName() {
        Node* f = ring().focused();
        return f ? f->name : "";
    }
    void press(int code) {
        stage().keyDown(code);
        stage().keyUp(code);
    }
    std::shared_ptr<Node> screen, left, middle, right, low;
    std::vector<std::string> clicks;
    Scope scope;
};

}  // namespace

TEST_F(FocusTest, TargetsAreThePressableNodesShownInReadingOrder) {
    EXPECT_EQ(order(), (std::vector<std::string>{"left", "middle", "right", "low"}));

    struct Case {
        const char* what;
        std::function<void(FocusTest&)> change;
        std::vector<std::string> want;
    } cases[] = {
        {"hidden", [](FocusTest& t) { t.middle->visible = false; }, {"left", "right", "low"}},
        {"a hidden ancestor", [](FocusTest& t) { t.screen->visible = false; }, {}},
        {"input off", [](FocusTest& t) { t.right->mouseEnabled = false; }, {"left", "middle", "low"}},
        {"its parent takes the pointer for it", [](FocusTest& t) { t.screen->mouseChildren = false; }, {}},
        {"off the screen", [](FocusTest& t) { t.low->y = 900; }, {"left", "middle", "right"}},
        {"covered by a node on top",
         [](FocusTest& t) { t.stage().addChild(rectNode("cover", 280, 0, 320, 100)); }, {"left", "low"}},
        {"partly covered: pressed where it shows",
         [](FocusTest& t) { t.stage().addChild(rectNode("cover", 100, 30, 40, 40)); },
         {"left", "middle", "right", "low"}},
        {"its handler gone", [](FocusTest& t) { t.scope.close(); }, {}},
    };
    for (const Case& c : cases) {
        SetUp();   // a fresh runtime and screen
        c.change(*this);
        EXPECT_EQ(order(), c.want) << c.what;
    }
}

TEST_F(FocusTest, APanelIsVisitedByItsNamedParts) {
    auto panel = rectNode("panel", 600, 400, 300, 200);
    panel->focusParts = {"yes", "no", "opt_*"};
    for (auto [name, x] : {std::pair{"yes", 20.0}, {"no", 100.0}, {"opt_a", 180.0}, {"title", 260.0}})
        panel->addChild(rectNode(name, x, 50, 30, 30));   // panel space
    screen->addChild(panel);
    std::vector<std::string> hits;
    scope += panel->onClick.connect([&](PointerEvent& e) { hits.push_back(e.target->name); });
    EXPECT_EQ(order(), (std::vector<std::string>{"left", "middle", "right", "low", "yes", "no", "opt_a"}));

    ring().focus(panel->child("no"));
    press(keys::Enter);
    EXPECT_EQ(hits, std::vector<std::string>{"no"});
}

TEST_F(FocusTest, TabAndTheArrowsMoveTheRing) {
    press(keys::Tab);
    EXPECT_EQ(focusedName(), "left");
    press(keys::Tab);
    press(keys::Tab);
    press(keys::Tab);
    EXPECT_EQ(focusedName(), "low");
    press(keys::Tab);   // round to the first
    EXPECT_EQ(focusedName(), "left");
    stage().keyDown(keys::Shift);
    press(keys::Tab);   // and back round to the last
    stage().keyUp(keys::Shift);
    EXPECT_EQ(focusedName(), "low");

    // By direction: the nearest that way, sideways distance counting double.
    press(keys::Up);
    EXPECT_EQ(focusedName(), "middle");
    press(keys::Right);
    EXPECT_EQ(focusedName(), "right");
    press(keys::Right);   // nothing further right: it stays
    EXPECT_EQ(focusedName(), "right");
    press(keys::Left);
    press(keys::Left);
    EXPECT_EQ(focusedName(), "left");

    // A focused node that goes away: the next arrow moves on from where it was.
    left->visible = false;
    press(keys::Right);
    EXPECT_EQ(focusedName(), "middle");
    EXPECT_TRUE(clicks.empty());   // moving presses nothing
}

TEST_F(FocusTest, EnterAndSpacePressThroughTheNormalDispatch) {
    std::vector<std::string> events;
    scope += middle->onPress.connect([&](PointerEvent& e) {
        events.push_back("press " + std::to_string(int(e.stage.x)) + "," + std::to_string(int(e.stage.y)));
    });
    scope += stage().onRelease.connect([&](PointerEvent& e) { events.push_back("release " + e.target->name); });

    press(keys::Enter);   // nothing focused yet: the first press only shows the ring
    EXPECT_EQ(focusedName(), "left");
    EXPECT_TRUE(clicks.empty());
    press(keys::Tab);
    press(keys::Enter);   // at its centre, then released there: a click
    EXPECT_EQ(events, (std::vector<std::string>{"press 340,30", "release middle"}));
    EXPECT_EQ(clicks, std::vector<std::string>{"middle"});

    // Space presses on its way down and releases on its way up; repeats wait.
    events.clear();
    stage().keyDown(keys::Space);
    stage().keyDown(keys::Space);
    EXPECT_EQ(events, std::vector<std::string>{"press 340,30"});
    EXPECT_TRUE(ring().holding());
    stage().keyUp(keys::Space);
    EXPECT_EQ(events, (std::vector<std::string>{"press 340,30", "release middle"}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"middle", "middle"}));
    EXPECT_FALSE(ring().holding());

    // The window loses the keyboard with Space down: the hold ends there.
    stage().keyDown(keys::Space);
    ring().keysLost();
    EXPECT_FALSE(ring().holding());
    EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(FocusTest, AnItemPickedUpIsCarriedWithTheArrowsAndDropped) {
    scope += low->onPress.connect([this](PointerEvent&) { stage().startDrag(*low); });
    std::vector<Point> drops;
    scope += stage().onRelease.connect([&](PointerEvent& e) {
        drops.push_back(e.stage);
        stage().stopDrag();
    });
    ring().focus(low.get());
    stage().keyDown(keys::Enter);
    stage().keyDown(keys::Enter);   // a held Enter repeats: it must not drop what it picked up
    stage().keyUp(keys::Enter);
    EXPECT_TRUE(ring().holding());
    EXPECT_EQ(stage().dragged(), low.get());
    EXPECT_TRUE(drops.empty());   // held, not dropped
    press(keys::Right);
    press(keys::Right);
    press(keys::Up);
    EXPECT_DOUBLE_EQ(low->x, 300 + 2 * FocusRing::kMoveStep);
    EXPECT_DOUBLE_EQ(low->y, 300 - FocusRing::kMoveStep);
    press(keys::Tab);   // the ring waits while an item is held
    EXPECT_EQ(focusedName(), "low");
    press(keys::Enter);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_DOUBLE_EQ(drops[0].x, 340 + 2 * FocusRing::kMoveStep);
    EXPECT_DOUBLE_EQ(drops[0].y, 320 - FocusRing::kMoveStep);
    EXPECT_FALSE(ring().holding());
}

// Keys a screen claims never reach the ring; the back key passes it to the
// screens; the mouse hides the ring.
TEST_F(FocusTest, ClaimedKeysAndTheBackKeyGoOnAndTheMouseHidesTheRing) {
    std::vector<int> level, rest;
    scope += stage().onKeyDown.connect([&](KeyEvent& e) { rest.push_back(e.code); });
    Scope screenKeys;
    screenKeys += stage().claimKeys({keys::Left, keys::Space}, [&](KeyEvent& e) { level.push_back(e.code); });
    press(keys::Tab);
    press(keys::Left);
    press(keys::Space);
    EXPECT_EQ(focusedName(), "left");
    EXPECT_EQ(level, (std::vector<int>{keys::Left, keys::Space}));
    EXPECT_TRUE(clicks.empty());
    screenKeys.close();
    press(keys::Right);
    EXPECT_EQ(focusedName(), "middle");
    press(keys::Back);
    EXPECT_EQ(rest, std::vector<int>{keys::Back});

    EXPECT_TRUE(ring().active());
    ring().refresh(0);
    EXPECT_TRUE(ring().overlay().visible);
    stage().pointerDown({10, 500});
    stage().pointerUp({10, 500});
    ring().refresh(0);
    EXPECT_FALSE(ring().active());
    EXPECT_FALSE(ring().overlay().visible);
}

// A tool that follows the pointer by itself while pressed: its press handler
// lets go of it, and that counts as picking it up too.
TEST_F(FocusTest, AToolWhosePressHandlerLetsGoIsHeldUntilEnter) {
    Connection toolPress;
    std::vector<std::string> events;
    toolPress = low->onPress.connect([&](PointerEvent&) {
        events.push_back("picked");
        toolPress.disconnect();
    });
    scope += stage().onMove.connect([&](PointerEvent& e) { events.push_back("move " + std::to_string(int(e.stage.x))); });
    scope += stage().onRelease.connect([&](PointerEvent&) { events.push_back("dropped"); });
    ring().focus(low.get());
    press(keys::Enter);
    EXPECT_TRUE(ring().holding());
    press(keys::Left);
    press(keys::Enter);
    EXPECT_EQ(events, (std::vector<std::string>{"picked", "move 320", "dropped"}));
    EXPECT_FALSE(ring().holding());
}

// The ring is drawn above the whole stage, once the keyboard is in use.
TEST_F(FocusTest, TheRingIsDrawnAboveTheStage) {
    Renderer renderer;
    using Rgb = std::array<int, 3>;
    auto pixel = [&](double x, double y) {
        uint32_t v = renderer.framePixels()[int(y) * kScreenWidth + int(x - kScreenLeft)];
        return Rgb{int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff)};
    };
    const Rgb yellow{0xff, 0xd8, 0x4d}, black{0, 0, 0};
    // A black strip on top of everything, just left of "low" (300..380 x 300..340),
    // where the ring's line runs 6 units outside the box.
    stage().addChild(rectNode("strip", 290, 310, 8, 20));
    ring().focus(low.get());
    ring().refresh(0);
    renderer.renderFrame(stage(), 0xffffffff);
    EXPECT_EQ(pixel(294, 320), black);   // no key used yet: no ring

    press(keys::Down);
    ASSERT_EQ(focusedName(), "low");
    renderer.renderFrame(stage(), 0xffffffff);
    EXPECT_EQ(pixel(294, 320), yellow);   // over the strip
    EXPECT_EQ(pixel(340, 294), yellow);
    EXPECT_EQ(pixel(340, 320), black);    // the button itself shows through
}
