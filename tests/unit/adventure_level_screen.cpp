// The level screen with a player's own maps in the data folder: a broken map
// is refused and the game goes back to the map; a sound one is played
// instead of the shipped level, with touch controls on their own touch points.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "adventure/platform.hpp"
#include "core/data.hpp"
#include "core/game.hpp"
#include "engine/assets.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/stage.hpp"
#include "engine/scenario.hpp"
#include "test_support.hpp"

namespace {

// Level 99 is played here from a temporary data folder, mostly by script. play() installs a
// fixture as the player's map, writes the script beside it and returns the scenario runner's exit
// code, so most expectations live in the script text and err explains a failure. Both scripts
// begin with kStart, which launches the game and sets level, difficulty and zone before going to
// the platformer label. The clock test uses no script: it ticks a runtime itself and calls the
// level's object directly.
const std::filesystem::path kFixtures = std::filesystem::path(BM_FIXTURES) / "levels";

struct LevelScreen : ::testing::Test {
    test_support::TempDir data{"level_screen"};
    std::ostringstream out, err;

    // Whatever the fixture is called, it is copied to level_099.tmj, the number kStart selects. An
    // exit code of 0 therefore covers the expectations inside the script as well.
    int play(const std::string& fixture, const std::string& script) {
        std::filesystem::create_directories(data / "levels");
        std::filesystem::copy_file(kFixtures / fixture, data / "levels" / "level_099.tmj",
                                   std::filesystem::copy_options::overwrite_existing);
        const auto file = data / "run.scn";
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before runScenario opens it.
        std::ofstream(file) << script;
        eng::ScenarioOptions options;
        options.dataDir = data;
        options.out = &out;
        options.err = &err;
        auto game = makeGame();
        return eng::runScenario(file, options, *game);
    }
};

const char* kStart = R"(launch
wait 3s
set currentLevel 99
set currentDifficulty 0
set currentZone 1
goto platformer
frames 2
)";

}  // namespace

TEST_F(LevelScreen, ABrokenPlayerMapIsRefusedAndTheMapShows) {
    test_support::LogCapture log;
    const int code = play("holder_gap.tmj", std::string(kStart) + "expect label == \"map\"\nexpect running == true\n");
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_TRUE(log.has("level_099.tmj: layer \"Under99-0/blockholder_3\": holder numbers have a gap"));
}

TEST_F(LevelScreen, APlayerMapIsPlayedWithTouchControls) {
    const std::string script = std::string(kStart) + R"(expect label == "platformer"
expect node platform/Under99-0/coinholder_1/coin exists == true
# Touch waits for the start panel.
press platform/right touch 3
frames 5
release touch 3
expect node platform/Under99-0 x == 0
wait 3s
tap platform/loading_screen/play_button
frames 8
tap platform/loading_screen/tap
frames 30
# Right on one touch point: the coin at 900 is on the way, picked up and
# gone from its holder.
press platform/right touch 3
frames 1
expect node platform/right frame == 2
frames 9
expect node platform/Under99-0 x == -200
expect node platform/coins_text text == "1"
expect node platform/Under99-0/coinholder_1/coin exists == false
# Jump on a second touch point while right is held.
press platform/jump touch 4
frames 1
expect node platform/jump frame == 2
release touch 4
expect node platform/jump frame == 1
frames 5
expect node platform/Under99-0 y > 100
release touch 3
expect node platform/right frame == 1
)";
    EXPECT_EQ(play("level_099.tmj", script), 0) << err.str();
}

TEST(LevelScreenClock, ResumeStartsTheClockOnlyIfItHadStarted) {
    test_support::TempDir data("level_clock");
    auto rt = test_support::makeRuntime(data.path());
    auto game = makeGame();
    eng::loadRuntimeAssets(*rt, eng::defaultAssetDirs(), /*strict=*/false);
    game->registerClasses(rt->registry);
    game->launch(*rt);
    rt->tick();
    // These are set before the jump to the label, in the same order as in kStart.
    Data::currentLevel = 1;
    Data::currentDifficulty = 0;
    Data::currentZone = 1;
    game->gotoLabel("platformer");
    rt->tick();
    eng::Node* node = rt->stage().find("**/platform");
    ASSERT_NE(node, nullptr);
    auto* screen = node->behaviourAs<Platform>();
    ASSERT_TRUE(screen && screen->run());
    // Time is counted in ticks, 30 to the second, so seconds(2) is 60 ticks and depends on no real
    // clock.
    auto seconds = [&rt](int s) {
        for (int i = 0; i < 30 * s; ++i) rt->tick();
    };
    // Paused and resumed behind the start panel: the clock has not started and stays so.
    screen->pause();
    seconds(2);
    EXPECT_EQ(rt->frameRate(), 0);
    screen->resume();
    seconds(3);
    // Five seconds have been ticked since the pause, and the full 125 are still there because
    // startTimer() has not been called.
    EXPECT_EQ(screen->run()->timeLeft, 125);
    // Started, then paused: no tick while paused; resumed: it runs again.
    screen->startTimer();
    seconds(2);
    // From here the count is 125 - 2 = 123, unchanged over five paused seconds, then 122 one
    // second after the resume.
    EXPECT_EQ(screen->run()->timeLeft, 123);
    screen->pause();
    seconds(5);
    EXPECT_EQ(screen->run()->timeLeft, 123);
    screen->resume();
    seconds(1);
    EXPECT_EQ(screen->run()->timeLeft, 122);
    game->shutdown();
}
