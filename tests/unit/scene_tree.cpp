// The scene tree: hierarchy, lookups, geometry, bubbling signals, drawing bounds.
#include <gtest/gtest.h>

#include "scene_support.hpp"

using namespace eng;
using scene_test::rectNode;

namespace {

std::shared_ptr<Node> named(Node& parent, const std::string& name) {
    auto n = std::make_shared<Node>(name);
    parent.addChild(n);
    return n;
}

void expectRect(const Rect& r, double x, double y, double w, double h) {
    EXPECT_NEAR(r.x, x, 1e-9);
    EXPECT_NEAR(r.y, y, 1e-9);
    EXPECT_NEAR(r.w, w, 1e-9);
    EXPECT_NEAR(r.h, h, 1e-9);
}

}  // namespace

TEST(SceneTree, AddChildMovesFromFormerParentAndRemoveChildHandsItBack) {
    auto a = std::make_shared<Node>("a");
    auto b = std::make_shared<Node>("b");
    auto c = std::make_shared<Node>("c");
    a->addChild(c);
    b->addChild(c);
    EXPECT_EQ(a->numChildren(), 0u);
    EXPECT_EQ(c->parent(), b.get());

    auto d = std::make_shared<Node>("d");
    b->addChildAt(d, 0);
    EXPECT_EQ(b->childAt(0), d.get());
    b->addChild(d);  // already a child: moves to the top
    EXPECT_EQ(b->childIndex(d.get()), 1u);

    std::weak_ptr<Node> weak = c;
    auto back = b->removeChild(c.get());
    c.reset();
    ASSERT_EQ(back.get(), weak.lock().get());
    EXPECT_EQ(back->parent(), nullptr);
    EXPECT_EQ(b->removeChild(back.get()), nullptr);  // no longer a child

    // A node cannot go inside its own subtree.
    scene_test::LogCapture log;
    EXPECT_EQ(d->addChild(b), nullptr);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_TRUE(log.has("inside itself"));
}

TEST(SceneTree, FindFollowsPathsAndDoubleStarInDisplayOrder) {
    // root: [p: [q: [x#deep]], x#top, horse: [head: [sleepy_eye]], p2: [b: [x#b]]]
    Node root("root");
    auto p = named(root, "p");
    auto q = named(*p, "q");
    auto deep = named(*q, "x");
    auto top = named(root, "x");
    auto horse = named(root, "horse");
    auto head = named(*horse, "head");
    auto eye = named(*head, "sleepy_eye");
    auto p2 = named(root, "p2");
    auto b = named(*p2, "b");
    auto bx = named(*b, "x");

    struct Case {
        const char* path;
        const Node* want;
    } cases[] = {
        {"x", top.get()},
        {"p/q/x", deep.get()},
        {"**/x", deep.get()},            // depth first: p's subtree comes before the later sibling
        {"**/b/x", bx.get()},
        {"horse/**/sleepy_eye", eye.get()},
        {"horse/**/head", head.get()},   // "**" may match no level at all
        {"**/head/sleepy_eye", eye.get()},
        {"p/**/x", deep.get()},
        {"p2/**/x", bx.get()},
        {"**/**/sleepy_eye", eye.get()},
        {"**", &root},
        {"", &root},
        {"nope", nullptr},
        {"p/nope", nullptr},
        {"horse/**/x", nullptr},
        {"**/q/sleepy_eye", nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(root.find(c.path), c.want) << c.path;
}

TEST(SceneTree, RequireNamesTheNodeAndTheMissingPath) {
    Node screen("sleep_screen");
    screen.symbolName = "care_sleep";
    auto lamp = named(screen, "lamp");
    EXPECT_EQ(&screen.require("lamp"), lamp.get());
    try {
        screen.require("lamp/switch");
        FAIL() << "require did not throw";
    } catch (const std::runtime_error& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("care_sleep"), std::string::npos) << m;
        EXPECT_NE(m.find("sleep_screen"), std::string::npos) << m;
        EXPECT_NE(m.find("lamp/switch"), std::string::npos) << m;
    }
    EXPECT_THROW(screen.requireClip("lamp"), std::runtime_error);  // there, but not a clip
    EXPECT_EQ(screen.clip("lamp"), nullptr);
}

TEST(SceneTree, BoundsUnderRotationAndScaleInAnySpace) {
    auto parent = std::make_shared<Node>("parent");
    parent->x = 100;
    parent->y = 50;
    parent->scaleX = 2;
    parent->rotation = 90;  // clockwise with y down: (x, y) -> (-y, x)
    auto child = rectNode("child", 5, 0, 10, 20);
    parent->addChild(child);

    expectRect(child->bounds(child.get()), 0, 0, 10, 20);
    expectRect(child->bounds(parent.get()), 5, 0, 10, 20);
    // Parent space x in [5, 15], y in [0, 20] -> stage x = 100 - y, y = 50 + 2x.
    expectRect(child->bounds(), 80, 60, 20, 20);
    expectRect(parent->bounds(), 80, 60, 20, 20);
    EXPECT_NEAR(child->width(), 10, 1e-9);   // in its parent's space
    EXPECT_NEAR(parent->height(), 20, 1e-9);  // the parent's scaleX turned into height

    // Local/global conversion round-trips through the same matrices.
    Point g = child->localToGlobal({10, 20});
    EXPECT_NEAR(g.x, 80, 1e-9);
    EXPECT_NEAR(g.y, 80, 1e-9);
    Point back = child->globalToLocal(g);
    EXPECT_NEAR(back.x, 10, 1e-9);
    EXPECT_NEAR(back.y, 20, 1e-9);

    // Hidden children still count for bounds; an empty node is its origin.
    auto hidden = rectNode("hidden", 100, 0, 10, 10);
    hidden->visible = false;
    parent->addChild(hidden);
    expectRect(parent->bounds(parent.get()), 5, 0, 105, 20);
    Node empty;
    empty.x = 7;
    empty.y = 9;
    expectRect(empty.bounds(), 7, 9, 0, 0);
}

TEST(SceneTree, HitTestsUseStageBoxes) {
    Node stageLike;
    auto diamond = rectNode("diamond", 100, 100, 10, 10);
    diamond->rotation = 45;  // its box spans x 100 - 7.07 .. 100 + 7.07, y 100 .. 114.14
    stageLike.addChild(diamond);
    auto other = rectNode("other", 105, 112, 20, 20);
    stageLike.addChild(other);

    EXPECT_TRUE(diamond->hitTestPoint({94, 101}));   // inside the box, outside the square
    EXPECT_FALSE(diamond->hitTestPoint({92, 101}));
    EXPECT_TRUE(diamond->hitTestObject(*other));
    other->y = 115;
    EXPECT_FALSE(diamond->hitTestObject(*other));
}

TEST(SceneTree, RaiseBubblesToAncestorsUntilStopped) {
    auto a = std::make_shared<Node>("a");
    auto b = std::make_shared<Node>("b");
    auto c = std::make_shared<Node>("c");
    a->addChild(b);
    b->addChild(c);
    std::vector<std::string> seen;
    Scope scope;
    for (Node* n : {a.get(), b.get(), c.get()})
        scope += n->onSignal.connect([&seen](SignalEvent& e) {
            seen.push_back(e.currentTarget->name + "<" + e.target->name + ":" + e.name);
        });
    c->raise("landed");
    EXPECT_EQ(seen, (std::vector<std::string>{"c<c:landed", "b<c:landed", "a<c:landed"}));

    seen.clear();
    scope += b->onSignal.connect([](SignalEvent& e) { e.stopPropagation(); });
    c->raise("done");
    EXPECT_EQ(seen, (std::vector<std::string>{"c<c:done", "b<c:done"}));
}

TEST(SceneDrawing, GraphicsBoundsIncludeHalfTheLineWidthAndEveryChangeBumpsTheVersion) {
    Graphics g;
    uint64_t v = g.version();
    g.lineStyle(10, {255, 0, 0, 255});
    g.moveTo(0, 0);
    g.lineTo(100, 0);
    EXPECT_GT(g.version(), v);
    expectRect(g.bounds(), -5, -5, 110, 10);
    ASSERT_EQ(g.paths().size(), 1u);
    EXPECT_TRUE(g.paths()[0].roundCaps);
    EXPECT_EQ(g.paths()[0].strokeWidth, 10);

    // The curve's bounds reach its turning point, not the control point.
    g.curveTo(150, 100, 200, 0);
    expectRect(g.bounds(), -5, -5, 210, 60);
    EXPECT_EQ(g.paths().size(), 1u);  // still one stroked path

    g.lineStyle(0, {});
    g.beginFill({0, 255, 0, 255});
    g.drawCircle(300, 300, 10);
    g.endFill();
    expectRect(g.bounds(), -5, -5, 315, 315);
    EXPECT_EQ(g.paths().size(), 2u);
    EXPECT_TRUE(g.paths()[1].fill.visible());
    EXPECT_FALSE(g.paths()[1].stroke.visible());

    v = g.version();
    g.clear();
    EXPECT_GT(g.version(), v);
    EXPECT_TRUE(g.paths().empty());
    EXPECT_TRUE(g.bounds().empty());
    g.lineTo(50, 50);  // no line style and no fill: nothing is drawn
    EXPECT_TRUE(g.paths().empty());
}

TEST(SceneDrawing, ComputeBoundsCoversCurvesStrokesInvisiblePathsAndTheImage) {
    auto op = [](PathOp::Kind k, Point a, Point b = {}, Point c = {}) {
        PathOp o;
        o.kind = k;
        o.p[0] = a;
        o.p[1] = b;
        o.p[2] = c;
        return o;
    };
    Drawing d;
    VectorPath arc;  // M0 0 Q50 100 100 0: the curve peaks at y = 50
    arc.ops = {op(PathOp::Kind::Move, {0, 0}), op(PathOp::Kind::Quad, {50, 100}, {100, 0})};
    arc.stroke = Paint::solid({});
    arc.strokeWidth = 4;
    d.paths.push_back(arc);
    d.computeBounds();
    expectRect(d.bounds, -2, -2, 104, 54);

    VectorPath hitArea;  // neither fill nor stroke: counts, without padding
    hitArea.ops = {op(PathOp::Kind::Move, {-50, 0}), op(PathOp::Kind::Cubic, {-50, -40}, {-10, -40}, {-10, 0})};
    d.paths.push_back(hitArea);
    auto img = std::make_shared<Image>();
    img->width = 20;
    img->height = 30;
    d.image = img;
    d.imageOrigin = {90, 40};
    d.computeBounds();
    expectRect(d.bounds, -50, -30, 160, 100);  // cubic top at y = -30; image to x 110, y 70
}
