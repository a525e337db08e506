// Carrying and restoring saves: export, import through the load checks, and
// the daily backups.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/data.hpp"
#include "core/fields.hpp"
#include "core/process_state.hpp"
#include "core/save_transfer.hpp"
#include "engine/store.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

constexpr int64_t kDay = 24 * 3600;
// Midday, so that an hour later is still the same date when the backups are tested.
constexpr int64_t kNoon = 1767268800;  // 2026-01-01 12:00 UTC

class SaveTransfer : public ::testing::Test {
protected:
    void SetUp() override { resetProcessState(); }
    void TearDown() override { resetProcessState(); }

    // A save in `dir` holding the record's current values.
    static void writeSave(const fs::path& dir) {
        // The store is local, so it is gone when this returns and the tests can read the file or
        // open the folder again.
        eng::Store store(dir, Data::kStoreName);
        // Writes every saved key, because an import refuses a save that lacks even one.
        for (const std::string& key : Data::savedKeys()) {
            std::string error;
            store.set(key, *fields::get(key, error));
        }
        // A failed ASSERT leaves only this helper, not the test that called it, and it needs the
        // function to return void.
        ASSERT_TRUE(store.commit());
    }
    static std::string bytes(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void write(const fs::path& file, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // an import reads it.
        std::ofstream(file, std::ios::binary) << text;
    }
    static fs::path storeFile(const fs::path& dir) { return dir / (std::string(Data::kStoreName) + ".db"); }

    // The prefixes must differ. The rest of a TempDir's name is the test and process, so equal
    // prefixes would give one shared folder.
    test_support::TempDir from{"bm_from"}, to{"bm_to"}, files{"bm_files"};
};

TEST_F(SaveTransfer, AnExportImportedElsewhereIsTheSameSave) {
    Data::updatedV103 = true;  // else loading gives the old save its update's coins
    // The values cover a plain number and single entries of two lists, to show that list contents
    // survive the trip as well.
    Data::money = 1234;
    Data::highscores[3] = 77;
    Data::dressupEquippedArray[1] = 3;
    writeSave(from);
    fs::create_directories(files.path());
    std::string message;
    ASSERT_TRUE(save_transfer::exportSave(from, files / "save.json", message)) << message;
    ASSERT_TRUE(save_transfer::importSave(to, files / "save.json", kNoon, message)) << message;
    ASSERT_TRUE(save_transfer::exportSave(to, files / "again.json", message)) << message;
    // Equal bytes mean that the import neither dropped nor altered a value, and that the export
    // writes the same save the same way each time.
    EXPECT_EQ(bytes(files / "save.json"), bytes(files / "again.json"));
    Json doc = Json::parse(bytes(files / "save.json"));
    EXPECT_EQ(doc.size(), Data::savedKeys().size());
    EXPECT_EQ(doc["money"], 1234);
    EXPECT_EQ(doc["highscores"][3], 77);

    // Importing over a save keeps that one first.
    ASSERT_TRUE(save_transfer::importSave(to, files / "save.json", kNoon, message)) << message;
    EXPECT_NE(message.find("before-import"), std::string::npos) << message;
}

TEST_F(SaveTransfer, ExportWithoutASaveSaysSo) {
    std::string message;
    EXPECT_FALSE(save_transfer::exportSave(from, files / "save.json", message));
    EXPECT_NE(message.find("no save"), std::string::npos);
}

// Each hostile file is refused with its reason and leaves the save untouched.
TEST_F(SaveTransfer, AFileThatIsNotASoundSaveChangesNothing) {
    writeSave(from);
    // An ofstream does not create folders, so this one must exist before write() puts bad.json in
    // it.
    fs::create_directories(files.path());
    std::string message;
    ASSERT_TRUE(save_transfer::exportSave(from, files / "good.json", message));
    const Json good = Json::parse(bytes(files / "good.json"));
    writeSave(to);
    // Taken after the target save is written; each refused import must leave exactly these bytes.
    const std::string before = bytes(storeFile(to));

    // Changes one key in a copy of an accepted export, so a refusal can only come from that key.
    auto with = [&](const char* key, Json value) {
        Json doc = good;
        doc[key] = std::move(value);
        return doc.dump();
    };
    Json missing = good;
    missing.erase("diamonds");
    const struct {
        const char* name;
        std::string text;
        // A part of the expected message, so that a file refused for some other reason fails the
        // test.
        const char* reason;
    } cases[] = {
        {"not JSON", "{ money: lots", "not a JSON object"},
        {"a list", "[1, 2, 3]", "not a JSON object"},
        {"a key missing", missing.dump(), "missing: diamonds"},
        {"an unknown key", with("cheats", true), "\"cheats\" is not a saved value"},
        {"a wrong type", with("sleeping", "yes"), "sleeping"},
        {"a short list", with("highscores", Json::array({1, 2})), "highscores"},
        {"out of range", with("happiness", 250), "happiness"},
        {"negative coins", with("money", -500.75), "money"},
        {"too deep", std::string(100, '[') + std::string(100, ']'), "nested deeper"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(files / "bad.json", c.text);
        EXPECT_FALSE(save_transfer::importSave(to, files / "bad.json", kNoon, message));
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_NE(message.find("nothing was changed"), std::string::npos);
        EXPECT_EQ(bytes(storeFile(to)), before);
        // Refusal comes before the step that keeps the old save, so not even a backup folder
        // appears.
        EXPECT_FALSE(fs::exists(to / "backups"));
    }
}

TEST_F(SaveTransfer, OneBackupADayTheLastSevenKept) {
    EXPECT_FALSE(save_transfer::dailyBackup(from, kNoon)) << "no save, no backup";
    writeSave(from);
    auto first = save_transfer::dailyBackup(from, kNoon);
    ASSERT_TRUE(first);
    EXPECT_TRUE(fs::exists(*first));
    // The limit goes by date, not by call: 13:00 on the same day returns no backup.
    EXPECT_FALSE(save_transfer::dailyBackup(from, kNoon + 3600)) << "the same day";
    // With the first one this makes ten backups on ten dates, enough to pass the limit and force
    // the oldest out.
    for (int day = 1; day <= 9; ++day) EXPECT_TRUE(save_transfer::dailyBackup(from, kNoon + day * kDay));
    int kept = 0;
    // Adds 1 for each .db file, so anything else in the folder is not counted.
    for (const auto& e : fs::directory_iterator(from / "backups")) kept += e.path().extension() == ".db";
    EXPECT_EQ(kept, save_transfer::kBackupsKept);
    EXPECT_FALSE(fs::exists(*first)) << "the oldest went first";
    // A backup is a store the game can read.
    eng::Store copy(from / "backups", fs::path(*save_transfer::dailyBackup(from, kNoon + 20 * kDay)).stem().string());
    // Day 20 has no backup yet, so the call above makes one and its result can be used. The store
    // is opened by stem() because it adds the .db ending itself.
    EXPECT_TRUE(copy.has("money"));
}

}  // namespace
