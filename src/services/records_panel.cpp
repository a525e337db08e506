/*
 * Builds a fresh panel on each open(), fills in its numbers once and hands it to the stage,
 * keeping only a weak pointer and two connections in `current`. The close button, the back key, a
 * second open() and detach() all go through closePanel(). The numbers do not follow later changes
 * until the panel is opened again.
 */
#include "services/records_panel.hpp"

#include <cmath>
#include <memory>

#include "adventure/level_results.hpp"
#include "adventure/map_rules.hpp"
#include "core/data.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/stage.hpp"
#include "services/highscores.hpp"

namespace records_panel {

namespace {

constexpr const char* kSymbol = "RecordsPanel";
constexpr const char* kName = "records_panel";

struct Open {
    std::weak_ptr<eng::Node> panel;
    eng::Connection close, back;
};
// Owning pointer, null while no panel is open; closePanel() passes the ownership to `retired`.
Open* current = nullptr;
// A closed panel's tokens, dropped at the next close (a close may come from
// inside one of their handlers).
std::unique_ptr<Open> retired;

void setText(eng::Node& panel, const std::string& path, const std::string& value) {
    if (eng::TextField* t = panel.text(path)) t->text = value;
}

void closePanel() {
    if (!current) return;
    if (auto p = current->panel.lock()) p->removeFromParent();
    retired.reset(current);
    current = nullptr;
}

}  // namespace

void attach(eng::Runtime& rt) {
    eng::Runtime* runtime = &rt;
    // The callback keeps a bare pointer, so the runtime must live until detach() clears it.
    Highscores::desktop().openRecordsPanel = [runtime] { open(*runtime); };
}

void detach() {
    closePanel();
    retired.reset();
    Highscores::desktop().openRecordsPanel = nullptr;
}

void open(eng::Runtime& rt) {
    closePanel();
    if (!rt.assets.symbol(kSymbol)) {
        eng::log::warn("records: no \"RecordsPanel\" art; the player's bests are not shown");
        return;
    }
    auto panel = rt.instantiate(kSymbol, kName);
    // With level 5 unlocked, 4 is shown; max() keeps an unlocked level of 0 from showing -1.
    setText(*panel, "board/level/text", std::to_string(std::max(0, map_rules::unlockedLevel() - 1)));
    setText(*panel, "board/stars/text", std::to_string(results::totalStars()));
    for (int game = 1; game <= 7; ++game) {
        // A list too short for a game gives 0. A best of 1234.9 appears as 1234.
        const double best = static_cast<size_t>(game) < Data::highscores.size() ? Data::highscores[game] : 0;
        setText(*panel, "board/game_" + std::to_string(game) + "/text",
                std::to_string(static_cast<long long>(std::floor(std::max(0.0, best)))));
    }
    rt.stage().addChild(panel);
    current = new Open;
    current->panel = panel;
    if (eng::Node* close = panel->find("board/close_button"))
        current->close = close->onClick.connect([](eng::PointerEvent&) { closePanel(); });
    current->back = rt.stage().claimKeys({eng::keys::Back}, [](eng::KeyEvent&) { closePanel(); });
}

}  // namespace records_panel
