#pragma once
// The scenario runner: drives the whole game headless from a script of
// commands (docs/scenarios.md), on virtual clocks.
#include <filesystem>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets.hpp"

namespace eng {

class Runtime;
class Node;
class Clip;
class Registry;
using Json = nlohmann::json;

// What the runner needs of the game.
class GameHooks {
public:
    virtual ~GameHooks() = default;
    // Binds the game's classes to linkage names.
    virtual void registerClasses(Registry& registry) = 0;
    // Builds the main timeline (with its root object) and adds it to the stage.
    virtual Clip& launch(Runtime& rt) = 0;
    // The program ends: process-wide records return to their defaults.
    virtual void shutdown() = 0;
    // Game-state fields by path ("money", "highscores[7]", "Sounds.musicVolume").
    // nullopt with `error` set when the path names no field.
    virtual std::optional<Json> getField(const std::string& path, std::string& error) = 0;
    virtual bool setField(const std::string& path, const Json& value, std::string& error) = 0;
    virtual Json dump() = 0;
    virtual void save() = 0;
    // Seeds the game's random generator (before launch).
    virtual void seed(uint64_t seed) = 0;
    // Moves the main timeline to a label as the game itself would.
    virtual void gotoLabel(const std::string& label) = 0;
    virtual std::string musicPlaying() = 0;
    virtual std::string ambiencePlaying() = 0;
    // Rules of the game state that must always hold, one text per broken
    // rule (`expect invariants`); empty when all hold.
    virtual std::vector<std::string> invariantProblems() { return {}; }

    // Outside services of headless runs (`advert ...`, `leaderboard ...`):
    // a setting or an event, words as written after the service's name.
    // Returns "" when done, else why the step failed (a failed check).
    virtual std::string serviceCommand(const std::string& service, const std::vector<std::string>& words) {
        return "the game has no scripted " + service + " service";
    }
    // A count or state of a service (`expect advert loads ...`); nullopt
    // with `error` set when there is none.
    virtual std::optional<Json> serviceValue(const std::string& service, const std::vector<std::string>& words,
                                             std::string& error) {
        error = "the game has no scripted " + service + " service";
        return std::nullopt;
    }
};

struct ScenarioOptions {
    std::filesystem::path dataDir;      // fresh per file when empty
    std::filesystem::path assetDir;     // empty: defaultAssetDirs(); else its art/, art-gen/, sounds/
    std::optional<AssetDirs> assets;    // when set, used as given (tests with small fixtures)
    std::ostream* out = nullptr;        // `log` and `dump` (default std::cout)
    std::ostream* err = nullptr;        // failed checks and errors (default std::cerr)
};

// The store names the game uses: the save store and the settings store.
inline constexpr const char* kSaveStoreName = "BrindlemoorAlpha2";
inline constexpr const char* kSettingsStoreName = "Brindlemoor1";

// A new, empty folder under the system's temporary folder, named
// "brindlemoor-<purpose>-XXXXXX" (empty when it cannot be made). Runs that
// must not touch the player's saves keep their stores there.
std::filesystem::path makeTempDataDir(const std::string& purpose);
// Reads scenario text without running any of it: 0 when every line is
// understood, 2 with `error` ("LINE: message") at the first that is not.
int checkScenario(std::istream& in, std::string& error);

// Runs one scenario file. Returns 0 when every check held, 1 when a check
// failed, 2 when the file could not be run.
int runScenario(const std::filesystem::path& file, const ScenarioOptions& options, GameHooks& game);

// The asset folders of a run: `assetDir` empty gives defaultAssetDirs(), any
// other folder holds art/, art-gen/ and sounds/ itself.
AssetDirs assetDirsFor(const std::filesystem::path& assetDir);

// Loads the art and sounds into the runtime's library and hands the sound
// catalogue to its sound system. Strict: throws the first AssetError;
// lenient (the game in play): logs problems and loads the rest, each symbol
// parsed when first asked for (AssetLibrary::loadAllOnDemand).
void loadRuntimeAssets(Runtime& rt, const AssetDirs& dirs, bool strict);

}  // namespace eng
