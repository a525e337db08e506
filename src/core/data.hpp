#pragma once
// The game-state record: every value that survives a restart, the values the
// screens hand to each other while the program runs, and the fixed game tables.
// Screens read and write the fields directly and call setSharedObject() after
// every change that must survive.
//
// Index 0 of a per-item, per-level or per-minigame list is a placeholder, so
// item, level and minigame numbers index the lists directly.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {
class Runtime;
class Store;
}  // namespace eng

// Builders of the longer default lists (kept beside the record they fill).
namespace data_defaults {
using IntList = std::vector<int>;
using IntTable = std::vector<std::vector<int>>;
using TextList = std::vector<std::string>;

// 1 = still to be bought; items 0 and 1 are owned.
inline IntList ownedRow(int n) {
    IntList r(n, 1);
    r[0] = r[1] = 0;
    return r;
}
inline IntTable dressupLocked() {
    return {IntList(20, 0), IntList(36, 0), IntList(36, 0), IntList(50, 0),
            IntList(39, 0), IntList(40, 0), IntList(43, 0)};
}
inline IntList decoOwnedRow() { return ownedRow(17); }
inline IntList decoPriceRow() {
    return {0, 0, 30, 40, 50, 60, 70, 80, 90, 150, 200, 230, 250, 280, 300, 0};
}
inline TextList decoNameRow() {
    return {"null",     "Default", "Pink Star", "Red Wood",     "Blue diamond",  "Circles",      "Golden Stars",
            "Elegance", "Purple ", "Cozy Wood", "Royal Purple", "Premium Green", "Premium Blue", "Hearts",
            "Royal Pink"};
}
inline IntList totalTime() {
    IntList t = {0,   125, 140, 145, 140, 135, 160, 165, 135, 190, 225, 185,
                 205, 205, 215, 210, 260, 205, 270, 215, 225, 235, 230};
    t.resize(111, 250);  // every later level up to 110
    return t;
}
}  // namespace data_defaults

struct Data {
    using IntList = std::vector<int>;
    using IntTable = std::vector<std::vector<int>>;
    using RealList = std::vector<double>;
    using TextList = std::vector<std::string>;
    using TextTable = std::vector<std::vector<std::string>>;

    // ---- Currencies -------------------------------------------------------
    static inline double money = 3000;     // coins, the common currency (always whole)
    static inline double diamonds = 250;   // the rare currency (always whole)
    static inline int coins = 0;           // coins earned in the current minigame run

    // ---- Needs (percentages, 100 = fully satisfied) -----------------------
    static inline double happiness = 15;   // need 1
    static inline double energy = 100;     // need 2
    static inline double clean = 15;       // need 3
    static inline double horseshoe = 15;   // need 4
    static inline double food = 15;        // need 5, in food units out of maxfood
    static inline double maxfood = 100;
    static inline double lastRecordedTime = 0;  // whole seconds since 1970 of the last update; 0 = never
    static inline bool sleeping = false;
    static inline bool beingBrushed = false;
    static inline int dirtState = 3;       // 0 clean, 1-2 dirt marks, 3 dirt marks and flies
    static inline int dirtStateCounter = 0;
    static inline bool kkt = false;        // droppings lie in the stable
    static inline bool exitFromMinigames = false;

    // ---- Need rates, per second -------------------------------------------
    static constexpr double happinessLostPerSec = 0.017;
    static constexpr double happinessGainedPerSec = 1.5;
    static constexpr double energyLostPerSec = 0.01;
    static constexpr double energyGainedPerSec = 0.02;
    static constexpr double energyLostPerSecWhileRunning = 0.07;
    static constexpr double cleanLostPerSec = 0.03;
    static constexpr double foodLostPerSec = 0.014;
    static constexpr double foodLostPerSecWhileRunning = 0.08;
    static constexpr double horseshoeLostPerSecWhileRunning = 0.2;

    // ---- Dress-up (categories 0 coat, 1 mane, 2 tail, 3 eyes, 4 saddle, 5 head, 6 legs)
    static inline IntList dressupEquippedArray = {1, 1, 1, 1, 1, 1, 1};
    // 1 = still to be bought, 0 = owned; lengths 21, 50, 50, 50, 50, 50, 50.
    static inline IntTable dressupOwnedArray = {
        data_defaults::ownedRow(21), data_defaults::ownedRow(50), data_defaults::ownedRow(50),
        data_defaults::ownedRow(50), data_defaults::ownedRow(50), data_defaults::ownedRow(50),
        data_defaults::ownedRow(50)};
    // 0 = available; lengths 20, 36, 36, 50, 39, 40, 43.
    static inline IntTable dressupLockedArray = data_defaults::dressupLocked();
    // Positive: coins; negative: diamonds (absolute value); 0: free.
    static inline const IntTable dressupPriceArray = {
        // 0 coats (20)
        {0, 0, 200, 200, -300, 500, 500, 300, 400, -400, -300, -700, -700, 0, 0, 0, 0, 0, 0, 0},
        // 1 manes (40)
        {0, 0, 20, 50, 300, 400, -50, 200, 250, 250, 300, 350, -60, 250, 300, 400, 300, 320, -100, 340,
         400, -120, 600, -180, 700, 600, -200, 1000, 1200, -200, 1300, -300, -300, 0, 0, 0, 0, 0, 0, 0},
        // 2 tails (40, the same as manes)
        {0, 0, 20, 50, 300, 400, -50, 200, 250, 250, 300, 350, -60, 250, 300, 400, 300, 320, -100, 340,
         400, -120, 600, -180, 700, 600, -200, 1000, 1200, -200, 1300, -300, -300, 0, 0, 0, 0, 0, 0, 0},
        // 3 eyes (18)
        {0, 0, 50, 100, 70, 110, -10, 80, 90, -15, -15, -20, -50, -40, 500, 500, 500, -50},
        // 4 saddles (37)
        {0, 0, 50, 70, 100, 200, 130, 280, 230, 220, 200, 320, 240, 300, 360, 330, 340, 360, 250, 250,
         380, 400, 360, 430, 500, 450, 500, 490, 520, 510, 530, 540, 580, 590, 600, -500, -500},
        // 5 head decorations (32)
        {0, 0, 40, 60, 90, 110, 130, 190, 80, 100, 80, 250, 150, 200, 200, 300, 200, 200, 300, 200,
         250, 300, 200, 300, 280, 320, 310, 290, 360, 320, 340, 0},
        // 6 leg wear (39)
        {0, 0, 50, 70, 100, 200, 130, 280, 230, 220, 200, 320, 240, 300, 360, 330, 340, 360, 250, 250,
         380, 400, 360, 430, 500, 450, 500, 490, 520, 510, 530, 540, 580, 590, 600, 600, 600, 500, 0},
    };
    // Diamonds that unlock coat N at once.
    static inline const IntList dressupHorsePriceUnlockDirectlyArray = {0, 0, 200, 200, 300, 400, 500, 300, 500, 400, 400};
    // Lengths 14, 38, 38, 28, 39, 39, 39.
    static inline const TextTable dressupNameArray = {
        {"null", "Flea Bitten", "Bay Horse", "Sabino", "Pure White", "Overo", "Mountain Pleasure", "Zebra",
         "Fairy Horse", "Mustang", "Ocean", "Red Dragon", "Forest Spirit", "Red Dragon 3"},
        {"null", "Default", "Gray", "Brown", "Windy", "Windy Gold", "Windy Gold Braid", "Dark", "Black & White",
         "White Braid", "Pure White", "Pink Ties", "Fluffy Cloud", "Indian Mane", "Grand Braid", "Cleopatra",
         "Mountain Free", "Blue Tie", "Red Ties", "Zebra", "Braided Zebra", "Windy Zebra", "Wild Fairy",
         "Fairy Waves", "Fairy Braids", "Majestic Dark", "Flames", "Lava", "Ocean Splash", "Waterfall", "Tsunami",
         "Red Dragon", "Forest Spirit", "", "", "", "", ""},
        {"null", "Default", "Gray", "Brown", "Windy", "Windy Gold", "Windy Gold Braid", "Dark", "Black & White",
         "White Braid", "Pure White", "Pink Ties", "Fluffy Cloud", "Indian Tail", "Grand Braid", "Cleopatra",
         "Mountain Free", "Blue Tie", "Red Ties", "Zebra", "Braided Zebra", "Windy Zebra", "Wild Fairy",
         "Fairy Waves", "Fairy Braids", "Majestic Dark", "Flames", "Lava", "Ocean Splash", "Waterfall", "Tsunami",
         "Red Dragon", "Forest Spirit", "", "", "", "", ""},
        {"null", "Gray", "Green", "Aqua Blue", "Brown", "Red", "Purple", "Black", "Puppy Eyes", "Hypnotic Blue",
         "Hypnotic Green", "Purple Cat Eyes", "Blue Diamond", "Green Diamond", "Moon", "Snake", "Dragon",
         "Deep Green", "", "", "", "", "", "", "", "", "", ""},
        {"null", "Unequiped", "Cozy White", "Cozy Turquoise", "Orange & Yellow", "Leather", "Purple",
         "Leather Saddle", "Cozy Blue", "Gold", "White Moon", "Pink Pattern", "Shades of Blue", "Pink Saddle",
         "Floral Purple", "Rose Gold", "Yellow & Purple", "Indian Pattern", "Blue Moon", "White & Pink", "Night",
         "Magic Leaves", "Purple Gold", "Cabin Print", "Pink Floral", "Black Saddle", "Flames", "Royal",
         "Enchanted Leaves", "Green Pattern", "Pegasus", "Circles", "Lava", "Ocean", "Fairy Leaves", "Red Wings",
         "Tree Wings", "", ""},
        {"null", "Unequiped", "White", "Yellow", "Blue", "Pink", "Gold", "Magenta", "Funky", "Funky Green", "Crazy",
         "Electric Pink", "Blue Duster", "Gold Duster", "Pink Duster", "Brown Stripes", "Fairy Blue", "Fairy Green",
         "Imperial Gold", "Pink Stripes", "Fairy Pink", "Electric", "Marina", "Tropical", "Candy", "Flames",
         "Aqua Flame", "Blue Stripes", "Imperial Black", "Imperial Red", "Imperial Blue", "pana 14", "coama 1",
         "coama 2", "coama 3", "coama 4", "coama 5", "coama 6", "coama 7"},
        {"null", "Unequiped", "White Wraps", "Turquoise Wraps", "Yellow Wraps", "Purple Straps", "Dark Wood",
         "Blue Wood", "Gold", "White Straps", "Light Wood", "Wings", "Blue Guards", "Pink Guards", "Imperial Guards",
         "Rose Gold", "Gold Guards", "Fluffy Blue", "Pink Wings", "Night", "Leather Straps", "Purple Gold", "Cabin",
         "Pink Floral", "Black Guards", "Flames", "Cabin Blue", "Royal", "Pink Flames", "Green Pattern", "Pegasus",
         "Circles", "Lava", "Ocean", "Water Flames", "Royal Wings", "Fairy Leaves", "Forest Leaves", ""},
    };

    // ---- Stable decoration (parts 1 to 5; row 0 is a placeholder) ---------
    static inline IntList decoEquippedArray = {0, 1, 1, 1, 1, 1};
    static inline IntTable decoOwnedArray = {
        IntList(20, 0), data_defaults::decoOwnedRow(), data_defaults::decoOwnedRow(),
        data_defaults::decoOwnedRow(), data_defaults::decoOwnedRow(), data_defaults::decoOwnedRow()};
    // 0 = available, N > 0 = locked while xpLevel < N, negative = locked.
    static inline IntTable decoLockedArray = {IntList(20, 0), IntList(17, 0), IntList(17, 0), IntList(17, 0),
                                              IntList(17, 0), IntList(17, 0)};
    static inline const IntTable decoPriceArray = {
        IntList(20, 0), data_defaults::decoPriceRow(), data_defaults::decoPriceRow(),
        data_defaults::decoPriceRow(), data_defaults::decoPriceRow(), data_defaults::decoPriceRow()};
    static inline const TextTable decoNameArray = {
        TextList(15, "null"), data_defaults::decoNameRow(), data_defaults::decoNameRow(),
        data_defaults::decoNameRow(), data_defaults::decoNameRow(), data_defaults::decoNameRow()};
    static inline double xpLevel = 0;

    // ---- Food (items 1-16; 17 food potion, 18 all-needs potion, 19 energy potion)
    static inline IntList foodsTypeArray = {0, 3, 1, 2};       // food item on plate 1, 2, 3
    static inline IntList foodsQuantityArray = {0, 5, 5, 5};   // how many lie on that plate
    static inline const IntList foodFillAmount = {0, 5, 5, 10, 10, 20, 20, 50, 50, 20,
                                                  20, 20, 20, 50, 50, 50, 100, -1, -2, -3};
    static inline const IntList foodPriceArray = {0, 5, 5, 10, 10, 20, 20, -3, -3, 40,
                                                  40, 40, -1, 200, 200, 200, -6, -6, -15, -10};
    static inline bool sentFromShopMenu = false;

    // ---- Cleaning ---------------------------------------------------------
    static inline int filledBubbles = 0;
    static inline int rinsedBubbles = 0;
    static inline int totalBubbles = 67;

    // ---- Adventure --------------------------------------------------------
    static inline int latestLevelUnlocked = 1;
    static inline int latestStoryUnlocked = 1;
    // Per level: 0 not won, 1 won on normal, 2 won on hard.
    static inline IntList secretFoundArray = IntList(101, 0);
    static inline IntList enemiesDefeatedArray = IntList(101, 0);
    static inline IntList noDamageArray = IntList(101, 0);
    static inline IntList coinsCollectedArray = IntList(101, 0);
    static inline IntList finishedOnTimeArray = IntList(101, 0);
    static inline IntList hardUnlockedArray = IntList(101, 0);
    static inline IntList puzzleCompletionArray = IntList(14, 0);     // pieces found per coat
    static inline IntList oldPuzzleCompletionArray = IntList(14, 0);  // pieces already seen in the album
    static inline double platformHighscore = 0;
    static inline int currentLevel = 0;
    static inline int currentDifficulty = 0;  // 0 normal, 1 hard
    static inline int currentZone = 0;
    static inline int starsReceivedOnLastLevel = 0;
    // Pairs (first level of the next zone, zone number); see zoneOfLevel.
    static inline const IntTable zonesArray = {{0, 0},  {12, 1}, {22, 2}, {31, 3}, {36, 4},  {38, 5},  {41, 4},
                                               {51, 6}, {57, 8}, {64, 9}, {69, 8}, {82, 10}, {89, 11}, {98, 12}};
    static inline const TextList zoneNames = {"null",          "Royal Plains",       "Forest Trail",
                                              "Castle Woods",  "Rocky Cliffs",       "Sliding Rock Falls",
                                              "Native Village", "Great Island Tropics", "Mount Matatiki",
                                              "Fairy Land",    "Haunted Forest",     "Cursed Realm"};
    // Time limit in seconds per level, levels 0 to 110.
    static inline const IntList totalTimeArray = data_defaults::totalTime();
    // Coats whose puzzle pieces can be found in zone z.
    static inline const IntTable horsesPerZonesArray = {{0},    {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5},
                                                        {0, 6}, {0, 7}, {0, 8}, {0, 9}, {0, 10}};
    // The level closing story N opens: the one after the level that unlocked it.
    static inline const IntList levelAfterStoryArray = {0, 1, 22, 31, 45, 56, 67, 78};
    static inline const IntList storyAfterLevelArray = {0, 0, 21, 30, 44, 55, 66, 77};

    // ---- Minigames (1 drums, 2 tap-to-fly, 3 frogs, 4 moles, 5 find the coin, 6 balloons, 7 fruit)
    static inline int currentMinigame = 0;
    static inline RealList highscores = RealList(8, 0.0);
    static inline double score = 0;
    static inline bool flowerFirstTime = true;
    // Spawn tuning of fruit slicing and balloon popping: 0 until reset().
    static inline double bombChance = 0;
    static inline double waveChance = 0;
    static inline double minDelay = 0;
    static inline double maxDelay = 0;
    // Per object type 1 to 8.
    static inline const IntList LifePenalty = {0, 5, 5, 5, 5, 10, 10, 15, 30};
    static inline const IntList ScoreValue = {0, 5, 5, 5, 5, 10, 10, 15, 30};
    static inline const IntList CoinsValue = {0, 1, 1, 1, 1, 2, 2, 2, 2};
    static constexpr int CoinChance = 50;         // percent
    static constexpr double DelayModifier = 0.1;  // seconds
    static constexpr double BombModifier = 1;     // percentage points
    static constexpr double WaveModifier = 5;     // percentage points

    // ---- Settings, flags and configuration --------------------------------
    static inline bool notificationsStatus = true;
    static inline bool vibrationStatus = true;
    static inline double quality = 1;  // 1 low, 2 medium, 3 high (kept in the settings store)
    static inline bool tutorialCheck = false;
    static inline bool rated = false;
    static inline bool updatedV103 = false;
    static inline bool firstTime = true;  // no save existed at start-up
    static inline bool fliesStarted = false;
    static inline bool musicAndAmbienceStarted = false;
    static inline std::string rateURL = "https://brindlemoor.example/store";
    static inline std::string tutorialURL = "https://brindlemoor.example/tutorial";

    // ---- The save store ---------------------------------------------------
    static constexpr const char* kStoreName = "BrindlemoorAlpha2";
    // The 38 saved keys, in the order they are written. All but the last are
    // loaded by initData; updatedV103 is handled on its own.
    static const std::vector<std::string>& savedKeys();

    // Currencies above this are taken as damage and brought down to it.
    static constexpr double kMaxCurrency = 1e9;

    // Opens the save store through the runtime and fills the record from it
    // (loadSave). When anything had to be dropped or repaired, the store file
    // is copied aside before the first save overwrites it.
    static void initData(eng::Runtime& rt);
    // Fills the record from a save's rows: `values` as read, `unreadable` the
    // keys whose rows could not be read. Holding `money` (readable or not)
    // makes it a save. A key that is unreadable, missing or of the wrong type
    // or shape keeps its default; every value is then brought into its
    // field's range. Returns how many keys were dropped or repaired, each logged.
    static int loadSave(const std::map<std::string, nlohmann::json>& values, const std::set<std::string>& unreadable);
    // Saved values outside their fields' ranges (needs 0 to 100, currencies
    // whole, not negative and at most kMaxCurrency, counts not negative,
    // indices within their tables), one text per field. `repair` brings them
    // into range and logs each repair.
    static std::vector<std::string> outOfRange(bool repair = false);
    // Sets coins to 0 and writes the 38 saved keys, committed at once.
    static void setSharedObject();
    // Spawn tuning of the two spawning minigames back to its starting values.
    static void reset();
    // The version 1.0.3 update: clears every dress-up lock, adds 3000 coins and
    // 250 diamonds, and sets updatedV103. Does nothing once updatedV103 is set.
    static void updateGameWithV103();

    // Zone of level L: the zone number of the first pair of zonesArray, from
    // the second pair on, whose first value is greater than L. The last map
    // level (98), which no pair reaches, is in the last zone; 0 for any other
    // level no pair matches.
    static int zoneOfLevel(int level);

    // Every field back to its default and no save store bound (a new program run).
    static void resetToDefaults();

private:
    static inline eng::Store* store_ = nullptr;
};
