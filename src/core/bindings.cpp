/*
 * Fills the registry passed in with the game's classes, one bind per class, so the hub, care,
 * customisation, minigame and adventure modules meet here. It keeps no state of its own, and no
 * line uses the result of an earlier one.
 */
#include "core/bindings.hpp"

#include "adventure/map.hpp"
#include "adventure/platform.hpp"
#include "audio/music_handler.hpp"
#include "audio/settings.hpp"
#include "care/brushing.hpp"
#include "care/bula_de_cal.hpp"
#include "care/cleaning.hpp"
#include "care/feeding.hpp"
#include "care/horseshoe.hpp"
#include "care/sleeping.hpp"
#include "core/main_class.hpp"
#include "core/overlays.hpp"
#include "customisation/album.hpp"
#include "customisation/dress_up.hpp"
#include "customisation/stable_deco.hpp"
#include "engine/behaviour.hpp"
#include "minigames/albaNeagra/alba_neagra_engine.hpp"
#include "minigames/drums/sound_engine.hpp"
#include "minigames/flappyTavi/flappy_tavi.hpp"
#include "minigames/wack/wack_engine.hpp"
#include "minigames/frog/frog_engine.hpp"
#include "minigames/baloons/baloons.hpp"
#include "minigames/fruitNinja/fruit_ninja.hpp"
#include "minigames/minigame_menu.hpp"

// The compiler checks the template argument but not the string, so a misspelt name still builds.
// When a class is renamed in C++, keep its string unless the linkage name in the art changes with
// it.
void bindGameClasses(eng::Registry& registry) {
    // The hub and its permanent nodes.
    registry.bind<MainClass>("MainClass");
    registry.bind<MusicHandler>("MusicHandler");
    registry.bind<HubMenu>("HubMenu");
    registry.bind<Settings>("Settings");
    // Care screens.
    registry.bind<Home>("Home");
    registry.bind<Sleeping>("Sleeping");
    registry.bind<Cleaning>("Cleaning");
    registry.bind<BulaDeCal>("BulaDeCal");
    registry.bind<PotcoavaEngine>("PotcoavaEngine");
    registry.bind<Feeding>("Feeding");
    // Customisation.
    registry.bind<HorseDressUp>("HorseDressUp");
    registry.bind<StableDeco>("StableDeco");
    registry.bind<Album>("Album");
    // Minigames.
    registry.bind<MinigameMenu>("MinigameMenu");
    registry.bind<AlbaNeagraEngine>("AlbaNeagraEngine");
    // Declared under minigames/drums, hence its place in this group and not beside MusicHandler.
    registry.bind<SoundEngine>("SoundEngine");
    registry.bind<FlappyTavi>("FlappyTavi");
    registry.bind<WackEngine>("WackEngine");
    registry.bind<FrogEngine>("FrogEngine");
    registry.bind<Baloons>("Baloons");
    registry.bind<FruitNinja>("FruitNinja");
    // Adventure.
    registry.bind<Map>("Map");
    registry.bind<Platform>("Platform");
}
