// The level's rules as plain code: movement, physics, collisions, pickups,
// specials and damage, checked against the numbers of the game's design.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "adventure/level_rules.hpp"
#include "core/data.hpp"
#include "test_support.hpp"
#include "utils/util.hpp"

namespace {

using level::HolderKind;
using level::MapHolder;
using level::MapObject;
using level::MapSide;

// Drives level::LevelRun without the engine: a MapSide is built by hand, a LevelFixture runs it,
// and the checks read the run's public fields and what was recorded from its events. The horse
// stays at (640, 440) on the screen and the world moves instead, so wx falls as it goes right and
// wy grows as it rises. Some tests run whole frames through gameLoop(); others set fields and call
// one rule directly, often after switching a holder on by hand. Data and the random generator are
// shared by the whole process, and PuzzleState puts back the Data fields the puzzle tests change.
struct Recorder : level::RunEvents {
    std::vector<std::string> sounds, animations;
    int fades = 0, puzzles = 0, finishes = 0, lastLife = 0;
    std::vector<std::pair<size_t, double>> fadesTo;
    void sound(const std::string& n) override { sounds.push_back(n); }
    void horseAnimation(const std::string& l) override { animations.push_back(l); }
    void startFade() override { ++fades; }
    void puzzleFound() override { ++puzzles; }
    void finishReached() override { ++finishes; }
    void lastLifeLost() override { ++lastLife; }
    void coverFade(size_t i, double a) override { fadesTo.emplace_back(i, a); }
};

MapObject rect(const std::string& name, double x, double y, double w, double h, const std::string& cls = "Block") {
    MapObject o;
    o.name = name;
    o.cls = cls;
    o.x = x;
    o.y = y;
    o.w = w;
    o.h = h;
    return o;
}

// Sets no width or height: a point's extent comes from the art boxes given to the run, which is
// how a coin at x 300 can reach to 322.
MapObject point(const std::string& name, const std::string& cls, double x, double y) {
    MapObject o;
    o.name = name;
    o.cls = cls;
    o.x = x;
    o.y = y;
    o.point = true;
    return o;
}

// x and y are the holder's offset, which the rules add to the coordinates of its objects.
MapHolder holder(HolderKind kind, int n, std::vector<MapObject> objects, double x = 0, double y = 0) {
    MapHolder h;
    h.kind = kind;
    h.number = n;
    h.x = x;
    h.y = y;
    h.objects = std::move(objects);
    return h;
}

// A side with ground under the spawn (top 518) from x -5000 to 5000, plus more.
MapSide withGround(std::vector<MapObject> extraBlocks = {}) {
    MapSide side;
    std::vector<MapObject> blocks = {rect("ground", -5000, 518, 10000, 300)};
    // The ground stays first, so it is thing 0 of the holder and the first extra block is thing 1.
    blocks.insert(blocks.end(), extraBlocks.begin(), extraBlocks.end());
    // The same array is indexed by plain numbers further down: 1 for blocks, 2 for coins, 3 for
    // specials.
    side.holders[static_cast<int>(HolderKind::Block)].push_back(holder(HolderKind::Block, 1, blocks));
    return side;
}

// Puts back the game-record fields the puzzle chance reads and writes.
struct PuzzleState {
    // The copies are taken when the object is made and written back by the destructor, so the
    // values return even when an ASSERT leaves the test early.
    int zone = Data::currentZone;
    std::vector<int> counts = Data::puzzleCompletionArray;
    ~PuzzleState() {
        Data::currentZone = zone;
        Data::puzzleCompletionArray = counts;
    }
};

// events must stay declared before run: members are built in that order, and run is given the
// recorder in its constructor and reports to it from then on.
struct LevelFixture {
    Recorder events;
    level::LevelRun run;
    explicit LevelFixture(const MapSide& side)
        : run(side, level::ArtBoxes::defaults(), level::HorseBoxes{}, events) {}
    // Frames until the horse stands (the first frame of a run finds ground at once).
    void frames(int n) {
        for (int i = 0; i < n; ++i) run.gameLoop();
    }
};

}  // namespace

TEST(LevelRules, JumpCurveRisesThenFallsByTheDesignNumbers) {
    // No blocks: nothing stops the curve.
    LevelFixture r{MapSide{}};
    // Calling handleAirTime() directly leaves the rest of the frame out, so each difference in wy
    // is the air movement alone.
    r.run.jumpPressed = true;
    std::vector<double> moves;
    for (int i = 0; i < 18; ++i) {
        const double before = r.run.wy;
        r.run.handleAirTime();
        moves.push_back(r.run.wy - before);  // positive: the horse rises
    }
    // The rise shrinks by a factor of 0.88 a frame: 30, 26.4, 23.23 and so on to 6.47. The next
    // value would be 5.69, and there the horse turns: 5.69 * 1.6 = 9.11 downward. The fall then
    // grows by 1.6 a frame until it has passed 30, so 23.32 becomes 37.31 and stays there.
    const double expected[] = {30,    26.4,  23.23, 20.44, 17.99, 15.83, 13.93, 12.26, 10.79,
                               9.49,  8.36,  7.35,  6.47,  -9.11, -14.58, -23.32, -37.31, -37.31};
    for (size_t i = 0; i < moves.size(); ++i) EXPECT_NEAR(moves[i], expected[i], 0.01) << "frame " << i + 1;
    // The apex turns the horse to "land".
    EXPECT_EQ(r.events.animations.front(), "jump");
    EXPECT_EQ(r.events.animations.back(), "land");
    double rise = 0;
    // The first 13 moves are the upward ones; from the 14th on the values are negative.
    for (int i = 0; i < 13; ++i) rise += moves[i];
    EXPECT_NEAR(rise, 202.6, 0.1);
}

TEST(LevelRules, FallsFromConstructionAndFromALedge) {
    struct Case {
        const char* what;
        double startSpeed;
        // A ledge starts from -5.4, the speed a landing leaves behind: 5.4 * 0.88 * 1.6 = 7.60,
        // then 1.6 times more each frame until 31.14 is past 30. A start of 30 grows once, to 48,
        // and holds.
        std::vector<double> falls;
    } cases[] = {
        {"the first fall of a run", 30, {48, 48, 48}},
        {"walking off a ledge", -5.4, {7.60, 12.17, 19.46, 31.14, 31.14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelFixture r{MapSide{}};
        r.run.inAir = true;
        r.run.airSpeed = c.startSpeed;
        for (double f : c.falls) {
            const double before = r.run.wy;
            r.run.handleAirTime();
            EXPECT_NEAR(before - r.run.wy, f, 0.01);
        }
    }
    // From construction: frame 1 finds no ground, frame 2 falls 48.
    LevelFixture r{MapSide{}};
    r.frames(1);
    EXPECT_TRUE(r.run.inAir);
    r.frames(1);
    EXPECT_NEAR(r.run.wy, -48, 1e-9);
}

TEST(LevelRules, DashLengthsAndRecovery) {
    struct Case {
        const char* what;
        // The load rises by one per dash frame and a held dash ends at 20, so a load of 12 leaves
        // 8 frames. At 20 or above a dash still gets one frame, and a tap runs 5 although the key
        // is already up.
        int loadBefore;
        bool held;
        int frames;
    } cases[] = {
        {"a tap", 0, false, 5},
        {"held from no load", 0, true, 20},
        {"held at a load of 20", 20, true, 1},
        {"held at a load of 25", 25, true, 1},
        {"held at a load of 12", 12, true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelFixture r{withGround()};
        r.frames(1);
        r.run.dashCount = c.loadBefore;
        r.run.pressDash();
        if (!c.held) r.run.releaseDash();
        int frames = 0;
        // The limit of 100 turns a dash that never ends into a failed count instead of a hanging
        // test.
        while (r.run.dashing && frames < 100) {
            const double before = r.run.wx;
            r.frames(1);
            EXPECT_DOUBLE_EQ(before - r.run.wx, 40);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
    }
    // Recovery: one unit every 6 frames once the dash is over.
    LevelFixture r{withGround()};
    r.frames(1);
    r.run.pressDash();
    r.run.releaseDash();
    // The five dash frames load 5. The next five change nothing, the sixth takes the first unit
    // off, and the remaining 4 units need 4 * 6 = 24 frames.
    r.frames(5);
    EXPECT_EQ(r.run.dashCount, 5);
    r.frames(5);
    EXPECT_EQ(r.run.dashCount, 5);
    r.frames(1);
    EXPECT_EQ(r.run.dashCount, 4);
    r.frames(24);
    EXPECT_EQ(r.run.dashCount, 0);
}

TEST(LevelRules, WallsStopTheHorseAfterAtMostOneFrameInside) {
    // A wall whose left face is 10 pixels right of the body's right edge (720).
    LevelFixture r{withGround({rect("wall", 730, 0, 100, 518)})};
    r.frames(1);
    r.run.pressRight();
    std::vector<double> xs;
    for (int i = 0; i < 4; ++i) {
        r.frames(1);
        xs.push_back(r.run.wx);
    }
    // One move of 20 puts the body 10 into the wall; then it is blocked.
    EXPECT_EQ(xs, (std::vector<double>{-20, -20, -20, -20}));
    // Left is the world's direction here: the wall stands on the horse's right, and the world is
    // what may no longer move left.
    EXPECT_TRUE(r.run.collidingLeft);
    EXPECT_EQ(r.run.animation, "idle");
    // Left moves away at once.
    r.run.releaseRight();
    r.run.pressLeft();
    r.frames(1);
    EXPECT_EQ(r.run.wx, 0);
    // A dash cannot start against a wall.
    LevelFixture w{withGround({rect("wall", 700, 0, 100, 518)})};
    // The wall already overlaps the body, but it takes a frame to find that out; the press is
    // refused because of what this frame found.
    w.frames(1);
    w.run.pressDash();
    EXPECT_FALSE(w.run.dashing);
}

TEST(LevelRules, DashingBreaksBoxesAndGoesOn) {
    PuzzleState saved;
    Data::currentZone = 0;  // no puzzle in this zone
    LevelFixture r{withGround({rect("dashObj", 760, 418, 100, 100, "Box")})};
    r.frames(1);
    r.run.pressDash();
    // The body's right edge is at 720 and the box begins at 760. At 40 a frame the first dash
    // frame just reaches it and the second is 40 inside, so three are enough.
    r.frames(3);
    // Index 1 is the box, after the ground. The single sound below shows that a broken box is not
    // broken again while the dash passes through it.
    EXPECT_TRUE(r.run.of(HolderKind::Block)[0].things[1].gone);
    EXPECT_TRUE(r.run.dashing);
    EXPECT_EQ(std::count(r.events.sounds.begin(), r.events.sounds.end(), "box"), 1);
}

TEST(LevelRules, LandingSnapAndHeadBumpSetTheWorldByFormula) {
    // Falling onto a block of a holder at (300, 40): world y = 440 - block y - holder y + 78.
    MapSide side;
    side.holders[1].push_back(holder(HolderKind::Block, 1, {rect("ledge", 0, 600, 2000, 100)}, 0, 40));
    {
        LevelFixture r{side};
        r.run.inAir = true;
        r.run.airSpeed = 40;
        for (int i = 0; i < 10 && r.run.inAir; ++i) r.run.handleAirTime();
        EXPECT_FALSE(r.run.inAir);
        // The feet are 78 below the horse's 440, at 518. The ledge's top is at 600 + 40 = 640 in
        // the world, so wy must be -122 to bring it there, whatever depth the last fall step
        // reached.
        EXPECT_DOUBLE_EQ(r.run.wy, 440 - 600 - 40 + 78);
        EXPECT_DOUBLE_EQ(r.run.airSpeed, -5.4);
    }
    // Rising into a ceiling: world y = 440 - block y - holder y - height - 95.
    MapSide ceiling;
    ceiling.holders[1].push_back(holder(HolderKind::Block, 1, {rect("roof", 0, 200, 2000, 50)}, 0, 10));
    {
        LevelFixture r{ceiling};
        r.run.inAir = true;
        r.run.airSpeed = -30;
        // A head bump sets the speed to -5.4, which ends the loop; the limit of 10 covers a
        // ceiling that is never met.
        for (int i = 0; i < 10 && r.run.airSpeed < -6; ++i) r.run.handleAirTime();
        // The head is 95 above the horse's 440, at 345. The roof's underside is at 200 + 10 + 50 =
        // 260, so wy becomes 85.
        EXPECT_DOUBLE_EQ(r.run.wy, 440 - 200 - 10 - 50 - 95);
        EXPECT_DOUBLE_EQ(r.run.airSpeed, -5.4);
        // The next frame already falls.
        const double before = r.run.wy;
        r.run.handleAirTime();
        EXPECT_LT(r.run.wy, before);
    }
}

TEST(LevelRules, TheLaterHolderSnapStands) {
    MapSide side;
    side.holders[1].push_back(holder(HolderKind::Block, 1, {rect("a", 0, 540, 2000, 100)}));
    side.holders[1].push_back(holder(HolderKind::Block, 2, {rect("b", 0, 530, 2000, 100)}));
    LevelFixture r{side};
    // At the start of a run block holder 1 alone takes part, so the second has to be switched on
    // for both to be tested in one step.
    for (auto& h : r.run.of(HolderKind::Block)) h.active = true;
    r.run.inAir = true;
    r.run.airSpeed = 30;
    r.run.wy = 0;
    r.run.handleAirTime();  // falls 48: both blocks meet the feet in this frame
    // Block a alone would give 440 - 540 + 78 = -22, block b gives -12. Holders are gone through
    // in order and the later one overwrites the earlier; at -22 the horse would stand 10 deep in
    // b.
    EXPECT_DOUBLE_EQ(r.run.wy, 440 - 530 + 78);
}

TEST(LevelRules, HolderActivationBounds) {
    MapSide side;
    side.holders[static_cast<int>(HolderKind::Coin)].push_back(
        holder(HolderKind::Coin, 1, {point("coin", "Coin", 300, 0)}));
    LevelFixture r{side};
    const level::Holder& h = r.run.of(HolderKind::Coin)[0];
    const double w = h.width;
    EXPECT_DOUBLE_EQ(w, 300 + 22);  // from the origin marker to the coin's right edge
    struct Case {
        double x;
        bool active;
    } cases[] = {{-w, false}, {-w + 0.01, true}, {0, true}, {1279.99, true}, {1280, false}};
    // Both bounds are exclusive: the holder takes part while its right edge is beyond 0 and its
    // left edge is short of 1280. With a width of 322 it is off at -322 and on at -321.99.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // Starts from the opposite value, so a pass that left the flag alone would fail whichever
        // way the case goes.
        r.run.of(HolderKind::Coin)[0].active = !c.active;
        r.run.wx = c.x;
        r.run.toggleHolderActivation();
        EXPECT_EQ(r.run.of(HolderKind::Coin)[0].active, c.active);
    }
    // During the first four frames only block holder 1 takes part.
    LevelFixture fresh{withGround()};
    EXPECT_TRUE(fresh.run.of(HolderKind::Block)[0].active);
}

TEST(LevelRules, TimeDisplay) {
    struct Case {
        int seconds;
        const char* text;
    } cases[] = {{0, "0:00"}, {9, "0:09"}, {10, "0:10"}, {59, "0:59"}, {60, "1:00"},
                 {65, "1:05"}, {125, "2:05"}, {600, "10:00"}};
    for (const Case& c : cases) EXPECT_EQ(level::timeText(c.seconds), c.text);
    EXPECT_EQ(level::timeGaugeFrame(125, 125), 0);  // below 1: the clip shows its first frame
    EXPECT_EQ(level::timeGaugeFrame(0, 125), 100);
    // 63 of 125 seconds are gone, which is 50.4 percent; the gauge shows 51, not the nearest whole
    // number.
    EXPECT_EQ(level::timeGaugeFrame(62, 125), 51);
    // The clock stops at 0.
    LevelFixture r{withGround()};
    r.run.timeLeft = 1;
    r.run.clockTick();
    r.run.clockTick();
    EXPECT_EQ(r.run.timeLeft, 0);
}

TEST(LevelRules, CheckpointsMoveThePutBackPointTruncatingTowardZero) {
    MapSide side = withGround();
    side.holders[3].push_back(holder(HolderKind::Special, 1,
                                     {point("checkpoint_3", "Checkpoint", 640.7, 440),
                                      point("checkpoint_5", "Checkpoint", 1000.7, 480.5)},
                                     0.2, 0));
    LevelFixture r{side};
    // Specials stay out of play for the first four frames, so the fifth is the first that can
    // touch the checkpoint.
    r.frames(5);
    level::LevelRun& run = r.run;
    // At the first checkpoint: 640 - 640.9 = -0.9 -> 0; 440 - 440 + 40 = 40.
    EXPECT_EQ(run.lastCheckpoint, 3);
    // Rounding down would give -1 here; cutting toward zero gives 0.
    EXPECT_EQ(run.resetX, 0);
    EXPECT_EQ(run.resetY, 40);
    // Walk to checkpoint 5: 640 - (1000.7 + 0.2) = -360.9 -> -360; 440 - 480.5 + 40 = -0.5 -> 0.
    run.wx = -360;
    // wx was set by hand, so the active flags have to be brought up to date before the collision
    // check, as no frame does it.
    run.toggleHolderActivation();
    run.checkSpecialCollision(0);
    EXPECT_EQ(run.lastCheckpoint, 5);
    EXPECT_EQ(run.resetX, -360);
    EXPECT_EQ(run.resetY, 0);
    // Back at checkpoint 3: nothing changes.
    run.wx = 0;
    // Touching a checkpoint with a lower number than the last must not move the put-back point
    // backwards.
    run.checkSpecialCollision(0);
    EXPECT_EQ(run.lastCheckpoint, 5);
    EXPECT_EQ(run.resetX, -360);
}

TEST(LevelRules, HazardsCostALifeAndPutTheHorseBack) {
    MapSide side;
    side.holders[1].push_back(holder(HolderKind::Block, 1, {rect("death_spikes", -500, 518, 2000, 100)}));
    LevelFixture r{side};
    r.run.life = 2;
    r.run.invulnerabilityTime = 30;  // hazards ignore it
    r.run.wx = -100;
    r.frames(1);
    EXPECT_TRUE(r.run.dead);
    EXPECT_EQ(r.run.life, 1);
    // The hit sets 60 and the same frame already counts one off.
    EXPECT_EQ(r.run.invincibility, 60 - 1);
    EXPECT_EQ(r.events.fades, 1);
    // The recorder merely counts startFade(), so the test has to report the end of the fade
    // itself. With no checkpoint reached, the horse goes back to (0, 30).
    r.run.fadedIn();
    EXPECT_FALSE(r.run.dead);
    EXPECT_EQ(r.run.wx, 0);
    EXPECT_EQ(r.run.wy, 30);
    // The last life goes to the loss.
    r.run.wy = 0;
    r.run.wx = 0;
    r.frames(1);
    EXPECT_EQ(r.run.life, 0);
    EXPECT_EQ(r.events.lastLife, 1);
    // Still one fade: losing the last life raises lastLifeLost() instead of fading and putting the
    // horse back.
    EXPECT_EQ(r.events.fades, 1);
}

TEST(LevelRules, BlinkingFlipsOnEvenFramesAndEndsShown) {
    LevelFixture r{withGround()};
    r.run.invincibility = 6;
    std::vector<bool> shown;
    for (int i = 0; i < 7; ++i) {
        r.run.blink();
        shown.push_back(r.run.horseShown);
    }
    // The counter drops first and the flip looks at the new value: 5 leaves the horse shown, 4
    // hides it, 3 changes nothing, 2 shows it again. Reaching 0 forces it shown instead of
    // flipping, and the seventh call finds nothing left to count.
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false, true, true, true, true}));
    EXPECT_EQ(r.run.invincibility, 0);
}

TEST(LevelRules, CoinsArePickedUpAndMagnetisedCoinsFly) {
    MapSide side = withGround();
    side.holders[2].push_back(
        holder(HolderKind::Coin, 1, {point("coin", "Coin", 660, 440), point("coin", "Coin", 740, 440)}, 0, 0));
    side.holders[2].push_back(holder(HolderKind::Coin, 2, {point("coin", "Coin", 0, 0)}, 850, 440));
    LevelFixture r{side};
    // The total covers every coin of the side from construction on, whether or not its holder is
    // active yet.
    EXPECT_EQ(r.run.totalCoins, 3);
    r.frames(5);  // the first activation pass
    EXPECT_EQ(r.run.coinsCollected, 2);
    EXPECT_EQ(r.run.levelCoins, 2);
    // The magnet draws the third in at 19 a frame, straight to (640, 440).
    r.run.magnetTime = 25;
    // The argument is the position in the list, so 1 means the holder numbered 2. Its coin lies at
    // 850, out of the body's reach but within the magnet's.
    r.run.checkCoinPickup(1);
    level::Thing& coin = r.run.of(HolderKind::Coin)[1].things[0];
    ASSERT_TRUE(coin.magnetised);
    r.run.moveThings();
    // Coordinates are relative to the holder at (850, 440). The target has the same height, so the
    // whole step of 19 goes into x.
    EXPECT_NEAR(coin.x, -19, 1e-9);
    EXPECT_NEAR(coin.y, 0, 1e-9);
    // After the magnet has run out, a flying coin keeps flying.
    r.run.magnetTime = 0;
    r.run.moveThings();
    EXPECT_NEAR(coin.x, -38, 1e-9);
}

TEST(LevelRules, SecretsOpenCloseAndCountOnce) {
    MapSide side = withGround();
    // Positions 0 to 7: a cover and its marker at 0 and 7, scenery between.
    side.secrets.push_back(rect("secret", 500, 300, 300, 218, "SecretCover"));
    // These lie at 5000 and beyond, so at the start the horse can touch no marker but the one at
    // 600.
    for (int i = 0; i < 6; ++i) side.secrets.push_back(rect("found", 5000 + 100 * i, 0, 10, 10, "SecretMarker"));
    side.secrets.push_back(rect("found", 600, 400, 60, 60, "SecretMarker"));
    LevelFixture r{side};
    // Eight entries make one secret: a cover counts together with the marker seven places after
    // it, and neither is see-through until the horse gets there.
    EXPECT_EQ(r.run.totalSecrets, 1);
    EXPECT_EQ(r.run.seeThrough, (std::vector<bool>{false, true, true, true, true, true, true, false}));
    r.run.checkSecretCollision();
    // The second call checks that staying inside the secret does not count it again.
    r.run.checkSecretCollision();
    EXPECT_EQ(r.run.secretsFound, 1);
    EXPECT_TRUE(r.run.seeThrough[0]);
    // Leaving closes the cover again; coming back does not count twice.
    r.run.wx = -3000;
    // At -3000 the marker has moved from 600 to -2400, well away from the horse.
    r.run.checkSecretCollision();
    EXPECT_FALSE(r.run.seeThrough[0]);
    r.run.wx = 0;
    r.run.checkSecretCollision();
    EXPECT_EQ(r.run.secretsFound, 1);
    // Opening, closing and opening again make three fades; the ASSERT also protects the [0] below.
    ASSERT_GE(r.events.fadesTo.size(), 3u);
    EXPECT_EQ(r.events.fadesTo[0], (std::pair<size_t, double>{0, 0.3}));
}

TEST(LevelRules, PuzzleChanceOnTheSeededGenerator) {
    PuzzleState saved;
    Data::currentZone = 1;
    Data::puzzleCompletionArray.assign(14, 0);
    // What the seeded generator gives: one pick among the candidates, then 1 to 100.
    int expectedPieces = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        // The draws are made here first in the same order as the rule makes them, to know the
        // outcome in advance. If handlePuzzlePiece() draws in another order or number, this copy
        // has to change with it.
        Util::seed(seed);
        (void)Util::randInt(1, 1);
        // 1 to 29 win, so the chance is 29 in 100.
        const bool piece = Util::randInt(1, 100) < 30;
        Data::puzzleCompletionArray[1] = 0;
        // Seeding again gives the run the same sequence. Nothing may draw between here and
        // handlePuzzlePiece(), the building of the fixture included, or the prediction is off.
        Util::seed(seed);
        LevelFixture r{withGround()};
        r.run.handlePuzzlePiece();
        EXPECT_EQ(r.run.gotPuzzle, piece) << "seed " << seed;
        EXPECT_EQ(Data::puzzleCompletionArray[1], piece ? 1 : 0);
        expectedPieces += piece;
        // At most one piece a run, however many boxes break.
        for (int i = 0; i < 20; ++i) r.run.handlePuzzlePiece();
        EXPECT_LE(Data::puzzleCompletionArray[1], 1);
        EXPECT_EQ(Data::puzzleCompletionArray[1] == 1, r.run.gotPuzzle);
    }
    // Without this, 40 seeds that gave no piece would let the test pass without showing a win.
    EXPECT_GT(expectedPieces, 0);
    // A complete puzzle gives nothing.
    Data::puzzleCompletionArray[1] = 9;
    LevelFixture r{withGround()};
    // At 29 in 100 a try, 50 misses by chance are next to impossible, so an empty result means the
    // full count of 9 is respected.
    for (int i = 0; i < 50; ++i) r.run.handlePuzzlePiece();
    EXPECT_EQ(Data::puzzleCompletionArray[1], 9);
    EXPECT_FALSE(r.run.gotPuzzle);
}

TEST(LevelRules, FinishCountsOnlyOnTheGround) {
    MapSide side = withGround();
    side.holders[3].push_back(holder(HolderKind::Special, 1, {point("finish", "Finish", 700, 518)}));
    LevelFixture r{side};
    r.frames(5);
    EXPECT_TRUE(r.run.finished);
    EXPECT_EQ(r.events.finishes, 1);
    // In the air it does nothing.
    LevelFixture air{side};
    // No frame has run yet, so the holder is switched on by hand; the quiet result then comes from
    // onGround and not from a sleeping holder.
    air.run.of(HolderKind::Special)[0].active = true;
    air.run.onGround = false;
    air.run.checkSpecialCollision(0);
    EXPECT_FALSE(air.run.finished);
}

TEST(LevelRules, SecondJumpOncePerFlight) {
    LevelFixture r{withGround()};
    r.frames(1);
    r.run.pressJump();
    r.frames(3);
    ASSERT_TRUE(r.run.inAir);
    r.run.pressJump();
    EXPECT_TRUE(r.run.doubleJumped);
    EXPECT_DOUBLE_EQ(r.run.airSpeed, -30);
    // A value no jump sets, so that a third press that restarted the jump at -30 would show.
    r.run.airSpeed = -10;
    r.run.pressJump();
    EXPECT_DOUBLE_EQ(r.run.airSpeed, -10);
}

TEST(LevelRules, EnemyOptionsAndPatrols) {
    // dsh and sq switch dashable and squishable off, and dir turns the start direction round.
    // Options apply from left to right and sp sets both speeds, so rs3 before sp6 is lost while
    // rs3 after it stands. A distance of 95 comes out as 100, the end of ten steps of 10.
    struct Case {
        const char* name;
        int maxDistance;
        double out, back;
        bool dashable, squishable;
        int direction, delay;
    } cases[] = {
        {"enemy", 300, 10, 10, true, true, 1, 0},
        {"enemy_dist95", 100, 10, 10, true, true, 1, 0},
        {"enemy_sp6_rs3", 300, 6, 3, true, true, 1, 0},
        {"enemy_rs3_sp6", 300, 6, 6, true, true, 1, 0},
        {"enemy_dsh_sq_dir_del30", 300, 10, 10, false, false, -1, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const level::Patrol p = level::parsePatrol(c.name, "Wasp");
        EXPECT_EQ(p.maxDistance, c.maxDistance);
        EXPECT_EQ(p.speedOut, c.out);
        EXPECT_EQ(p.speedBack, c.back);
        EXPECT_EQ(p.dashable, c.dashable);
        EXPECT_EQ(p.squishable, c.squishable);
        EXPECT_EQ(p.direction, c.direction);
        EXPECT_EQ(p.delay, c.delay);
    }
    // A moving block of speed 5 and leg 100 turns without standing still.
    level::Thing block;
    block.kind = level::Kind::MovingH;
    block.speed = 5;
    block.leg = 100;
    std::vector<double> xs;
    LevelFixture r{MapSide{}};
    for (int i = 0; i < 42; ++i) {
        r.run.movingBlockStep(block);
        xs.push_back(block.x);
    }
    // Positions rise by 5 to 95 on the 19th step. The step that would reach 100 goes back to 90
    // instead, so 100 is never seen and no position repeats.
    EXPECT_EQ(xs[18], 95);
    EXPECT_EQ(xs[19], 90);
    EXPECT_EQ(xs[20], 85);
    // The near end lies one step beyond the start: the block passes 0, shows -5 and then returns,
    // so it travels between -5 and 95.
    EXPECT_EQ(xs[38], -5);
    EXPECT_EQ(xs[39], 0);
    EXPECT_EQ(xs[40], 5);
}

TEST(LevelRules, EnemyTimelinesPauseAtEachEnd) {
    // Frames standing still at the far end of the first leg (300 at speed 10).
    struct Case {
        const char* name;
        const char* cls;
        int still;
    } cases[] = {
        {"enemy", "Wasp", 1},        {"enemy_del30", "Wasp", 30},   {"enemy", "Scorpion", 1},
        {"enemy_del30", "Scorpion", 30}, {"enemy", "spider1", 1}, {"enemy_del30", "spider1", 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.cls);
        level::Thing e;
        e.kind = level::Kind::Enemy;
        e.patrol = level::parsePatrol(c.name, c.cls);
        LevelFixture r{MapSide{}};
        // The class decides whether the enemy moves across or up and down, so the trail follows
        // whichever coordinate its axis uses.
        double& pos = e.patrol.axis == level::Patrol::Axis::Horizontal ? e.x : e.y;
        std::vector<double> trail;
        // 30 steps out, at most 31 standing still and the first step back make 62, so 80 steps
        // cover the longest case.
        for (int i = 0; i < 80; ++i) {
            r.run.enemyStep(e);
            trail.push_back(pos);
        }
        EXPECT_EQ(trail[29], 300);  // arrives on the 30th step
        int still = 0;
        for (size_t i = 30; i < trail.size() && trail[i] == 300; ++i) ++still;
        // A delay of 0 still costs one frame of standing. With a delay of 30 the spider stands one
        // frame longer than the others, 31 instead of 30.
        EXPECT_EQ(still, c.still);
        EXPECT_EQ(trail[30 + c.still], 290);
    }
}

TEST(LevelRules, AFasterOutwardLegDriftsOnEachCycle) {
    // Outward 10, return 7, leg 300: the return ends at the first step that
    // reaches 300, which is 301 pixels back.
    level::Thing e;
    e.kind = level::Kind::Enemy;
    e.patrol = level::parsePatrol("enemy_sp10_rs7", "Wasp");
    LevelFixture r{MapSide{}};
    std::vector<double> nearEnds;
    for (int i = 0; i < 400; ++i) {
        // Read before the step, so a change from -1 to 1 marks the step that ends the return. That
        // return takes 43 steps of 7, or 301 pixels, against 300 on the way out.
        const int dir = e.patrol.direction;
        r.run.enemyStep(e);
        if (dir == -1 && e.patrol.direction == 1) nearEnds.push_back(e.y);
    }
    ASSERT_GE(nearEnds.size(), 2u);
    // Each cycle ends 1 pixel beyond the last.
    EXPECT_EQ(nearEnds[0], -1);
    EXPECT_EQ(nearEnds[1], -2);
}

TEST(LevelRules, EnemyContact) {
    struct Case {
        const char* what;
        const char* name;
        double y;  // the enemy's origin on the screen (the horse's is at 440)
        bool dashing;
        double airSpeed;
        int invincibility, invulnerable;
        bool defeated, hurt, bounced;
    } cases[] = {
        {"dash", "enemy", 480, true, 0, 0, 0, true, false, false},
        {"dash into dsh", "enemy_dsh", 480, true, 0, 0, 0, false, true, false},
        {"landing", "enemy", 480, false, 12, 0, 0, true, false, true},
        {"landing while dashing", "enemy", 480, true, 12, 0, 0, true, false, true},
        {"landing on sq", "enemy_sq", 480, false, 12, 0, 0, false, true, false},
        {"landing above the 400 line", "enemy", 390, false, 12, 0, 0, false, true, false},
        {"walking into it", "enemy", 480, false, 0, 0, 0, false, true, false},
        {"blinking", "enemy", 480, false, 0, 30, 0, false, false, false},
        {"invulnerable", "enemy", 480, false, 0, 0, 12, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapSide side = withGround();
        side.holders[3].push_back(holder(HolderKind::Special, 1, {point(c.name, "Wasp", 660, c.y)}));
        LevelFixture r{side};
        r.run.wx = r.run.wy = 0;
        // The check is called without a frame before it, so the holder has to be switched on here.
        r.run.of(HolderKind::Special)[0].active = true;
        r.run.dashing = c.dashing;
        r.run.airSpeed = c.airSpeed;
        r.run.invincibility = c.invincibility;
        r.run.invulnerabilityTime = c.invulnerable;
        r.run.checkSpecialCollision(0);
        const level::Thing& e = r.run.of(HolderKind::Special)[0].things[0];
        EXPECT_EQ(e.patrol.dead, c.defeated);
        EXPECT_EQ(r.run.enemiesDefeated, c.defeated ? 1 : 0);
        EXPECT_EQ(r.run.life, c.hurt ? 4 : 5);
        // Checked for hurt cases alone, because the blinking case starts with 30 of its own and
        // must keep its lives.
        if (c.hurt) {
            EXPECT_EQ(r.run.invincibility, 60);
        }
        // -30 is the speed a jump starts with. Landing is judged before dashing: with both true
        // the enemy is defeated and the horse still bounces, while a plain dash leaves the air
        // speed alone.
        EXPECT_EQ(r.run.airSpeed == -30, c.bounced);
        EXPECT_EQ(r.run.dashing, c.dashing);  // a dash goes on
    }
}

TEST(LevelRules, NoDamageBelowNoLives) {
    LevelFixture r{withGround()};
    r.run.life = 1;
    r.run.giveDamage();
    EXPECT_EQ(r.run.life, 0);
    EXPECT_EQ(r.events.lastLife, 1);
    // A second hit at 0 lives must neither go below 0 nor report the loss again, which would end
    // the same run twice.
    r.run.giveDamage();
    EXPECT_EQ(r.run.life, 0);
    EXPECT_EQ(r.events.lastLife, 1);
}
