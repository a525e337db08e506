// The level's animals: each enemy class loops its walk and ends its death at
// the frames the game counts on, and carries the boxes the rules read.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/process_state.hpp"
#include "engine/app.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/stage.hpp"
#include "test_support.hpp"

TEST(EnemyArt, EveryAnimalLoopsItsWalkAndEndsItsDeathAtItsFrames) {
    auto rt = test_support::makeRuntime();
    rt->assets.loadArtFile(test_support::srcArt("palette.json"));
    rt->assets.loadArtFile(test_support::genArt("enemies.json"));
    const struct {
        const char* cls;
        int walkEnd, deathEnd;
    } animals[] = {{"Cioara", 17, 45},   {"EnemyMole", 144, 182}, {"Wasp", 15, 37},    {"cerb_1", 139, 177},
                   {"waspnest", 45, 72}, {"Group7", 10, 54},      {"Scorpion", 58, 102}, {"Vultur", 26, 70},
                   {"snake2", 16, 37},   {"spider1", 20, 64},     {"spider2", 20, 64}};
    int i = 0;
    for (const auto& a : animals) {
        SCOPED_TRACE(a.cls);
        auto node = rt->instantiate(std::string("lvl_") + a.cls);
        eng::Clip* c = node->asClip();
        ASSERT_NE(c, nullptr);
        node->x = 120 + 100 * (i % 11);
        node->y = 400;
        ++i;
        rt->stage().addChild(node);
        EXPECT_NE(c->child("hitbox"), nullptr);
        EXPECT_EQ(c->child("silk") != nullptr, std::string(a.cls).rfind("spider", 0) == 0);
        EXPECT_EQ(c->totalFrames(), a.deathEnd);
        EXPECT_EQ(c->frameOfLabel("dd"), a.walkEnd + 1);
        // The walk loops back to its first frame.
        c->gotoAndPlay(a.walkEnd - 1);
        rt->step();
        rt->step();
        EXPECT_EQ(c->currentLabel(), "walk");
        EXPECT_LT(c->currentFrame(), a.walkEnd);
    }
    if (const char* shot = std::getenv("BM_ENEMY_SHOT")) eng::renderScreenshot(*rt, shot);
    resetProcessState();
}
