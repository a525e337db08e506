// The feeding screen on its generated art, under a small hub built here:
// drags from the plates to the mouth, the potions' conditions, the shop's
// movement and paging, and buying onto the plates.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "audio/sounds.hpp"
#include "care/feeding.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/stage.hpp"
#include "engine/store.hpp"
#include "test_support.hpp"

namespace {

// The hub nodes the screen touches, from the shared hub pieces: need buttons,
// percentage bubbles, the currency counters and the not-enough-currency notice.
const char* kHubArt = R"({ "symbols": {
  "t_hub": { "autoplay": false, "children": [
    { "symbol": "piece_need", "name": "need_1" }, { "symbol": "piece_need", "name": "need_2" },
    { "symbol": "piece_need", "name": "need_3" }, { "symbol": "piece_need", "name": "need_4" },
    { "symbol": "piece_need", "name": "need_5" },
    { "symbol": "piece_ind", "name": "ind_1" }, { "symbol": "piece_ind", "name": "ind_2" },
    { "symbol": "piece_ind", "name": "ind_3" }, { "symbol": "piece_ind", "name": "ind_4" },
    { "symbol": "piece_ind", "name": "ind_5" },
    { "symbol": "piece_counter", "name": "coins" }, { "symbol": "piece_counter", "name": "diamonds" },
    { "symbol": "piece_notice", "name": "no_cheese", "visible": false } ] }
} })";

// The members are public because the check functions of DropCase are plain lambdas that get the
// fixture as an argument.
class FeedingTest : public ::testing::Test {
public:
    // The hub art is built from the shared pieces, so they are loaded first, and validate() runs
    // once every symbol is there. Data is filled last but one; tests overwrite its values after
    // this and before enter().
    void SetUp() override {
        resetProcessState();
        rt = test_support::makeRuntime(dir);
        rt->assets.loadArtFile(test_support::srcArt("palette.json"));
        rt->assets.loadArtFile(test_support::genArt("feeding.json"));
        test_support::loadHubPieces(*rt);
        rt->assets.loadArtText(kHubArt, "feeding test hub");
        rt->assets.validate();
        rt->sound().setKnownSounds({{"ChewSound1", 300}, {"ChewSound2", 300}, {"ChewSound3", 300},
                                    {"ChewSound4", 300}, {"BiteSound1", 300}, {"BiteSound2", 300},
                                    {"SwallowSound", 300}, {"FoodScrollSound1", 300}, {"FoodScrollSound2", 300},
                                    {"CashRegisterSound", 300}, {"FlySound1", 300}, {"PlateSound", 300}});
        rt->registry.bind<Feeding>("Feeding");
        Data::initData(*rt);
        Sounds::attach(*rt);
    }
    // The nodes go before the runtime that made them, and the directory is wiped only when the
    // runtime no longer uses it. Data and the other process-wide state are reset, or they would
    // reach the next test.
    void TearDown() override {
        hub.reset();
        rt.reset();
        resetProcessState();
        dir.wipe();
    }

    // Enters the screen, as the hub's frame "need_5" does.
    Feeding& enter() {
        // The hub is on the stage before the screen is added to it, so the screen finds the hub's
        // nodes around it. The hub owns the screen; `screenNode` is a bare pointer that is good
        // only as long as the hub is.
        hub = rt->instantiate("t_hub", "main");
        rt->stage().addChild(hub);
        auto node = rt->instantiate("FeedingScreen", "screen_food");
        screenNode = node.get();
        hub->addChild(node);
        auto* f = node->behaviourAs<Feeding>();
        EXPECT_NE(f, nullptr);
        return *f;
    }
    eng::Node& at(const std::string& path) { return screenNode->require(path); }
    eng::Clip& clipAt(const std::string& path) { return screenNode->requireClip(path); }
    eng::Point centre(const std::string& path) { return at(path).bounds().centre(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt->step();
    }
    // Moves in eight equal steps with a frame after each, so that code that looks at the pointer
    // once a frame sees the way and not just its end. From x 100 to 900 it passes 200, 300 and so
    // on. With the press and the release it takes 10 frames.
    void drag(eng::Point from, eng::Point to) {
        rt->stage().pointerDown(from);
        rt->step();
        for (int i = 1; i <= 8; ++i) {
            rt->stage().pointerMove({from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8});
            rt->step();
        }
        rt->stage().pointerUp(to);
        rt->step();
    }
    void feedFromPlate(int plate) { drag(centre("dragitem_" + std::to_string(plate)), centre("mouth_zone")); }
    // Press and release fall in the same frame; only then is one frame stepped.
    void click(const std::string& path) {
        eng::Point p = centre(path);
        rt->stage().pointerDown(p);
        rt->stage().pointerUp(p);
        rt->step();
    }
    int plays(const std::string& sound) const { return test_support::played(*rt, sound); }
    std::string bubble(int n) { return hub->requireText("ind_" + std::to_string(n) + "/mc/text").text; }
    // A key that was never saved comes back as a null value, which the drop test uses to tell that
    // nothing was written.
    eng::Json stored(const std::string& key) { return rt->store(Data::kStoreName).get(key).value_or(eng::Json()); }

    test_support::TempDir dir{"bm_feeding"};
    std::unique_ptr<eng::Runtime> rt;
    std::shared_ptr<eng::Node> hub;
    eng::Node* screenNode = nullptr;
};

TEST_F(FeedingTest, EntryLaysPlatesPricesTimeOfDayAndTheHead) {
    // Plates count from 1 and entry 0 is a filler. Plate 1 has food 7 but no portions, so it
    // offers its buy button; plate 2 has three portions of food 1 and shows frame 1.
    Data::foodsTypeArray = {0, 7, 1, 2};
    Data::foodsQuantityArray = {0, 0, 3, 5};
    Data::sleeping = true;
    Data::energy = 40;
    Data::dirtState = 2;
    // Each part takes its frame from its own entry: entry 0 (5) sets neck, face and eyelids, entry
    // 1 (9) the mane and holder_1, entry 3 (4) the pupils, entry 5 (12) holder_5.
    Data::dressupEquippedArray = {5, 9, 1, 4, 1, 12, 1};
    enter();

    EXPECT_TRUE(at("buy_1").visible);
    EXPECT_FALSE(at("plateitem_1").visible);
    EXPECT_FALSE(at("counter_1").visible);
    EXPECT_FALSE(at("buy_2").visible);
    EXPECT_EQ(clipAt("plateitem_2").currentFrame(), 1);
    EXPECT_EQ(at("counter_2").requireText("text").text, "3");
    EXPECT_TRUE(at("dragitem_2").visible);
    // The item to drag is fully transparent but visible, so it can be pressed while the plate's
    // own picture shows the food.
    EXPECT_EQ(at("dragitem_2").alpha, 0);
    // One empty plate is not enough for the plus button; it comes when all three are empty.
    EXPECT_FALSE(at("plus_button").visible);

    // Frame 2 of the currency picture stands for diamonds and frame 1 for coins.
    EXPECT_EQ(clipAt("shop/shelves/price_7/currency").currentFrame(), 2);
    EXPECT_EQ(at("shop/shelves/price_7/text").asText()->text, "3");
    EXPECT_EQ(clipAt("shop/shelves/price_13/currency").currentFrame(), 1);
    EXPECT_EQ(at("shop/shelves/price_13/text").asText()->text, "200");

    EXPECT_EQ(clipAt("table").currentFrame(), 2);
    EXPECT_FALSE(at("table").mouseEnabled);
    EXPECT_TRUE(at("nightbg").visible);
    EXPECT_TRUE(at("night_dim").visible);

    EXPECT_EQ(clipAt("neck").currentFrame(), 5);
    for (const char* part : {"horse/face/horse_1", "horse/face/horse_2", "horse/face/horse_3"})
        EXPECT_EQ(clipAt(part).currentFrame(), 5) << part;
    EXPECT_EQ(clipAt("horse/mane").currentFrame(), 9);
    EXPECT_EQ(clipAt("horse/face/holder_1").currentFrame(), 9);
    EXPECT_EQ(clipAt("horse/face/holder_5").currentFrame(), 12);
    EXPECT_EQ(clipAt("horse/face/eyes/black").currentFrame(), 4);
    EXPECT_EQ(clipAt("horse/face/eyes/black2").currentFrame(), 4);
    // The dirt picture is one frame ahead of dirtState: state 2 shows frame 3.
    EXPECT_EQ(clipAt("horse/face/jeg").currentFrame(), 3);
    // Asleep, the eyes are shut (tired alone, they would be half shut).
    eng::Clip& lids = clipAt("horse/face/eyes/eyelids");
    EXPECT_EQ(lids.currentFrame(), head::kLidsShut);
    ASSERT_NE(lids.childAt(0), nullptr);
    EXPECT_EQ(lids.childAt(0)->asClip()->currentFrame(), 5);
}

// Lids that rest open blink; half-shut and shut ones must hold their frame throughout. Breathing
// is expected in all three cases.
TEST_F(FeedingTest, TheHeadBreathesAndBlinksAwakeAndSleepsWithItsEyesShut) {
    struct Case {
        bool sleeping;
        double energy;
        int restingLids;
        bool blinks;
    } cases[] = {{false, 80, head::kLidsOpen, true}, {false, 30, head::kLidsHalf, false}, {true, 80, head::kLidsShut, false}};
    for (const Case& c : cases) {
        Data::sleeping = c.sleeping;
        Data::energy = c.energy;
        enter();
        eng::Node& headNode = at("horse");
        eng::Clip& lids = clipAt("horse/face/eyes/eyelids");
        bool shut = false, breathed = false;
        // Over ten seconds: several breaths, and blinks every few seconds.
        for (int f = 0; f < 320; ++f) {
            frames(1);
            // Remembered over the whole run, since the scale passes through 1 again and again and
            // a single look could miss the breath.
            breathed = breathed || std::abs(headNode.scaleY - 1) > 0.005;
            // Shut lids count as a blink only where they rest open; for the sleeping horse they
            // are the resting state.
            if (lids.currentFrame() == head::kLidsShut && c.restingLids == head::kLidsOpen) {
                shut = true;
                EXPECT_EQ(lids.childAt(0)->asClip()->currentFrame(), Data::dressupEquippedArray[0]);
            } else if (lids.currentFrame() != c.restingLids) {
                // Reports the first wrong frame and stops, instead of failing again on each frame
                // left.
                ADD_FAILURE() << "lids on frame " << lids.currentFrame() << " at frame " << f;
                break;
            }
        }
        EXPECT_TRUE(breathed) << c.sleeping << " " << c.energy;
        EXPECT_EQ(shut, c.blinks) << c.sleeping << " " << c.energy;
        EXPECT_EQ(lids.currentFrame(), c.restingLids);  // a blink ends open
        // Takes the whole hub away so that the next case enters on an empty stage; `screenNode`
        // must not be used until enter() sets it again.
        hub->parent()->removeChild(hub.get());
        hub.reset();
        frames(1);
    }
}

TEST_F(FeedingTest, FromTheShopMenuTheShopIsDownAndCloses) {
    Data::sentFromShopMenu = true;
    // Entering uses up the flag, so a later visit starts with the shop closed.
    Feeding& f = enter();
    EXPECT_EQ(at("shop").y, 0);
    EXPECT_TRUE(f.shopOpened());
    EXPECT_FALSE(Data::sentFromShopMenu);

    // While the shop is down no food can be picked up.
    drag(centre("dragitem_1"), centre("mouth_zone"));
    EXPECT_EQ(Data::foodsQuantityArray[1], 5);

    click("shop/close_shop");
    EXPECT_FALSE(f.shopOpened());
    EXPECT_EQ(plays("FoodScrollSound1"), 1);
    // The shop needs up to 16 frames for its way; the tests wait the same time after each page
    // turn and purchase.
    frames(16);
    EXPECT_EQ(at("shop").y, Feeding::kShopUp);
}

struct DropCase {
    const char* what;
    int food;
    std::function<void()> setup;
    // Whether the portion is used up; if not, the food goes back and nothing is saved.
    bool taken;
    std::function<void(FeedingTest&)> check;
};

TEST_F(FeedingTest, DroppingOnTheMouth) {
    // The cases sit on the limits: the food potion (17) is refused at 100 and taken at 99.5, the
    // all-needs potion (18) is refused with every need at 90 and taken with one at 89.9, the
    // energy potion (19) is refused at 90. Ordinary food is eaten even at 100, and no need goes
    // past 100.
    const DropCase cases[] = {
        {"food 13 at 80 fills to 100", 13, [] { Data::food = 80; }, true,
         [](FeedingTest& t) {
             EXPECT_EQ(Data::food, 100);
             EXPECT_EQ(t.bubble(5), "100%");
         }},
        {"ordinary food at 100 is still eaten", 1, [] { Data::food = 100; }, true,
         [](FeedingTest&) { EXPECT_EQ(Data::food, 100); }},
        {"food percentage is cut down", 3, [] { Data::food = 47.8; }, true,
         [](FeedingTest& t) { EXPECT_EQ(t.bubble(5), "57%"); }},
        {"food potion at 100 goes back", 17, [] { Data::food = 100; }, false, nullptr},
        {"food potion below 100 fills", 17, [] { Data::food = 99.5; }, true,
         [](FeedingTest&) { EXPECT_EQ(Data::food, 100); }},
        {"all-needs potion with every need at 90 goes back", 18,
         [] { Data::food = Data::energy = Data::clean = Data::happiness = Data::horseshoe = 90; }, false, nullptr},
        {"all-needs potion with one need low fills all", 18,
         [] {
             Data::food = Data::energy = Data::clean = Data::happiness = 95;
             Data::horseshoe = 89.9;
         },
         true,
         [](FeedingTest& t) {
             for (double v : {Data::food, Data::energy, Data::clean, Data::happiness, Data::horseshoe}) EXPECT_EQ(v, 100);
             for (int n = 1; n <= 5; ++n) EXPECT_EQ(t.bubble(n), "100%");
             // The need buttons move to their frame step by step, while the percentages are right
             // at once; frame 1 is full.
             t.frames(31);
             for (int n = 1; n <= 5; ++n) EXPECT_EQ(t.hub->requireClip("need_" + std::to_string(n)).currentFrame(), 1);
         }},
        {"energy potion at 90 goes back", 19, [] { Data::energy = 90; }, false, nullptr},
        {"energy potion at 30 wakes the eyes", 19, [] { Data::energy = 30; }, true,
         [](FeedingTest& t) {
             EXPECT_EQ(Data::energy, 100);
             EXPECT_EQ(t.bubble(2), "100%");
             EXPECT_EQ(t.clipAt("horse/face/eyes/eyelids").currentFrame(), 1);
         }},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Google Test calls these two only once around the whole test. Running them for each case
        // gives it an empty store, without which "nothing saved" could not be told from an earlier
        // case's save.
        TearDown();
        SetUp();
        Data::foodsTypeArray = {0, c.food, 1, 2};
        // Two portions, so one is left after eating: the plate stays in use and its next portion
        // has to settle.
        Data::foodsQuantityArray = {0, 2, 5, 5};
        c.setup();
        enter();
        feedFromPlate(1);
        // The portion is taken at the drop itself; the counter's text is checked only after the
        // animations.
        EXPECT_EQ(Data::foodsQuantityArray[1], c.taken ? 1 : 2);
        if (c.taken)
            EXPECT_EQ(stored("foodsQuantityArray")[1], 1);
        else
            EXPECT_TRUE(stored("foodsQuantityArray").is_null()) << "saved only when taken";
        if (c.check) c.check(*this);
        frames(20);
        EXPECT_FALSE(Feeding::dragging);
        EXPECT_EQ(at("counter_1").requireText("text").text, c.taken ? "1" : "2");
        // Transparent and at full size again, the item is ready for the next drag.
        EXPECT_EQ(at("dragitem_1").alpha, 0);
        EXPECT_EQ(at("dragitem_1").scaleX, 1);
    }
}

// Covers a screen that is removed in the middle of its animations, without a request to leave.
TEST_F(FeedingTest, LeftWhileTheFoodSettlesNothingIsCarriedAndTheGaugeEndsOnItsFrame) {
    // The hub changes frames without asking the screen.
    Data::foodsTypeArray = {0, 13, 1, 2};
    Data::food = 20;
    enter();
    feedFromPlate(1);
    ASSERT_TRUE(Feeding::dragging);  // the next portion is still growing
    screenNode->retireSubtree(*rt);
    hub->removeChild(screenNode);
    frames(2);
    // `dragging` is static and outlives the screen, so a value left at true would carry over into
    // the next visit.
    EXPECT_FALSE(Feeding::dragging);
    // Only two frames have passed, far fewer than the gauge's usual way takes, so it must have
    // been put on its last frame when the screen went.
    EXPECT_EQ(hub->requireClip("need_5").currentFrame(), 31);
}

TEST_F(FeedingTest, EatingPlaysTheFoodsSoundThenSwallows) {
    Data::foodsTypeArray = {0, 13, 1, 2};
    enter();
    feedFromPlate(1);
    ASSERT_EQ(plays("ChewSound2"), 1);
    // The chewing sound is the latest one started and plays at three times the effect volume.
    EXPECT_NEAR(rt->sound().history().back().volume, Sounds::effectVolume() * 3, 1e-9);
    EXPECT_EQ(plays("SwallowSound"), 0);
    // The sound was given a length of 300, and 12 frames are enough for it to run out and the
    // swallow to follow.
    frames(12);
    EXPECT_EQ(plays("SwallowSound"), 1);
    EXPECT_EQ(clipAt("horse/face").currentLabel(), "Chewing");
}

TEST_F(FeedingTest, ADropBesideTheHorseReturnsToThePlate) {
    enter();
    eng::Point start{at("dragitem_2").x, at("dragitem_2").y};
    drag(centre("dragitem_2"), {1200, 700});
    // Still true after the release: the food counts as dragged until it is back on the plate, and
    // the plate's picture stays hidden meanwhile.
    EXPECT_TRUE(Feeding::dragging);
    EXPECT_FALSE(at("plateitem_2").visible);
    frames(16);
    EXPECT_FALSE(Feeding::dragging);
    EXPECT_EQ(at("dragitem_2").x, start.x);
    EXPECT_EQ(at("dragitem_2").y, start.y);
    EXPECT_TRUE(at("plateitem_2").visible);
    EXPECT_EQ(Data::foodsQuantityArray[2], 5);
}

TEST_F(FeedingTest, WhileAsleepFoodStaysOnThePlate) {
    Data::sleeping = true;
    enter();
    feedFromPlate(1);
    EXPECT_FALSE(Feeding::dragging);
    EXPECT_EQ(Data::foodsQuantityArray[1], 5);
}

TEST_F(FeedingTest, TheMouthOpensOverItAndTheEyesFollow) {
    enter();
    eng::Point eyeRest{at("horse/face/eyes/black").x, at("horse/face/eyes/black").y};
    eng::Point from = centre("dragitem_3");
    rt->stage().pointerDown(from);
    rt->step();
    eng::Point mouth = centre("mouth_zone");
    rt->stage().pointerMove({mouth.x + 30, mouth.y});
    frames(2);
    EXPECT_EQ(clipAt("horse/face").currentLabel(), "Eat");
    eng::Node& pupil = at("horse/face/eyes/black");
    // The pupil is moved by exactly kPupilReach from its rest; the pointer's place only sets the
    // direction.
    EXPECT_NEAR(std::hypot(pupil.x - eyeRest.x, pupil.y - eyeRest.y), head::kPupilReach, 1e-9);
    EXPECT_GT(pupil.y, eyeRest.y) << "looks down at the mouth";
    EXPECT_NE(at("neck").rotation, 0);
    rt->stage().pointerMove(from);
    frames(2);
    EXPECT_EQ(clipAt("horse/face").currentLabel(), "Close");
    rt->stage().pointerUp(from);
    frames(20);
}

TEST_F(FeedingTest, TheLastPortionsShowBuyButtonsAndThePlusButton) {
    Data::foodsQuantityArray = {0, 1, 0, 0};
    enter();
    EXPECT_FALSE(at("plus_button").visible);
    feedFromPlate(1);
    EXPECT_TRUE(at("buy_1").visible);
    EXPECT_FALSE(at("plateitem_1").visible);
    EXPECT_TRUE(at("plus_button").visible);
    // No next portion has to grow on an empty plate, so the drag ends at once, unlike on a plate
    // with food left.
    EXPECT_FALSE(Feeding::dragging);
}

TEST_F(FeedingTest, TheShopOpensFromABuyButtonAndPagesWithinItsFourPages) {
    Data::foodsQuantityArray = {0, 0, 5, 5};
    Feeding& f = enter();
    click("buy_1");
    EXPECT_TRUE(f.shopOpened());
    click("buy_1");  // moving: ignored
    EXPECT_EQ(plays("FoodScrollSound1"), 1);
    frames(16);
    EXPECT_EQ(at("shop").y, 0);

    eng::Node& strip = at("shop/shelves");
    click("shop/right");  // already on the first page
    EXPECT_EQ(plays("FoodScrollSound2"), 0);
    // The pages lie 1200 apart: -1003, -2203, -3403. The fourth round expects -3403 again, because
    // the strip is at its end.
    for (double expected : {-1003.0, -2203.0, -3403.0, -3403.0}) {
        click("shop/left");
        click("shop/left");  // while moving: ignored
        frames(16);
        EXPECT_EQ(strip.x, expected);
    }
    // Three sounds for seven presses of "left" that were ignored or useful in turn: the second
    // press of each round and the whole fourth round stay silent.
    EXPECT_EQ(plays("FoodScrollSound2"), 3);
    click("shop/right");
    frames(16);
    EXPECT_EQ(strip.x, -2203);
}

// Needs no runtime, since targetPlate() works on the two arrays in Data alone. A result of 0 means
// that no plate can take the food.
TEST(FeedingRules, TargetPlate) {
    struct Case {
        Data::IntList types, quantities;
        int food, plate;
    } cases[] = {
        {{0, 3, 1, 2}, {0, 0, 5, 5}, 4, 1},   // the first empty plate
        {{0, 5, 5, 2}, {0, 0, 2, 5}, 5, 2},   // a plate of the same food wins over an empty one
        {{0, 5, 5, 2}, {0, 0, 0, 5}, 5, 1},   // an empty plate of that food is just empty
        {{0, 3, 1, 2}, {0, 5, 5, 5}, 9, 0},   // no room
        {{0, 3, 1, 2}, {0, 5, 5, 5}, 1, 2},
        {{0, 44, 1, 2}, {0, 5, 5, 5}, 9, 1},  // a plate of an unknown food counts as empty
    };
    for (const Case& c : cases) {
        Data::foodsTypeArray = c.types;
        Data::foodsQuantityArray = c.quantities;
        EXPECT_EQ(Feeding::targetPlate(c.food), c.plate) << "food " << c.food;
    }
    // The arrays are process-wide, so they are put back for the tests that follow.
    Data::resetToDefaults();
}

class FeedingShopTest : public FeedingTest {
public:
    void SetUp() override {
        FeedingTest::SetUp();
        // With this flag set, enter() starts with the shop already down on its first page.
        Data::sentFromShopMenu = true;
    }
    // Foods 1 to 6 are on the first page, 7 to 12 on the second, 13 to 16 on the third, the rest
    // on the fourth. It only pages forward, so a test has to buy in the order of the pages.
    void buy(int food) {
        // Bring the food's page into view first.
        int page = food <= 6 ? 0 : food <= 12 ? 1 : food <= 16 ? 2 : 3;
        eng::Node& strip = at("shop/shelves");
        // Food 16 is on page 2, at -2203, two presses from the start. The 1 allows for a position
        // that is off by a fraction.
        while (strip.x > Feeding::kFirstPageX - page * Feeding::kPageWidth + 1) {
            click("shop/left");
            frames(16);
        }
        click("shop/shelves/food_" + std::to_string(food));
    }
};

TEST_F(FeedingShopTest, BuyingFlysTheFoodToItsPlate) {
    Data::foodsTypeArray = {0, 3, 5, 2};
    Data::foodsQuantityArray = {0, 0, 2, 5};
    Feeding& f = enter();
    buy(5);
    // The price is charged on the press, but the portion is added only when the food lands on the
    // plate.
    EXPECT_EQ(Data::money, 3000 - 20);
    EXPECT_TRUE(f.purchaseInFlight());
    EXPECT_TRUE(at("tweenitem").visible);
    EXPECT_EQ(clipAt("tweenitem").currentFrame(), 5);
    EXPECT_EQ(plays("CashRegisterSound"), 1);
    EXPECT_EQ(plays("FlySound1"), 1);
    buy(5);  // in flight: no second charge
    EXPECT_EQ(Data::money, 3000 - 20);
    frames(16);
    EXPECT_FALSE(at("tweenitem").visible);
    EXPECT_EQ(Data::foodsQuantityArray[2], 3);
    EXPECT_EQ(Data::foodsQuantityArray[1], 0);
    EXPECT_EQ(at("counter_2").requireText("text").text, "3");
    EXPECT_EQ(stored("foodsQuantityArray")[2], 3);
    EXPECT_EQ(stored("money"), 2980);
    EXPECT_EQ(plays("PlateSound"), 1);
    EXPECT_EQ(hub->requireText("coins/text").text, "2980");

    // Plate 1 still has type 3 with no portions, so it counts as free and its type is overwritten
    // with 16.
    buy(16);  // 6 diamonds onto the empty plate 1
    frames(16);
    EXPECT_EQ(Data::diamonds, 250 - 6);
    EXPECT_EQ(Data::foodsTypeArray[1], 16);
    EXPECT_EQ(Data::foodsQuantityArray[1], 1);
}

TEST_F(FeedingShopTest, BuyingWithoutRoomOrMoneyTakesNothing) {
    Data::foodsQuantityArray = {0, 5, 5, 5};
    enter();
    buy(9);  // lies on no plate, every plate full
    EXPECT_EQ(Data::money, 3000);
    // With no room the purchase ends without the notice, which is kept for too little currency.
    EXPECT_FALSE(hub->require("no_cheese").visible);
    frames(16);

    // Plate 1 is free now, so only the 30 coins against a price of 200 can stop the purchase.
    Data::foodsQuantityArray = {0, 0, 5, 5};
    Data::money = 30;
    buy(13);
    EXPECT_EQ(Data::money, 30);
    EXPECT_TRUE(hub->require("no_cheese").visible);
    // The notice numbers its frames the other way round from the price tags: 2 is for coins, 1 for
    // diamonds.
    EXPECT_EQ(hub->requireClip("no_cheese").currentFrame(), 2);
    frames(16);

    Data::diamonds = 5;
    buy(18);
    EXPECT_EQ(Data::diamonds, 5);
    EXPECT_EQ(hub->requireClip("no_cheese").currentFrame(), 1);
    EXPECT_EQ(plays("CashRegisterSound"), 0);
    // The press animation still runs.
    EXPECT_LT(at("shop/shelves/food_18").scaleX, 1);
    frames(16);
    EXPECT_EQ(at("shop/shelves/food_18").scaleX, 1);
}

}  // namespace
