#pragma once
// Set-up shared by the unit tests: a data folder of their own, a runtime on a
// virtual clock with the silent sound backend, log capture, and paths of the
// game's art. Fixtures that touch the game put its process-wide state back
// with resetProcessState() in set-up and, once the runtime is gone, in
// tear-down.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unistd.h>

#include "core/data.hpp"
#include "core/fields.hpp"
#include "core/process_state.hpp"
#include "engine/assets.hpp"
#include "engine/clock.hpp"
#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/sound.hpp"
#include "engine/symbols.hpp"

namespace test_support {

// The virtual clock's start: 2026-01-01 00:00 UTC, as the scenario runner's.
inline constexpr double kStartMs = 1767225600000.0;

// A folder under the temporary directory named after the running test and
// the process, so parallel runs and tests never share one. It is emptied when
// made (a crashed run may have left it) and removed on destruction; the
// folder itself is created by whoever writes into it first.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "bm") {
        std::string name = prefix;
        if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
            name += std::string("_") + info->test_suite_name() + "_" + info->name();
        name += "_" + std::to_string(::getpid());
        // Parameterised tests have '/' in their names.
        std::replace(name.begin(), name.end(), '/', '_');
        path_ = std::filesystem::temp_directory_path() / name;
        wipe();
    }
    ~TempDir() { wipe(); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    operator const std::filesystem::path&() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& p) const { return path_ / p; }
    // Removes the folder and all it holds, for fixtures whose tear-down and
    // set-up run again inside one test (each round starts with no stores).
    void wipe() const {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

private:
    std::filesystem::path path_;
};

// A runtime with its stores in `dataDir` (empty: the default data folder), a
// virtual clock at kStartMs and the silent sound backend.
inline std::unique_ptr<eng::Runtime> makeRuntime(const std::filesystem::path& dataDir = {},
                                                 double startMs = kStartMs) {
    eng::RuntimeConfig config;
    config.dataDir = dataDir;
    config.clock = std::make_unique<eng::VirtualClock>(startMs);
    config.sound = eng::makeSilentBackend();
    return std::make_unique<eng::Runtime>(std::move(config));
}

// A runtime made by makeRuntime holding the shipped art, loaded strictly
// (the sounds left out), for tests of the art itself.
inline std::unique_ptr<eng::Runtime> makeShippedArtRuntime(const std::filesystem::path& dataDir) {
    auto rt = makeRuntime(dataDir);
    eng::AssetDirs dirs = eng::defaultAssetDirs();
    dirs.sounds.clear();
    rt->assets.loadAll(dirs, true);
    return rt;
}

// The virtual clock of a runtime made by makeRuntime.
inline eng::VirtualClock& virtualClock(eng::Runtime& rt) { return dynamic_cast<eng::VirtualClock&>(rt.clock()); }

// Collects the warnings and errors logged while it lives (from any thread)
// and puts the previous sink back after.
class LogCapture {
public:
    LogCapture() {
        previous_ = eng::log::setSink([this](eng::log::Level level, std::string_view m) {
            if (level < eng::log::Level::Warn) return;
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.emplace_back(m);
        });
    }
    ~LogCapture() { eng::log::setSink(std::move(previous_)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Whether a captured line contains `part`.
    bool has(std::string_view part) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::any_of(lines_.begin(), lines_.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    bool empty() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_.empty();
    }
    // The first line, or "" when none was logged (for failure messages).
    std::string first() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_.empty() ? std::string() : lines_.front();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    eng::log::Sink previous_;
};

// The game's hand-written art (assets/art) and the art generated at build
// time (art-gen under the build's assets).
inline std::filesystem::path srcArt(const std::string& file) {
    return std::filesystem::path(BM_ASSET_SRC) / "art" / file;
}
inline std::filesystem::path genArt(const std::string& file) {
    return std::filesystem::path(BM_ASSET_GEN) / "art-gen" / file;
}

// Defines `name` as a clip symbol with no frames of its own, bound to the
// class `linkage` when given: a holder for the nodes a test adds by hand.
inline void defineEmptyClip(eng::Runtime& rt, const std::string& name, const std::string& linkage = {}) {
    eng::SymbolDef s;
    s.name = name;
    s.kind = eng::SymbolKind::Clip;
    s.linkage = linkage;
    s.clip = std::make_shared<eng::ClipDef>();
    rt.defineSymbol(std::move(s));
}

// The pieces of the hub that the care screens touch, for tests that lay out
// a hub of their own (which nodes it holds, their start frames and places):
//   piece_need     a need button: 101 frames, frame 1 full, 101 empty;
//   piece_ind      a percentage bubble, "mc" (10 frames, stops) -> "text";
//   piece_counter  a currency counter: texts "text", "text2" and the clip
//                  "anim" (5 frames, stops);
//   piece_notice   the not-enough-currency notice: 2 frames, "close_button";
//   piece_box      a 20 x 20 shape from the origin (overlays, hub buttons);
//   piece_music    a clip bound to MusicHandler;
//   piece_text     an empty 80 x 30 text field.
// "wood" is a palette colour: load the game's palette.json first.
inline constexpr const char* kHubPieces = R"JSON({ "symbols": {
  "piece_text": { "kind": "text", "text": "", "width": 80, "height": 30 },
  "piece_box": { "kind": "shape", "paths": [ { "rect": [0, 0, 20, 20], "fill": "wood" } ] },
  "piece_need": { "autoplay": false, "frames": 101 },
  "piece_mc": { "autoplay": false, "frames": 10, "actions": { "10": "stop" },
                "children": [ { "symbol": "piece_text", "name": "text" } ] },
  "piece_ind": { "autoplay": false, "children": [ { "symbol": "piece_mc", "name": "mc" } ] },
  "piece_anim": { "autoplay": false, "frames": 5, "actions": { "5": "stop" } },
  "piece_counter": { "autoplay": false, "children": [
    { "symbol": "piece_text", "name": "text" }, { "symbol": "piece_text", "name": "text2" },
    { "symbol": "piece_anim", "name": "anim" } ] },
  "piece_notice": { "autoplay": false, "frames": 2, "children": [ { "symbol": "piece_box", "name": "close_button" } ] },
  "piece_music": { "linkage": "MusicHandler", "autoplay": false }
} })JSON";

// Adds kHubPieces to the runtime's art library.
inline void loadHubPieces(eng::Runtime& rt) { rt.assets.loadArtText(kHubPieces, "hub pieces"); }

// How many times `sound` was started on the runtime's sound system.
inline int played(eng::Runtime& rt, const std::string& sound) {
    const auto& h = rt.sound().history();
    return static_cast<int>(std::count_if(h.begin(), h.end(), [&](const auto& r) { return r.sound == sound; }));
}

}  // namespace test_support
