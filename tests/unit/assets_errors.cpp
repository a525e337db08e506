// Broken art: every message names the file, the symbol and the line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets.hpp"
#include "engine/log.hpp"

namespace fs = std::filesystem;
using namespace eng;

namespace {

// Feeds broken art JSON to the asset library and checks that the errors point at the right place.
// The table of documents drives loadArtText, which rejects what is wrong within a document;
// references between symbols load without complaint and fail later in validate(). The fixture
// further down writes art into a temporary folder, so that loadArt and loadAll can be tested on
// load order, duplicates between files and lenient loading. Tests that read the log swap in their
// own sink and put the old one back before they assert.
struct BadDoc {
    const char* name;
    const char* json;
    int line;
    // Must not be null, since the test dereferences it. The duplicate key case has "" too,
    // although the repeated key is itself a symbol name.
    const char* symbol;  // "" when the error is outside any symbol
    const char* says;    // part of the message
};

// Line 1 of every document is its opening brace.
const BadDoc kBadDocs[] = {
    {"syntax error", R"({
  "symbols": {
    "a": { "kind": "shape",, }
  }
})", 3, "", "syntax error"},
    {"unclosed document", R"({
  "symbols": {
    "a": { "kind": "text" }
)", 4, "", "syntax error"},
    {"duplicate symbol in one file", R"({
  "symbols": {
    "a": { "kind": "text" },
    "a": { "kind": "text" }
  }
})", 4, "", "duplicate key \"a\""},
    {"not an object", R"([1, 2])", 1, "", "JSON object"},
    {"unknown kind", R"({
  "symbols": {
    "a": {
      "kind": "sprite"
    }
  }
})", 4, "a", "unknown kind \"sprite\""},
    {"no kind", R"({ "symbols": {
  "a": { "x": 1 } } })", 2, "a", "no \"kind\""},
    {"bad colour", R"({ "symbols": { "a": { "paths": [
  { "rect": [0, 0, 1, 1],
    "fill": "#12345" } ] } } })", 3, "a", "bad colour \"#12345\""},
    {"unknown palette name", R"({ "symbols": { "a": { "paths": [
  { "circle": [0, 0, 1], "stroke": "greenish" } ] } } })", 2, "a", "unknown colour \"greenish\""},
    {"bad gradient stops", R"({ "symbols": { "a": { "paths": [ { "circle": [0, 0, 1],
  "fill": { "linear": [0, 0, 1, 0], "stops": [[0.5, "#fff"], [0.2, "#000"]] } } ] } } })", 2, "a", "ascending"},
    {"two geometries", R"({ "symbols": { "a": { "paths": [
  { "circle": [0, 0, 1], "rect": [0, 0, 1, 1] } ] } } })", 2, "a", "exactly one"},
    {"bad svg path", R"({ "symbols": {
  "a": { "paths": [ { "d": "M0 0 K5 5" } ] } } })", 2, "a", "unknown command 'K'"},
    {"wrong type", R"({ "symbols": { "a": { "kind": "text",
  "size": "big" } } })", 2, "a", "\"size\" must be a number"},
    {"key outside the frames", R"({ "symbols": { "c": { "frames": 5, "layers": [ { "name": "l", "keys": [
  { "frame": 1 },
  { "frame": 7 } ] } ] } } })", 3, "c", "past the clip's 5 frames"},
    {"keys out of order", R"({ "symbols": { "c": { "layers": [ { "keys": [
  { "frame": 4 },
  { "frame": 2 } ] } ] } } })", 3, "c", "frame order"},
    {"key longer than the gap", R"({ "symbols": { "c": { "layers": [ { "keys": [
  { "frame": 1, "duration": 5 },
  { "frame": 3 } ] } ] } } })", 2, "c", "past the next key on frame 3"},
    {"unknown ease", R"({ "symbols": { "c": { "layers": [ { "keys": [
  { "frame": 1,
    "ease": "fast" } ] } ] } } })", 3, "c", "unknown ease \"fast\""},
    {"label outside the frames", R"({ "symbols": { "c": { "frames": 3,
  "labels": { "end": 4 } } } })", 2, "c", "label \"end\" is on frame 4"},
    {"goto unknown label", R"({ "symbols": { "c": { "frames": 3, "labels": { "a": 1 },
  "actions": { "3": { "goto": "b" } } } } })", 2, "c", "unknown label \"b\""},
    {"goto past the end", R"({ "symbols": { "c": { "frames": 3,
  "actions": { "1": [ "stop",
     { "goto": 9 } ] } } } })", 3, "c", "goto to frame 9"},
    {"unknown action", R"({ "symbols": { "c": {
  "actions": { "1": "halt" } } } })", 2, "c", "unknown action \"halt\""},
    {"actions on an unknown label", R"({ "symbols": { "c": {
  "actions": { "middle": "stop" } } } })", 2, "c", "neither a frame number nor a label"},
    {"duplicate instance id", R"({ "symbols": { "c": { "children": [
  { "symbol": "x", "name": "same" },
  { "symbol": "y", "name": "same" } ] } } })", 3, "c", "two instances with the id \"same\""},
    {"instance without symbol", R"({ "symbols": { "c": { "children": [
  { "name": "n" } ] } } })", 2, "c", "needs \"symbol\""},
    {"missing bitmap file", R"({ "symbols": {
  "pic": { "kind": "bitmap",
           "file": "nowhere.png" } } })", 3, "pic", "bitmap file \"nowhere.png\" not found"},
};

}  // namespace

TEST(AssetsErrors, MessagesNameFileSymbolAndLine) {
    for (const BadDoc& bad : kBadDocs) {
        SCOPED_TRACE(bad.name);
        AssetLibrary lib;
        try {
            lib.loadArtText(bad.json, "art/bad.json");
            // Records the failure and stays in the loop; FAIL() would return from the test and
            // leave the remaining documents untried.
            ADD_FAILURE() << "no error";
        } catch (const AssetError& e) {
            std::string msg = e.what();
            EXPECT_EQ(e.file, "art/bad.json");
            EXPECT_EQ(e.line, bad.line) << msg;
            EXPECT_EQ(e.symbol, bad.symbol) << msg;
            // rfind with start 0 can match only at position 0, so this tests for a prefix: for
            // "bad colour" the message has to begin with "art/bad.json:3: ".
            EXPECT_EQ(msg.rfind("art/bad.json:" + std::to_string(bad.line) + ": ", 0), 0u) << msg;
            if (*bad.symbol) {
                EXPECT_NE(msg.find("symbol \"" + std::string(bad.symbol) + "\""), std::string::npos) << msg;
            }
            EXPECT_NE(msg.find(bad.says), std::string::npos) << msg;
        }
        // A broken file adds nothing.
        EXPECT_TRUE(lib.symbols().empty());
    }
}

TEST(AssetsErrors, UnknownKeysAreLoggedWithTheirLine) {
    std::vector<std::string> lines;
    auto old = log::setSink([&](log::Level, std::string_view m) { lines.emplace_back(m); });
    AssetLibrary lib;
    lib.loadArtText("{ \"symbols\": { \"c\": { \"children\": [\n  { \"symbol\": \"c2\", \"scalex\": 2, \"_note\": 1 } ] },\n"
                    " \"c2\": { \"frames\": 1 } } }",
                    "art/typo.json");
    // Restored before the assertions: ASSERT_EQ returns on failure, and the sink would then still
    // refer to the destroyed vector.
    log::setSink(old);
    // Two keys are out of place but one message is expected: "scalex" is reported and "_note"
    // passes in silence.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("art/typo.json:2: symbol \"c\": unknown key \"scalex\""), std::string::npos) << lines[0];
    EXPECT_TRUE(lib.has("c"));
}

// Gives each test an empty art folder with one subfolder and deletes it afterwards. The process id
// in its name keeps test processes running at the same time out of each other's files; tests
// within one process reuse the name one after another.
class AssetsAcrossFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("bm_assets_err_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "sub");
    }
    void TearDown() override { fs::remove_all(dir); }
    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // a loader opens it.
    void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    fs::path dir;
};

TEST_F(AssetsAcrossFiles, DuplicateSymbolNamesBothFiles) {
    write("a.json", "{ \"symbols\": {\n \"dup\": { \"kind\": \"text\" } } }");
    write("sub/b.json", "{ \"symbols\": {\n\n \"dup\": { \"kind\": \"text\" },\n \"other\": { \"kind\": \"text\" } } }");
    AssetLibrary lib;
    try {
        lib.loadArt(dir);
        FAIL() << "no error";
    } catch (const AssetError& e) {
        std::string msg = e.what();
        EXPECT_EQ(msg, (dir / "sub/b.json").string() + ":3: symbol \"dup\": already defined in " + (dir / "a.json").string() + ":2");
    }
    EXPECT_FALSE(lib.has("other"));  // the second file was not half loaded
}

TEST_F(AssetsAcrossFiles, ValidateChecksReferences) {
    struct Case { const char* name; const char* json; const char* says; int line; };
    const Case cases[] = {
        {"unknown symbol", "{ \"symbols\": { \"scene\": { \"children\": [\n\n  { \"symbol\": \"ghost\", \"name\": \"boo\" } ] } } }",
         "symbol \"scene\": instance \"boo\" uses unknown symbol \"ghost\"", 3},
        {"text on a shape", "{ \"symbols\": { \"s\": { \"paths\": [ { \"circle\": [0, 0, 1] } ] },\n"
                            " \"scene\": { \"children\": [ { \"symbol\": \"s\", \"text\": \"hi\" } ] } } }",
         "sets \"text\" but \"s\" is not a text field", 2},
        {"start frame past the end", "{ \"symbols\": { \"inner\": { \"frames\": 3 },\n"
                                     " \"scene\": { \"children\": [ { \"symbol\": \"inner\", \"startFrame\": 4 } ] } } }",
         "starts on frame 4 of \"inner\", which has 3 frames", 2},
        {"clip inside itself", "{ \"symbols\": {\n \"a\": { \"children\": [ { \"symbol\": \"b\" } ] },\n"
                               " \"b\": { \"children\": [ { \"symbol\": \"a\" } ] } } }",
         "contains itself", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssetLibrary lib;
        lib.loadArtText(c.json, "art/refs.json");  // loads: the check crosses files
        try {
            lib.validate();
            ADD_FAILURE() << "no error";
        } catch (const AssetError& e) {
            std::string msg = e.what();
            EXPECT_EQ(msg.rfind("art/refs.json:" + std::to_string(c.line) + ": ", 0), 0u) << msg;
            EXPECT_NE(msg.find(c.says), std::string::npos) << msg;
        }
    }
}

TEST_F(AssetsAcrossFiles, ReferencesResolveAcrossFilesAndPaletteLoadsFirst) {
    // z_palette sorts last but palette.json files load first.
    write("a_scene.json", "{ \"symbols\": { \"_note\": \"skipped\", \"scene\": { \"children\": [ { \"symbol\": \"dot\" } ] } } }");
    // "brand" is defined in sub/palette.json, which sorts after this file. An unknown colour name
    // fails during loading, so plain name order would throw here.
    write("sub/dot.json", "{ \"symbols\": { \"dot\": { \"paths\": [ { \"circle\": [0, 0, 1], \"fill\": \"brand\" } ] } } }");
    write("sub/palette.json", "{ \"palette\": { \"brand\": \"#102030\" } }");
    AssetLibrary lib;
    lib.loadArt(dir);
    EXPECT_NO_THROW(lib.validate());
    EXPECT_FALSE(lib.has("_note"));
    // The loaded drawing holds the resolved colour, not its name. #102030 gives 0x10, 0x20 and
    // 0x30, and with no alpha digits the alpha is 255.
    EXPECT_EQ(lib.require("dot").drawing->paths[0].fill.color, (Color{0x10, 0x20, 0x30, 255}));
    EXPECT_EQ(lib.colour("brand"), (Color{0x10, 0x20, 0x30, 255}));
}

TEST_F(AssetsAcrossFiles, LenientLoadSkipsBrokenSymbolsAndFilesAndKeepsTheRest) {
    // "uses" is well formed, so it loads; its reference to "gone" can only fail once the files are
    // in.
    write("good.json", "{ \"symbols\": { \"good\": { \"kind\": \"text\" }, \"uses\": { \"children\": [ { \"symbol\": \"gone\" } ] } } }");
    // One broken symbol among good ones: only it is left out, with what it used.
    write("broken.json", "{ \"symbols\": { \"broken\": { \"children\": [ { \"symbol\": \"good\" } ], \"kind\": \"wobble\" },"
                         " \"fine\": { \"kind\": \"text\" } } }");
    write("unreadable.json", "{ \"symbols\": { \"lost\": ");
    std::vector<std::string> errors;
    auto old = log::setSink([&](log::Level level, std::string_view m) {
        if (level == log::Level::Error) errors.emplace_back(m);
    });
    AssetLibrary lib;
    AssetDirs dirs;
    // The second folder does not exist. The three problems counted below are accounted for without
    // it, so it adds none.
    dirs.art = {dir, dir / "missing"};
    // false selects the lenient load, which logs problems and returns their number where the
    // strict one throws.
    int problems = lib.loadAll(dirs, false);
    log::setSink(old);
    EXPECT_EQ(problems, 3);  // the broken symbol, the unreadable file and the unknown reference
    EXPECT_TRUE(lib.has("good"));
    EXPECT_TRUE(lib.has("fine"));
    EXPECT_FALSE(lib.has("broken"));
    EXPECT_FALSE(lib.has("lost"));
    ASSERT_EQ(errors.size(), 3u);
    // Errors come in the order of the work: the files by name, broken.json before unreadable.json,
    // and the reference check last.
    EXPECT_NE(errors[0].find("broken.json:1: symbol \"broken\": unknown kind"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("(symbol skipped)"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("unreadable.json"), std::string::npos) << errors[1];
    EXPECT_NE(errors[1].find("(file skipped)"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("unknown symbol \"gone\""), std::string::npos) << errors[2];

    AssetLibrary strict;
    EXPECT_THROW(strict.loadAll(dirs, true), AssetError);
}
