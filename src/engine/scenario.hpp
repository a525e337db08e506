#pragma once
// The scenario runner: drives the whole game headless from a script of
// commands (docs/scenarios.md), on virtual clocks.
#include <filesystem>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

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
};

struct ScenarioOptions {
    std::filesystem::path dataDir;      // fresh per file when empty
    std::filesystem::path assetDir;
};

// Runs one scenario file. Returns 0 when every check held, 1 when a check
// failed, 2 when the file could not be run.
int runScenario(const std::filesystem::path& file, const ScenarioOptions& options, GameHooks& game);

}  // namespace eng
