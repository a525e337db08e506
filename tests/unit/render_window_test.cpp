// Window shell: letterboxing maths and the key codes the game sees.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/app.hpp"
#include "engine/stage.hpp"

namespace {

using namespace eng;

TEST(Letterbox, FitsTheScreenIntoAnyWindow) {
    struct Case {
        int w, h;
        double scale, offsetX, offsetY;
    };
    const Case cases[] = {
        {1426, 800, 1.0, 0, 0},
        {2852, 1600, 2.0, 0, 0},
        {1000, 1000, 1000.0 / 1426, 0, (1000 - 800 * 1000.0 / 1426) / 2},  // bars above and below
        {2000, 800, 1.0, 287, 0},                                          // bars left and right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        Letterbox lb = Letterbox::fit(c.w, c.h);
        EXPECT_NEAR(lb.scale, c.scale, 1e-9);
        EXPECT_NEAR(lb.offsetX, c.offsetX, 1e-9);
        EXPECT_NEAR(lb.offsetY, c.offsetY, 1e-9);
        // The picture's corners are the visible stage's corners.
        EXPECT_NEAR(lb.stageX(lb.offsetX), -73, 1e-9);
        EXPECT_NEAR(lb.stageY(lb.offsetY), 0, 1e-9);
        EXPECT_NEAR(lb.stageX(lb.offsetX + lb.width()), 1353, 1e-9);
        EXPECT_NEAR(lb.stageY(lb.offsetY + lb.height()), 800, 1e-9);
        EXPECT_NEAR(lb.stageX(c.w / 2.0), 640, 1e-9);
        EXPECT_NEAR(lb.stageY(c.h / 2.0), 400, 1e-9);
    }
    // A window with no area (minimised) maps one to one instead of dividing by zero.
    Letterbox none = Letterbox::fit(0, 0);
    EXPECT_EQ(none.scale, 1);
    EXPECT_NEAR(none.stageX(73), 0, 1e-9);
}

TEST(KeyCodes, SdlKeysMapToTheGamesCodes) {
    struct Case {
        int sdl, game;
    };
    const Case cases[] = {
        {SDLK_LEFT, 37}, {SDLK_UP, 38}, {SDLK_RIGHT, 39}, {SDLK_DOWN, 40}, {SDLK_SPACE, 32},
        {SDLK_a, 65},    {SDLK_e, 69},  {SDLK_z, 90},     {SDLK_0, 48},    {SDLK_9, 57},
        {SDLK_ESCAPE, keys::Back},      {SDLK_AC_BACK, keys::Back},        {SDLK_RETURN, 13},
        {SDLK_F5, 0},    {SDLK_PRINTSCREEN, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(gameKeyCode(c.sdl), c.game) << "SDL keycode " << c.sdl;
}

}  // namespace
