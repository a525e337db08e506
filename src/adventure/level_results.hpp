#pragma once
// The end of a level run as plain rules: the five criteria of the win screen,
// the records and unlocks a win writes into `Data`, the star fill's timings,
// the adventure score, and who may continue after the last life. No node is
// touched here: the level screen (platform.hpp) draws what these decide.
#include <array>
#include <string>

namespace results {

// The run as the win screen takes it.
struct Run {
    int level = 0, difficulty = 0;
    int life = 5, timeLeft = 0;
    int coinsCollected = 0, totalCoins = 0;
    int enemiesDefeated = 0, totalEnemies = 0;
    int secretsFound = 0, totalSecrets = 0;
};

// The criteria in the win screen's order: 1 no damage, 2 in time, 3 all
// coins, 4 all enemies, 5 all secrets (index 0 is star 1).
constexpr int kStars = 5;
std::array<bool, kStars> criteriaMet(const Run& run);
std::array<int, kStars> goals(const Run& run);
std::array<int, kStars> achieved(const Run& run);
// A level's record entry of star k (1..5); 0 when the list has none for it.
int record(int star, int level);

// The item a level unlocks at five star points, if any.
struct Item {
    enum class Kind { None, Deco, Dressup } kind = Kind::None;
    int category = 0, index = 0;
};
// Decoration locks first (parts 1 upward), then dress-up (categories 0
// upward), items from 0 upward: the first entry holding `level`.
Item levelItem(int level);

struct Outcome {
    std::array<bool, kStars> wonBefore{};  // the record already met this difficulty
    std::array<bool, kStars> met{};
    int starPoints = 0;
    int totalStars = 0;
    int story = 0;          // the story this win unlocked (0: none)
    bool levelOpened = false;
    int message = 1;        // "message2"'s frame: 2 next level, 3 new story, 1 nothing opened
    Item item;
    bool itemUnlocked = false;
    double score = 0;       // the adventure score of this win
};

// What a win's records are before any change: which stars were won before.
std::array<bool, kStars> wonBefore(const Run& run);
// The win: coins paid, records raised (never lowered), star points, the next
// level or story, the item unlock and the adventure score, all written into
// `Data`. Saving is the caller's.
Outcome applyWin(const Run& run);

// Sum of all five records over every level.
int totalStars();
// The digits of `latestLevelUnlocked` - 1 followed by the digits of the
// total stars, read as one number (12, 25 -> 1125).
double adventureScore(int latestLevelUnlocked, int totalStars);

// Star fill: the fill's seconds (0: judged at once), the gauge's target frame
// and whether a gauge at that frame wins the star.
double fillSeconds(int star, int achieved, int goal);
int gaugeTarget(int star, int achieved, int goal);
constexpr bool gaugeFull(int frame) { return frame > 99; }
// The time text: minutes, a colon and two-digit seconds.
std::string clockText(int seconds);

// The continue offer after the last life: more continues left, and a video
// ready or two diamonds to pay.
constexpr int kContinuePrice = 2;
bool canContinue(int maxLives, bool videoReady, int diamonds);

}  // namespace results
