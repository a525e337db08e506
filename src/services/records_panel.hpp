#pragma once
// The desktop's leaderboards: with no online service, showing a leaderboard
// opens this panel of the player's own bests over the game (the highest
// level won, the stars collected, each minigame's high score). It sits on
// the stage above every screen; its "close_button" or the back key closes it.
namespace eng {
class Runtime;
}

namespace records_panel {

// Makes the desktop game services open the panel on this runtime.
void attach(eng::Runtime& rt);
void detach();
// Opens the panel (again on top when already open).
void open(eng::Runtime& rt);

}  // namespace records_panel
