// The minigame menu: the strip's motion as a table, then the screen on the
// game's own main timeline (badges, drags against taps, the pointer leaving
// the stage, choosing a game, the way home).
#include <gtest/gtest.h>

#include <cmath>

#include "audio/music_handler.hpp"
#include "audio/sounds.hpp"
#include "minigame_support.hpp"
#include "minigames/minigame_menu.hpp"

namespace {

using minigame_test::GameTest;

TEST(MenuStripMotion, AutoScrollTurnsAtBothEnds) {
    struct Case {
        int steps;
        double x;
        int speed;
    };
    // 50 + 3 passes the upper limit at once; -910 is reached on step 321 and
    // passed on 322; 50 again on step 642.
    const Case cases[] = {{1, 50, -3}, {2, 47, -3}, {321, -910, -3}, {322, -910, 3}, {642, 50, 3}, {643, 50, -3}};
    for (const Case& c : cases) {
        MenuStrip s;
        for (int i = 0; i < c.steps; ++i) s.autoScroll();
        EXPECT_DOUBLE_EQ(s.x, c.x) << "after " << c.steps << " steps";
        EXPECT_EQ(s.scrollSpeed, c.speed) << "after " << c.steps << " steps";
    }
}

TEST(MenuStripMotion, InertiaAddsThenDampsThenTestsForTheStop) {
    struct Case {
        double x, velocity;
        int frames;              // until it stops
        double endX;
        std::optional<double> snap;
    };
    const Case cases[] = {
        {0, -30, 12, -171.55164857276554, std::nullopt},   // damped by 0.85 while inside
        {-920, -12, 1, -932, -910.0},                       // outside: damped by 0.3, then snaps back
        {0, -5.5, 1, -5.5, std::nullopt},                   // 4.675 after damping: stops
        {-908, -5.5, 1, -913.5, -910.0},
        {0, -5, 1, -5, std::nullopt},                       // moves 5 once more and stops
        {-908, -5, 1, -913, -910.0},
        {48, -4, 1, 44, std::nullopt},
        {-908, -4, 1, -912, -910.0},
        {0, 30, 3, 63.15, 50.0},                            // crosses the upper limit, damped hard there
        {-900, -60, 1, -950, -910.0},                       // flung past -950: held at -950
        {-930, -30, 1, -950, -910.0},
        {40, 200, 1, 170, 50.0},                            // flung past 170: held at 170
    };
    for (const Case& c : cases) {
        MenuStrip s;
        s.x = c.x;
        s.menuVelocity = c.velocity;
        int n = 0;
        bool stopped = false;
        while (!stopped && n < 100) {
            stopped = s.inertia();
            ++n;
        }
        EXPECT_EQ(n, c.frames) << "from " << c.x << " at " << c.velocity;
        EXPECT_NEAR(s.x, c.endX, 1e-9) << "from " << c.x << " at " << c.velocity;
        EXPECT_EQ(s.snapTarget(), c.snap) << "from " << c.x << " at " << c.velocity;
    }
}

class MenuTest : public GameTest {
public:
    void SetUp() override {
        GameTest::SetUp();
        Data::highscores[3] = 45.9;
        Data::highscores[5] = 120;
        Data::exitFromMinigames = true;
        menuClip = &openMenu();
        menu = menuClip->behaviourAs<MinigameMenu>();
        ASSERT_NE(menu, nullptr);
    }
    eng::Node& strip() { return node("minigame_menu/buttons_mc"); }
    // The middle of game N's card, where the strip is now.
    eng::Point game(int n) { return centre("minigame_menu/buttons_mc/game_" + std::to_string(n)); }

    eng::Clip* menuClip = nullptr;
    MinigameMenu* menu = nullptr;
};

TEST_F(MenuTest, OpeningShowsTheBadgesOfPlayedGamesAndClearsTheExitFlag) {
    EXPECT_TRUE(MainClass::firstTimeInGame);
    EXPECT_FALSE(Data::exitFromMinigames);
    EXPECT_FALSE(node("night_overlay").visible);
    for (int n = 1; n <= 7; ++n) {
        eng::Node& badge = node("minigame_menu/buttons_mc/hs_" + std::to_string(n));
        EXPECT_EQ(badge.visible, n == 3 || n == 5) << "badge " << n;
    }
    // Whole numbers, cut towards zero.
    EXPECT_EQ(main->text("minigame_menu/buttons_mc/hs_3/text")->text, "45");
    EXPECT_EQ(main->text("minigame_menu/buttons_mc/hs_5/text")->text, "120");
    // The strip starts at 50 and scrolls left by itself.
    EXPECT_EQ(strip().x, 50);
    EXPECT_EQ(strip().y, 180);
    frames(2);
    EXPECT_EQ(strip().x, 47);
}

TEST_F(MenuTest, APressWithThreeMovesStartsTheGameAndFourMovesScroll) {
    frames(1);
    const eng::Point p = game(2);
    // Four moves: a drag, the strip follows the pointer and no game starts.
    drag(p, {p.x - 60, p.y}, 4);
    EXPECT_TRUE(menu->mouseMoved());
    EXPECT_EQ(label(), "minigames");
    EXPECT_NE(menu->motion(), MinigameMenu::Motion::AutoScroll);
    frames(40);
    EXPECT_EQ(menu->motion(), MinigameMenu::Motion::Resting);
    const double rested = strip().x;
    frames(10);
    EXPECT_EQ(strip().x, rested) << "the automatic scroll does not come back";

    // Three moves: a tap on game 5.
    const eng::Point q = game(5);
    drag(q, {q.x - 6, q.y}, 3);
    EXPECT_EQ(label(), "minigame_5");
    EXPECT_EQ(Data::currentMinigame, 5);
    EXPECT_GE(played("ButtonSound"), 1);
}

TEST_F(MenuTest, AReleaseAfterADragCarriesOnWithTheLastFrameSpeedAndSnapsBack) {
    frames(1);  // x 50
    const eng::Point p = game(1);
    rt->stage().pointerDown(p);
    for (int i = 1; i <= 5; ++i) {
        rt->stage().pointerMove({p.x + 20 * i, p.y});
        frames(1);
    }
    EXPECT_DOUBLE_EQ(strip().x, 150);  // dragged right of the resting range
    rt->stage().pointerUp({p.x + 100, p.y});
    frames(1);
    // The last frame moved 20: the strip goes on by 20 (to 170, the drag
    // limit), stops there and snaps back to 50 in 0.3 s.
    EXPECT_DOUBLE_EQ(strip().x, 170);
    EXPECT_EQ(menu->motion(), MinigameMenu::Motion::Resting);
    frames(9);
    EXPECT_DOUBLE_EQ(strip().x, 50);
}

TEST_F(MenuTest, ThePointerLeavingTheStageEndsTheDragAsARelease) {
    frames(1);
    const eng::Point p = game(3);
    rt->stage().pointerDown(p);
    for (int i = 1; i <= 4; ++i) {
        rt->stage().pointerMove({p.x - 10 * i, p.y});
        frames(1);
    }
    EXPECT_EQ(menu->motion(), MinigameMenu::Motion::Dragging);
    rt->stage().pointerMove({p.x - 50, 812});
    frames(1);
    EXPECT_NE(menu->motion(), MinigameMenu::Motion::Dragging);
    EXPECT_EQ(rt->stage().dragged(), nullptr);
    // A press counts again once released.
    rt->stage().pointerUp({p.x - 50, 812});
    frames(30);
    EXPECT_EQ(menu->motion(), MinigameMenu::Motion::Resting);
}

TEST_F(MenuTest, ChoosingTheDrumLessonsMutesTheMusicAndStopsTheNeedsClock) {
    gotoLabel("load");   // the clock runs again, then the hub comes back to the menu
    ASSERT_EQ(label(), "need_1");
    gotoLabel("minigames");
    MainClass* hub = main->behaviourAs<MainClass>();
    ASSERT_TRUE(hub && hub->minuteTimer && hub->minuteTimer->running());
    frames(1);
    tap(game(1));
    EXPECT_EQ(label(), "minigame_1");
    EXPECT_FALSE(hub->minuteTimer->running());
    auto* music = main->child("music_handler")->behaviourAs<MusicHandler>();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->musicIsMuted);
    // Opening the menu again brings the music back.
    gotoLabel("minigames");
    EXPECT_FALSE(music->musicIsMuted);
}

TEST_F(MenuTest, TheHomeButtonLeadsBackToTheStable) {
    tap("minigame_menu/home");
    EXPECT_EQ(label(), "need_1");
    EXPECT_FALSE(main->find("minigame_menu"));
}

}  // namespace
