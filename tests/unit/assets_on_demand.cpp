// The game's loading of the art: each symbol parsed the first time it is
// asked for, from the file's text kept since start-up; problems logged
// (file, symbol, line) and left out as the whole-file lenient load does.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets.hpp"
#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;
using namespace eng;

namespace {

class AssetsOnDemand : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("bm_assets_demand_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        old = log::setSink([this](log::Level level, std::string_view m) {
            if (level >= log::Level::Error) errors.emplace_back(m);
        });
    }
    void TearDown() override {
        log::setSink(old);
        fs::remove_all(dir);
    }
    void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    AssetDirs dirs() const {
        AssetDirs d;
        d.art = {dir};
        return d;
    }
    bool logged(const std::string& part) const {
        for (const auto& e : errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }
    fs::path dir;
    std::vector<std::string> errors;
    log::Sink old;
};

}  // namespace

// Comments, notes, escaped quotes and brackets inside strings do not throw
// the finding of symbols off; colours come from the shared palette and the
// file's own; nothing is parsed before it is asked for.
TEST_F(AssetsOnDemand, ParsesEachSymbolWhenFirstAskedFor) {
    write("palette.json", R"({ "palette": { "brand": "#102030" } })");
    write("a.json", R"({
  // the screen's pieces
  "palette": { "own": "#ff0000" },
  "symbols": {
    "_note": "not a symbol { [",
    "label": { "kind": "text", "text": "say \"}]\" /* not a comment */" },
    "dot": { "paths": [ { "circle": [0, 0, 2], "fill": "brand", "stroke": "own" } ] },
    /* a clip of both */
    "both": { "children": [ { "symbol": "dot" }, { "symbol": "label", "name": "t" } ] },
    "esc\u0061ped": { "kind": "text" }
  }
})");
    AssetLibrary lib;
    EXPECT_EQ(lib.loadAllOnDemand(dirs()), 0);
    EXPECT_EQ(lib.waitingSymbols(), 4u);
    EXPECT_TRUE(lib.has("both"));
    EXPECT_FALSE(lib.has("_note"));
    ASSERT_NE(lib.symbol("both"), nullptr);
    EXPECT_EQ(lib.symbol("both")->clip->layers[0].keys[0].instances.size(), 2u);
    EXPECT_EQ(lib.waitingSymbols(), 3u) << "only the clip itself is parsed";
    const SymbolDef* dot = lib.symbol("dot");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->drawing->paths[0].fill.color, (Color{0x10, 0x20, 0x30, 255}));
    EXPECT_EQ(dot->drawing->paths[0].stroke.color, (Color{0xff, 0, 0, 255}));
    EXPECT_EQ(lib.require("label").text, "say \"}]\" /* not a comment */");
    EXPECT_TRUE(lib.has("escaped"));
    EXPECT_EQ(lib.symbols().size(), 4u);
    EXPECT_EQ(lib.waitingSymbols(), 0u);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// At start-up: a file that is no art file, or that names a symbol an earlier
// file has, is left out whole. When asked for: a broken symbol is left out
// (the rest of its file stays) and an instance of a symbol no file has is
// logged; every message names the file, the symbol and the line.
TEST_F(AssetsOnDemand, ProblemsAreLoggedAndLeftOutAsTheLenientLoadDoes) {
    write("a.json", "{ \"symbols\": {\n"
                    "  \"good\": { \"kind\": \"text\" },\n"
                    "  \"broken\": { \"kind\": \"wobble\" },\n"
                    "  \"uses\": { \"children\": [\n"
                    "    { \"symbol\": \"gone\" } ] },\n"
                    "  \"torn\": { \"kind\": \"text\",, }\n"
                    "} }");
    write("b.json", "{ \"symbols\": {\n  \"other\": { \"kind\": \"text\" },\n  \"good\": { \"kind\": \"text\" } } }");
    write("c.json", "{ \"symbols\": { \"lost\": ");
    write("d.json", "[ 1, 2 ]");
    AssetLibrary lib;
    EXPECT_EQ(lib.loadAllOnDemand(dirs()), 3);
    EXPECT_TRUE(logged("b.json:3: symbol \"good\": already defined in " + (dir / "a.json").string() + ":2 (file skipped)"));
    EXPECT_TRUE(logged("c.json:1: expected a value (file skipped)"));
    EXPECT_TRUE(logged("d.json:1: an art file is a JSON object"));
    EXPECT_FALSE(lib.has("other"));
    EXPECT_FALSE(lib.has("lost"));

    errors.clear();
    EXPECT_EQ(lib.symbol("broken"), nullptr);
    EXPECT_FALSE(lib.has("broken"));
    EXPECT_TRUE(logged("a.json:3: symbol \"broken\": unknown kind \"wobble\""));
    EXPECT_TRUE(logged("(symbol skipped)"));
    EXPECT_EQ(lib.symbol("torn"), nullptr);
    EXPECT_TRUE(logged("a.json:6: symbol \"torn\": JSON syntax error"));
    ASSERT_NE(lib.symbol("uses"), nullptr);
    EXPECT_TRUE(logged("a.json:5: symbol \"uses\": instance \"gone#1\" uses unknown symbol \"gone\""));
    EXPECT_NE(lib.symbol("good"), nullptr);
    EXPECT_EQ(errors.size(), 3u);
}

// Every shipped symbol parsed on demand is the one the strict load makes.
TEST(AssetsOnDemandShipped, EverySymbolMatchesTheStrictLoad) {
    AssetDirs dirs = defaultAssetDirs();
    dirs.sounds.clear();
    AssetLibrary strict, onDemand;
    strict.loadAll(dirs, true);
    EXPECT_EQ(onDemand.loadAllOnDemand(dirs), 0);
    EXPECT_GT(onDemand.waitingSymbols(), strict.symbols().size() / 2);
    ASSERT_EQ(onDemand.symbols().size(), strict.symbols().size());
    for (const auto& [name, want] : strict.symbols()) {
        SCOPED_TRACE(name);
        const SymbolDef* got = onDemand.symbol(name);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->kind, want.kind);
        EXPECT_EQ(got->linkage, want.linkage);
        EXPECT_EQ(got->text, want.text);
        EXPECT_EQ(got->file, want.file);
        if (want.drawing) {
            ASSERT_TRUE(got->drawing);
            ASSERT_EQ(got->drawing->paths.size(), want.drawing->paths.size());
            for (size_t i = 0; i < want.drawing->paths.size(); ++i) {
                EXPECT_EQ(got->drawing->paths[i].ops.size(), want.drawing->paths[i].ops.size());
                EXPECT_EQ(got->drawing->paths[i].fill.color, want.drawing->paths[i].fill.color);
            }
        }
        if (want.clip) {
            ASSERT_TRUE(got->clip);
            EXPECT_EQ(got->clip->totalFrames, want.clip->totalFrames);
            EXPECT_EQ(got->clip->layers.size(), want.clip->layers.size());
            EXPECT_EQ(got->clip->labels, want.clip->labels);
        }
    }
}

// In the frame steps, ahead of their use: the main timeline's screens with
// what making them needs, and a shown screen's later frames. The later frames
// of a clip inside a screen wait until they are reached.
TEST_F(AssetsOnDemand, ScreensAndTheirLaterFramesAreParsedAhead) {
    write("a.json", R"({ "symbols": {
  "main": { "autoplay": false, "layers": [ { "keys": [
    { "frame": 1, "children": [ { "symbol": "screenA", "name": "screen" } ] },
    { "frame": 2, "children": [ { "symbol": "screenB", "name": "screen" } ] } ] } ] },
  "screenA": { "autoplay": false, "layers": [ { "keys": [
    { "frame": 1, "children": [ { "symbol": "inner" } ] },
    { "frame": 2, "children": [ { "symbol": "panel" } ] } ] } ] },
  "inner": { "autoplay": false, "layers": [ { "keys": [
    { "frame": 1, "children": [ { "symbol": "a1" } ] },
    { "frame": 2, "children": [ { "symbol": "later" } ] } ] } ] },
  "panel": { "children": [ { "symbol": "a2" } ] },
  "screenB": { "autoplay": false, "layers": [ { "keys": [
    { "frame": 1, "children": [ { "symbol": "b1" } ] },
    { "frame": 2, "children": [ { "symbol": "b2" } ] } ] } ] },
  "a1": { "kind": "text" }, "a2": { "kind": "text" }, "b1": { "kind": "text" }, "b2": { "kind": "text" },
  "later": { "kind": "text" }
} })");
    auto rt = test_support::makeRuntime();
    rt->assets.loadAllOnDemand(dirs());
    rt->stage().addChild(rt->instantiate("main"));
    EXPECT_TRUE(rt->assets.waiting("panel"));
    EXPECT_TRUE(rt->assets.waiting("screenB"));
    for (int i = 0; i < 5; ++i) rt->step();
    for (const char* ahead : {"panel", "a2", "screenB", "b1"}) EXPECT_FALSE(rt->assets.waiting(ahead)) << ahead;
    for (const char* waits : {"later", "b2"}) EXPECT_TRUE(rt->assets.waiting(waits)) << waits;
    EXPECT_TRUE(errors.empty()) << errors.front();
}
