#pragma once
// The game as the program and the scenario runner see it.
#include <memory>

#include "engine/scenario.hpp"

// The game's hooks: class bindings, launching the main timeline ("main",
// bound to MainClass), the game-state record's fields by path, saving.
// `scriptedServices`: the advert and leaderboard fakes of headless runs
// stand in for the platform's services.
std::unique_ptr<eng::GameHooks> makeGame(bool scriptedServices = false);
