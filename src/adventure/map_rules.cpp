/*
 * Turns the save's progress and star records into marker states, frame numbers, map positions and
 * purchase results, without touching any node. Progress and records are read through clampLogged
 * or recordOf, so callers get an in-range number whatever the save holds, and complaints pass
 * through one set that newVisit empties. The star functions build on each other: recordsOf
 * collects five checked entries, starPoints adds them, and the frame functions shift that sum.
 * Only buyPotion and unlockAfterStory write to Data, and neither saves, so keeping the change is
 * up to the caller.
 */
#include "adventure/map_rules.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/data.hpp"
#include "engine/log.hpp"

namespace map_rules {

namespace {

// A damaged save would otherwise log the same complaint for every marker on
// every refresh: each distinct complaint is logged once per visit.
std::set<std::string>& loggedThisVisit() {
    // Lives as long as the program, so without newVisit a complaint would be logged once per run
    // of the game, not once per visit.
    static std::set<std::string> logged;
    return logged;
}

void warnOnce(const std::string& message) {
    // The whole text is the key: the same field with a different bad value is a new complaint.
    if (loggedThisVisit().insert(message).second) eng::log::warn("Map: " + message);
}

int clampLogged(int value, int lo, int hi, const char* name) {
    if (value >= lo && value <= hi) return value;
    // A latestLevelUnlocked of 120 is read as 99. Only the returned number is corrected; the field
    // in Data keeps what the save held.
    const int sound = std::clamp(value, lo, hi);
    warnOnce(std::string(name) + " is " + std::to_string(value) + ", outside " + std::to_string(lo) + ".." +
             std::to_string(hi) + "; the map uses " + std::to_string(sound));
    return sound;
}

}  // namespace

void newVisit() { loggedThisVisit().clear(); }

int unlockedLevel() { return clampLogged(Data::latestLevelUnlocked, 1, kMaxUnlockedLevel, "latestLevelUnlocked"); }

int unlockedStory() { return clampLogged(Data::latestStoryUnlocked, 1, kMaxUnlockedStory, "latestStoryUnlocked"); }

int recordOf(const std::vector<int>& record, int level, const char* name) {
    if (level < 0 || static_cast<size_t>(level) >= record.size()) {
        warnOnce(std::string(name) + " has " + std::to_string(record.size()) + " entries, none for level " +
                 std::to_string(level) + "; counting 0");
        return 0;
    }
    return clampLogged(record[static_cast<size_t>(level)], 0, 2, name);
}

std::vector<int> recordsOf(int level) {
    return {recordOf(Data::coinsCollectedArray, level, "coinsCollectedArray"),
            recordOf(Data::secretFoundArray, level, "secretFoundArray"),
            recordOf(Data::noDamageArray, level, "noDamageArray"),
            recordOf(Data::enemiesDefeatedArray, level, "enemiesDefeatedArray"),
            recordOf(Data::finishedOnTimeArray, level, "finishedOnTimeArray")};
}

int starPoints(int level) {
    int sum = 0;
    for (int r : recordsOf(level)) sum += r;
    return sum;
}

Marker markerState(int level) {
    // With every level won the latest is 99, so all 98 markers are Completed and none is Current.
    const int latest = unlockedLevel();
    if (level < latest) return Marker::Completed;
    if (level == latest) return Marker::Current;
    return Marker::Hidden;
}

int markerStarsFrame(int level) { return starPoints(level) + 1; }

int cardStarsFrame(int level, bool hard) {
    // With 7 points the card shows frame 8 on normal and 3 on hard. With 3 points hard gives -1,
    // which the last line raises to 1.
    const int frame = hard ? starPoints(level) - 4 : starPoints(level) + 1;
    return std::max(frame, 1);
}

int checkFrame(int record, bool hard) {
    const bool met = hard ? record == 2 : record >= 1;
    return met ? 2 : 1;
}

double dragAxis(double pos, double d, double lo, double hi) {
    const double to = pos + d;
    if (to >= hi) return hi;
    if (to <= lo) return lo;
    return to;
}

// The lower bound is applied last, so for a picture narrower than the view the right edge wins
// over the left.
double clampX(double x, double width) { return std::max(std::min(x, kViewLeft), kViewRight - width); }

double clampY(double y, double height) { return std::max(std::min(y, 0.0), kViewHeight - height); }

double zoomOutX(double mapX, double fullWidth) {
    // Keeps the map point at screen x 640 in place while the scale halves. From mapX -1000 that
    // point is 1640; at half size it lies at 820, and the new x of -180 puts it at 640 again.
    const double x = (mapX + 640) / 2;
    return std::max(std::min(x, kViewLeft), -(fullWidth / 2 - kViewRight));
}

int chooseAnchor(const std::vector<double>& anchorXs, double mapX) {
    double best = kAnchorReach;
    int chosen = 0;
    for (size_t i = 0; i < anchorXs.size(); ++i) {
        // At half size an anchor appears at x / 2 + mapX. With mapX -180, anchors at 400 and 1500
        // are 620 and 70 away from 640, so anchor 2 is chosen.
        const double d = std::abs(anchorXs[i] / 2 + mapX - 640);
        if (d < best) {
            best = d;
            chosen = static_cast<int>(i) + 1;
        }
    }
    return chosen;
}

std::string zoneName(int zone) {
    // Entry 0 is the table's placeholder, and the last zone has no entry.
    if (zone <= 0 || static_cast<size_t>(zone) >= Data::zoneNames.size()) return "";
    return Data::zoneNames[static_cast<size_t>(zone)];
}

bool showRatePrompt(bool rated, int levelLeft, const std::function<int()>& roll) {
    if (rated) return false;
    if (levelLeft == 3) return true;
    return levelLeft > 3 && roll() == 1;
}

int potionPrice(Potion p) {
    // The table holds prices as negative amounts, so an entry of -5 means 5 diamonds. at() throws
    // if the table is shorter than the entry asked for.
    const size_t entry = p == Potion::Energy ? 19 : p == Potion::Food ? 17 : 18;
    return -Data::foodPriceArray.at(entry);
}

std::vector<int> potionGauges(Potion p) {
    if (p == Potion::Energy) return {2};
    if (p == Potion::Food) return {5};
    return {1, 2, 3, 4, 5};
}

PotionOutcome buyPotion(Potion p) {
    const int price = potionPrice(p);
    // Diamonds are checked before need, so a player short of both a need and the price is told
    // about the diamonds.
    if (Data::diamonds < price) return PotionOutcome::TooFewDiamonds;
    bool needed = false;
    switch (p) {
    case Potion::Energy: needed = Data::energy < 50; break;
    case Potion::Food: needed = Data::food < 50; break;
    case Potion::All:
        // One need below 50 is enough for the full potion; a need at exactly 50 does not count.
        needed = Data::happiness < 50 || Data::energy < 50 || Data::clean < 50 || Data::horseshoe < 50 ||
                 Data::food < 50;
        break;
    }
    if (!needed) return PotionOutcome::NotNeeded;
    Data::diamonds -= price;
    switch (p) {
    case Potion::Energy: Data::energy = 100; break;
    case Potion::Food: Data::food = Data::maxfood; break;
    case Potion::All:
        Data::happiness = Data::energy = Data::clean = Data::horseshoe = 100;
        Data::food = Data::maxfood;
        break;
    }
    return PotionOutcome::Bought;
}

bool needsSatisfied() {
    return !(Data::clean < 10 || Data::energy < 10 || Data::happiness < 10 || Data::food < 10 ||
             Data::horseshoe < 10);
}

bool unlockAfterStory(int story) {
    const auto& table = Data::levelAfterStoryArray;
    if (story < 0 || static_cast<size_t>(story) >= table.size()) {
        warnOnce("story " + std::to_string(story) + " opens no level");
        return false;
    }
    const int opens = table[static_cast<size_t>(story)];
    // Closing an old story again never lowers progress: with level 30 unlocked, a story that opens
    // 20 changes nothing.
    if (Data::latestLevelUnlocked >= opens) return false;
    Data::latestLevelUnlocked = opens;
    return true;
}

}  // namespace map_rules
