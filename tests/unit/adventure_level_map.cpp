// Level maps: reading Tiled maps into holders, and refusing broken ones with
// a line per problem naming file, layer and object.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/wait.h>

#include "adventure/level_map.hpp"
#include "adventure/platform.hpp"
#include "test_support.hpp"

namespace {

// Feeds Tiled maps, taken from fixture files, edited JSON or generated text, to the level loader
// and checks either the holders it returns or the problems it reports. Problems come back through
// a vector the caller passes in, and joined() turns that into one text for substring searches and
// failure messages. A refused map gives a false result together with a written problem, so the
// refusal tests check both. Other tests cover enemy names, the choice between a player's map and
// the shipped one, and the command-line check, which runs the built binary as a separate process.
const std::filesystem::path kFixtures = std::filesystem::path(BM_FIXTURES) / "levels";

// Each problem ends in a newline, so an expected text without one can match inside a single
// problem but never across two.
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

}  // namespace

TEST(LevelMap, ReadsHoldersObjectsAndBothDifficulties) {
    std::vector<std::string> problems;
    auto map = level::loadLevelMap(kFixtures / "level_099.tmj", problems);
    ASSERT_TRUE(map) << joined(problems);
    EXPECT_EQ(map->level, 99);
    for (int d = 0; d < 2; ++d) {
        const level::MapSide& side = map->sides[d];
        // ASSERT rather than EXPECT: the next line indexes [0], which would be out of range on an
        // empty holder list.
        ASSERT_EQ(side.of(level::HolderKind::Block).size(), 1u);
        const level::MapObject& ground = side.of(level::HolderKind::Block)[0].objects[0];
        EXPECT_EQ(ground.cls, "Block");
        EXPECT_EQ(ground.h, 300);
        ASSERT_EQ(side.of(level::HolderKind::Special).size(), 1u);
        EXPECT_EQ(side.of(level::HolderKind::Special)[0].objects[0].name, "finish");
        EXPECT_TRUE(side.of(level::HolderKind::Coin)[0].objects[0].point);
        ASSERT_EQ(side.secrets.size(), 2u);
    }
}

TEST(LevelMap, ReadsTheClassFromEitherKey) {
    // Tiled 1.8 writes "type", later versions "class".
    std::vector<std::string> problems;
    auto map = level::loadLevelMap(kFixtures / "class_key.tmj", problems);
    ASSERT_TRUE(map) << joined(problems);
    EXPECT_EQ(map->sides[0].of(level::HolderKind::Coin)[0].objects[0].cls, "Coin");
}

TEST(LevelMap, RefusesBrokenMapsNamingFileLayerAndObject) {
    struct Case {
        const char* file;
        const char* expected;
    } cases[] = {
        {"holder_gap.tmj", "layer \"Under99-0/blockholder_3\": holder numbers have a gap: blockholder_2 is missing"},
        {"unknown_class.tmj", "layer \"Under99-0/coinholder_1\": object \"coin\" (id 2): unknown class \"Dragon\""},
        {"bad_enemy_name.tmj", "object \"enemy_speed5\" (id 9): an enemy is named"},
        {"cover_without_marker.tmj", "layer \"Over99-0/secret_holder\": object \"secret\" (id 5): a cover holds 0 markers"},
        {"not_json.tmj", "not a JSON map"},
        {"no_such_level.tmj", "no such map file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A fresh list per case, so problems[0] belongs to this file and not to the one before.
        std::vector<std::string> problems;
        EXPECT_FALSE(level::loadLevelMap(kFixtures / c.file, problems));
        ASSERT_FALSE(problems.empty());
        // The first problem must carry the full path as it was passed in; the expected text may
        // stand in any of the lines.
        EXPECT_NE(problems[0].find((kFixtures / c.file).string()), std::string::npos) << problems[0];
        EXPECT_NE(joined(problems).find(c.expected), std::string::npos) << joined(problems);
    }
}

TEST(LevelMap, RefusesHugeAndDeeplyNestedFilesBeforeParsing) {
    std::vector<std::string> problems;
    // 100000 opening brackets closed by as many is well-formed JSON, so it is the depth that gets
    // this text refused and not a syntax error.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_FALSE(level::parseLevelMap(deep, "deep.tmj", problems));
    EXPECT_NE(joined(problems).find("deep.tmj: the JSON is nested deeper"), std::string::npos);

    test_support::TempDir dir;
    const auto huge = dir.path() / "level_098.tmj";
    // An ofstream does not create folders, so the directory has to exist before the file is
    // opened.
    std::filesystem::create_directories(dir.path());
    {
        // The inner scope closes the stream, which writes out its buffer before loadLevelMap looks
        // at the file.
        std::ofstream out(huge, std::ios::binary);
        out << "{\"layers\": [], \"pad\": \"";
        const std::string chunk(1 << 20, 'x');
        // Writes 1 MiB chunks, one more than the whole MiB in the limit, so the padding alone
        // exceeds it: a limit of 8 MiB would give 9 chunks.
        for (std::uintmax_t i = 0; i <= level::kMaxMapBytes >> 20; ++i) out << chunk;
        out << "\"}";
    }
    problems.clear();
    EXPECT_FALSE(level::loadLevelMap(huge, problems));
    EXPECT_NE(joined(problems).find("larger than"), std::string::npos) << joined(problems);
}

TEST(LevelMap, GameRulesCatchUnplayableLayouts) {
    // Built from the good fixture with one fault each.
    std::ifstream in(kFixtures / "level_099.tmj");
    // The edits below reach objects by position: layers[0]/layers[0] holds the ground first,
    // layers[0]/layers[2] the finish first and a checkpoint second. Reordering the fixture would
    // make them change something else.
    const nlohmann::json good = nlohmann::json::parse(in);
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> edit;
        const char* expected;
    } cases[] = {
        {"no ground under the spawn", [](nlohmann::json& m) { m["layers"][0]["layers"][0]["objects"][0]["x"] = 800; },
         "no block under the spawn"},
        {"a plank thinner than the first fall",
         [](nlohmann::json& m) { m["layers"][0]["layers"][0]["objects"][0]["height"] = 10; }, "passes through blocks"},
        {"a finish in the air", [](nlohmann::json& m) { m["layers"][0]["layers"][2]["objects"][0]["y"] = 150; },
         "the finish cannot be touched by a horse standing on a block"},
        {"two finishes",
         [](nlohmann::json& m) {
             // auto takes a copy of the finish, so the new id leaves the first one as it was.
             auto f = m["layers"][0]["layers"][2]["objects"][0];
             f["id"] = 30;
             m["layers"][0]["layers"][2]["objects"].push_back(f);
         },
         "2 finishes"},
        {"a checkpoint on the ground line",
         [](nlohmann::json& m) { m["layers"][0]["layers"][2]["objects"][1]["y"] = 518; }, "stands sunk in the ground"},
        {"a checkpoint over a pit",
         [](nlohmann::json& m) { m["layers"][0]["layers"][2]["objects"][1]["x"] = 2500; }, "does not land on solid ground"},
        {"a missing hard layer", [](nlohmann::json& m) { m["layers"].erase(m["layers"].begin() + 2); },
         "layer \"Under99-1\": the group layer is missing"},
        {"a box named otherwise",
         [](nlohmann::json& m) {
             m["layers"][0]["layers"][0]["objects"].push_back(
                 {{"id", 31}, {"name", "crate"}, {"type", "Box"}, {"x", 300}, {"y", 418}, {"width", 100}, {"height", 100}});
         },
         "a Box must be named \"dashObj\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case edits its own copy; otherwise the faults would add up from case to case.
        nlohmann::json m = good;
        c.edit(m);
        std::vector<std::string> problems;
        EXPECT_FALSE(level::parseLevelMap(m.dump(), "level_099.tmj", problems));
        EXPECT_NE(joined(problems).find(c.expected), std::string::npos) << joined(problems);
    }
}

TEST(LevelMap, EnemyNamesFollowTheOptionSyntaxExactly) {
    for (const char* ok : {"enemy", "enemy_dist300_sp5_del30", "enemy_dsh_sq_dir", "enemy_sp6_rs3"})
        EXPECT_TRUE(level::isValidEnemyName(ok)) << ok;
    // One fault per name: nothing after the underscore, an option that merely starts like "sp", a
    // missing number, a letter after the number, no underscore before the extra letter, and a
    // capital E.
    for (const char* bad : {"enemy_", "enemy_speed5", "enemy_dist", "enemy_sp5x", "enemyx", "Enemy_sp5"})
        EXPECT_FALSE(level::isValidEnemyName(bad)) << bad;
}

TEST(LevelMap, EveryShippedLevelIsSound) {
    for (int n = 1; n <= 3; ++n) {
        std::vector<std::string> problems;
        EXPECT_TRUE(level::loadLevelMap(Platform::shippedLevelDir() / level::levelFileName(n), problems))
            << joined(problems);
    }
}

TEST(LevelMap, APlayersOwnMapReplacesTheShippedOne) {
    test_support::TempDir data;
    const auto shipped = Platform::shippedLevelDir();
    EXPECT_EQ(level::levelFile(1, data.path(), shipped), shipped / "level_001.tmj");
    std::filesystem::create_directories(data.path() / "levels");
    // The temporary stream closes at the end of this statement. Nothing here loads the file, so a
    // bare {} is enough to show that its presence decides the path.
    std::ofstream(data.path() / "levels" / "level_001.tmj") << "{}";
    EXPECT_EQ(level::levelFile(1, data.path(), shipped), data.path() / "levels" / "level_001.tmj");
    EXPECT_EQ(level::levelFileName(7), "level_007.tmj");
}

TEST(LevelMap, CheckLevelsCommandReportsEachProblem) {
    const std::string bin = BM_BINARY;
    const std::string good = (kFixtures / "level_099.tmj").string();
    const std::string bad = (kFixtures / "holder_gap.tmj").string();
    EXPECT_EQ(std::system((bin + " --check-levels " + good + " > /dev/null").c_str()), 0);
    // A good map next to a bad one must not hide the failure. std::system returns a wait status
    // and not the exit code, hence the two macros: on Linux an exit code of 1 arrives as 256.
    const int code = std::system((bin + " --check-levels " + good + " " + bad + " > /dev/null").c_str());
    EXPECT_TRUE(WIFEXITED(code));
    EXPECT_EQ(WEXITSTATUS(code), 1);
}
