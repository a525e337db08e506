// The end of a level run: the records, star points, unlocks and score a win
// writes, the star fill's numbers and who may continue.
#include <gtest/gtest.h>

#include "adventure/level_results.hpp"
#include "core/data.hpp"
#include "core/process_state.hpp"

namespace {

struct Results : ::testing::Test {
    void SetUp() override { resetProcessState(); }
    void TearDown() override { resetProcessState(); }
};

// A run of `level` that meets exactly the criteria in `meet` (1..5).
results::Run runMeeting(int level, int difficulty, std::initializer_list<int> meet) {
    results::Run r;
    r.level = level;
    r.difficulty = difficulty;
    r.life = 3;
    r.timeLeft = 0;
    r.totalCoins = 10;
    r.coinsCollected = 9;
    r.totalEnemies = 2;
    r.enemiesDefeated = 1;
    r.totalSecrets = 1;
    r.secretsFound = 0;
    for (int k : meet) {
        if (k == 1) r.life = 5;
        if (k == 2) r.timeLeft = 30;
        if (k == 3) r.coinsCollected = 10;
        if (k == 4) r.enemiesDefeated = 2;
        if (k == 5) r.secretsFound = 1;
    }
    return r;
}

}  // namespace

TEST_F(Results, RecordsRiseToTheDifficultyAndNeverFall) {
    // All five on normal, then coins only on hard, then all again on normal.
    auto first = results::applyWin(runMeeting(5, 0, {1, 2, 3, 4, 5}));
    EXPECT_EQ(first.starPoints, 5);
    EXPECT_EQ(Data::latestLevelUnlocked, 6);
    EXPECT_EQ(first.message, 2);
    auto hard = results::applyWin(runMeeting(5, 1, {3}));
    EXPECT_EQ(Data::coinsCollectedArray[5], 2);
    EXPECT_EQ(Data::noDamageArray[5], 1);
    EXPECT_EQ(hard.starPoints, 6);
    EXPECT_EQ(hard.wonBefore, (std::array<bool, 5>{false, false, false, false, false}));
    auto again = results::applyWin(runMeeting(5, 0, {1, 2, 3, 4, 5}));
    EXPECT_EQ(Data::coinsCollectedArray[5], 2);
    EXPECT_EQ(again.starPoints, 6);
    EXPECT_EQ(again.wonBefore, (std::array<bool, 5>{true, true, true, true, true}));
    EXPECT_EQ(Data::starsReceivedOnLastLevel, 6);
    // A win with nothing met opens nothing.
    auto none = results::applyWin(runMeeting(7, 0, {}));
    EXPECT_EQ(none.starPoints, 0);
    EXPECT_EQ(none.message, 1);
    EXPECT_EQ(Data::latestLevelUnlocked, 6);
}

TEST_F(Results, CoinsArePaidAndPointsCountPerCriterion) {
    const double money = Data::money;
    auto r = runMeeting(3, 0, {2, 4});
    r.coinsCollected = 7;
    auto out = results::applyWin(r);
    EXPECT_EQ(Data::money, money + 7);
    EXPECT_EQ(out.starPoints, 2);
    EXPECT_EQ(Data::finishedOnTimeArray[3], 1);
    EXPECT_EQ(Data::enemiesDefeatedArray[3], 1);
    EXPECT_EQ(Data::secretFoundArray[3], 0);
}

TEST_F(Results, StoryLevelsOpenTheirStoryOrTheNextLevel) {
    struct Case {
        int level;
        std::initializer_list<int> meet;
        int story, latestLevel, message;
    } cases[] = {
        {21, {1, 2}, 1, 22, 2},        // 2 points: the next level, no story
        {21, {1, 2, 3}, 2, 21, 3},     // 3 points: story 2, the level waits for it
        {44, {1, 2, 3, 4}, 4, 44, 3},  // story 4 has a map marker
        {66, {1, 2, 3}, 6, 67, 3},     // story 6 has none: the next level opens too
        {77, {1, 2, 3}, 7, 78, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        resetProcessState();
        Data::latestLevelUnlocked = c.level;
        auto out = results::applyWin(runMeeting(c.level, 0, c.meet));
        EXPECT_EQ(Data::latestStoryUnlocked, c.story);
        EXPECT_EQ(Data::latestLevelUnlocked, c.latestLevel);
        EXPECT_EQ(out.message, c.message);
    }
    // A story skipped by an earlier weak win: the story rises straight to its number.
    resetProcessState();
    Data::latestStoryUnlocked = 1;
    Data::latestLevelUnlocked = 30;
    results::applyWin(runMeeting(30, 0, {1, 2, 3}));
    EXPECT_EQ(Data::latestStoryUnlocked, 3);
}

TEST_F(Results, TheLevelsItemIsFoundInOrderAndUnlockedAtFivePointsOrMore) {
    EXPECT_EQ(results::levelItem(9).kind, results::Item::Kind::None);
    Data::dressupLockedArray[2][4] = 9;
    Data::decoLockedArray[3][6] = 9;
    Data::decoLockedArray[2][7] = 9;
    // Decoration first, parts from 1 upward.
    auto item = results::levelItem(9);
    EXPECT_EQ(item.kind, results::Item::Kind::Deco);
    EXPECT_EQ(item.category, 2);
    EXPECT_EQ(item.index, 7);
    // Four points unlock nothing.
    results::applyWin(runMeeting(9, 0, {1, 2, 3, 4}));
    EXPECT_EQ(Data::decoLockedArray[2][7], 9);
    // A first win on hard gives 10: at least 5 unlocks, in all five parts.
    auto out = results::applyWin(runMeeting(9, 1, {1, 2, 3, 4, 5}));
    EXPECT_TRUE(out.itemUnlocked);
    for (int part = 1; part <= 5; ++part) EXPECT_EQ(Data::decoLockedArray[part][7], 0) << part;
    EXPECT_EQ(Data::decoLockedArray[3][6], 9);
    // Then dress-up.
    Data::decoLockedArray[3][6] = 0;
    item = results::levelItem(9);
    EXPECT_EQ(item.kind, results::Item::Kind::Dressup);
    results::applyWin(runMeeting(9, 0, {1, 2, 3, 4, 5}));
    EXPECT_EQ(Data::dressupLockedArray[2][4], 0);
}

TEST_F(Results, TheAdventureScoreReadsTwoNumbersAsOne) {
    EXPECT_EQ(results::adventureScore(2, 5), 15);
    EXPECT_EQ(results::adventureScore(10, 95), 995);
    EXPECT_EQ(results::adventureScore(12, 25), 1125);
    EXPECT_EQ(results::adventureScore(100, 10), 9910);
    EXPECT_EQ(results::adventureScore(1, 3), 3);
    // The first win of level 1 with five stars.
    auto out = results::applyWin(runMeeting(1, 0, {1, 2, 3, 4, 5}));
    EXPECT_EQ(out.totalStars, 5);
    EXPECT_EQ(Data::platformHighscore, 15);
    // Never lowered.
    Data::platformHighscore = 5000;
    results::applyWin(runMeeting(2, 0, {1}));
    EXPECT_EQ(Data::platformHighscore, 5000);
}

TEST_F(Results, TotalStarsSumEveryRecord) {
    Data::coinsCollectedArray[4] = 2;
    Data::noDamageArray[9] = 1;
    Data::secretFoundArray[98] = 2;
    Data::enemiesDefeatedArray[50] = 7;  // a damaged save counts at most 2
    EXPECT_EQ(results::totalStars(), 7);
}

TEST_F(Results, StarFillTimesAndGaugeTargets) {
    struct Case {
        int star, achieved, goal;
        double seconds;
        int target;
        bool full;
    } cases[] = {
        {1, 5, 5, 1.2, 100, true},     // five lives
        {1, 4, 5, 1.2, 80, false},
        {2, 95, 95, 1.2, 100, true},   // time: always 1.2 s to a full gauge
        {2, 0, 0, 0, 1, false},        // out of time: judged at once
        {3, 99, 100, 1.2, 99, false},  // 99 of 100 coins: no star
        {3, 100, 100, 1.2, 100, true},
        {3, 0, 0, 0, 1, false},        // no coins in the level: no star on the screen
        {4, 3, 4, 1.2, 75, false},
        {5, 1, 1, 1.2, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.star << " " << c.achieved << "/" << c.goal);
        EXPECT_DOUBLE_EQ(results::fillSeconds(c.star, c.achieved, c.goal), c.seconds);
        EXPECT_EQ(results::gaugeTarget(c.star, c.achieved, c.goal), c.target);
        EXPECT_EQ(results::gaugeFull(results::gaugeTarget(c.star, c.achieved, c.goal)), c.full);
    }
    EXPECT_EQ(results::clockText(0), "0:00");
    EXPECT_EQ(results::clockText(125), "2:05");
}

TEST_F(Results, ContinueNeedsLivesLeftAndAVideoOrTwoDiamonds) {
    EXPECT_TRUE(results::canContinue(5, false, 2));
    EXPECT_TRUE(results::canContinue(5, true, 0));
    EXPECT_FALSE(results::canContinue(5, false, 1));
    EXPECT_FALSE(results::canContinue(1, true, 10));
    // Successive continues give 4, 3, 2 and 1 lives, then none.
    int maxLives = 5;
    std::vector<int> lives;
    while (results::canContinue(maxLives, true, 0)) lives.push_back(--maxLives);
    EXPECT_EQ(lives, (std::vector<int>{4, 3, 2, 1}));
}
