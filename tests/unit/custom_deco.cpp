// The stable decoration screen: trying themes on the stable's parts, buying,
// equipping, locks against xpLevel, the unlock panel, leaving.
#include <string>

#include "custom_dressup_support.hpp"

namespace {

using Deco = custom_test::ShopTest;

// Trying a theme on changes the stable at once, while Data changes only when it is paid for.
// "Purple " costs 90, so 100 coins leave 10 and the theme is owned and equipped in one step; the
// other two are too dear and must leave money, ownership and equipment as they were.
TEST_F(Deco, BuyingThemesWithOneHundredCoins) {
    struct Case {
        int theme;
        const char* name;
        double moneyAfter;
        bool bought;
    };
    // The names are compared exactly, including the space at the end of the third.
    const Case cases[] = {{10, "Royal Purple", 100, false}, {9, "Cozy Wood", 100, false}, {8, "Purple ", 10, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshGame();
        Data::money = 100;
        open("deco");
        // The cursor starts on theme 1, the equipped one, so theme 8 takes seven clicks.
        clickTimes("item_right", c.theme - 1);
        ASSERT_EQ(text("item_name"), c.name);
        EXPECT_EQ(frameOf("stable/holder_1"), c.theme);  // tried on
        click("action_button");
        EXPECT_EQ(Data::money, c.moneyAfter);
        EXPECT_EQ(Data::decoEquippedArray[1], c.bought ? c.theme : 1);
        // The owned lists hold 0 for an owned entry and 1 for one still to be bought.
        EXPECT_EQ(Data::decoOwnedArray[1][static_cast<size_t>(c.theme)], c.bought ? 0 : 1);
        EXPECT_EQ(root().require("no_cheese").visible, !c.bought);
        if (!c.bought) {
            EXPECT_EQ(frameOf("no_cheese"), 2);
            EXPECT_EQ(screenFrame("action_button"), ShopScreen::BuyCoins);
        } else {
            EXPECT_EQ(screenFrame("action_button"), ShopScreen::Unequip);
            EXPECT_EQ(committed("decoEquippedArray")[1], 8);
        }
    }
}

// Unlike the category buttons of the dress-up screen, which go from the last item to the first, a
// part button stays on the last theme. Only the arrows wrap here. Part 2 is given theme 14 so that
// its first press already lands on the end.
TEST_F(Deco, PartButtonPressedAgainAdvancesAndStopsAtTheLastTheme) {
    Data::decoOwnedArray[2][14] = 0;
    Data::decoEquippedArray[2] = 14;
    open("deco");
    click("cat_1");  // selected on entry: advances
    EXPECT_EQ(deco().cursorItem(), 2);
    EXPECT_EQ(frameOf("stable/holder_1"), 2);
    click("cat_2");  // another part: its equipped theme; part 1 back to its own
    EXPECT_EQ(deco().cursorItem(), 14);
    EXPECT_EQ(frameOf("stable/holder_1"), 1);
    EXPECT_EQ(screenFrame("cat_2"), 2);
    EXPECT_EQ(screenFrame("cat_1"), 1);
    click("cat_2");  // at the last theme: nothing
    EXPECT_EQ(deco().cursorItem(), 14);
    EXPECT_EQ(frameOf("stable/holder_2"), 14);
    EXPECT_EQ(text("item_name"), "Royal Pink");
    click("item_right");  // the arrows wrap
    EXPECT_EQ(deco().cursorItem(), 1);
    click("item_left");
    EXPECT_EQ(deco().cursorItem(), 14);
}

TEST_F(Deco, LockedThemes) {
    struct Case {
        int lock;
        const char* badge;  // the badge's text after the refresh
        int panelFrame;
        const char* panelText;
    };
    // A positive lock is a level and appears on the badge. For the puzzle lock of -1 the badge
    // text is not written in this screen, so the planted "old" is still there after the refresh.
    const Case cases[] = {{5, "5", 1, "GET 5 STARS ON LEVEL 5 TO UNLOCK!"},
                          {-1, "old", 2, "FIND ALL THE PUZZLE PIECES TO UNLOCK!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("lock " + std::to_string(c.lock));
        freshGame();
        Data::latestLevelUnlocked = 90;  // dress-up's level does not count here
        Data::decoLockedArray[3][4] = c.lock;  // "Blue diamond", 50 coins
        open("deco");
        // Planted to tell a text that was rewritten from one that was left alone.
        screen().requireText("locked/text").text = "old";
        click("cat_3");
        clickTimes("item_right", 3);
        EXPECT_TRUE(visible("locked"));
        EXPECT_EQ(text("locked/text"), c.badge);
        // On a locked theme the button opens the panel in place of buying, so the coins stay at
        // the starting 3000 even though 50 would be affordable.
        click("action_button");
        EXPECT_EQ(Data::money, 3000);
        EXPECT_TRUE(visible("unlock_now"));
        EXPECT_EQ(screenFrame("unlock_now/puzzleOrLevel"), c.panelFrame);
        EXPECT_EQ(text("unlock_now/text"), c.panelText);
        EXPECT_EQ(text("unlock_now/unlock/text"), "5");
    }
}

// The unlock price is a tenth of the coin price, here 300 / 10 = 30 diamonds, leaving 220 of 250.
// Paying it also hands over the theme and equips it; the 300 coins are not charged on top.
TEST_F(Deco, UnlockingAThreeHundredCoinThemeCostsThirtyDiamonds) {
    Data::decoLockedArray[5][14] = 7;
    open("deco");
    click("cat_5");
    click("item_left");  // 1 -> 14 "Royal Pink", 300 coins
    click("action_button");
    // Asserted because the later click on the unlock button needs the panel to be open.
    ASSERT_TRUE(visible("unlock_now"));
    EXPECT_EQ(text("unlock_now/level_text"), "7");
    EXPECT_EQ(text("unlock_now/unlock/text"), "30");
    click("unlock_now/unlock");
    EXPECT_EQ(Data::diamonds, 220);
    EXPECT_EQ(Data::money, 3000);
    EXPECT_EQ(Data::decoLockedArray[5][14], 0);
    EXPECT_EQ(Data::decoOwnedArray[5][14], 0);
    EXPECT_EQ(Data::decoEquippedArray[5], 14);
    EXPECT_FALSE(visible("unlock_now"));
    EXPECT_FALSE(visible("locked"));
    EXPECT_EQ(committed("diamonds"), 220);
}

TEST_F(Deco, LeavingShowsTheEquippedThemes) {
    // Index 0 is a filler; part 1 wears theme 3 and part 5 theme 6. Five steps from 3 lead to 8,
    // which is bought and so survives leaving, while the step from 6 to 7 is only a trial and must
    // be undone.
    Data::decoEquippedArray = {0, 3, 1, 1, 1, 6};
    open("deco");
    clickTimes("item_right", 5);
    ASSERT_EQ(frameOf("stable/holder_1"), 8);
    click("action_button");  // 8 bought and equipped
    click("cat_5");
    click("item_right");  // 7 tried on
    leave("need_1");
    EXPECT_EQ(root().currentLabel(), "need_1");
    EXPECT_EQ(frameOf("stable/holder_1"), 8);
    EXPECT_EQ(frameOf("stable/holder_5"), 6);
}

}  // namespace
