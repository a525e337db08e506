#pragma once
// Platform level maps: Tiled maps (.tmj, JSON) read when a level starts.
// A map holds both difficulties: top-level groups "Under" L "-" D and
// "Over" L "-" D. Inside an Under group, object layers "graphics_" N,
// "blockholder_" N, "coinholder_" N and "specialholder_" N are the holders
// (the layer's offset is the holder's position); inside an Over group the
// object layer "secret_holder" holds the secrets. docs/levels.md has the
// rules a map must keep; a map that breaks one is refused whole.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace level {

enum class HolderKind { Graphics, Block, Coin, Special };
constexpr int kHolderKinds = 4;
const char* holderPrefix(HolderKind kind);  // "graphics", "blockholder", ...

// One object of a holder as the map gives it. A rectangle has its top-left
// corner at (x, y); a point is the origin of its art.
struct MapObject {
    int id = 0;
    std::string name;   // the instance name: kind and parameters
    std::string cls;    // the art drawn for it
    std::string look;   // variant of the art ("" for the zone's default)
    double x = 0, y = 0, w = 0, h = 0;
    bool point = false;
};

struct MapHolder {
    HolderKind kind = HolderKind::Block;
    int number = 0;
    double x = 0, y = 0;
    std::vector<MapObject> objects;
};

// One difficulty of a level: the under layer's holders by kind, in number
// order (index 0 is holder 1), and the over layer's secrets.
struct MapSide {
    std::array<std::vector<MapHolder>, kHolderKinds> holders;
    std::vector<MapObject> secrets;  // children of "secret_holder", in order
    const std::vector<MapHolder>& of(HolderKind k) const { return holders[static_cast<int>(k)]; }
};

struct LevelMap {
    int level = 0;
    std::array<MapSide, 2> sides;  // 0 normal, 1 hard
};

// Reading a map: nullopt when it is refused, with one line per problem in
// `problems` naming the file, the layer and the object.
std::optional<LevelMap> loadLevelMap(const std::filesystem::path& file, std::vector<std::string>& problems);
// The same from text already read; `file` names it in the messages.
std::optional<LevelMap> parseLevelMap(const std::string& text, const std::string& file,
                                      std::vector<std::string>& problems);

// The level rules beyond the format (numbering, classes, names, secrets,
// finish, spawn, thickness, checkpoints); appends a line per problem.
void checkLevelRules(const LevelMap& map, const std::string& file, std::vector<std::string>& problems);

// Where level L's map is read from: `<dataDir>/levels/level_NNN.tmj` when it
// exists (a player's own level), else the shipped one under `assetDir`.
std::filesystem::path levelFile(int level, const std::filesystem::path& dataDir,
                                const std::filesystem::path& assetDir);
std::string levelFileName(int level);  // "level_007.tmj"

// Largest map file read, and deepest nesting of its JSON.
constexpr std::uintmax_t kMaxMapBytes = 16u * 1024 * 1024;
constexpr int kMaxMapDepth = 32;

// --- Names and classes -------------------------------------------------------

// Known object classes and what they need.
bool isKnownClass(const std::string& cls);
bool isEnemyClass(const std::string& cls);
bool isRectangleClass(const std::string& cls);
// The enemy option syntax: "enemy" then "_" parts, each one of dist<n>, dsh,
// sq, sp<n>, rs<n>, dir, del<n>.
bool isValidEnemyName(const std::string& name);

}  // namespace level
