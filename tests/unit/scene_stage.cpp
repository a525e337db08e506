// Input on the stage: hit testing, bubbling dispatch, clicks, keys, dragging.
#include <gtest/gtest.h>

#include "scene_support.hpp"

using namespace eng;
using scene_test::rectNode;

namespace {

// stage: [back (0,0 100x100), group: [front (50,50 100x100)], far: [a (300,0 10x10), b (400,0 10x10)]]
class StageTest : public scene_test::SceneTest {
public:
    void SetUp() override {
        SceneTest::SetUp();
        back = rectNode("back", 0, 0, 100, 100);
        group = std::make_shared<Node>("group");
        front = rectNode("front", 50, 50, 100, 100);
        far = std::make_shared<Node>("far");
        stage().addChild(back);
        stage().addChild(group);
        group->addChild(front);
        stage().addChild(far);
        far->addChild(rectNode("a", 300, 0, 10, 10));
        far->addChild(rectNode("b", 400, 0, 10, 10));
    }
    Stage& stage() { return rt->stage(); }
    // Records "event:currentTarget" for every node of the tree and the stage.
    void listen(Signal<PointerEvent&> Node::*sig, const std::string& what) {
        std::vector<Node*> all{&stage(), back.get(), group.get(), front.get(), far.get()};
        for (Node* n : all)
            scope += (n->*sig).connect([this, what](PointerEvent& e) {
                std::string name = e.currentTarget == &stage() ? "stage" : e.currentTarget->name;
                seen.push_back(what + ":" + name);
            });
    }
    std::shared_ptr<Node> back, group, front, far;
    std::vector<std::string> seen;
    Scope scope;
};

}  // namespace

TEST_F(StageTest, HitTestFindsTheTopmostNodeThatTakesInput) {
    struct Case {
        const char* what;
        std::function<void(StageTest&)> setup;
        Point at;
        const char* want;  // "stage" for none
    } cases[] = {
        {"overlap: the later child is on top", {}, {75, 75}, "front"},
        {"only the back", {}, {10, 10}, "back"},
        {"nothing", {}, {250, 250}, "stage"},
        {"a container without drawing is hit only through its children", {}, {350, 5}, "stage"},
        {"hidden nodes take nothing", [](StageTest& t) { t.front->visible = false; }, {75, 75}, "back"},
        {"hidden ancestors hide it", [](StageTest& t) { t.group->visible = false; }, {75, 75}, "back"},
        {"mouseEnabled off passes through", [](StageTest& t) { t.front->mouseEnabled = false; }, {75, 75}, "back"},
        {"mouseChildren off makes the container the target",
         [](StageTest& t) { t.group->mouseChildren = false; }, {75, 75}, "group"},
        {"...but not where its children draw nothing",
         [](StageTest& t) { t.group->mouseChildren = false; }, {10, 10}, "back"},
        {"rotated: its stage box counts", [](StageTest& t) {
             t.front->x = 200;
             t.front->y = 200;
             t.front->rotation = 45;  // box x 129.3 .. 270.7
         }, {135, 210}, "front"},
        {"scaled", [](StageTest& t) { t.front->scaleX = t.front->scaleY = 0.1; }, {75, 75}, "back"},
    };
    for (const auto& c : cases) {
        SetUp();
        if (c.setup) c.setup(*this);
        Node* hit = stage().hitTest(c.at);
        std::string got = hit == &stage() ? "stage" : hit->name;
        EXPECT_EQ(got, c.want) << c.what;
    }
}

TEST_F(StageTest, PointerEventsBubbleAndClicksNeedTheReleaseOnThePressedNode) {
    listen(&Node::onPress, "press");
    listen(&Node::onRelease, "release");
    listen(&Node::onClick, "click");
    stage().pointerDown({75, 75});
    stage().pointerUp({76, 76});
    EXPECT_EQ(seen, (std::vector<std::string>{"press:front", "press:group", "press:stage", "release:front",
                                              "release:group", "release:stage", "click:front", "click:group",
                                              "click:stage"}));

    seen.clear();
    stage().pointerDown({75, 75});
    stage().pointerUp({10, 10});  // released elsewhere: no click
    EXPECT_EQ(seen, (std::vector<std::string>{"press:front", "press:group", "press:stage", "release:back",
                                              "release:stage"}));

    // Pressed on a container (mouseChildren off), released on it: a click.
    seen.clear();
    group->mouseChildren = false;
    stage().pointerDown({75, 75}, 3);
    stage().pointerUp({140, 140}, 3);
    EXPECT_EQ(seen.back(), "click:stage");
    EXPECT_NE(std::find(seen.begin(), seen.end(), "click:group"), seen.end());

    // stopPropagation ends the bubbling.
    seen.clear();
    group->mouseChildren = true;
    scope += front->onPress.connect([](PointerEvent& e) { e.stopPropagation(); });
    stage().pointerDown({75, 75});
    EXPECT_EQ(seen, (std::vector<std::string>{"press:front"}));
    stage().pointerUp({75, 75});
}

TEST_F(StageTest, HandlersMayRemoveNodesAndListenersDuringDispatch) {
    std::weak_ptr<Node> weakFront = front;
    Connection later;
    int laterCalls = 0;
    std::vector<std::string> order;
    scope += front->onPress.connect([&](PointerEvent& e) {
        order.push_back("front");
        later.disconnect();               // a listener removed during the dispatch...
        e.currentTarget->removeFromParent();
        front.reset();                    // ...and the node dropped by everyone else
    });
    later = front->onPress.connect([&](PointerEvent&) { ++laterCalls; });
    scope += group->onPress.connect([&](PointerEvent& e) {
        order.push_back("group, target alive=" + std::string(weakFront.expired() ? "no" : "yes"));
    });
    scope += stage().onPress.connect([&](PointerEvent&) { order.push_back("stage"); });

    stage().pointerDown({75, 75});
    EXPECT_EQ(laterCalls, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"front", "group, target alive=yes", "stage"}));
    EXPECT_TRUE(weakFront.expired());  // freed once the dispatch was over
    EXPECT_EQ(group->numChildren(), 0u);
    stage().pointerUp({75, 75});  // the pressed node is gone: the release finds the back
}

TEST_F(StageTest, KeysReportWhetherAHandlerCancelled) {
    EXPECT_FALSE(stage().keyDown(keys::Back));
    std::vector<int> codes;
    scope += stage().onKeyDown.connect([&](KeyEvent& e) {
        codes.push_back(e.code);
        if (e.code == keys::Back) e.preventDefault();
    });
    scope += stage().onKeyUp.connect([&](KeyEvent& e) { codes.push_back(-e.code); });
    EXPECT_TRUE(stage().keyDown(keys::Back));
    EXPECT_FALSE(stage().keyDown(keys::E));
    stage().keyUp(keys::E);
    EXPECT_EQ(codes, (std::vector<int>{keys::Back, keys::E, -keys::E}));
}

// A key goes to the newest live claim that covers it, counts as cancelled and
// goes no further; keys no claim covers go on to the key signals.
TEST_F(StageTest, ClaimedKeysGoToTheNewestClaimAndTheRestGoOn) {
    std::vector<std::string> got;
    auto note = [&](const char* who) { return [&got, who](KeyEvent& e) { got.push_back(who + std::to_string(e.code)); }; };
    scope += stage().onKeyDown.connect(note("rest:"));
    scope += stage().onKeyUp.connect(note("rest-up:"));
    Scope level, lesson;
    level += stage().claimKeys({keys::Left, keys::Space}, note("level:"), note("level-up:"));
    lesson += stage().claimKeysButBack(note("lesson:"));

    struct Press {
        int code;
        bool cancelled;
    } presses[] = {{keys::Left, true}, {keys::Back, false}, {keys::E, true}};
    for (const Press& p : presses) EXPECT_EQ(stage().keyDown(p.code), p.cancelled) << p.code;
    stage().keyUp(keys::Left);  // the newest claim has no release handler: it still takes the key
    EXPECT_EQ(got, (std::vector<std::string>{"lesson:37", "rest:16777238", "lesson:69"}));
    EXPECT_TRUE(stage().keyClaimed(keys::E));
    EXPECT_FALSE(stage().keyClaimed(keys::Back));

    got.clear();
    lesson.close();  // the claim ends with its token
    stage().keyDown(keys::Left);
    stage().keyUp(keys::Left);
    stage().keyDown(keys::E);
    level.close();
    stage().keyDown(keys::Left);   // unclaimed now: the focus ring takes the arrow
    stage().keyDown(keys::Back);
    EXPECT_EQ(got, (std::vector<std::string>{"level:37", "level-up:37", "rest:69", "rest:16777238"}));
    EXPECT_FALSE(stage().keyClaimed(keys::Left));
}

TEST_F(StageTest, DraggingKeepsTheGrabOffsetInsideTheBounds) {
    group->x = 100;  // the dragged node's parent space is shifted by (100, 0)
    front->x = 20;
    front->y = 20;   // front on the stage: 120..220, 20..120
    stage().pointerDown({130, 30});
    stage().startDrag(*front, false, Rect{0, 0, 50, 50});
    EXPECT_EQ(stage().dragged(), front.get());
    EXPECT_EQ(front->x, 20);  // grabbed 10 px inside: it does not jump
    EXPECT_EQ(front->y, 20);

    struct Move {
        Point to;
        double x, y;
    } moves[] = {{{150, 60}, 40, 50}, {{300, 300}, 50, 50}, {{90, 15}, 0, 5}, {{135, 25}, 25, 15}};
    for (const auto& m : moves) {
        stage().pointerMove(m.to);
        EXPECT_EQ(front->x, m.x) << m.to.x << "," << m.to.y;
        EXPECT_EQ(front->y, m.y) << m.to.x << "," << m.to.y;
    }

    // Every frame step keeps it under the pointer, also when its parent moves.
    group->x = 110;
    rt->step();
    EXPECT_EQ(front->x, 15);

    stage().stopDrag();
    stage().pointerMove({160, 40});
    EXPECT_EQ(front->x, 15);

    // lockCentre: the origin goes under the pointer.
    stage().startDrag(*front, true);
    EXPECT_EQ(front->x, 50);
    EXPECT_EQ(front->y, 40);

    // A dragged node that leaves the tree ends the drag.
    auto held = group->removeChild(front.get());
    rt->step();
    EXPECT_EQ(stage().dragged(), nullptr);
    stage().pointerMove({500, 500});
    EXPECT_EQ(held->x, 50);
}
