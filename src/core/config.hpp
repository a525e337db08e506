#pragma once
// Configuration values: the outside links and service settings that are not
// game rules. They are read from assets/config.json (shipped with the game,
// documented there) and then from <dataDir>/config.json, the player's
// install override, whose keys win. Both are JSON objects; comments are
// allowed.
//
// Keys read into Data: "rateURL" (the game's store page) and "tutorialURL"
// (the tutorial video). Links must be http or https: a value that is not is
// logged and the shipped file's value (or Data's default) stands. Other keys
// are kept for the modules that read them through value()/link().
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace eng {
class Runtime;
}

namespace config {

// The shipped file: defaultAssetDir()/config.json.
std::filesystem::path shippedFile();

// Reads the shipped file and the override of the runtime's data folder, and
// applies the links to Data.
void load(const eng::Runtime& rt);
// The same from explicit files (a file that is missing is skipped; the
// shipped one with a warning).
void loadFiles(const std::filesystem::path& shipped, const std::filesystem::path& override);

// The value of a key from the topmost file that gives it (nullopt when none does).
std::optional<nlohmann::json> value(const std::string& key);
// The http(s) link under `key` from the topmost file that gives a usable one,
// or `fallback` when none does (values that are not such links are logged).
std::string link(const std::string& key, const std::string& fallback);

}  // namespace config
