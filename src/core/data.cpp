#include "core/data.hpp"

#include "core/fields.hpp"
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
    store_ = &rt.store(kStoreName);
    const eng::Store& store = *store_;

    if (!store.has("money")) {
        // A fresh install (or a store without a save): the defaults stand.
        firstTime = true;
        return;
    }
    firstTime = false;

    // Every saved key but the last; a key that is missing keeps its default,
    // a value of the wrong type or shape keeps the default and is logged.
    const auto& keys = savedKeys();
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const std::string& key = keys[i];
        auto value = store.get(key);
        if (!value) continue;
        std::string error;
        if (!fields::set(key, *value, error))
            eng::log::warn("save store " + std::string(kStoreName) + ": key \"" + key + "\" ignored (" + error +
                           "); the default is kept");
    }

    // Only a true boolean counts as updated; anything else (an older save, or
    // a value that is not a boolean) gets the update.
    auto flag = store.get("updatedV103");
    if (flag && !flag->is_boolean())
        eng::log::warn("save store " + std::string(kStoreName) + ": key \"updatedV103\" ignored (expected true or false, got " +
                       fields::describe(*flag) + "); the update is applied");
    if (flag && flag->is_boolean() && flag->get<bool>())
        updatedV103 = true;
    else
        updateGameWithV103();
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
