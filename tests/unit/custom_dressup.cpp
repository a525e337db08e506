// The dress-up screen: browsing horses and items on the hub's horse, buying,
// equipping, unequipping, locks and the unlock panel, leaving.
#include <string>

#include "custom_dressup_support.hpp"

namespace {

using custom_test::ShopTest;
using DressUp = ShopTest;

// The sign of the price is dropped before dividing, so -300 and 300 both give 30. A remainder
// rounds up: 15 / 10 is 1.5 and costs 2, while 10 stays at 1 and a free item at 0.
TEST(ShopRules, UnlockPriceIsATenthOfTheAbsolutePriceRoundedUp) {
    struct Case {
        int price, diamonds;
    };
    const Case cases[] = {{250, 25}, {300, 30}, {1300, 130}, {-300, 30}, {-15, 2}, {-10, 1}, {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(ShopScreen::unlockPrice(c.price), c.diamonds) << "price " << c.price;
}

// Horse mode and the selected category are separate: category 1 is selected from the start
// although its button is not lit. For this reason the first press of cat_1 already moves to item
// 2, which several tests below count on.
TEST_F(DressUp, EntryShowsTheEquippedHorseInHorseModeAndEndsTheStory) {
    Data::dressupEquippedArray[0] = 4;
    // Horse 4 is marked as owned, 0 meaning owned, so that wearing it is a consistent state.
    Data::dressupOwnedArray[0][4] = 0;
    open("dressup");
    EXPECT_TRUE(MainClass::firstTimeInGame);
    EXPECT_TRUE(dressUp().horseMode());
    EXPECT_EQ(dressUp().cursorHorse(), 4);
    EXPECT_EQ(dressUp().selectedCategory(), 1);
    EXPECT_EQ(screenFrame("cat_horse"), 2);
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(screenFrame("cat_" + std::to_string(c)), 1);
    EXPECT_EQ(screenFrame("action_button"), ShopScreen::Unequip);
    EXPECT_EQ(text("item_name"), "Pure White");
    EXPECT_FALSE(visible("locked"));
    EXPECT_FALSE(visible("unlock_now"));
}

// The item costs 1300, so 1299 is the nearest amount that must fail. A refused purchase changes
// neither money, ownership nor equipment, plays the plain button sound in place of the till and
// leaves the price on the button.
TEST_F(DressUp, BuyingTsunamiWithCoins) {
    struct Case {
        double money;
        bool bought;
    };
    for (const Case c : {Case{3000, true}, Case{1299, false}}) {
        SCOPED_TRACE("money " + std::to_string(c.money));
        freshGame();
        Data::money = c.money;
        open("dressup");
        click("cat_1");                 // item mode (the first press also advances, to "Gray")
        clickTimes("item_left", 4);     // 2 -> 1 -> 32 -> 31 -> 30
        ASSERT_EQ(text("item_name"), "Tsunami");
        // The item is worn on the hub's horse before it is paid for, and this category has two
        // parts there that must change together.
        EXPECT_EQ(frameOf("horse/holder_1"), 30);  // tried on
        EXPECT_EQ(frameOf("horse/extra_1_1"), 30);
        ASSERT_EQ(screenFrame("action_button"), ShopScreen::BuyCoins);
        EXPECT_EQ(screen().requireText("action_button/text").text, "1300");
        // Sounds played while browsing are already in these counts, so the checks below look at
        // the increase caused by the purchase.
        const int buttons = played("ButtonSound"), tills = played("CashRegisterSound");
        click("action_button");
        // Gives the hub's coin counter time to finish counting down to 1700.
        frames(10);
        if (c.bought) {
            EXPECT_EQ(Data::money, 1700);
            EXPECT_EQ(Data::dressupOwnedArray[1][30], 0);
            EXPECT_EQ(Data::dressupEquippedArray[1], 30);
            EXPECT_EQ(screenFrame("action_button"), ShopScreen::Unequip);
            EXPECT_EQ(root().requireText("coins/text").text, "1700");
            EXPECT_EQ(root().requireText("coins/text2").text, "1700");
            EXPECT_EQ(played("CashRegisterSound"), tills + 1);
            EXPECT_EQ(committed("money"), 1700);
            EXPECT_EQ(committed("dressupEquippedArray")[1], 30);
            EXPECT_FALSE(root().require("no_cheese").visible);
        } else {
            EXPECT_EQ(Data::money, 1299);
            EXPECT_EQ(Data::dressupOwnedArray[1][30], 1);
            EXPECT_EQ(Data::dressupEquippedArray[1], 1);
            EXPECT_EQ(played("ButtonSound"), buttons + 1);
            EXPECT_EQ(played("CashRegisterSound"), tills);
            EXPECT_TRUE(root().require("no_cheese").visible);
            EXPECT_EQ(frameOf("no_cheese"), 2);
            EXPECT_EQ(screenFrame("action_button"), ShopScreen::BuyCoins);
        }
    }
}

// The button's frame follows the kind of price, and the matching currency is charged: 50 diamonds
// leave 200 and the coins stay at 3000. A free item is owned and equipped by one click with no
// charge and no sound.
TEST_F(DressUp, DiamondItemsPayDiamondsAndFreeItemsAreTaken) {
    open("dressup");
    click("cat_1");
    clickTimes("item_right", 4);  // 2 -> 6 "Windy Gold Braid", 50 diamonds
    ASSERT_EQ(screenFrame("action_button"), ShopScreen::BuyDiamonds);
    EXPECT_EQ(screen().requireText("action_button/text").text, "50");
    click("action_button");
    EXPECT_EQ(Data::diamonds, 200);
    EXPECT_EQ(Data::money, 3000);
    EXPECT_EQ(Data::dressupEquippedArray[1], 6);

    click("cat_5");
    click("item_left");  // 1 -> 31 "pana 14", free
    ASSERT_EQ(text("item_name"), "pana 14");
    ASSERT_EQ(screenFrame("action_button"), ShopScreen::TakeFree);
    // The two counts are added so that either sound would show up in the comparison after the
    // click.
    const int sounds = played("CashRegisterSound") + played("ButtonSound");
    click("action_button");
    EXPECT_EQ(Data::dressupOwnedArray[5][31], 0);
    EXPECT_EQ(Data::dressupEquippedArray[5], 31);
    EXPECT_EQ(Data::money, 3000);
    EXPECT_EQ(played("CashRegisterSound") + played("ButtonSound"), sounds);
    EXPECT_EQ(screenFrame("action_button"), ShopScreen::Unequip);
}

// Item 1 stands for wearing nothing, so taking an item off equips item 1. The cursor does not
// follow: it stays on item 5, still owned, and the button offers to equip it again.
TEST_F(DressUp, UnequippingReturnsTheCategoryToItemOne) {
    Data::dressupOwnedArray[6][5] = 0;
    Data::dressupEquippedArray[6] = 5;
    open("dressup");
    click("cat_6");
    ASSERT_EQ(dressUp().cursorItem(), 5);
    ASSERT_EQ(screenFrame("action_button"), ShopScreen::Unequip);
    click("action_button");
    EXPECT_EQ(Data::dressupEquippedArray[6], 1);
    for (const char* part : {"horse/holder_6", "horse/extra_6_1", "horse/extra_6_2", "horse/extra_6_3"})
        EXPECT_EQ(frameOf(part), 1) << part;
    EXPECT_EQ(screenFrame("action_button"), ShopScreen::Equip);  // the cursor stays on item 5
    EXPECT_EQ(committed("dressupEquippedArray")[6], 1);
    click("action_button");  // equip it again
    EXPECT_EQ(Data::dressupEquippedArray[6], 5);
    EXPECT_EQ(frameOf("horse/holder_6"), 5);
}

TEST_F(DressUp, CategoryButtonPressedAgainAdvancesAndWraps) {
    struct Case {
        int cat, equipped, presses, cursor;
    };
    // cat_1 is selected on entry, so its first press already advances.
    const Case cases[] = {{1, 1, 1, 2}, {2, 1, 1, 1}, {2, 1, 2, 2}, {3, 17, 2, 1}, {4, 36, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("cat_" + std::to_string(c.cat) + " x" + std::to_string(c.presses));
        // The cases share one game, so the equipment left by the case before is cleared by hand.
        Data::dressupEquippedArray = {1, 1, 1, 1, 1, 1, 1};
        Data::dressupEquippedArray[static_cast<size_t>(c.cat)] = c.equipped;
        open("dressup");
        clickTimes("cat_" + std::to_string(c.cat), c.presses);
        EXPECT_FALSE(dressUp().horseMode());
        EXPECT_EQ(dressUp().cursorItem(), c.cursor);
        EXPECT_EQ(frameOf("horse/holder_" + std::to_string(c.cat)), c.cursor);
        EXPECT_EQ(screenFrame("cat_" + std::to_string(c.cat)), 2);
        EXPECT_EQ(screenFrame("cat_horse"), 1);
    }
}

// A trial lasts only as long as its category is open. The new category starts on its own equipped
// item, here item 1, which counts as worn and so gives the unequip button.
TEST_F(DressUp, ChangingCategoryPutsTheTriedOnItemsBack) {
    open("dressup");
    click("cat_2");
    clickTimes("item_right", 3);
    ASSERT_EQ(frameOf("horse/holder_2"), 4);
    click("cat_4");
    EXPECT_EQ(frameOf("horse/holder_2"), 1);
    EXPECT_EQ(dressUp().cursorItem(), 1);
    EXPECT_EQ(text("item_name"), "Unequiped");
    EXPECT_EQ(screenFrame("action_button"), ShopScreen::Unequip);
}

// The cursor moves at the first click, the coat changes only when the horse is out of sight, and
// it returns from the side opposite to the one it left by. Clicks in between are dropped; had one
// counted, the cursor would no longer be at the expected horse.
TEST_F(DressUp, HorsesSlideOutAndInAndWrapAround) {
    struct Case {
        int from;
        const char* arrow;
        int to;
        double outX, inFromX;
    };
    const Case cases[] = {{11, "item_right", 1, HorseDressUp::kOutLeftX, HorseDressUp::kOutRightX},
                          {1, "item_left", 11, HorseDressUp::kOutRightX, HorseDressUp::kOutLeftX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.arrow) + " from " + std::to_string(c.from));
        Data::dressupEquippedArray[0] = c.from;
        Data::dressupOwnedArray[0][static_cast<size_t>(c.from)] = 0;
        open("dressup");
        eng::Node& horse = root().require("horse");
        click(c.arrow);
        EXPECT_TRUE(dressUp().horseMoving());
        click(c.arrow);  // ignored while the horse slides
        click(c.arrow == std::string("item_right") ? "item_left" : "item_right");
        EXPECT_EQ(dressUp().cursorHorse(), c.to);
        frames(6);
        // Compares the sides of the resting place and not exact positions, so one line serves both
        // directions.
        EXPECT_EQ(c.outX < HorseDressUp::kHomeX, horse.x < HorseDressUp::kHomeX);  // on its way out
        frames(6);  // 0.4 s (12 frames): out, and the coat changed off the stage
        EXPECT_EQ(frameOf("horse/horse_1"), c.to);
        EXPECT_EQ(frameOf("horse/holder_3/sleepy_eye"), c.to);
        // Asserted first because the next line reads an element of the committed list. Browsing
        // may save, but the horse it saves must still be the one worn before.
        ASSERT_TRUE(rt->store(Data::kStoreName).committed("dressupEquippedArray"));  // saved
        EXPECT_EQ(committed("dressupEquippedArray")[0], c.from);  // nothing bought
        EXPECT_NEAR(horse.x, c.inFromX, 1e-6);  // back in from the other side
        frames(12);
        EXPECT_NEAR(horse.x, HorseDressUp::kHomeX, 1e-6);
        EXPECT_FALSE(dressUp().horseMoving());
        EXPECT_EQ(text("item_name"), Data::dressupNameArray[0][static_cast<size_t>(c.to)]);
        EXPECT_EQ(Data::dressupEquippedArray[0], c.from);
    }
}

// A horse taken off is replaced by horse 1 in Data, while the one under the cursor stays on the
// stage so that it can be equipped again.
TEST_F(DressUp, BuyingAndTakingOffAHorse) {
    open("dressup");
    click("item_right");
    frames(30);
    ASSERT_EQ(dressUp().cursorHorse(), 2);  // "Bay Horse", 200 coins
    ASSERT_EQ(screenFrame("action_button"), ShopScreen::BuyCoins);
    click("action_button");
    EXPECT_EQ(Data::money, 2800);
    EXPECT_EQ(Data::dressupOwnedArray[0][2], 0);
    EXPECT_EQ(Data::dressupEquippedArray[0], 2);
    EXPECT_EQ(screenFrame("action_button"), ShopScreen::Unequip);
    click("action_button");
    EXPECT_EQ(Data::dressupEquippedArray[0], 1);
    EXPECT_EQ(screenFrame("action_button"), ShopScreen::Equip);
    EXPECT_EQ(frameOf("horse/horse_7"), 2);  // still the horse under the cursor

    Data::diamonds = 100;
    clickTimes("item_right", 1);
    // A slide takes 24 frames out and in, so 30 let it finish; the next arrow click would be
    // ignored otherwise.
    frames(30);
    clickTimes("item_right", 1);
    frames(30);
    ASSERT_EQ(dressUp().cursorHorse(), 4);  // "Pure White", 300 diamonds
    ASSERT_EQ(screenFrame("action_button"), ShopScreen::BuyDiamonds);
    // 300 diamonds against 100: the purchase is refused and the notice shows its diamond frame.
    click("action_button");
    EXPECT_EQ(Data::diamonds, 100);
    EXPECT_TRUE(root().require("no_cheese").visible);
    EXPECT_EQ(frameOf("no_cheese"), 1);
}

// A level lock opens as soon as the latest level reaches it, so lock 3 is open at 3 and closed at
// 2. A puzzle lock of -1 does not look at the level at all and stays closed at 50. An open lock
// lets the button buy directly, 3000 - 50 = 2950.
TEST_F(DressUp, LevelAndPuzzleLocks) {
    struct Case {
        int lock, latest;
        bool badge;
        const char* badgeText;
        int panelFrame;
        const char* levelText;
        const char* panelText;
    };
    const Case cases[] = {
        {3, 3, false, "", 0, "", ""},
        {3, 2, true, "3", 1, "3", "GET 5 STARS ON LEVEL 3 TO UNLOCK!"},
        {-1, 50, true, "P", 2, "", "FIND ALL THE PUZZLE PIECES TO UNLOCK!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("lock " + std::to_string(c.lock) + " latest " + std::to_string(c.latest));
        freshGame();
        Data::dressupLockedArray[4][2] = c.lock;  // "Cozy White", 50 coins
        Data::latestLevelUnlocked = c.latest;
        open("dressup");
        // Planted so that the puzzle case proves the panel clears the level text, which would
        // otherwise still show an earlier item's level.
        screen().requireText("unlock_now/level_text").text = "old";
        click("cat_4");
        click("item_right");
        EXPECT_EQ(visible("locked"), c.badge);
        if (c.badge) {
            EXPECT_EQ(text("locked/text"), c.badgeText);
        }
        click("action_button");
        EXPECT_EQ(visible("unlock_now"), c.badge);
        if (c.badge) {
            EXPECT_EQ(Data::money, 3000);
            EXPECT_EQ(Data::dressupOwnedArray[4][2], 1);
            EXPECT_EQ(screenFrame("unlock_now/puzzleOrLevel"), c.panelFrame);
            EXPECT_EQ(text("unlock_now/level_text"), c.levelText);
            EXPECT_EQ(text("unlock_now/text"), c.panelText);
            EXPECT_EQ(text("unlock_now/unlock/text"), "5");
            click("unlock_now/exit");
            EXPECT_FALSE(visible("unlock_now"));
        } else {
            EXPECT_EQ(Data::money, 2950);
            EXPECT_EQ(Data::dressupEquippedArray[4], 2);
        }
    }
}

// The item costs 250 coins, so unlocking costs 25 diamonds and 24 are one too few. When refused,
// the panel stays open and the lock stays at -1; when paid, the item is unlocked, owned and
// equipped together, without touching the coins.
TEST_F(DressUp, UnlockingAnItemWithDiamonds) {
    struct Case {
        double diamonds;
        bool unlocked;
    };
    for (const Case c : {Case{250, true}, Case{24, false}}) {
        SCOPED_TRACE("diamonds " + std::to_string(c.diamonds));
        freshGame();
        Data::diamonds = c.diamonds;
        Data::dressupLockedArray[1][8] = -1;  // "Black & White", 250 coins
        open("dressup");
        click("cat_1");
        // The press on cat_1 has already moved to item 2, so six more steps reach 8.
        clickTimes("item_right", 6);
        ASSERT_EQ(dressUp().cursorItem(), 8);
        click("action_button");
        ASSERT_TRUE(visible("unlock_now"));
        EXPECT_EQ(text("unlock_now/unlock/text"), "25");
        click("unlock_now/unlock");
        frames(10);
        if (c.unlocked) {
            EXPECT_EQ(Data::diamonds, 225);
            EXPECT_EQ(Data::money, 3000);
            EXPECT_EQ(Data::dressupLockedArray[1][8], 0);
            EXPECT_EQ(Data::dressupOwnedArray[1][8], 0);
            EXPECT_EQ(Data::dressupEquippedArray[1], 8);
            EXPECT_FALSE(visible("unlock_now"));
            EXPECT_FALSE(visible("locked"));
            EXPECT_EQ(screenFrame("action_button"), ShopScreen::Unequip);
            EXPECT_EQ(root().requireText("diamonds/text").text, "225");
            EXPECT_EQ(committed("dressupLockedArray")[1][8], 0);
        } else {
            EXPECT_EQ(Data::diamonds, 24);
            EXPECT_EQ(Data::dressupLockedArray[1][8], -1);
            EXPECT_TRUE(visible("unlock_now"));
            EXPECT_TRUE(root().require("no_cheese").visible);
            EXPECT_EQ(frameOf("no_cheese"), 1);
        }
    }
}

// Two trials are left open at once, horse 2 on the coat and leg wear 7. Leaving must put back each
// part of both from the equipped list, horse 3 and leg wear 4, and keep the mane item 2 that was
// not changed.
TEST_F(DressUp, LeavingRestoresTheEquippedLook) {
    Data::dressupEquippedArray = {3, 2, 1, 1, 1, 1, 4};
    open("dressup");
    click("item_left");
    frames(30);  // horse 2 on the coat parts
    click("cat_6");
    clickTimes("item_right", 3);  // leg wear 7 tried on
    ASSERT_EQ(frameOf("horse/extra_6_2"), 7);
    leave("need_1");
    EXPECT_EQ(root().currentLabel(), "need_1");
    EXPECT_EQ(root().child("screen_4"), nullptr);
    EXPECT_EQ(frameOf("horse/horse_12"), 3);
    EXPECT_EQ(frameOf("horse/holder_3/sleepy_eye"), 3);
    EXPECT_EQ(frameOf("horse/holder_1"), 2);
    EXPECT_EQ(frameOf("horse/extra_1_1"), 2);
    // One leg item is spread over four parts, so a restore that missed one would leave a mixed
    // pair.
    for (const char* part : {"horse/holder_6", "horse/extra_6_1", "horse/extra_6_2", "horse/extra_6_3"})
        EXPECT_EQ(frameOf(part), 4) << part;
}

// The coin counter belongs to the hub and stays when the screen goes. After two frames it is still
// between 3000 and 2980, and leaving must not freeze it there.
TEST_F(DressUp, LeavingRightAfterBuyingTheCounterShowsTheNewAmount) {
    Data::money = 3000;
    open("dressup");
    click("cat_1");               // "Gray", 20 coins
    click("action_button");
    frames(2);                    // the count is still running
    leave("need_1");
    frames(10);
    EXPECT_EQ(root().currentLabel(), "need_1");
    EXPECT_EQ(root().requireText("coins/text").text, "2980");
    EXPECT_EQ(root().requireText("coins/text2").text, "2980");
}

// The horse also belongs to the hub, so a slide cut short would leave it off its place on the next
// screen. Both ways out are tried: through leave() while the horse is going out, and by a direct
// frame change.
TEST_F(DressUp, LeavingDuringASlideBringsTheHorseHome) {
    open("dressup");
    click("item_right");
    frames(5);
    leave("need_1");
    frames(30);
    EXPECT_NEAR(root().require("horse").x, HorseDressUp::kHomeX, 1e-6);
    EXPECT_EQ(frameOf("horse/horse_1"), 1);

    // The shop's entries leave without switchFrame: the horse comes home too.
    root().gotoAndStop("dressup");
    click("item_left");
    // Past the 12 frames of the way out, so here the horse is caught on its way back in with the
    // new coat on.
    frames(14);
    root().gotoAndStop("need_1");
    // Lets the runtime clear away the dropped screen before the horse is checked, so its return
    // cannot depend on that screen still being alive.
    rt->collect();
    frames(30);
    EXPECT_NEAR(root().require("horse").x, HorseDressUp::kHomeX, 1e-6);
}

}  // namespace
