/*
 * Judges a finished run, banks the outcome in the shared tables of `Data`, and supplies the
 * numbers the star display needs. applyWin carries the whole flow: it notes the stars already
 * held, judges the run, raises the records, and only then derives star points, story, next level,
 * item and score from the raised records. That order matters, because later steps read what
 * earlier ones wrote. The gauge and clock helpers at the end are pure functions of their
 * arguments.
 */
#include "adventure/level_results.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "adventure/map_rules.hpp"
#include "core/data.hpp"
#include "engine/log.hpp"

namespace results {

namespace {

// Returns a reference so that applyWin can lengthen the list and write through it. Any star
// outside 1 to 4 lands on the secrets list.
std::vector<int>& recordList(int star) {
    switch (star) {
    case 1: return Data::noDamageArray;
    case 2: return Data::finishedOnTimeArray;
    case 3: return Data::coinsCollectedArray;
    case 4: return Data::enemiesDefeatedArray;
    default: return Data::secretFoundArray;
    }
}

// The story a level leads to: its first position in the story table, 0 for none.
int storyAfter(int level) {
    // A match in row 0 gives the same 0 as no match, so row 0 cannot announce a story.
    const auto& table = Data::storyAfterLevelArray;
    for (size_t s = 0; s < table.size(); ++s)
        if (table[s] == level && level > 0) return static_cast<int>(s);
    return 0;
}

}  // namespace

// The counts are compared for equality, so a level without coins, enemies or secrets meets that
// star at once (0 == 0).
std::array<bool, kStars> criteriaMet(const Run& r) {
    return {r.life == 5, r.timeLeft > 0, r.coinsCollected == r.totalCoins, r.enemiesDefeated == r.totalEnemies,
            r.secretsFound == r.totalSecrets};
}

std::array<int, kStars> goals(const Run& r) { return {5, r.timeLeft, r.totalCoins, r.totalEnemies, r.totalSecrets}; }

std::array<int, kStars> achieved(const Run& r) {
    return {std::max(0, r.life), r.timeLeft, r.coinsCollected, r.enemiesDefeated, r.secretsFound};
}

int record(int star, int level) {
    const auto& list = recordList(star);
    // A list too short for the level reads as unbeaten; applyWin lengthens it only when a star is
    // won.
    if (level < 0 || static_cast<size_t>(level) >= list.size()) return 0;
    return std::clamp(list[static_cast<size_t>(level)], 0, 2);
}

Item levelItem(int level) {
    auto search = [level](const Data::IntTable& table, size_t firstRow, Item::Kind kind) -> Item {
        for (size_t c = firstRow; c < table.size(); ++c)
            for (size_t i = 0; i < table[c].size(); ++i)
                if (table[c][i] == level) return {kind, static_cast<int>(c), static_cast<int>(i)};
        return {};
    };
    // Unlocked entries hold 0, so a search for level 0 would match an item that is already open.
    if (level <= 0) return {};
    Item deco = search(Data::decoLockedArray, 1, Item::Kind::Deco);
    if (deco.kind != Item::Kind::None) return deco;
    return search(Data::dressupLockedArray, 0, Item::Kind::Dressup);
}

std::array<bool, kStars> wonBefore(const Run& run) {
    std::array<bool, kStars> before{};
    // A record of 1 is a normal win and 2 a hard one, so on difficulty 1 a normal win does not
    // count as won before.
    for (int k = 1; k <= kStars; ++k) before[k - 1] = record(k, run.level) >= 1 + run.difficulty;
    return before;
}

int totalStars() {
    int sum = 0;
    for (int k = 1; k <= kStars; ++k)
        for (int v : recordList(k)) sum += std::clamp(v, 0, 2);
    return sum;
}

double adventureScore(int latestLevelUnlocked, int stars) {
    // Negative parts become 0 before joining: level 1 with 7 stars gives "07", read as 7.
    const std::string digits = std::to_string(std::max(0, latestLevelUnlocked - 1)) + std::to_string(std::max(0, stars));
    return std::stod(digits);
}

Outcome applyWin(const Run& run) {
    Outcome out;
    // Must come before the records are raised, or this win's own stars would look like old ones.
    out.wonBefore = wonBefore(run);
    out.met = criteriaMet(run);
    Data::money += run.coinsCollected;
    out.item = levelItem(run.level);

    // Records rise to 1 + difficulty and never fall.
    const int mark = 1 + (run.difficulty == 1 ? 1 : 0);
    for (int k = 1; k <= kStars; ++k) {
        if (!out.met[k - 1]) continue;
        auto& list = recordList(k);
        if (run.level < 0) continue;
        if (static_cast<size_t>(run.level) >= list.size()) list.resize(static_cast<size_t>(run.level) + 1, 0);
        int& entry = list[static_cast<size_t>(run.level)];
        if (entry < mark) entry = mark;
    }
    // Points come from the stored records, so earlier wins count too: three stars held on hard
    // give 6.
    for (int k = 1; k <= kStars; ++k) out.starPoints += record(k, run.level);
    Data::starsReceivedOnLastLevel = out.starPoints;
    out.totalStars = totalStars();

    // A story level won well opens its story; a story without a map marker
    // would hold the next level back for good, so that win opens it too.
    const int story = storyAfter(run.level);
    bool openNext = false;
    if (out.starPoints >= 3 && story > 0) {
        if (Data::latestStoryUnlocked < story) {
            Data::latestStoryUnlocked = story;
            out.story = story;
        }
        out.message = 3;
        openNext = story > map_rules::kTotalStories;
    } else if (out.starPoints >= 1) {
        openNext = true;
        out.message = 2;
    }
    // Replaying an early level leaves later progress alone, since the value only moves up.
    if (openNext && Data::latestLevelUnlocked < run.level + 1) {
        Data::latestLevelUnlocked = run.level + 1;
        out.levelOpened = true;
    }

    if (out.starPoints >= 5 && out.item.kind != Item::Kind::None) {
        out.itemUnlocked = true;
        if (out.item.kind == Item::Kind::Dressup) {
            Data::dressupLockedArray[static_cast<size_t>(out.item.category)][static_cast<size_t>(out.item.index)] = 0;
        } else {
            // A decoration opens at the same index in rows 1 to 5, not just in the row where it
            // was found; each row's length is checked separately.
            for (size_t c = 1; c <= 5 && c < Data::decoLockedArray.size(); ++c)
                if (static_cast<size_t>(out.item.index) < Data::decoLockedArray[c].size())
                    Data::decoLockedArray[c][static_cast<size_t>(out.item.index)] = 0;
        }
    }

    out.score = adventureScore(Data::latestLevelUnlocked, out.totalStars);
    if (out.score > Data::platformHighscore) Data::platformHighscore = out.score;
    return out;
}

double fillSeconds(int star, int achievedValue, int goal) {
    if (achievedValue <= 0) return 0;
    if (star == 2) return 1.2;
    if (goal <= 0) return 0;
    // Rounding up gives one full 1.2 seconds to any partial result: 3 of 10 takes 1.2.
    return 1.2 * std::ceil(static_cast<double>(achievedValue) / goal);
}

int gaugeTarget(int star, int achievedValue, int goal) {
    if (achievedValue <= 0) return 1;
    if (star == 2) return 100;
    if (goal <= 0) return 1;
    // Rounded up to a whole frame: 7 of 9 is 77.8 and stops at 78.
    return static_cast<int>(std::ceil(achievedValue * 100.0 / goal));
}

std::string clockText(int seconds) {
    seconds = std::max(0, seconds);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d", seconds / 60, seconds % 60);
    return buf;
}

bool canContinue(int maxLives, bool videoReady, int diamonds) {
    return maxLives > 1 && (videoReady || diamonds >= kContinuePrice);
}

}  // namespace results
