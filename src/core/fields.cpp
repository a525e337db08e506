/*
 * Gives text-keyed JSON access to the static members of Data and Sounds. Two tables, built once
 * during static initialisation, hold closures over the members themselves: a reader for each
 * field, plus a setter and a restorer for writable ones. A read splits the path, finds the field,
 * takes a JSON copy and follows the indices into it. A write checks the new value against the
 * shape of the starting value before assigning.
 */
#include "core/fields.hpp"

#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "audio/sounds.hpp"
#include "core/data.hpp"

namespace fields {
namespace {

// ---- Validation -----------------------------------------------------------
// `shape` is the field's default: lists must keep its length (and row lengths).

bool check(const Json& j, const double&, std::string& why) {
    if (!j.is_number()) {
        why = "expected a number, got " + describe(j);
        return false;
    }
    // A Json built in memory can hold NaN or infinity as a number, so the type test alone is not
    // enough.
    if (!std::isfinite(j.get<double>())) {
        why = "expected a finite number, got " + describe(j);
        return false;
    }
    return true;
}

bool check(const Json& j, const int&, std::string& why) {
    if (j.is_number_integer()) {
        // Values stored as unsigned are compared as uint64_t: read as int64_t,
        // 18446744073709551615 would turn into -1 and pass.
        if (j.is_number_unsigned() ? j.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX)
                                   : (j.get<int64_t>() >= INT_MIN && j.get<int64_t>() <= INT_MAX))
            return true;
        why = "expected a whole number in the 32-bit range, got " + describe(j);
        return false;
    }
    if (j.is_number_float()) {
        // A float passes when it equals its own floor: 3.0 does, 2.5 does not. The range is tested
        // before the setter converts, since casting an out-of-range double to int is undefined
        // behaviour.
        double v = j.get<double>();
        if (std::isfinite(v) && v == std::floor(v) && v >= INT_MIN && v <= INT_MAX) return true;
    }
    why = "expected a whole number, got " + describe(j);
    return false;
}

bool check(const Json& j, const bool&, std::string& why) {
    if (j.is_boolean()) return true;
    why = "expected true or false, got " + describe(j);
    return false;
}

bool check(const Json& j, const std::string&, std::string& why) {
    if (j.is_string()) return true;
    why = "expected a text, got " + describe(j);
    return false;
}

// The matching entry of `shape` selects the rule for each entry. For a list of lists the inner
// call resolves to this template again, so a row must match the length of the same row in the
// default, and rows may differ in length.
template <class T>
bool check(const Json& j, const std::vector<T>& shape, std::string& why) {
    if (!j.is_array()) {
        why = "expected a list of " + std::to_string(shape.size()) + " entries, got " + describe(j);
        return false;
    }
    if (j.size() != shape.size()) {
        why = "expected a list of " + std::to_string(shape.size()) + " entries, got " +
              std::to_string(j.size()) + " entries";
        return false;
    }
    for (size_t i = 0; i < shape.size(); ++i) {
        std::string inner;
        if (!check(j[i], shape[i], inner)) {
            // Each level puts its own index in front: a bad value in row 1, column 5 is reported
            // as "[1] [5] expected ...".
            why = "[" + std::to_string(i) + "] " + inner;
            return false;
        }
    }
    return true;
}

// ---- The table ------------------------------------------------------------

struct Field {
    std::string name;
    std::function<Json()> get;
    std::function<bool(const Json&, std::string&)> set;  // empty: read-only
    std::function<void()> restore;                        // empty: read-only
};

// A writable field. Its value when the table is built (at program start,
// before anything runs) is kept as its default and as the shape to validate against.
template <class T>
Field field(std::string name, T& ref) {
    // Setter and restorer share this copy, also when the Field is copied into the table, which
    // std::function requires to be possible. It is const, so later writes to the field cannot
    // shift the default.
    auto def = std::make_shared<const T>(ref);
    Field f;
    f.name = std::move(name);
    // Holds a reference, so `ref` must outlive the table; static members do.
    f.get = [&ref] { return Json(ref); };
    f.set = [&ref, def](const Json& j, std::string& why) {
        // The complete value is checked before the assignment, so a list with one bad entry is not
        // half written.
        if (!check(j, *def, why)) return false;
        ref = j.get<T>();
        return true;
    };
    f.restore = [&ref, def] { ref = *def; };
    return f;
}

// A fixed table or constant: read only.
template <class T>
Field fixed(std::string name, const T& ref) {
    // `set` and `restore` stay empty, which tests as false: writable() reports it, set() refuses
    // on it and the restore loops skip it.
    Field f;
    f.name = std::move(name);
    f.get = [&ref] { return Json(ref); };
    return f;
}

// The identifier itself becomes the field name, so renaming a member of Data also changes its path
// and its key in dump().
#define BM_FIELD(member) field(#member, Data::member)
#define BM_FIXED(member) fixed(#member, Data::member)

std::vector<Field> buildData() {
    return {
        BM_FIELD(money), BM_FIELD(diamonds), BM_FIELD(coins),
        BM_FIELD(happiness), BM_FIELD(energy), BM_FIELD(clean), BM_FIELD(horseshoe), BM_FIELD(food),
        BM_FIELD(maxfood), BM_FIELD(lastRecordedTime), BM_FIELD(sleeping), BM_FIELD(beingBrushed),
        BM_FIELD(dirtState), BM_FIELD(dirtStateCounter), BM_FIELD(kkt), BM_FIELD(exitFromMinigames),
        BM_FIXED(happinessLostPerSec), BM_FIXED(happinessGainedPerSec), BM_FIXED(energyLostPerSec),
        BM_FIXED(energyGainedPerSec), BM_FIXED(energyLostPerSecWhileRunning), BM_FIXED(cleanLostPerSec),
        BM_FIXED(foodLostPerSec), BM_FIXED(foodLostPerSecWhileRunning), BM_FIXED(horseshoeLostPerSecWhileRunning),
        BM_FIELD(dressupEquippedArray), BM_FIELD(dressupOwnedArray), BM_FIELD(dressupLockedArray),
        BM_FIXED(dressupPriceArray), BM_FIXED(dressupHorsePriceUnlockDirectlyArray), BM_FIXED(dressupNameArray),
        BM_FIELD(decoEquippedArray), BM_FIELD(decoOwnedArray), BM_FIELD(decoLockedArray),
        BM_FIXED(decoPriceArray), BM_FIXED(decoNameArray), BM_FIELD(xpLevel),
        BM_FIELD(foodsTypeArray), BM_FIELD(foodsQuantityArray), BM_FIXED(foodFillAmount),
        BM_FIXED(foodPriceArray), BM_FIELD(sentFromShopMenu),
        BM_FIELD(filledBubbles), BM_FIELD(rinsedBubbles), BM_FIELD(totalBubbles),
        BM_FIELD(latestLevelUnlocked), BM_FIELD(latestStoryUnlocked), BM_FIELD(secretFoundArray),
        BM_FIELD(enemiesDefeatedArray), BM_FIELD(noDamageArray), BM_FIELD(coinsCollectedArray),
        BM_FIELD(finishedOnTimeArray), BM_FIELD(hardUnlockedArray), BM_FIELD(puzzleCompletionArray),
        BM_FIELD(oldPuzzleCompletionArray), BM_FIELD(platformHighscore), BM_FIELD(currentLevel),
        BM_FIELD(currentDifficulty), BM_FIELD(currentZone), BM_FIELD(starsReceivedOnLastLevel),
        BM_FIXED(zonesArray), BM_FIXED(zoneNames), BM_FIXED(totalTimeArray), BM_FIXED(horsesPerZonesArray),
        BM_FIXED(levelAfterStoryArray), BM_FIXED(storyAfterLevelArray),
        BM_FIELD(currentMinigame), BM_FIELD(highscores), BM_FIELD(score), BM_FIELD(flowerFirstTime),
        BM_FIELD(bombChance), BM_FIELD(waveChance), BM_FIELD(minDelay), BM_FIELD(maxDelay),
        BM_FIXED(LifePenalty), BM_FIXED(ScoreValue), BM_FIXED(CoinsValue), BM_FIXED(CoinChance),
        BM_FIXED(DelayModifier), BM_FIXED(BombModifier), BM_FIXED(WaveModifier),
        BM_FIELD(notificationsStatus), BM_FIELD(vibrationStatus), BM_FIELD(quality), BM_FIELD(tutorialCheck),
        BM_FIELD(rated), BM_FIELD(updatedV103), BM_FIELD(firstTime), BM_FIELD(fliesStarted),
        BM_FIELD(musicAndAmbienceStarted), BM_FIELD(rateURL), BM_FIELD(tutorialURL),
    };
}

#undef BM_FIELD
#undef BM_FIXED

// The prefix is an ordinary part of the name; parsePath() gives the dot no meaning.
std::vector<Field> buildSounds() {
    return {
        field("Sounds.musicVolume", Sounds::musicVolume),
        field("Sounds.effectsVolume", Sounds::effectsVolume),
        field("Sounds.ambienceVolume", Sounds::ambienceVolume),
        fixed("Sounds.effectsVolMultiplier", Sounds::effectsVolMultiplier),
    };
}

// Built during static initialisation, after the record's own fields (they are
// defined earlier in this file through the headers), so the kept defaults are
// the values the program starts with.
const std::vector<Field> kData = buildData();
const std::vector<Field> kSounds = buildSounds();

// Exact match, Data first, so a repeated name would resolve to its first entry. The pointer stays
// valid as long as the tables exist, since they are const.
const Field* lookup(const std::string& name) {
    for (auto* list : {&kData, &kSounds})
        for (auto& f : *list)
            if (f.name == name) return &f;
    return nullptr;
}

// "name[1][5]" -> name and indices. False on bad syntax.
bool parsePath(const std::string& path, std::string& name, std::vector<size_t>& index) {
    // Without a bracket `open` is npos: substr() takes the whole path as the name and the loop is
    // skipped, leaving `index` empty.
    size_t open = path.find('[');
    name = path.substr(0, open);
    if (name.empty()) return false;
    size_t i = open;
    while (i != std::string::npos && i < path.size()) {
        if (path[i] != '[') return false;
        size_t close = path.find(']', i);
        // Rejects a missing bracket, an empty "[]" and more than nine digits, as `close - i` is
        // the digit count plus one. The largest index, 999999999, therefore cannot overflow `n`.
        if (close == std::string::npos || close == i + 1 || close - i > 10) return false;
        size_t n = 0;
        for (size_t k = i + 1; k < close; ++k) {
            if (path[k] < '0' || path[k] > '9') return false;
            n = n * 10 + static_cast<size_t>(path[k] - '0');
        }
        index.push_back(n);
        // For "name[1][5]" the first round has i = 4 and close = 6 and moves i to 7; the second
        // leaves i = 10, the path's length, and the loop ends.
        i = close + 1;
    }
    return true;
}

// Turns the first `upTo` indices back into path text: {1, 5} gives "[1]" for 1 and nothing for 0.
std::string indexText(const std::vector<size_t>& index, size_t upTo) {
    std::string s;
    for (size_t k = 0; k < upTo; ++k) s += "[" + std::to_string(index[k]) + "]";
    return s;
}

// Follows `index` into `j`; nullptr with `error` set when an index does not exist.
Json* walk(Json& j, const std::string& name, const std::vector<size_t>& index, std::string& error) {
    // The result points into `j`, so it is valid while `j` lives and lets set() replace an entry
    // in place. With no indices it is `j` itself.
    Json* at = &j;
    for (size_t k = 0; k < index.size(); ++k) {
        if (!at->is_array()) {
            error = name + indexText(index, k) + " is not a list";
            return nullptr;
        }
        if (index[k] >= at->size()) {
            // k + 1 names the missing entry, k the list that lacks it: "f[9] is out of range: f
            // has 3 entries".
            error = name + indexText(index, k + 1) + " is out of range: " + name + indexText(index, k) + " has " +
                    std::to_string(at->size()) + " entries";
            return nullptr;
        }
        at = &(*at)[index[k]];
    }
    return at;
}

}  // namespace

std::vector<std::string> names() {
    std::vector<std::string> out;
    for (auto* list : {&kData, &kSounds})
        for (auto& f : *list) out.push_back(f.name);
    return out;
}

bool exists(const std::string& name) { return lookup(name) != nullptr; }

// Takes a bare name: a path such as "highscores[7]" matches no entry and gives false, as an
// unknown name does.
bool writable(const std::string& name) {
    auto* f = lookup(name);
    return f && f->set;
}

std::optional<Json> get(const std::string& path, std::string& error) {
    std::string name;
    std::vector<size_t> index;
    if (!parsePath(path, name, index)) {
        error = "bad field path \"" + path + "\"";
        return std::nullopt;
    }
    auto* f = lookup(name);
    if (!f) {
        error = "no field named \"" + name + "\"";
        return std::nullopt;
    }
    Json value = f->get();
    Json* at = walk(value, name, index, error);
    if (!at) return std::nullopt;
    return *at;
}

bool set(const std::string& path, const Json& value, std::string& error) {
    std::string name;
    std::vector<size_t> index;
    if (!parsePath(path, name, index)) {
        error = "bad field path \"" + path + "\"";
        return false;
    }
    auto* f = lookup(name);
    if (!f) {
        error = "no field named \"" + name + "\"";
        return false;
    }
    if (!f->set) {
        error = name + " is a fixed value and cannot be set";
        return false;
    }
    std::string why;
    if (index.empty()) {
        if (f->set(value, why)) return true;
        error = name + ": " + why;
        return false;
    }
    // An entry is set by validating the whole field with that entry replaced,
    // so entries and whole values follow exactly the same rule.
    Json whole = f->get();
    // The entry must already exist, so a write by index cannot lengthen a list.
    Json* at = walk(whole, name, index, error);
    if (!at) return false;
    *at = value;
    if (!f->set(whole, why)) {
        error = name + ": " + why;
        return false;
    }
    return true;
}

Json dump() {
    // nlohmann::json sorts object keys, so the result is in alphabetical order, unlike names().
    // Fixed fields are included.
    Json out = Json::object();
    for (auto* list : {&kData, &kSounds})
        for (auto& f : *list) out[f.name] = f.get();
    return out;
}

// Leaves the Sounds table alone, so the player's volumes survive a reset of the game state.
void restoreDataDefaults() {
    for (auto& f : kData)
        if (f.restore) f.restore();
}

void restoreSoundDefaults() {
    for (auto& f : kSounds)
        if (f.restore) f.restore();
}

std::string describe(const Json& value) {
    std::string text = value.dump();
    // A text of 41 bytes becomes 37 plus three dots, 40 in all; the kind word comes on top of
    // that.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    const char* kind = value.is_null()             ? "null"
                       : value.is_boolean()        ? "boolean "
                       : value.is_number_integer() ? "number "
                       : value.is_number()         ? "number "
                       : value.is_string()         ? "text "
                       : value.is_array()          ? "list "
                                                   : "object ";
    return value.is_null() ? std::string(kind) : kind + text;
}

}  // namespace fields
