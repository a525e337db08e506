/*
 * Reads a level map, saved by Tiled as JSON, into a LevelMap and checks that the level can be
 * played. A file is checked for size, read into a string, guarded against deep nesting, parsed,
 * and sorted into two difficulty sides, each with numbered holders and a list of secrets. The
 * placement rules run on that result when its structure raised no problem, and they can also be
 * run alone on a ready LevelMap. Problems are appended as text lines to the caller's list, so one
 * pass can name several, and a map is returned when the pass added none.
 */
#include "adventure/level_map.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "adventure/level_rules.hpp"

namespace level {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The three sets share no name, so a class has at most one shape rule: the rectangle classes need
// a width and height, while the enemies and point classes are placed as points. Scenery is in none
// of them and is added by isKnownClass, so its shape is not checked. A new class must go into the
// right set or its objects are refused as unknown.
const std::set<std::string> kEnemyClasses = {"Cioara", "EnemyMole", "Wasp",  "cerb_1",  "waspnest", "Group7",
                                             "Scorpion", "Vultur", "snake2", "spider1", "spider2"};
const std::set<std::string> kRectClasses = {"Block", "Box", "MovingBlockH", "MovingBlockV", "SecretCover",
                                            "SecretMarker"};
const std::set<std::string> kPointClasses = {"Coin",  "Finish", "Checkpoint", "Button", "Crown",
                                             "Magnet", "Invulnerability", "Hint"};

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Makes a name from the map fit for a one-line message: quotes and backslashes get a backslash,
// and control characters such as a newline become '?'. The cast to unsigned keeps UTF-8 bytes
// above 127 from comparing as negative and turning into '?' too.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20)
            out += '?';
        else
            out += c;
    }
    return out + "\"";
}

// Deepest nesting of brackets outside strings.
int nestingDepth(const std::string& text) {
    // Works on the raw text so that it can run before the parser builds a tree. For [{"a":"[["}]
    // the answer is 2, because the brackets inside the string are passed over. Text with
    // unbalanced brackets still gets a number here and is left for the parser to refuse.
    int depth = 0, deepest = 0;
    // The escaped flag lasts for one character, so \" does not end a string, while in \\" the
    // second backslash uses up the flag and the quote does end it.
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}

// Builds lines such as: level_005.tmj: layer "Under5-0/coinholder_1": object "c" (id 7): what is
// wrong. An empty layer or object leaves its part out. It holds references, so the file name and
// the list must outlive it. The layer is quoted here, but the object text must come already
// quoted, as describe gives it.
struct Reporter {
    const std::string& file;
    std::vector<std::string>& lines;
    void operator()(const std::string& layer, const std::string& object, const std::string& what) {
        std::string line = file;
        if (!layer.empty()) line += ": layer " + quoted(layer);
        if (!object.empty()) line += ": " + object;
        lines.push_back(line + ": " + what);
    }
};

std::string describe(const MapObject& o) { return "object " + quoted(o.name) + " (id " + std::to_string(o.id) + ")"; }

// A missing key or a value of another type reads as 0 rather than throwing, so an object without a
// width gets 0 and is caught later by the rectangle rules if its class needs one.
double number(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : 0.0;
}

std::string text(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// "blockholder_3" -> kind and 3; false for other names.
bool holderName(const std::string& name, HolderKind& kind, int& n) {
    static const std::regex pattern("^(graphics|blockholder|coinholder|specialholder)_([0-9]+)$");
    std::smatch m;
    if (!std::regex_match(name, m, pattern)) return false;
    const std::string k = m[1];
    kind = k == "graphics" ? HolderKind::Graphics
         : k == "blockholder" ? HolderKind::Block
         : k == "coinholder" ? HolderKind::Coin
                             : HolderKind::Special;
    // More than six digits gives -1 instead of risking an overflow in stoi; the caller refuses it
    // together with 0, since both are below 1. Leading zeros are dropped: coinholder_007 is number
    // 7 and clashes with coinholder_7.
    n = m[2].length() > 6 ? -1 : std::stoi(m[2]);
    return true;
}

MapObject readObject(const json& o, const std::string& layer, Reporter& report) {
    MapObject m;
    m.id = static_cast<int>(number(o, "id"));
    m.name = text(o, "name");
    // Tiled 1.8 writes the class as "type", later versions as "class".
    m.cls = text(o, "type");
    if (m.cls.empty()) m.cls = text(o, "class");
    m.x = number(o, "x");
    m.y = number(o, "y");
    m.w = number(o, "width");
    m.h = number(o, "height");
    m.point = o.value("point", false);
    // The property named "look" is the one custom property read; others are passed over without a
    // message. A look that is not a string is reported and leaves m.look as it was.
    if (auto props = o.find("properties"); props != o.end() && props->is_array()) {
        for (const json& p : *props) {
            if (!p.is_object() || text(p, "name") != "look") continue;
            if (p.contains("value") && p["value"].is_string())
                m.look = p["value"].get<std::string>();
            else
                report(layer, describe(m), "property \"look\" must be a string");
        }
    }
    // The object is still returned after this report; the added line is what makes parseLevelMap
    // refuse the whole map at its end. The limit also keeps the later sums of object and layer
    // positions to sizes a double holds well.
    for (double v : {m.x, m.y, m.w, m.h})
        if (!std::isfinite(v) || std::abs(v) > 1e7) report(layer, describe(m), "position or size out of range");
    return m;
}

// Reads one object layer's objects.
std::vector<MapObject> readObjects(const json& layer, const std::string& name, Reporter& report) {
    std::vector<MapObject> out;
    auto objects = layer.find("objects");
    if (objects == layer.end() || !objects->is_array()) {
        report(name, "", "an object layer without an \"objects\" list");
        return out;
    }
    for (const json& o : *objects) {
        // A bad entry is reported and skipped, so the objects after it are still read and their
        // problems show up in the same pass.
        if (!o.is_object()) {
            report(name, "", "an object that is not a JSON object");
            continue;
        }
        out.push_back(readObject(o, name, report));
    }
    return out;
}

// The difficulty groups of the map: "Under5-0" -> (5, 0, under).
struct GroupName {
    int level = 0, difficulty = 0;
    bool under = true;
};
bool groupName(const std::string& name, GroupName& g) {
    // The pattern carries the range checks: a level from 1 to 9999 without leading zeros, which
    // stoi can hold, and a difficulty of 0 or 1, which is used directly as an index into
    // two-element arrays. Allowing a 2 here would index past their end.
    static const std::regex pattern("^(Under|Over)([1-9][0-9]{0,3})-([01])$");
    std::smatch m;
    if (!std::regex_match(name, m, pattern)) return false;
    g.under = m[1] == "Under";
    g.level = std::stoi(m[2]);
    g.difficulty = std::stoi(m[3]);
    return true;
}

// Returns 0 when the name tells no level, and the parser then takes the level from the first
// matching group. "maps/level_005.tmj" gives 5; "test.tmj" gives 0, and so does "level_1000.tmj",
// because exactly three digits are matched.
int levelOfFileName(const std::string& file) {
    static const std::regex pattern("^level_([0-9]{3})\\.tmj$");
    std::smatch m;
    const std::string base = fs::path(file).filename().string();
    return std::regex_match(base, m, pattern) ? std::stoi(m[1]) : 0;
}

}  // namespace

// The reverse of holderName, used to rebuild layer names for messages. The two must spell the
// prefixes alike, or a problem would point to a layer that is not in the map.
const char* holderPrefix(HolderKind kind) {
    switch (kind) {
    case HolderKind::Graphics: return "graphics";
    case HolderKind::Block: return "blockholder";
    case HolderKind::Coin: return "coinholder";
    case HolderKind::Special: return "specialholder";
    }
    // Reached when the value is none of the enumerators, which a cast from int could produce.
    return "";
}

bool isKnownClass(const std::string& cls) {
    return kEnemyClasses.count(cls) || kRectClasses.count(cls) || kPointClasses.count(cls) || cls == "Scenery";
}
bool isEnemyClass(const std::string& cls) { return kEnemyClasses.count(cls) != 0; }
bool isRectangleClass(const std::string& cls) { return kRectClasses.count(cls) != 0; }

bool isValidEnemyName(const std::string& name) {
    // Options may come in any order and may repeat: "enemy", "enemy_dist200_sq" and "enemy_sq_rs3"
    // pass, while "enemy2" and "enemy_dist" (no number) do not. The numbers may be zero here; a
    // speed of zero is caught by the patrol check in checkLevelRules.
    static const std::regex pattern("^enemy(_(dist[0-9]+|dsh|sq|sp[0-9]+|rs[0-9]+|dir|del[0-9]+))*$");
    return std::regex_match(name, pattern);
}

std::string levelFileName(int level) {
    char buf[32];
    // Pads to at least three digits: 5 becomes level_005.tmj, and 1000 keeps its four digits.
    std::snprintf(buf, sizeof buf, "level_%03d.tmj", level);
    return buf;
}

fs::path levelFile(int level, const fs::path& dataDir, const fs::path& assetDir) {
    const std::string name = levelFileName(level);
    std::error_code ec;
    // A map in the data directory wins over the shipped one of the same name. The error_code form
    // makes a failed lookup count as absent rather than throw. The fallback path is returned
    // without being checked; loadLevelMap reports it if there is no such file.
    if (!dataDir.empty() && fs::is_regular_file(dataDir / "levels" / name, ec)) return dataDir / "levels" / name;
    return assetDir / name;
}

std::optional<LevelMap> loadLevelMap(const fs::path& file, std::vector<std::string>& problems) {
    const std::string name = file.string();
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        problems.push_back(name + ": no such map file");
        return std::nullopt;
    }
    const auto size = fs::file_size(file, ec);
    // The size is tested before reading, so an oversized file is refused without being pulled into
    // memory. parseLevelMap tests the size again because it can also be called with text that did
    // not come from a file.
    if (ec || size > kMaxMapBytes) {
        problems.push_back(name + ": the file is larger than " + std::to_string(kMaxMapBytes / (1024 * 1024)) +
                           " MB; a level map is far smaller");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream buf;
    buf << in.rdbuf();
    // A file that could not be opened ends here. An empty file gets through as an empty string and
    // is then refused as not being JSON.
    if (!in && !in.eof()) {
        problems.push_back(name + ": the file cannot be read");
        return std::nullopt;
    }
    return parseLevelMap(buf.str(), name, problems);
}

std::optional<LevelMap> parseLevelMap(const std::string& textIn, const std::string& file,
                                      std::vector<std::string>& problems) {
    // The caller's list may already hold lines from earlier work, so success is judged by whether
    // it grew, not by whether it is empty.
    const size_t before = problems.size();
    Reporter report{file, problems};
    if (textIn.size() > kMaxMapBytes) {
        report("", "", "the map is too large");
        return std::nullopt;
    }
    // Must come before json::parse, since it limits how deep the tree built from the text can
    // become.
    if (nestingDepth(textIn) > kMaxMapDepth) {
        report("", "", "the JSON is nested deeper than " + std::to_string(kMaxMapDepth) + " levels");
        return std::nullopt;
    }
    json doc;
    try {
        doc = json::parse(textIn);
    } catch (const json::parse_error& e) {
        report("", "", std::string("not a JSON map: ") + e.what());
        return std::nullopt;
    }
    if (!doc.is_object() || !doc.contains("layers") || !doc["layers"].is_array()) {
        report("", "", "not a Tiled map (no \"layers\" list)");
        return std::nullopt;
    }

    LevelMap map;
    // Level 0 means not yet known. With a name such as "test.tmj", a first group Under5-0 sets the
    // level to 5, and a later Over6-0 is then reported as belonging to level 6.
    map.level = levelOfFileName(file);
    std::array<bool, 2> haveUnder{}, haveOver{};
    for (const json& group : doc["layers"]) {
        if (!group.is_object()) continue;
        const std::string gname = text(group, "name");
        GroupName g;
        if (!groupName(gname, g)) continue;  // notes, guides: ignored
        if (text(group, "type") != "group") {
            report(gname, "", "must be a group layer");
            continue;
        }
        if (map.level == 0) map.level = g.level;
        if (g.level != map.level) {
            report(gname, "", "belongs to level " + std::to_string(g.level) + ", the map is level " +
                                  std::to_string(map.level));
            // A group of the wrong level is not marked as present, so level_005.tmj with Under6-0
            // in place of Under5-0 gets two lines: the wrong level, and Under5-0 missing.
            continue;
        }
        auto& have = g.under ? haveUnder : haveOver;
        if (have[g.difficulty]) {
            report(gname, "", "appears twice");
            continue;
        }
        // Marked before the layers inside are looked at, so a group with no layers still counts as
        // present.
        have[g.difficulty] = true;
        // The Under and Over groups of one difficulty fill the same side: Under gives the holders,
        // Over gives the secrets. Their order in the file does not matter.
        MapSide& side = map.sides[g.difficulty];
        if (!group.contains("layers") || !group["layers"].is_array()) continue;
        // One map per kind, keyed by holder number. This finds duplicates and puts the holders in
        // number order, whatever their order in the file, before they move into the side's
        // vectors.
        std::array<std::map<int, MapHolder>, kHolderKinds> found;
        for (const json& layer : group["layers"]) {
            if (!layer.is_object()) continue;
            const std::string lname = text(layer, "name");
            const std::string where = gname + "/" + lname;
            if (text(layer, "type") != "objectgroup") continue;
            if (!g.under) {
                if (lname == "secret_holder") {
                    auto objects = readObjects(layer, where, report);
                    // Secrets are kept as a flat list without their layer, so the layer's offset
                    // is added to the objects here. An object at x 100 in a layer offset by 50 is
                    // stored at 150. Holders differ: they keep their offset in x and y, and code
                    // that uses their objects must add it.
                    const double ox = number(layer, "offsetx"), oy = number(layer, "offsety");
                    for (MapObject& o : objects) {
                        o.x += ox;
                        o.y += oy;
                    }
                    side.secrets.insert(side.secrets.end(), objects.begin(), objects.end());
                }
                continue;
            }
            HolderKind kind;
            int n = 0;
            if (!holderName(lname, kind, n)) continue;  // any other layer is ignored
            auto& slot = found[static_cast<int>(kind)];
            if (n < 1) {
                report(where, "", "holder numbers start at 1");
                continue;
            }
            if (slot.count(n)) {
                report(where, "", "a second holder with this number");
                continue;
            }
            MapHolder h;
            h.kind = kind;
            h.number = n;
            h.x = number(layer, "offsetx");
            h.y = number(layer, "offsety");
            h.objects = readObjects(layer, where, report);
            slot[n] = std::move(h);
        }
        for (int k = 0; k < kHolderKinds; ++k) {
            int expect = 1;
            for (auto& [n, h] : found[k]) {
                // Numbers must run 1, 2, 3 without holes, so that in an accepted map holder n sits
                // at index n - 1; the spawn check relies on this when it takes the first block
                // holder as blockholder_1.
                if (n != expect) {
                    report(gname + "/" + holderPrefix(static_cast<HolderKind>(k)) + "_" + std::to_string(n), "",
                           std::string("holder numbers have a gap: ") + holderPrefix(static_cast<HolderKind>(k)) +
                               "_" + std::to_string(expect) + " is missing");
                    // Catches up with the number found, so a hole gives one line. For 1, 2, 5, 6
                    // the 5 is reported with holder 3 missing, and 6 then passes.
                    expect = n;
                }
                ++expect;
                side.holders[k].push_back(std::move(h));
            }
        }
    }
    // Both difficulties are required, so a full map has four groups. If neither the file name nor
    // a group gave a level, the names in these messages carry level 0.
    for (int d = 0; d < 2; ++d) {
        const std::string suffix = std::to_string(map.level) + "-" + std::to_string(d);
        if (!haveUnder[d]) report("Under" + suffix, "", "the group layer is missing");
        if (!haveOver[d]) report("Over" + suffix, "", "the group layer is missing");
    }
    // The rules assume a sound structure, such as holders without gaps, so they are skipped once
    // something was reported; otherwise one broken layer could cause misleading follow-on
    // messages.
    if (problems.size() == before) checkLevelRules(map, file, problems);
    if (problems.size() != before) return std::nullopt;
    return map;
}

// ---------------------------------------------------------------- the rules

namespace {

// Points into the holders given to fallOnto, so it must not be used after that vector is gone or
// changed.
struct Ground {
    const MapHolder* holder;
    const MapObject* block;
};

bool isBlockClass(const std::string& cls) {
    return cls == "Block" || cls == "Box" || cls == "MovingBlockH" || cls == "MovingBlockV";
}

// Simulates a fall from the layer point (x, originY) at 48 a frame, as the
// first fall of a run does, over the blocks of `holders`, with the horse's
// feet; the first block the feet catch, or none within `depth`.
std::optional<Ground> fallOnto(const std::vector<MapHolder>& holders, double x, double originY, double depth) {
    const HorseBoxes horse;
    const double step = 48;
    // Tests positions 48 apart, the end included: a depth of 1500 gives offsets 0 to 1488, which
    // is 32 positions. Nothing is tested between them, which is why thin blocks can be missed and
    // checkLevelRules sets a least thickness.
    for (double y = originY; y <= originY + depth; y += step) {
        // The feet of the horse facing either way.
        const double lo = std::min(horse.feet.x, -horse.feet.right()), hi = std::max(horse.feet.right(), -horse.feet.x);
        const Rect feet{x + lo, y + horse.feet.y, hi - lo, horse.feet.h};
        for (const MapHolder& h : holders) {
            for (const MapObject& o : h.objects) {
                if (!isBlockClass(o.cls)) continue;
                const Rect b{o.x + h.x, o.y + h.y, o.w, o.h};
                // The origin must still be above the block's top, so a block beginning at or above
                // the horse's origin does not catch it. If two blocks are touched at the same
                // position, the first in holder order is returned, not the higher one.
                if (b.intersects(feet) && y < b.y) return Ground{&h, &o};
            }
        }
    }
    return std::nullopt;
}

}  // namespace

void checkLevelRules(const LevelMap& map, const std::string& file, std::vector<std::string>& problems) {
    Reporter report{file, problems};
    const double minThickness = minBlockThickness();
    for (int d = 0; d < 2; ++d) {
        const MapSide& side = map.sides[d];
        const std::string under = "Under" + std::to_string(map.level) + "-" + std::to_string(d);
        const std::string over = "Over" + std::to_string(map.level) + "-" + std::to_string(d);
        int finishes = 0;
        // These keep pointers into the map, which is const and outlives the call. The holder is
        // stored with the object because its offset is needed for the real position.
        std::vector<std::pair<const MapHolder*, const MapObject*>> checkpoints;
        const MapObject* finish = nullptr;
        const MapHolder* finishHolder = nullptr;
        for (int k = 0; k < kHolderKinds; ++k) {
            const HolderKind kind = static_cast<HolderKind>(k);
            for (const MapHolder& h : side.holders[k]) {
                const std::string layer = under + "/" + holderPrefix(kind) + "_" + std::to_string(h.number);
                for (const MapObject& o : h.objects) {
                    const std::string who = describe(o);
                    if (o.cls.empty()) {
                        report(layer, who, "has no class (Tiled's \"type\" or \"class\")");
                        // Later checks choose their rule by class, so an object with no class or
                        // an unknown one is dropped after a single line.
                        continue;
                    }
                    if (!isKnownClass(o.cls)) {
                        report(layer, who, "unknown class " + quoted(o.cls));
                        continue;
                    }
                    const bool rect = isRectangleClass(o.cls);
                    if (rect && (o.point || o.w <= 0 || o.h <= 0))
                        report(layer, who, "class " + o.cls + " needs a rectangle with a width and a height");
                    if (kPointClasses.count(o.cls) || isEnemyClass(o.cls))
                        if (!o.point) report(layer, who, "class " + o.cls + " is placed as a point");
                    // Which classes a holder may contain. Scenery stays true to its graphics
                    // holder, coins have their own, and Hint is accepted in graphics, block and
                    // special holders.
                    bool fits = true;
                    switch (kind) {
                    case HolderKind::Graphics: fits = o.cls == "Scenery" || o.cls == "Hint"; break;
                    case HolderKind::Block: fits = isBlockClass(o.cls) || o.cls == "Hint"; break;
                    case HolderKind::Coin: fits = o.cls == "Coin"; break;
                    case HolderKind::Special:
                        fits = kPointClasses.count(o.cls) || isEnemyClass(o.cls);
                        // Coin is also a point class, so it has to be taken out again here.
                        fits = fits && o.cls != "Coin";
                        break;
                    }
                    if (!fits) {
                        report(layer, who, "class " + o.cls + " does not belong in a " + holderPrefix(kind) + " holder");
                        // A misplaced object skips the checks below. A Finish put in a coin holder
                        // is therefore not counted, and the level is also reported as having 0
                        // finishes.
                        continue;
                    }
                    // Names carry the kind; the class must agree with it.
                    auto need = [&](bool ok, const std::string& what) {
                        if (!ok) report(layer, who, what);
                    };
                    if (o.cls == "Box") need(o.name == "dashObj", "a Box must be named \"dashObj\"");
                    if (o.cls == "Block") {
                        need(o.name != "dashObj", "\"dashObj\" is a breakable box: class Box");
                        need(!startsWith(o.name, "mbh") && !startsWith(o.name, "mbv"),
                             "a moving block needs class MovingBlockH or MovingBlockV");
                    }
                    // A height of 0 or less was already reported by the rectangle rule, so it is
                    // left out here to avoid a second line. The heights in the message are cut to
                    // whole numbers.
                    if (isBlockClass(o.cls) && o.h > 0 && o.h < minThickness)
                        report(layer, who, "a block " + std::to_string(static_cast<int>(o.h)) +
                                               " high; a falling horse passes through blocks under " +
                                               std::to_string(static_cast<int>(minThickness)));
                    if (o.cls == "MovingBlockH" || o.cls == "MovingBlockV") {
                        // Groups 1 and 3 are the speed and the leg; groups 2 and 4 are just their
                        // decimal parts. "mbh_5_300" gives 5 and 300, and "mbh_0_300" is refused
                        // for its speed. The match is tested first, so stod sees nothing but
                        // digits and a point.
                        static const std::regex mb("^[A-Za-z]+_([0-9]+(\\.[0-9]+)?)_([0-9]+(\\.[0-9]+)?)$");
                        std::smatch m;
                        if (!std::regex_match(o.name, m, mb) || std::stod(m[1]) <= 0 || std::stod(m[3]) <= 0)
                            report(layer, who, "a moving block is named kind_speed_leg with both above 0 (\"mbh_5_300\")");
                    }
                    if (isEnemyClass(o.cls)) {
                        if (!isValidEnemyName(o.name))
                            report(layer, who,
                                   "an enemy is named \"enemy\" then options _dist<n> _dsh _sq _sp<n> _rs<n> _dir _del<n>");
                        else if (parsePatrol(o.name, o.cls).speedOut <= 0)
                            report(layer, who, "an enemy's speed must be above 0");
                    } else if (startsWith(o.name, "enemy")) {
                        report(layer, who, "named like an enemy but of class " + o.cls);
                    }
                    if (o.cls == "Finish") {
                        need(o.name == "finish", "the Finish must be named \"finish\"");
                        // Counted even when the name is wrong, so a misnamed finish is reported
                        // for its name and not also as missing.
                        ++finishes;
                        finish = &o;
                        finishHolder = &h;
                    }
                    if (o.cls == "Checkpoint") {
                        // Numbers from 1 to 99999 without leading zeros. A misnamed checkpoint is
                        // left out of the list, so its landing is not tested until the name is
                        // right.
                        static const std::regex cp("^checkpoint_([1-9][0-9]{0,4})$");
                        if (!std::regex_match(o.name, cp))
                            report(layer, who, "a checkpoint is named checkpoint_N, N from 1");
                        else
                            checkpoints.emplace_back(&h, &o);
                    }
                    if (o.cls == "Hint") {
                        // The page runs from 1 to 999: "hint_3" passes, "hint_0" and "hint_03" do
                        // not.
                        static const std::regex hint("^[A-Za-z]*_([1-9][0-9]{0,2})$");
                        need(std::regex_match(o.name, hint), "a hint sign is named hint_N, N its page from 1");
                    }
                    if (o.cls == "Button") need(startsWith(o.name, "button"), "a Button is named button...");
                    if (o.cls == "Crown") need(startsWith(o.name, "crown"), "a Crown is named crown...");
                    if (o.cls == "Magnet") need(startsWith(o.name, "magnet"), "a Magnet is named magnet...");
                    if (o.cls == "Invulnerability")
                        need(startsWith(o.name, "invulnerability"), "an Invulnerability is named invulnerability...");
                }
            }
        }
        // Secrets: every cover holds exactly one marker and every marker lies in a cover.
        const std::string secretLayer = over + "/secret_holder";
        std::vector<const MapObject*> covers, markers;
        for (const MapObject& o : side.secrets) {
            const std::string who = describe(o);
            if (o.cls != "SecretCover" && o.cls != "SecretMarker") {
                report(secretLayer, who, o.cls.empty() ? "has no class" : "class " + quoted(o.cls) + " does not belong here");
                continue;
            }
            // Secrets with a wrong shape or name still join the lists below, so the pairing of
            // covers and markers is judged on the full set.
            if (o.point || o.w <= 0 || o.h <= 0) report(secretLayer, who, "a secret needs a rectangle");
            if (o.cls == "SecretCover") {
                if (o.name != "secret") report(secretLayer, who, "a cover is named \"secret\"");
                covers.push_back(&o);
            } else {
                if (o.name != "found") report(secretLayer, who, "a marker is named \"found\"");
                markers.push_back(&o);
            }
        }
        auto inside = [](const MapObject* m, const MapObject* c) {
            // The marker's centre decides, edges included. A marker at x 90 and 40 wide has its
            // centre at 110, so it lies within a cover from 100 to 300 although its left edge
            // sticks out.
            const double cx = m->x + m->w / 2, cy = m->y + m->h / 2;
            return cx >= c->x && cx <= c->x + c->w && cy >= c->y && cy <= c->y + c->h;
        };
        for (const MapObject* c : covers) {
            // Counts markers per cover, while the next loop looks for markers that no cover holds;
            // both are needed, as neither finds the other's case. A marker centred in two
            // overlapping covers counts for both.
            const auto n = std::count_if(markers.begin(), markers.end(), [&](const MapObject* m) { return inside(m, c); });
            if (n != 1)
                report(secretLayer, describe(*c), "a cover holds " + std::to_string(n) + " markers; it needs exactly one");
        }
        for (const MapObject* m : markers)
            if (std::none_of(covers.begin(), covers.end(), [&](const MapObject* c) { return inside(m, c); }))
                report(secretLayer, describe(*m), "a marker outside every cover");

        const auto& blocks = side.of(HolderKind::Block);
        // One finish, standing on ground.
        if (finishes != 1) {
            report(under, "", std::to_string(finishes) + " finishes; a level has exactly one");
        } else if (finish && finishHolder) {
            // Standing on some block, the horse's body must be able to touch the
            // finish's hit box: the finish counts only while the horse stands.
            const HorseBoxes horse;
            const Rect hit = ArtBoxes::defaults().hitbox("Finish");
            // The finish is a point, so its touchable area is that point plus the holder's offset
            // plus the hit box's own offset.
            const Rect target{finish->x + finishHolder->x + hit.x, finish->y + finishHolder->y + hit.y, hit.w, hit.h};
            bool reachable = false;
            for (const MapHolder& h : blocks)
                for (const MapObject& o : h.objects) {
                    // Boxes, moving blocks and blocks whose name starts with "death" do not count
                    // as a place to stand for reaching the finish.
                    if (o.cls != "Block" || startsWith(o.name, "death")) continue;
                    // A standing horse has its origin 78 above the ground, in line with the spawn
                    // message below: 440 + 78 = 518 for the hooves.
                    const double top = o.y + h.y, originY = top - 78;
                    // The horse's origin can stand anywhere over the block's top.
                    const Rect reach{o.x + h.x + horse.body.x, originY + horse.body.y, o.w + horse.body.w, horse.body.h};
                    if (reach.intersects(target)) reachable = true;
                }
            if (!reachable)
                report(under + "/specialholder_" + std::to_string(finishHolder->number), describe(*finish),
                       "the finish cannot be touched by a horse standing on a block");
        }
        // Ground under the spawn: the first fall from (640, 440) lands on a block of holder 1.
        if (blocks.empty()) {
            report(under, "", "no blockholder_1: nothing for the horse to stand on");
        } else {
            // The spawn must be held up by blockholder_1 alone, so the fall gets a list with just
            // that holder. It is a named copy because the result points into it.
            const std::vector<MapHolder> first{blocks[0]};
            // At most one line comes from this fall: no landing, a hazard or box, or a block too
            // high. A block with its top at 480 under the feet can be caught at the first
            // position, as 440 is above it, but is then refused because 480 is less than 496.
            auto ground = fallOnto(first, kHorseOrigin.x, kHorseOrigin.y, 2000);
            if (!ground)
                report(under + "/blockholder_1", "",
                       "no block under the spawn at (640, 440) that the first fall (48 a frame) lands on");
            else if (startsWith(ground->block->name, "death") || ground->block->cls == "Box")
                report(under + "/blockholder_1", describe(*ground->block), "the spawn's first fall lands on a hazard or box");
            else if (ground->block->y + ground->holder->y < kHorseOrigin.y + HorseBoxes().feet.y)
                report(under + "/blockholder_1", describe(*ground->block),
                       "the horse would start sunk in this block: its top must be at least 496 (518 for the hooves)");
        }
        // Checkpoints: the horse put back there falls onto ground.
        for (auto [h, cp] : checkpoints) {
            const double cx = cp->x + h->x, cy = cp->y + h->y;
            const HorseBoxes horse;
            // The horse is put back 40 above the checkpoint and stands 78 above the ground, hence
            // the 38 in the message: for a checkpoint at y 600 the origin is 560 and the fitting
            // ground top is 638. Unlike the spawn, blocks of all block holders may catch this
            // fall.
            auto ground = fallOnto(blocks, cx, cy - 40, 1500);
            const std::string layer = under + "/specialholder_" + std::to_string(h->number);
            if (!ground || startsWith(ground->block->name, "death") || ground->block->cls == "Box")
                report(layer, describe(*cp), "the horse put back at this checkpoint does not land on solid ground below it");
            else if (ground->block->y + ground->holder->y < cy - 40 + horse.feet.y)
                report(layer, describe(*cp),
                       "the horse put back here stands sunk in the ground: place the checkpoint 38 above the ground");
        }
    }
}

}  // namespace level
