// The adventure map's rules: zones, marker and card frames, drag and zoom
// bounds, the anchor choice, potions, the rate prompt's decision, what a
// closing story unlocks, and a damaged save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adventure/map_rules.hpp"
#include "core/data.hpp"
#include "test_support.hpp"

namespace {

// Calls the map's rules as plain functions, with no runtime or screen, and compares the results
// with tables that each test walks in a loop. Several rules read and write Data's process-wide
// fields, so the tests that change those fields share this fixture, which resets the state on both
// sides of a test and begins a new visit. The drag, zoom and rate prompt tests pass their inputs
// as arguments and need no fixture.
class MapRules : public ::testing::Test {
public:
    void SetUp() override {
        resetProcessState();
        map_rules::newVisit();
    }
    // Resetting afterwards too keeps changed fields from reaching later tests in the same process,
    // including those that use no fixture.
    void TearDown() override { resetProcessState(); }
};

// r needs five entries, in the order coins, secret, no damage, enemies, time. The check loop in
// MarkerAndCardFrames relies on recordsOf() returning them in this same order. A record is 0 for
// not met, 1 for met on normal and 2 for met on hard.
void setRecords(int level, std::vector<int> r) {
    Data::coinsCollectedArray[level] = r[0];
    Data::secretFoundArray[level] = r[1];
    Data::noDamageArray[level] = r[2];
    Data::enemiesDefeatedArray[level] = r[3];
    Data::finishedOnTimeArray[level] = r[4];
}

// Zones are not one unbroken run of levels: 38 to 40 go back to zone 4 after zone 5, and 64 to 68
// go back to zone 8 after zone 9. The rows sit on both sides of these borders, where a simple
// range check would go wrong. Zone 12 exists but has an empty name.
TEST(MapZones, LevelToZoneAndShownName) {
    struct {
        int level, zone;
        const char* name;
    } cases[] = {{0, 1, "Royal Plains"},   {1, 1, "Royal Plains"},        {11, 1, "Royal Plains"},
                 {12, 2, "Forest Trail"},  {21, 2, "Forest Trail"},       {22, 3, "Castle Woods"},
                 {35, 4, "Rocky Cliffs"},  {36, 5, "Sliding Rock Falls"}, {37, 5, "Sliding Rock Falls"},
                 {38, 4, "Rocky Cliffs"},  {39, 4, "Rocky Cliffs"},       {40, 4, "Rocky Cliffs"},
                 {41, 6, "Native Village"}, {50, 6, "Native Village"},    {51, 8, "Mount Matatiki"},
                 {56, 8, "Mount Matatiki"}, {57, 9, "Fairy Land"},        {63, 9, "Fairy Land"},
                 {64, 8, "Mount Matatiki"}, {68, 8, "Mount Matatiki"},    {69, 10, "Haunted Forest"},
                 {81, 10, "Haunted Forest"}, {82, 11, "Cursed Realm"},    {88, 11, "Cursed Realm"},
                 {89, 12, ""},             {97, 12, ""},                  {98, 12, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(Data::zoneOfLevel(c.level), c.zone) << "level " << c.level;
        EXPECT_EQ(map_rules::zoneName(Data::zoneOfLevel(c.level)), c.name) << "level " << c.level;
    }
    EXPECT_EQ(map_rules::zoneName(0), "") << "the placeholder entry is never shown";
}

// In these rows the marker and the normal card show one frame past the sum of the records: 2 + 0 +
// 1 + 0 + 0 = 3 gives frame 4. The hard card stays on frame 1 in that row although one record is
// 2, and reaches 6 when all five are 2.
TEST_F(MapRules, MarkerAndCardFrames) {
    struct {
        const char* what;
        std::vector<int> records;
        int marker, normalCard, hardCard;
        std::vector<int> normalChecks, hardChecks;
    } cases[] = {
        {"all met on hard", {2, 2, 2, 2, 2}, 11, 11, 6, {2, 2, 2, 2, 2}, {2, 2, 2, 2, 2}},
        {"all met on normal", {1, 1, 1, 1, 1}, 6, 6, 1, {2, 2, 2, 2, 2}, {1, 1, 1, 1, 1}},
        {"partly not met", {2, 0, 1, 0, 0}, 4, 4, 1, {2, 1, 2, 1, 1}, {2, 1, 1, 1, 1}},
        {"none met", {0, 0, 0, 0, 0}, 1, 1, 1, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setRecords(7, c.records);
        EXPECT_EQ(map_rules::markerStarsFrame(7), c.marker);
        EXPECT_EQ(map_rules::cardStarsFrame(7, false), c.normalCard);
        EXPECT_EQ(map_rules::cardStarsFrame(7, true), c.hardCard);
        const std::vector<int> records = map_rules::recordsOf(7);
        for (size_t i = 0; i < 5; ++i) {
            // A record of 1 or 2 ticks the check on the normal card (frame 2), while the hard card
            // needs a 2. A record of 1 thus gives frame 2 here and frame 1 in the next line.
            EXPECT_EQ(map_rules::checkFrame(records[i], false), c.normalChecks[i]) << "check " << i;
            EXPECT_EQ(map_rules::checkFrame(records[i], true), c.hardChecks[i]) << "check " << i;
        }
    }
}

// The latest unlocked level is the one still to be played, so it counts as Current and not as
// Completed.
TEST_F(MapRules, MarkersFollowTheLatestLevel) {
    Data::latestLevelUnlocked = 5;
    EXPECT_EQ(map_rules::markerState(4), map_rules::Marker::Completed);
    EXPECT_EQ(map_rules::markerState(5), map_rules::Marker::Current);
    EXPECT_EQ(map_rules::markerState(6), map_rules::Marker::Hidden);
}

TEST(MapDrag, AxisStaysWithinItsBounds) {
    // lo = 1353 - width (-2647 for 4000), hi = -73.
    const double lo = -2647, hi = -73;
    // Landing exactly on a bound keeps the map there (a held finger at rest
    // does not throw it to the far end).
    struct {
        // The wanted value is pos + d held between lo and hi: -100 + 50 = -50 lies beyond -73 and
        // becomes -73, while -500 + 30 = -470 is inside and stays.
        double pos, d, want;
    } cases[] = {{-500, 30, -470}, {-500, -30, -530}, {-100, 50, -73}, {-73, 0, -73}, {-80, 7, -73},
                 {-2647, 0, lo},   {-2640, -7, lo},   {-2600, -100, lo}, {-1000, 5000, hi}, {-1000, -5000, lo}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(map_rules::dragAxis(c.pos, c.d, lo, hi), c.want) << c.pos << " + " << c.d;
    // Both screen bounds of a 4000 x 1600 picture.
    EXPECT_DOUBLE_EQ(map_rules::clampX(100, 4000), -73);
    EXPECT_DOUBLE_EQ(map_rules::clampX(-5000, 4000), -2647);
    // The vertical range runs from 800 - 1600 = -800 up to 0, so 50 is pulled back to 0 and -900
    // to -800.
    EXPECT_DOUBLE_EQ(map_rules::clampY(50, 1600), 0);
    EXPECT_DOUBLE_EQ(map_rules::clampY(-900, 1600), -800);
    EXPECT_DOUBLE_EQ(map_rules::clampY(-300, 1600), -300);
}

TEST(MapZoom, ZoomOutClampAndAnchorChoice) {
    // (x + 640) / 2 within -(4000 / 2 - 1353) = -647 and -73.
    EXPECT_DOUBLE_EQ(map_rules::zoomOutX(-73, 4000), -73);
    // (-1000 + 640) / 2 = -180 is inside the bounds and is kept as it is.
    EXPECT_DOUBLE_EQ(map_rules::zoomOutX(-1000, 4000), -180);
    // (-2647 + 640) / 2 = -1003.5 is too far left and is held at -647. The next line's -1934 gives
    // exactly -647, the bound itself.
    EXPECT_DOUBLE_EQ(map_rules::zoomOutX(-2647, 4000), -647);
    EXPECT_DOUBLE_EQ(map_rules::zoomOutX(-1934, 4000), -647);

    // The answer is a position counted from 1, so 2 means the 1700 here, and 0 is left free to
    // mean that no anchor is near enough.
    const std::vector<double> anchors = {900, 1700, 2500, 3250};
    // |x / 2 + mapX - 640|: at -73, 263, 137, 537, 912.
    EXPECT_EQ(map_rules::chooseAnchor(anchors, -73), 2);
    EXPECT_EQ(map_rules::chooseAnchor(anchors, -500), 3);  // |1250 - 1140| = 110
    EXPECT_EQ(map_rules::chooseAnchor(anchors, -1100), 4);  // |1625 - 1740| = 115
    // The first of equals wins; distances of 1000 or more never count.
    EXPECT_EQ(map_rules::chooseAnchor({600, 1000}, 240), 1);  // |300 - 400| == |500 - 400|
    EXPECT_EQ(map_rules::chooseAnchor({0}, 1639.5), 1);        // 999.5
    EXPECT_EQ(map_rules::chooseAnchor({0}, 1640), 0);          // exactly 1000
    // The same limit from the other side: |0 - 360 - 640| is exactly 1000, so the anchor is
    // refused.
    EXPECT_EQ(map_rules::chooseAnchor({0}, -360), 0);
    EXPECT_EQ(map_rules::chooseAnchor({}, 0), 0);
}

// Diamonds are checked before the need: with full energy and no diamonds the outcome is
// TooFewDiamonds, not NotNeeded. A need of exactly 50 no longer counts as low, and having exactly
// the price is enough.
TEST_F(MapRules, Potions) {
    using map_rules::Potion;
    using map_rules::PotionOutcome;
    EXPECT_EQ(map_rules::potionPrice(Potion::Energy), 10);
    EXPECT_EQ(map_rules::potionPrice(Potion::Food), 6);
    EXPECT_EQ(map_rules::potionPrice(Potion::All), 15);
    struct {
        const char* what;
        Potion potion;
        double need;  // the need the condition looks at (energy, food, or happiness for All)
        double diamonds;
        PotionOutcome outcome;
    } cases[] = {
        {"energy low, enough", Potion::Energy, 49, 10, PotionOutcome::Bought},
        {"energy at 50", Potion::Energy, 50, 100, PotionOutcome::NotNeeded},
        {"energy low, one short", Potion::Energy, 5, 9, PotionOutcome::TooFewDiamonds},
        {"energy full, too few", Potion::Energy, 100, 0, PotionOutcome::TooFewDiamonds},
        {"food low, enough", Potion::Food, 8, 6, PotionOutcome::Bought},
        {"food at 50", Potion::Food, 50, 6, PotionOutcome::NotNeeded},
        {"food low, too few", Potion::Food, 8, 5, PotionOutcome::TooFewDiamonds},
        {"all: one need low", Potion::All, 9, 15, PotionOutcome::Bought},
        {"all: every need at 50", Potion::All, 50, 15, PotionOutcome::NotNeeded},
        {"all: too few", Potion::All, 9, 14, PotionOutcome::TooFewDiamonds},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every need starts at 50, the first value that is not low, so the row's own need alone
        // decides whether the potion is needed.
        Data::happiness = Data::energy = Data::clean = Data::horseshoe = Data::food = 50;
        if (c.potion == Potion::Energy) Data::energy = c.need;
        if (c.potion == Potion::Food) Data::food = c.need;
        if (c.potion == Potion::All) Data::happiness = c.need;
        Data::diamonds = c.diamonds;
        // buyPotion() works on the Data fields themselves, so their values are kept here to show
        // that a refusal leaves them as they were.
        const double energy = Data::energy, food = Data::food, happiness = Data::happiness;
        EXPECT_EQ(map_rules::buyPotion(c.potion), c.outcome);
        if (c.outcome != PotionOutcome::Bought) {
            EXPECT_EQ(Data::diamonds, c.diamonds) << "nothing is charged";
            EXPECT_EQ(Data::energy, energy);
            EXPECT_EQ(Data::food, food);
            EXPECT_EQ(Data::happiness, happiness);
            continue;
        }
        EXPECT_EQ(Data::diamonds, c.diamonds - map_rules::potionPrice(c.potion));
        if (c.potion == Potion::Energy) {
            EXPECT_EQ(Data::energy, 100);
        } else if (c.potion == Potion::Food) {
            // Food is filled up to Data::maxfood, whereas energy, and all five needs under the All
            // potion, are filled to 100.
            EXPECT_EQ(Data::food, Data::maxfood);
        } else {
            for (double v : {Data::happiness, Data::energy, Data::clean, Data::horseshoe, Data::food})
                EXPECT_EQ(v, 100);
        }
    }
}

// Up to level 2, or once rated, the prompt stays away. At level 3 it shows without a roll, which
// is why that row shows it despite a roll of 5. From level 4 on a roll is drawn, and in these rows
// 1 shows the prompt while 2 and 5 do not.
TEST(MapRate, Decision) {
    struct {
        bool rated;
        int level, roll;
        bool shown, rolled;
    } cases[] = {{false, 0, 1, false, false}, {false, 1, 1, false, false}, {false, 2, 1, false, false},
                 {false, 3, 5, true, false},  {false, 4, 1, true, true},   {false, 4, 2, false, true},
                 {false, 50, 5, false, true}, {false, 98, 1, true, true},  {true, 3, 1, false, false},
                 {true, 40, 1, false, false}};
    for (const auto& c : cases) {
        // The roll is passed in as a function so the test can see whether it was asked for, not
        // just what it returned.
        bool rolled = false;
        const bool shown = map_rules::showRatePrompt(c.rated, c.level, [&] {
            rolled = true;
            return c.roll;
        });
        EXPECT_EQ(shown, c.shown) << "rated " << c.rated << ", level " << c.level << ", roll " << c.roll;
        EXPECT_EQ(rolled, c.rolled) << "rated " << c.rated << ", level " << c.level;
    }
}

TEST_F(MapRules, ClosingAStoryOpensTheLevelAfterTheOneThatUnlockedIt) {
    // Entry 0 belongs to no story, and the loop below starts at 1. The whole table is pinned
    // because the expectations below are computed from it and would follow a wrong entry without
    // failing.
    EXPECT_EQ(Data::levelAfterStoryArray, (std::vector<int>{0, 1, 22, 31, 45, 56, 67, 78}));
    // Each story's level, with the latest level below and above it.
    for (int story = 1; story <= 7; ++story) {
        const int opens = Data::levelAfterStoryArray[static_cast<size_t>(story)];
        // One below the target is the closest case that still has to be raised. For story 1 this
        // is level 0.
        Data::latestLevelUnlocked = opens - 1;
        EXPECT_TRUE(map_rules::unlockAfterStory(story)) << "story " << story;
        EXPECT_EQ(Data::latestLevelUnlocked, opens) << "story " << story;
        Data::latestLevelUnlocked = opens + 5;
        EXPECT_FALSE(map_rules::unlockAfterStory(story));
        EXPECT_EQ(Data::latestLevelUnlocked, opens + 5) << "never lowered";
    }
    // Won level 44 with three stars: story 4 is open, and closing it opens 45.
    Data::latestLevelUnlocked = 44;
    map_rules::unlockAfterStory(4);
    EXPECT_EQ(Data::latestLevelUnlocked, 45);
}

// Reading never fails on bad data: the level is held within 1 to 99, a negative story reads as 1,
// a record is held within 0 to 2, and an entry beyond the end of its array reads as 0.
TEST_F(MapRules, ADamagedSaveIsReadAsTheNearestSoundValues) {
    test_support::LogCapture log;
    Data::latestLevelUnlocked = 500;
    Data::latestStoryUnlocked = -3;
    Data::coinsCollectedArray = {0, 7, -2};  // too short, and out of range
    Data::secretFoundArray.clear();
    EXPECT_EQ(map_rules::unlockedLevel(), 99);
    // Level 99 lies one past the last marker, so a level of 500 read as 99 leaves marker 98
    // Completed and not Current.
    EXPECT_EQ(map_rules::markerState(98), map_rules::Marker::Completed);
    EXPECT_EQ(map_rules::unlockedStory(), 1);
    // The stored 7 reads as 2 and the -2 below as 0. Index 50 does not exist in the three-entry
    // array and gives 0 as well.
    EXPECT_EQ(map_rules::recordOf(Data::coinsCollectedArray, 1, "coinsCollectedArray"), 2);
    EXPECT_EQ(map_rules::recordOf(Data::coinsCollectedArray, 2, "coinsCollectedArray"), 0);
    EXPECT_EQ(map_rules::recordOf(Data::coinsCollectedArray, 50, "coinsCollectedArray"), 0);
    EXPECT_EQ(map_rules::starPoints(98), 0);
    // A second bad value in the same field, now below the range. The log has to name it too,
    // besides the 500 before it.
    Data::latestLevelUnlocked = 0;
    EXPECT_EQ(map_rules::unlockedLevel(), 1);
    EXPECT_EQ(map_rules::markerState(1), map_rules::Marker::Current);
    EXPECT_TRUE(log.has("latestLevelUnlocked is 500"));
    EXPECT_TRUE(log.has("latestLevelUnlocked is 0"));
    EXPECT_TRUE(log.has("coinsCollectedArray has 3 entries"));
    EXPECT_TRUE(log.has("secretFoundArray has 0 entries"));
}

}  // namespace
