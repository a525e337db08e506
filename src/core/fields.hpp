#pragma once
// The field table of the game-state record: every field of Data (and the
// volume record Sounds, as "Sounds.<name>") by name, read as JSON and written
// from JSON with one validation rule. The save store, the scenario checks and
// the dump all go through it.
//
// Validation, for values from the save store and from scenarios alike:
// - real: a JSON number that is finite (NaN and infinity arrive as null);
// - int: a JSON number with a whole value inside the 32-bit range (3.0 is 3);
// - bool: a JSON boolean (0 and 1 are not booleans);
// - text: a JSON string;
// - list: a JSON array of exactly the default's length whose entries follow
//   the rule of the entry type; a list of lists has the default's row count
//   and every row the length of the default's row.
// A value that fails leaves the field as it was.
//
// Paths: "money", "highscores[7]", "dressupOwnedArray[1][5]", "Sounds.musicVolume".
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fields {

using Json = nlohmann::json;

// Names of every field, in the order of the record.
std::vector<std::string> names();
bool exists(const std::string& name);
bool writable(const std::string& name);

// The value at `path`, or nullopt with `error` saying why.
std::optional<Json> get(const std::string& path, std::string& error);
// Writes `value` at `path` when it passes validation; otherwise returns false
// with `error` naming the path and what was wrong, and nothing changes.
bool set(const std::string& path, const Json& value, std::string& error);
// Every field as one JSON object keyed by name.
Json dump();

// Every field of Data back to the value it had when the program started.
void restoreDataDefaults();
// The three player volumes of Sounds back to their starting values.
void restoreSoundDefaults();

// A short description of a JSON value for messages: its kind and its text,
// cut to a readable length.
std::string describe(const Json& value);

}  // namespace fields
