// The layout of the shipped art, screen by screen on the main timeline: every
// press, drop and scrub target is big enough for a child's finger, and each
// screen's working parts stay clear of the hub's buttons and of each other.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "care/horseshoe.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "test_support.hpp"

using namespace eng;

namespace {

// Boxes may touch along their outlines (a few units).
constexpr double kTouch = 4;
// Measured in the main timeline's units and checked on width and height separately, so a 200 by 50
// box fails; exactly 60 passes.
constexpr double kMinTarget = 60;

// The runtime is built once for the suite, while every test instantiates its own main clip. A test
// first calls at() to put that clip on a screen; node() and box() then resolve paths against the
// clip as it stands, so moves and frame changes must come before the checks that depend on them.
class ScreenLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The directory comes first because the runtime is built from it; the tear-down goes the
        // other way round, so the runtime never outlives its directory.
        dir_ = std::make_unique<test_support::TempDir>("bm_layout");
        rt_ = test_support::makeShippedArtRuntime(*dir_);
    }
    static void TearDownTestSuite() {
        rt_.reset();
        dir_.reset();
    }
    // The main timeline, off the stage so that no screen class binds: the
    // art as it rests when a screen opens.
    void SetUp() override { main_ = std::dynamic_pointer_cast<Clip>(rt_->instantiate("main", "main")); }

    Clip& at(const std::string& label) {
        main_->gotoAndStop(label);
        // Without this check a stop that missed the label would leave the later checks measuring
        // some other screen.
        EXPECT_EQ(main_->currentFrameLabel(), label);
        return *main_;
    }
    // require() throws when the path leads nowhere, so a renamed or absent part fails the test
    // instead of being skipped.
    Node& node(const std::string& path) { return main_->require(path); }
    // Bounds are taken in the main clip's space, so parts nested under different parents can be
    // compared directly.
    Rect box(const std::string& path) { return node(path).bounds(main_.get()); }

    static bool overlap(const Rect& a, const Rect& b) {
        // Boxes overlap only when they share more than kTouch on both axes. If a ends at x = 100,
        // a b starting at 96 is still clear (96 + 4 is not below 100), while one starting at 95
        // counts on that axis.
        return a.x + kTouch < b.right() && b.x + kTouch < a.right() && a.y + kTouch < b.bottom() &&
               b.y + kTouch < a.bottom();
    }
    void expectClear(const std::vector<std::string>& parts, const std::vector<std::string>& others) {
        for (const auto& p : parts)
            for (const auto& o : others) {
                // A path that stands in both lists would otherwise be reported as overlapping
                // itself.
                if (p == o) continue;
                Rect a = box(p), b = box(o);
                // An expectation, not an assertion: the loop goes on, so one run reports every
                // clashing pair.
                EXPECT_FALSE(overlap(a, b)) << main_->currentFrameLabel() << ": " << p << " (" << a.x << ", " << a.y
                                            << ", " << a.right() << ", " << a.bottom() << ") overlaps " << o << " ("
                                            << b.x << ", " << b.y << ", " << b.right() << ", " << b.bottom() << ")";
            }
    }
    void expectBigEnough(const std::vector<std::string>& targets) {
        for (const auto& t : targets) {
            Rect r = box(t);
            EXPECT_GE(r.w, kMinTarget) << main_->currentFrameLabel() << ": " << t;
            EXPECT_GE(r.h, kMinTarget) << main_->currentFrameLabel() << ": " << t;
        }
    }

    static std::vector<std::string> numbered(const std::string& prefix, int from, int to) {
        std::vector<std::string> v;
        // Both ends are included: "need_" from 1 to 5 gives need_1 to need_5. A range with from
        // above to gives an empty list.
        for (int i = from; i <= to; ++i) v.push_back(prefix + std::to_string(i));
        return v;
    }
    // The first list is taken by value, so the caller's copy stays as it was; its entries come
    // first in the result.
    static std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // The hub's own buttons and counters, over every stable screen.
    static std::vector<std::string> hubParts() {
        return join({"settingsButton/button", "home_button", "map_button", "minigames_button", "album_button",
                     "shop_button/shop", "coins", "diamonds"},
                    numbered("need_", 1, 5));
    }

    static inline std::unique_ptr<test_support::TempDir> dir_;
    static inline std::unique_ptr<Runtime> rt_;
    // Replaced before each test, so a part moved or a clip stopped elsewhere by one test does not
    // carry over into the next.
    std::shared_ptr<Clip> main_;
};

TEST_F(ScreenLayout, HubButtonsAreBigEnough) {
    at("need_1");
    // The hub's parts without coins and diamonds, which are counters and have no minimum size.
    expectBigEnough(join({"settingsButton/button", "home_button", "map_button", "minigames_button", "album_button",
                          "shop_button/shop"},
                         numbered("need_", 1, 5)));
    // The shop pop-up's entries, open.
    node("shop_button").asClip()->gotoAndStop(9);
    expectBigEnough({"shop_button/food", "shop_button/dressup", "shop_button/deco", "shop_button/close"});
}

TEST_F(ScreenLayout, CareScreensKeepClearAndTheirTargetsAreBigEnough) {
    at("need_1");
    expectClear({"screen_3/brush", "screen_3/wood"}, hubParts());
    expectBigEnough({"screen_3/brush"});

    at("need_3");
    // The wheelbarrow, where it comes for the dung, beside the bucket and sponge.
    node("screen_6/wheelbarrow").x = 830;
    const std::vector<std::string> cleaning = {"screen_6/bucket", "screen_6/bucket2", "screen_6/sponge",
                                               "screen_6/shovel", "screen_6/wheelbarrow"};
    expectClear(cleaning, hubParts());
    // Only the wheelbarrow is held against its neighbours; the other cleaning parts are not
    // compared with each other.
    expectClear({"screen_6/wheelbarrow"}, {"screen_6/bucket", "screen_6/bucket2", "screen_6/sponge"});
    // For the tools the hitbox child is measured, not the whole tool, so large art cannot hide a
    // small target.
    expectBigEnough({"screen_6/sponge/hitbox", "screen_6/shovel/hitbox", "screen_6/wheelbarrow/hitbox",
                     "screen_6/shower"});

    at("need_2");
    expectClear({"screen_10/lamp_zone", "screen_10/potion"}, hubParts());
    expectBigEnough({"screen_10/lamp_zone", "screen_10/potion"});

    at("need_5");
    const std::vector<std::string> plates =
        join(join(numbered("screen_food/dragitem_", 1, 3), numbered("screen_food/buy_", 1, 3)),
             {"screen_food/plus_button"});
    expectClear(plates, hubParts());
    // The feed zone is checked for size only and may lie under hub parts.
    expectBigEnough(join(plates, {"screen_food/feed_zone"}));
    // The food shop, down.
    node("screen_food/shop").y = 0;
    const std::vector<std::string> shop = {"screen_food/shop/banner", "screen_food/shop/left",
                                           "screen_food/shop/right", "screen_food/shop/close_shop"};
    expectClear(shop, hubParts());
    expectBigEnough({"screen_food/shop/left", "screen_food/shop/right", "screen_food/shop/close_shop",
                     "screen_food/shop/shelves/food_1"});
}

TEST_F(ScreenLayout, HorseshoeTargetsAreBigEnoughAndTheShoesPlaceIsShown) {
    at("need_4");
    Clip& steps = *node("horse_shoe").asClip();
    expectClear({"horse_shoe/tool_1"}, hubParts());
    expectBigEnough({"horse_shoe/tool_1"});
    // The frame number is also the tool's suffix: frame 2 is checked for drawTool_2, up to frame 4
    // for drawTool_4.
    for (int n = 2; n <= 4; ++n) {
        steps.gotoAndStop(n);
        expectBigEnough({"horse_shoe/drawTool_" + std::to_string(n)});
    }
    steps.gotoAndStop(5);
    expectBigEnough({"horse_shoe/dragItem_5/hitbox", "horse_shoe/dropPoint"});
    EXPECT_TRUE(node("horse_shoe/shoe_guide").visible);
    steps.gotoAndStop(6);
    expectBigEnough(join({"horse_shoe/alphaTool_6"}, numbered("horse_shoe/showItem_", 1, 4)));
    // The old nails and their slots are found by distance from the pincers.
    EXPECT_GE(2 * PotcoavaEngine::kPickDistance, kMinTarget);
    EXPECT_GE(2 * PotcoavaEngine::kDropDistance, kMinTarget);
}

TEST_F(ScreenLayout, DressUpAndDecorationKeepClearOfTheHubAndTheShopPopUp) {
    const std::vector<std::string> controls = {"item_left", "item_right", "action_button"};
    at("dressup");
    std::vector<std::string> dressup = {"screen_4/tab", "screen_4/cat_horse"};
    for (const auto& c : join(numbered("cat_", 1, 6), controls)) dressup.push_back("screen_4/" + c);
    expectClear(dressup, hubParts());
    // Skipping the first element relies on the tab staying at the front of the list.
    expectBigEnough(std::vector<std::string>(dressup.begin() + 1, dressup.end()));  // all but the tab
    node("shop_button").asClip()->gotoAndStop(9);
    // With the pop-up open, only these two controls are compared with its entries.
    expectClear({"screen_4/action_button", "screen_4/item_right"},
                {"shop_button/food", "shop_button/dressup", "shop_button/deco"});

    at("deco");
    std::vector<std::string> deco = {"screen_5/board"};
    for (const auto& c : join(numbered("cat_", 1, 5), controls)) deco.push_back("screen_5/" + c);
    expectClear(deco, hubParts());
    // As with the tab above, the board has to stay first in the list for this to leave it out.
    expectBigEnough(std::vector<std::string>(deco.begin() + 1, deco.end()));  // all but the board
    // Every part that can be chosen stays in view (the wall and floor fill the scene).
    expectClear({"screen_5/board"}, {"stable/holder_3", "stable/holder_4", "stable/holder_5"});
    node("shop_button").asClip()->gotoAndStop(9);
    expectClear({"screen_5/action_button", "screen_5/item_right"},
                {"shop_button/food", "shop_button/dressup", "shop_button/deco"});
}

TEST_F(ScreenLayout, TheAlbumKeepsClear) {
    at("album");
    // The text has to stay clear like the arrows, but only the arrows are held to the minimum
    // size.
    expectClear({"album/zone_text", "album/left", "album/right"}, hubParts());
    expectBigEnough({"album/left", "album/right"});
}

}  // namespace
