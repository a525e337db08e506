// The game-state record and its save store: saving, loading, the 1.0.3 update,
// bad and hostile saves, field paths, the defaults and the zone lookup.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sqlite3.h>
#include <limits>

#include "state_support.hpp"

using state_test::LogCapture;
using Json = nlohmann::json;

namespace {

// The tests write a save, start the game again and then look at the static Data fields. start()
// only opens a runtime, so a test that uses it calls Data::initData itself, while restart() also
// loads the save.
class StateData : public state_test::StateTest {
public:
    // Commits `values` into the save store, as an earlier run would have.
    void writeSave(const Json& values) {
        // Only the given keys are touched, so calls add up and a later call replaces single keys
        // of an earlier one. A failed ASSERT leaves just this helper, not the test that called it.
        for (auto& [key, value] : values.items()) store().set(key, value);
        ASSERT_TRUE(store().commit());
    }
    // The marker text keeps an absent key apart from one stored as null, false or 0.
    Json committed(const std::string& key) { return store().committed(key).value_or(Json("<missing>")); }
};

TEST_F(StateData, SavingWritesThe38KeysAndClearsCoins) {
    Data::initData(*rt);
    Data::coins = 40;
    Data::money = 1234;
    Data::dressupOwnedArray[3][7] = 0;
    Data::puzzleCompletionArray[2] = 5;
    Data::setSharedObject();
    EXPECT_EQ(Data::coins, 0);

    ASSERT_EQ(Data::savedKeys().size(), 38u);
    Json first;
    // This snapshot is compared with the store after the second save, where coins is the only
    // field that was changed.
    for (auto& key : Data::savedKeys()) first[key] = committed(key);
    EXPECT_EQ(store().data().size(), 38u) << "only the saved keys reach the store";
    EXPECT_EQ(first["money"], 1234);
    EXPECT_EQ(first["dressupOwnedArray"][3][7], 0);
    EXPECT_EQ(first["puzzleCompletionArray"][2], 5);
    EXPECT_EQ(first["oldPuzzleCompletionArray"][2], 0) << "the two puzzle lists are independent";
    EXPECT_FALSE(store().has("coins"));

    // Coins are cleared by each save and never stored, so a save with 7 coins has to leave all 38
    // keys exactly as they were.
    Data::coins = 7;
    Data::setSharedObject();
    EXPECT_EQ(Data::coins, 0);
    for (auto& key : Data::savedKeys()) EXPECT_EQ(committed(key), first[key]) << key;
}

TEST_F(StateData, FreshInstallUpdatesOnItsSecondStartOnly) {
    Data::initData(*rt);
    EXPECT_TRUE(Data::firstTime);
    EXPECT_FALSE(Data::updatedV103);
    EXPECT_EQ(Data::money, 3000);
    EXPECT_EQ(Data::diamonds, 250);
    // Without this save the store would hold no money key, and the next start would count as a
    // first one again.
    Data::setSharedObject();
    EXPECT_EQ(committed("updatedV103"), false);

    restart();  // second start: the save lacks a true updatedV103
    EXPECT_FALSE(Data::firstTime);
    EXPECT_TRUE(Data::updatedV103);
    // The update adds 3000 money and 250 diamonds to what was loaded: 3000 + 3000 = 6000 and 250 +
    // 250 = 500.
    EXPECT_EQ(Data::money, 6000);
    EXPECT_EQ(Data::diamonds, 500);
    Data::setSharedObject();
    EXPECT_EQ(committed("updatedV103"), true);

    restart();  // third start: nothing more
    EXPECT_EQ(Data::money, 6000);
    EXPECT_EQ(Data::diamonds, 500);
}

TEST_F(StateData, OldSaveGetsTheUpdateOnceAndUnsavedStartsRepeatIt) {
    Json locked = Data::dressupLockedArray;
    locked[0][5] = 3;
    locked[4][10] = -1;
    locked[6][42] = 12;
    // There is no updatedV103 key here, which counts as not updated, so the next start adds the
    // bonus: 120 + 3000 = 3120 and 4 + 250 = 254.
    writeSave({{"money", 120}, {"diamonds", 4}, {"dressupLockedArray", locked}});

    restart();
    EXPECT_EQ(Data::money, 3120);
    EXPECT_EQ(Data::diamonds, 254);
    EXPECT_EQ(Data::dressupLockedArray, data_defaults::dressupLocked()) << "every lock cleared, default shape";
    EXPECT_TRUE(Data::updatedV103);

    // The flag reaches the store only with a save: a start without one repeats the update.
    restart();
    // Still 3120 and not 6120: the store kept the 120, because the first updated start was never
    // saved, and the bonus was added to that again.
    EXPECT_EQ(Data::money, 3120);
    // This writes the 3120 and the true flag together, so the start after it loads both and adds
    // nothing.
    Data::setSharedObject();
    restart();
    EXPECT_EQ(Data::money, 3120);

    Data::updateGameWithV103();  // already applied: nothing
    EXPECT_EQ(Data::money, 3120);
}

TEST_F(StateData, MissingKeysKeepTheirDefaults) {
    // The true flag keeps the update from adding its 3000, so the 10 that was written can be
    // checked as it is.
    writeSave({{"money", 10}, {"happiness", 42.5}, {"updatedV103", true}});
    restart();
    EXPECT_FALSE(Data::firstTime);
    EXPECT_EQ(Data::money, 10);
    EXPECT_EQ(Data::happiness, 42.5);
    EXPECT_EQ(Data::energy, 100);
    EXPECT_EQ(Data::dirtState, 3);
    EXPECT_EQ(Data::decoOwnedArray, data_defaults::IntTable({data_defaults::IntList(20, 0),
                                                             data_defaults::decoOwnedRow(),
                                                             data_defaults::decoOwnedRow(),
                                                             data_defaults::decoOwnedRow(),
                                                             data_defaults::decoOwnedRow(),
                                                             data_defaults::decoOwnedRow()}));
}

TEST_F(StateData, StoreWithoutMoneyIsAFreshGame) {
    // The money key alone decides whether the store is a save. Without it the other keys are not
    // loaded either: happiness stays at its default of 15 instead of 80, and the stored flag is
    // ignored.
    writeSave({{"happiness", 80}, {"updatedV103", true}});
    restart();
    EXPECT_TRUE(Data::firstTime);
    EXPECT_EQ(Data::happiness, 15);
    EXPECT_FALSE(Data::updatedV103);
}

// Each hostile value keeps its field's default and names the key in the log,
// while a good key beside it still loads.
TEST_F(StateData, HostileValuesKeepDefaultsAndAreLogged) {
    // Each list below is a copy of the defaults with a single fault, so a refusal can only come
    // from that fault.
    Json wrongRow = Data::dressupOwnedArray;
    wrongRow[2].push_back(1);
    Json shortTable = Data::decoOwnedArray;
    shortTable.erase(5);
    Json halfList = Data::dressupEquippedArray;
    halfList[6] = 1.5;
    struct Case {
        const char* key;
        Json value;
    } cases[] = {
        {"money", "lots"},
        {"diamonds", nullptr},                 // NaN and infinity arrive as null
        {"happiness", Json::array({50})},
        {"dressupOwnedArray", Json::array({0, 0, 1})},  // flat where rows are expected
        {"dressupOwnedArray", wrongRow},       // one row too long
        {"decoOwnedArray", shortTable},        // a row missing
        {"highscores", Json::array({1, 2})},   // wrong length
        {"dirtState", 2.5},                    // not whole
        {"latestLevelUnlocked", 1e12},         // beyond 32 bits
        {"dressupEquippedArray", halfList},    // one bad entry spoils the list
        {"sleeping", 1},                       // a number is not a boolean
        {"kkt", "true"},
        {"lastRecordedTime", Json::object()},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
        // The runtime is released before its directory is removed, and the static fields are reset
        // by hand because they outlive it. The new start then finds an empty directory.
        rt.reset();
        std::filesystem::remove_all(dir);
        Data::resetToDefaults();
        start();
        // Taken before initData has read the store, so it holds the field's default.
        Json before = fields::dump()[c.key];
        writeSave({{"money", 500}, {"food", 61}, {"updatedV103", true}});
        // A separate call, so that the case's value replaces the good one when both have the same
        // key, as in the money row.
        writeSave({{c.key, c.value}});
        LogCapture log;
        Data::initData(*rt);
        // A refused list is refused whole: the good entries beside the bad one are not taken over.
        EXPECT_EQ(fields::dump()[c.key], before);
        EXPECT_TRUE(log.has(std::string("\"") + c.key + "\"")) << "the warning names the key";
        EXPECT_EQ(Data::food, 61) << "the other keys still load";
    }
}

// A `money` row that cannot be read still makes the store a save: the other
// keys load, the broken one keeps its default, and the file is copied aside
// as it was before the first save overwrites anything.
TEST_F(StateData, UnreadableMoneyRowIsStillASave) {
    // The first three texts are not readable as JSON numbers or objects: NaN is no JSON, 1e999 is
    // too large for a double and the third is broken off. The last is well formed, but its deep
    // nesting must count as unreadable as well.
    const char* rows[] = {"NaN", "1e999", "{not json", "[[[[[[[[[[[[1]]]]]]]]]]]]"};
    for (const char* row : rows) {
        SCOPED_TRACE(row);
        rt.reset();
        std::filesystem::remove_all(dir);
        Data::resetToDefaults();
        start();
        writeSave({{"money", 500}, {"food", 61}, {"diamonds", 7}, {"updatedV103", true}});
        // Lets go of the store before the database is edited from outside.
        rt.reset();
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open((dir / "BrindlemoorAlpha2.db").string().c_str(), &db), SQLITE_OK);
            // The row is changed with plain SQL because the store's own set() takes only Json
            // values and couldn't write such text. The texts are pasted between single quotes, so
            // none of them may contain one.
            std::string sql = std::string("UPDATE kv SET value = '") + row + "' WHERE key = 'money'";
            EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        std::ifstream before(dir / "BrindlemoorAlpha2.db", std::ios::binary);
        // The bytes are read after the edit and before the next start, so they show the file
        // exactly as the game will find it.
        const std::string original((std::istreambuf_iterator<char>(before)), {});
        LogCapture log;
        start();
        Data::initData(*rt);
        EXPECT_FALSE(Data::firstTime);
        EXPECT_EQ(Data::food, 61);
        EXPECT_EQ(Data::diamonds, 7);
        // The loaded updatedV103 is true, so nothing is added to the default.
        EXPECT_EQ(Data::money, 3000) << "the default, without the update";
        EXPECT_TRUE(log.has("\"money\""));
        Data::setSharedObject();
        EXPECT_EQ(committed("food"), Json(61.0));
        std::vector<std::filesystem::path> copies;
        for (auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos) copies.push_back(e.path());
        // Exactly one copy is expected, even though both a load and a save have run since the
        // damage.
        ASSERT_EQ(copies.size(), 1u);
        std::ifstream kept(copies[0], std::ios::binary);
        // Compared with == inside EXPECT_TRUE, since EXPECT_EQ would print both binary files on a
        // mismatch.
        EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(kept)), {}) == original);
    }
}

// Loaded values outside their fields' ranges are brought into range, each
// repair is logged, and the file is kept aside before it is overwritten.
TEST_F(StateData, OutOfRangeValuesAreRepairedAndLogged) {
    Json plates = Data::foodsQuantityArray;
    plates[2] = -5;
    Json foods = Data::foodsTypeArray;
    foods[1] = 40;
    Json look = Data::dressupEquippedArray;
    look[3] = 99;
    Json owned = Data::decoOwnedArray;
    owned[2][4] = 7;
    Json stars = Data::noDamageArray;
    stars[9] = 3;
    // The path names the one entry that must be repaired, and expected is its value afterwards.
    // Amounts are brought to the nearest limit, so 250 becomes 100 and -500.75 becomes 0, and
    // money also loses its fraction, 12.5 to 12. An index such as food type 40 or equipped item 99
    // goes to a fixed fallback, 0 or 1, not to the highest valid index.
    struct Case {
        const char* key;
        Json value;
        const char* path;
        Json expected;
    } cases[] = {
        {"money", -500.75, "money", 0.0},
        {"money", 12.5, "money", 12.0},
        {"diamonds", 1e308, "diamonds", Data::kMaxCurrency},
        {"happiness", 250, "happiness", 100.0},
        {"horseshoe", -0.001, "horseshoe", 0.0},
        {"food", 101, "food", 100.0},
        {"dirtState", 7, "dirtState", 3},
        {"latestLevelUnlocked", 0, "latestLevelUnlocked", 1},
        {"foodsQuantityArray", plates, "foodsQuantityArray[2]", 0},
        {"foodsTypeArray", foods, "foodsTypeArray[1]", 0},
        {"dressupEquippedArray", look, "dressupEquippedArray[3]", 1},
        {"decoOwnedArray", owned, "decoOwnedArray[2][4]", 1},
        {"noDamageArray", stars, "noDamageArray[9]", 2},
        {"highscores", Json::array({0, -4, 0, 0, 0, 0, 0, 0}), "highscores[1]", 0.0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
        rt.reset();
        std::filesystem::remove_all(dir);
        Data::resetToDefaults();
        start();
        writeSave({{"money", 500}, {"food", 61}, {"updatedV103", true}});
        writeSave({{c.key, c.value}});
        LogCapture log;
        restart();
        std::string error;
        // Json compares numbers by value, so an int field matches an expected real and the other
        // way round.
        EXPECT_EQ(fields::get(c.path, error), c.expected);
        EXPECT_TRUE(log.has(c.key)) << "the repair names the field";
        // Checks the whole record, so a repair that pushed some other field out of range would
        // fail here too.
        EXPECT_TRUE(Data::outOfRange().empty());
        bool copied = false;
        for (auto& e : std::filesystem::directory_iterator(dir))
            copied = copied || e.path().filename().string().find(".corrupt-") != std::string::npos;
        // The test asks for no save, so the copy has to exist as soon as the restart has loaded
        // and repaired the values.
        EXPECT_TRUE(copied);
    }
}

TEST_F(StateData, WholeRealsLoadIntoIntFields) {
    // 2.0 and 1.0 are reals with a whole value, which an int field accepts without a warning; 2.5
    // in the same field is refused in HostileValuesKeepDefaultsAndAreLogged.
    writeSave({{"money", 5}, {"dirtState", 2.0}, {"foodsQuantityArray", {0, 1.0, 2, 3}}, {"updatedV103", true}});
    LogCapture log;
    restart();
    EXPECT_EQ(Data::dirtState, 2);
    EXPECT_EQ(Data::foodsQuantityArray, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(log.empty());
}

TEST_F(StateData, HostileUpdateFlagCountsAsNotUpdated) {
    writeSave({{"money", 5}, {"updatedV103", "yes"}});
    LogCapture log;
    restart();
    // "yes" is not a boolean, so the flag keeps its default of false and the update runs: 5 + 3000
    // = 3005.
    EXPECT_EQ(Data::money, 3005);
    EXPECT_TRUE(Data::updatedV103);
    EXPECT_TRUE(log.has("\"updatedV103\""));
}

TEST_F(StateData, FieldPaths) {
    std::string error;
    Data::highscores[7] = 88;
    EXPECT_EQ(fields::get("highscores[7]", error), Json(88.0));
    EXPECT_EQ(fields::get("dressupOwnedArray[1][5]", error), Json(1));
    EXPECT_EQ(fields::get("zoneNames[3]", error), Json("Castle Woods"));
    // Fixed fields can be read by path; the table below shows that writing this same one is
    // refused.
    EXPECT_EQ(fields::get("Sounds.effectsVolMultiplier", error), Json(2.0));

    EXPECT_TRUE(fields::set("dressupOwnedArray[1][5]", 0, error)) << error;
    EXPECT_EQ(Data::dressupOwnedArray[1][5], 0);
    EXPECT_TRUE(fields::set("Sounds.musicVolume", 0.5, error)) << error;
    EXPECT_EQ(Sounds::musicVolume, 0.5);
    // A path without an index replaces the whole list in one write.
    EXPECT_TRUE(fields::set("foodsTypeArray", {0, 4, 4, 4}, error)) << error;
    EXPECT_EQ(Data::foodsTypeArray[2], 4);

    struct Bad {
        const char* path;
        Json value;
        // A part of the expected error text, not all of it.
        const char* says;
    } bad[] = {
        {"nope", 1, "no field named \"nope\""},
        {"money[0]", 1, "is not a list"},
        {"highscores[8]", 1, "out of range"},
        {"highscores[x]", 1, "bad field path"},
        {"highscores[", 1, "bad field path"},
        {"dressupOwnedArray[1][5]", 0.5, "whole number"},
        {"dressupOwnedArray[1]", Json::array({0}), "50 entries"},
        {"sleeping", 0, "true or false"},
        {"zonesArray", Json::array(), "fixed"},
        {"happinessLostPerSec", 1, "fixed"},
        {"Sounds.effectsVolMultiplier", 3, "fixed"},
    };
    for (auto& b : bad) {
        SCOPED_TRACE(b.path);
        // The whole record is compared, so a write that stored something before it was refused
        // would show up, in whatever field.
        Json before = fields::dump();
        // The string is reused, and several rows expect the same words; a message left from the
        // row before could satisfy the search.
        error.clear();
        EXPECT_FALSE(fields::set(b.path, b.value, error));
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
        EXPECT_EQ(fields::dump(), before) << "a refused write changes nothing";
    }
    EXPECT_FALSE(fields::get("highscores[8]", error));
}

TEST_F(StateData, DumpHoldsEveryFieldAndResetRestoresThem) {
    Json defaults = fields::dump();
    for (const char* name : {"money", "coins", "beingBrushed", "dressupPriceArray", "totalTimeArray", "LifePenalty",
                             "rateURL", "bombChance", "Sounds.musicVolume", "Sounds.effectsVolMultiplier"})
        EXPECT_TRUE(defaults.contains(name)) << name;
    // Together with the names above, this ties the dump to the list of field names: a field added
    // to one of them must be added to the other.
    EXPECT_EQ(defaults.size(), fields::names().size());

    // One change of each kind, a number, a flag, an entry in a nested table, a list entry and a
    // text, so the restore is tried on every shape.
    Data::money = 1;
    Data::beingBrushed = true;
    Data::dressupLockedArray[3][3] = 9;
    Data::highscores[1] = 5;
    Data::rateURL = "x";
    Data::reset();
    Sounds::ambienceVolume = 0;
    // reset() sets these four running values, which is not the same as resetToDefaults(): after
    // the latter bombChance is 0 again.
    EXPECT_EQ(Data::bombChance, 10);
    EXPECT_EQ(Data::waveChance, 20);
    EXPECT_EQ(Data::minDelay, 1.5);
    EXPECT_EQ(Data::maxDelay, 3);

    Data::resetToDefaults();
    // The volume changed above belongs to Sounds, and needs this second call besides
    // Data::resetToDefaults() for the dumps to match.
    fields::restoreSoundDefaults();
    EXPECT_EQ(fields::dump(), defaults);
    EXPECT_EQ(Data::bombChance, 0) << "unset until reset()";
}

// The long fixed lists, checked against their stated lengths and end values.
TEST_F(StateData, TablesHaveTheirStatedShapes) {
    auto lengths = [](const auto& table) {
        std::vector<size_t> out;
        for (auto& row : table) out.push_back(row.size());
        return out;
    };
    using L = std::vector<size_t>;
    // The extra parentheses keep the macro from splitting the list at its commas. Note that the
    // dressup tables differ in row length: row 1 has 50 owned, 36 locked, 40 price and 38 name
    // entries, so an index valid in one table can be past the end of another.
    EXPECT_EQ(lengths(Data::dressupOwnedArray), (L{21, 50, 50, 50, 50, 50, 50}));
    EXPECT_EQ(lengths(Data::dressupLockedArray), (L{20, 36, 36, 50, 39, 40, 43}));
    EXPECT_EQ(lengths(Data::dressupPriceArray), (L{20, 40, 40, 18, 37, 32, 39}));
    EXPECT_EQ(lengths(Data::dressupNameArray), (L{14, 38, 38, 28, 39, 39, 39}));
    EXPECT_EQ(lengths(Data::decoOwnedArray), (L{20, 17, 17, 17, 17, 17}));
    EXPECT_EQ(lengths(Data::decoLockedArray), (L{20, 17, 17, 17, 17, 17}));
    EXPECT_EQ(lengths(Data::decoPriceArray), (L{20, 16, 16, 16, 16, 16}));
    EXPECT_EQ(lengths(Data::decoNameArray), (L{15, 15, 15, 15, 15, 15}));
    // Round brackets on purpose: fourteen rows of length 2, where L{14, 2} would be two rows of
    // lengths 14 and 2.
    EXPECT_EQ(lengths(Data::zonesArray), L(14, 2));

    EXPECT_EQ(Data::dressupPriceArray[2][13], 250);
    // A negative price is part of the table, so code that reads prices can't assume they are zero
    // or more.
    EXPECT_EQ(Data::dressupPriceArray[4][36], -500);
    EXPECT_EQ(Data::dressupNameArray[2][13], "Indian Tail");
    EXPECT_EQ(Data::dressupNameArray[1][13], "Indian Mane");
    EXPECT_EQ(Data::dressupNameArray[5][38], "coama 7");
    EXPECT_EQ(Data::dressupNameArray[6][37], "Forest Leaves");
    // The trailing space belongs to the stored name.
    EXPECT_EQ(Data::decoNameArray[3][8], "Purple ");
    EXPECT_EQ(Data::dressupOwnedArray[0][1], 0);
    EXPECT_EQ(Data::dressupOwnedArray[0][2], 1);
    // Stops the test if the list is shorter, because entry 110, its last, is read below.
    ASSERT_EQ(Data::totalTimeArray.size(), 111u);
    EXPECT_EQ(Data::totalTimeArray[22], 230);
    EXPECT_EQ(Data::totalTimeArray[23], 250);
    EXPECT_EQ(Data::totalTimeArray[110], 250);
    EXPECT_EQ(Data::foodFillAmount.size(), 20u);
    EXPECT_EQ(Data::foodPriceArray.size(), 20u);
    EXPECT_EQ(Data::zoneNames.size(), 12u);
    EXPECT_EQ(Data::horsesPerZonesArray[10], (std::vector<int>{0, 10}));
}

TEST(StateZones, ZoneOfLevel) {
    struct {
        // The zones don't rise steadily with the level: 35 is in zone 4, 36 and 37 are in zone 5,
        // and 38 is back in zone 4. A lookup by rising limits alone would get these wrong. Level 0
        // counts as zone 1, and from 99 on the answer is 0.
        int level, zone;
    } cases[] = {{0, 1}, {1, 1}, {11, 1}, {12, 2}, {21, 2}, {35, 4}, {36, 5}, {37, 5},
                 {38, 4}, {40, 4}, {41, 6}, {56, 8}, {57, 9}, {97, 12}, {98, 12}, {99, 0}, {200, 0}};
    for (auto& c : cases) EXPECT_EQ(Data::zoneOfLevel(c.level), c.zone) << "level " << c.level;
}

}  // namespace
