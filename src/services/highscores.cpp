/*
 * Maps leaderboard names to their configured identifiers and passes scores and show requests to
 * the current game service. loadIdentifiers() overwrites the built-in identifiers, so it has to
 * run before a caller reads one of them to submit or show. Calls go to the installed service, or
 * to the desktop one when none is installed.
 */
#include "services/highscores.hpp"

#include <array>
#include <utility>

#include "core/config.hpp"
#include "engine/log.hpp"

namespace {

// Not owned: the installer keeps the object alive while it is installed, and installing null
// brings the desktop service back.
GameServices* installed = nullptr;

// Pairs each name with the address of its static string, so loadIdentifiers() can write through
// the table.
std::array<std::pair<const char*, std::string*>, 9> boards() {
    return {{{"MUSIC_FLOWERS_HS", &Highscores::MUSIC_FLOWERS_HS},
             {"FISH_ADV_HS", &Highscores::FISH_ADV_HS},
             {"JUMPING_FROG_HS", &Highscores::JUMPING_FROG_HS},
             {"WHACK_A_MOLE_HS", &Highscores::WHACK_A_MOLE_HS},
             {"FIND_THE_COIN_HS", &Highscores::FIND_THE_COIN_HS},
             {"POP_THE_BALOON_HS", &Highscores::POP_THE_BALOON_HS},
             {"CUT_THE_FOOD_HS", &Highscores::CUT_THE_FOOD_HS},
             {"STARS_COLLECTED_HS", &Highscores::STARS_COLLECTED_HS},
             {"HIGHEST_LEVEL_HS", &Highscores::HIGHEST_LEVEL_HS}}};
}

}  // namespace

void Highscores::loadIdentifiers() {
    auto ids = config::value("leaderboards");
    if (!ids || !ids->is_object()) return;
    for (auto& [name, field] : boards()) {
        auto it = ids->find(name);
        if (it == ids->end()) continue;
        // A missing name keeps its default silently, while an empty or non-text value keeps it
        // with a warning.
        if (it->is_string() && !it->get<std::string>().empty())
            *field = it->get<std::string>();
        else
            eng::log::warn(std::string("leaderboards: the identifier of ") + name + " is not a text; kept " + *field);
    }
}

// If two boards share an identifier, the first in table order is returned.
std::string Highscores::nameOf(const std::string& identifier) {
    for (auto& [name, field] : boards())
        if (*field == identifier) return name;
    return {};
}

std::string Highscores::identifierOf(const std::string& name) {
    for (auto& [n, field] : boards())
        if (name == n) return *field;
    return {};
}

GameServices& Highscores::services() { return installed ? *installed : desktop(); }
void Highscores::install(GameServices* s) { installed = s; }
DesktopGameServices& Highscores::desktop() {
    static DesktopGameServices d;
    return d;
}

void Highscores::submitScore(const std::string& board, double value) {
    GameServices& s = services();
    if (!s.signedIn()) s.signIn();
    s.submitScore(board, value);
}

void Highscores::showLeaderBoard(const std::string& board) { services().showLeaderboard(board); }
