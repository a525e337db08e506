#include "core/data.hpp"

#include <cmath>
#include <functional>
#include <limits>

#include "core/fields.hpp"
#include "core/save_transfer.hpp"
#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/store.hpp"

const std::vector<std::string>& Data::savedKeys() {
    static const std::vector<std::string> keys = {
        "money", "diamonds", "food", "happiness", "energy", "clean", "horseshoe", "lastRecordedTime",
        "decoEquippedArray", "decoLockedArray", "decoOwnedArray", "highscores", "xpLevel", "foodsTypeArray",
        "foodsQuantityArray", "kkt", "dirtState", "dressupEquippedArray", "dressupLockedArray",
        "dressupOwnedArray", "sleeping", "flowerFirstTime", "latestLevelUnlocked", "secretFoundArray",
        "enemiesDefeatedArray", "noDamageArray", "coinsCollectedArray", "finishedOnTimeArray",
        "hardUnlockedArray", "latestStoryUnlocked", "puzzleCompletionArray", "oldPuzzleCompletionArray",
        "notificationsStatus", "vibrationStatus", "rated", "platformHighscore", "tutorialCheck", "updatedV103",
    };
    return keys;
}

void Data::initData(eng::Runtime& rt) {
    // The day's first start keeps a copy of the save as it was found.
    save_transfer::dailyBackup(rt.dataDir(), static_cast<int64_t>(rt.wallMs() / 1000));
    store_ = &rt.store(kStoreName);
    if (loadSave(store_->data(), store_->unreadableKeys()) > 0)
        store_->keepCopy("the save had values that could not be used as they were");
}

namespace {

const std::string kSaveLog = std::string("save store ") + Data::kStoreName + ": ";

std::string number(double v) { return nlohmann::json(v).dump(); }

// One rule for the entries of a saved field: the values it may hold and what
// an entry outside them becomes.
struct Rule {
    double lo, hi;
    bool whole = false;       // a fraction is cut off
    double fallback = NAN;    // NaN: clamp into [lo, hi]; else replaced by this
    double fix(double v) const {
        if (whole) v = std::floor(v);
        if (v >= lo && v <= hi) return v;
        if (!std::isnan(fallback)) return fallback;
        return v < lo ? lo : hi;
    }
};

// Checks (and with `repair`, fixes) the entries of one field from `first` on;
// adds one line per field to `out`.
template <class T>
void checkEntries(const char* name, std::vector<T>& list, size_t first, const std::function<Rule(size_t)>& rule,
                  bool repair, std::vector<std::string>& out) {
    size_t bad = 0;
    std::string example;
    for (size_t i = first; i < list.size(); ++i) {
        double v = static_cast<double>(list[i]);
        double fixed = rule(i).fix(v);
        if (fixed == v) continue;
        if (bad++ == 0) example = "[" + std::to_string(i) + "] " + number(v) + " became " + number(fixed);
        if (repair) list[i] = static_cast<T>(fixed);
    }
    if (!bad) return;
    std::string line = std::string(name) + ": " + std::to_string(bad) + " entr" + (bad == 1 ? "y" : "ies") +
                       " out of range (" + example + ")";
    if (repair) eng::log::warn(kSaveLog + "repaired " + line);
    out.push_back(line);
}

void checkValue(const char* name, double& v, Rule rule, bool repair, std::vector<std::string>& out) {
    double fixed = rule.fix(v);
    if (fixed == v) return;
    std::string line = std::string(name) + " " + number(v) + " is out of range (" + number(rule.lo) + " to " +
                       number(rule.hi) + ")";
    if (repair) {
        eng::log::warn(kSaveLog + line + "; set to " + number(fixed));
        v = fixed;
    }
    out.push_back(line);
}

void checkValue(const char* name, int& v, Rule rule, bool repair, std::vector<std::string>& out) {
    double d = v;
    checkValue(name, d, rule, repair, out);
    v = static_cast<int>(d);
}

}  // namespace

std::vector<std::string> Data::outOfRange(bool repair) {
    std::vector<std::string> out;
    const double inf = std::numeric_limits<double>::infinity();
    auto same = [](Rule r) { return [r](size_t) { return r; }; };
    const Rule currency{0, kMaxCurrency, true};
    const Rule need{0, 100};
    const Rule count{0, 1e6, true};
    const Rule notNegative{0, inf};

    checkValue("money", money, currency, repair, out);
    checkValue("diamonds", diamonds, currency, repair, out);
    checkValue("happiness", happiness, need, repair, out);
    checkValue("energy", energy, need, repair, out);
    checkValue("clean", clean, need, repair, out);
    checkValue("horseshoe", horseshoe, need, repair, out);
    checkValue("food", food, Rule{0, maxfood}, repair, out);
    checkValue("lastRecordedTime", lastRecordedTime, notNegative, repair, out);
    checkValue("xpLevel", xpLevel, notNegative, repair, out);
    checkValue("platformHighscore", platformHighscore, notNegative, repair, out);
    checkValue("dirtState", dirtState, Rule{0, 3, true}, repair, out);
    // Winning the last level of the map unlocks the one after it: 99.
    checkValue("latestLevelUnlocked", latestLevelUnlocked, Rule{1, 99, true}, repair, out);
    checkValue("latestStoryUnlocked", latestStoryUnlocked,
               Rule{1, static_cast<double>(levelAfterStoryArray.size() - 1), true}, repair, out);
    checkEntries("highscores", highscores, 1, same(notNegative), repair, out);

    // An item number beyond its category's owned list (no item there can be
    // had) shows the starting look.
    auto lastItem = [](const IntTable& owned, size_t row) {
        return row < owned.size() && !owned[row].empty() ? static_cast<double>(owned[row].size() - 1) : 1.0;
    };
    checkEntries("dressupEquippedArray", dressupEquippedArray, 0,
                 [&](size_t c) { return Rule{1, lastItem(dressupOwnedArray, c), true, 1}; }, repair, out);
    checkEntries("decoEquippedArray", decoEquippedArray, 1,
                 [&](size_t p) { return Rule{1, lastItem(decoOwnedArray, p), true, 1}; }, repair, out);
    // Anything but 0 (owned) counts as still to be bought.
    const Rule owned{0, 1, true, 1};
    for (size_t c = 0; c < dressupOwnedArray.size(); ++c)
        checkEntries("dressupOwnedArray", dressupOwnedArray[c], 0, same(owned), repair, out);
    for (size_t p = 0; p < decoOwnedArray.size(); ++p)
        checkEntries("decoOwnedArray", decoOwnedArray[p], 0, same(owned), repair, out);

    // A plate with an unknown food is an empty plate.
    checkEntries("foodsTypeArray", foodsTypeArray, 1,
                 same(Rule{0, static_cast<double>(foodFillAmount.size() - 1), true, 0}), repair, out);
    checkEntries("foodsQuantityArray", foodsQuantityArray, 1, same(count), repair, out);

    const Rule star{0, 2, true};
    const std::pair<const char*, IntList*> starLists[] = {
        {"secretFoundArray", &secretFoundArray}, {"enemiesDefeatedArray", &enemiesDefeatedArray},
        {"noDamageArray", &noDamageArray}, {"coinsCollectedArray", &coinsCollectedArray},
        {"finishedOnTimeArray", &finishedOnTimeArray}};
    for (auto& [name, stars] : starLists) checkEntries(name, *stars, 0, same(star), repair, out);
    checkEntries("hardUnlockedArray", hardUnlockedArray, 0, same(Rule{0, 1, true}), repair, out);
    checkEntries("puzzleCompletionArray", puzzleCompletionArray, 0, same(Rule{0, 9, true}), repair, out);
    checkEntries("oldPuzzleCompletionArray", oldPuzzleCompletionArray, 0, same(Rule{0, 9, true}), repair, out);
    return out;
}

int Data::loadSave(const std::map<std::string, nlohmann::json>& values, const std::set<std::string>& unreadable) {
    if (!values.count("money") && !unreadable.count("money")) {
        // A fresh install (or a store without a save): the defaults stand.
        firstTime = true;
        return 0;
    }
    firstTime = false;
    int problems = 0;

    // Every saved key but the last; a key that is missing keeps its default,
    // a value of the wrong type or shape keeps the default and is logged.
    const auto& keys = savedKeys();
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const std::string& key = keys[i];
        if (unreadable.count(key)) {
            eng::log::warn(kSaveLog + "key \"" + key + "\" cannot be read; the default is kept");
            ++problems;
            continue;
        }
        auto it = values.find(key);
        if (it == values.end()) continue;
        std::string error;
        if (!fields::set(key, it->second, error)) {
            eng::log::warn(kSaveLog + "key \"" + key + "\" ignored (" + error + "); the default is kept");
            ++problems;
        }
    }

    // Only a true boolean counts as updated; anything else (an older save, or
    // a value that is not a boolean) gets the update.
    auto flag = values.find("updatedV103");
    bool updated = flag != values.end() && flag->second.is_boolean() && flag->second.get<bool>();
    if (flag != values.end() && !flag->second.is_boolean()) {
        eng::log::warn(kSaveLog + "key \"updatedV103\" ignored (expected true or false, got " +
                       fields::describe(flag->second) + "); the update is applied");
        ++problems;
    }
    if (updated)
        updatedV103 = true;
    else
        updateGameWithV103();
    return problems + static_cast<int>(outOfRange(true).size());
}

void Data::setSharedObject() {
    coins = 0;
    if (!store_) {
        eng::log::warn("Data::setSharedObject: no save store is open (initData has not run); nothing written");
        return;
    }
    for (const auto& key : savedKeys()) {
        std::string error;
        auto value = fields::get(key, error);
        if (value) store_->set(key, std::move(*value));
    }
    // The commit's result is not examined: a failure is logged by the store
    // and play goes on with the values in memory.
    (void)store_->commit();
}

void Data::reset() {
    bombChance = 10;
    waveChance = 20;
    minDelay = 1.5;
    maxDelay = 3;
    coins = 0;
}

void Data::updateGameWithV103() {
    if (updatedV103) return;
    dressupLockedArray = data_defaults::dressupLocked();  // every lock cleared, default shape
    money += 3000;
    diamonds += 250;
    updatedV103 = true;
}

int Data::zoneOfLevel(int level) {
    for (size_t i = 1; i < zonesArray.size(); ++i)
        if (zonesArray[i][0] > level) return zonesArray[i][1];
    if (level == zonesArray.back()[0]) return zonesArray.back()[1];
    return 0;
}

void Data::resetToDefaults() {
    fields::restoreDataDefaults();
    store_ = nullptr;
}
