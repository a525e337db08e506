#pragma once
// The rules of a platform level as plain code: the level's holders and what
// they hold, the horse's movement and physics, collisions, pickups, specials,
// damage and the put-back. No node is touched here: the level screen
// (platform.hpp) builds a `LevelRun` from the map and the art's boxes once,
// feeds it input and frames, and draws what the `RunEvents` report and what
// the state holds.
//
// Coordinates: holder coordinates for the things, the world offset (wx, wy)
// for both level layers, and screen coordinates for every collision (thing
// position + holder position + world offset). The horse stands with its
// origin at the screen point (640, 440).
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "adventure/level_map.hpp"
#include "engine/geometry.hpp"

namespace level {

using eng::Point;
using eng::Rect;

constexpr Point kHorseOrigin{640, 440};
constexpr double kScreenW = 1280;

// The horse's boxes relative to its origin, facing right.
struct HorseBoxes {
    Rect body{-70, -62, 150, 118};    // "obj_hitbox": walls and specials
    Rect feet{-40, 56, 80, 24};       // "terrain_hitbox": standing and landing
    Rect head{-36, -99, 72, 24};      // "overhead_hitbox": head bumps
    Rect noJump{-40, -134, 80, 38};   // "nojump_hitbox": must be free for a jump
    Rect whole{-118, -108, 250, 188}; // the whole horse: coins, secrets, hint signs
    // The same boxes for the horse facing left (mirrored about x = 0).
    HorseBoxes mirrored() const;
};

// The thinnest block a falling horse cannot pass through at the first fall's
// 48 pixels a frame with these feet.
double minBlockThickness(const HorseBoxes& boxes = {});

enum class Kind {
    Block, Pass, Death, Box, MovingH, MovingV,           // blocks
    Coin,                                                 // coins
    Finish, Checkpoint, Button, Crown, Magnet, Invulnerability, Hint, Enemy,  // specials
    Scenery, Cover, Marker, OriginMarker
};

// An enemy's patrol (its name's options) and its state.
struct Patrol {
    enum class Axis { Vertical, Horizontal, Spider } axis = Axis::Vertical;
    int distanceTraveled = 0;
    int maxDistance = 300;
    int direction = 1;
    double speedOut = 10, speedBack = 10;
    int delay = 0, currentDelay = 0;
    bool waiting = false;
    bool dead = false;
    bool squishable = true, dashable = true;
    bool moving = false;  // between startMove and stopMove
};
// Reads the options of an enemy's instance name ("enemy_dist300_sp5_del30").
Patrol parsePatrol(const std::string& name, const std::string& cls);
// Axis of an enemy class (EnemyV, EnemyH or Spider).
Patrol::Axis enemyAxis(const std::string& cls);
// The nearest multiple of `step` to `distance` (halves upward); `distance`
// itself when `step` is 0.
double roundToMultiple(double distance, double step);

struct Thing {
    Kind kind = Kind::Block;
    std::string name, cls, look;
    double x = 0, y = 0;  // origin in holder coordinates
    Rect box;             // hit box relative to the origin (a block's own rectangle)
    Rect reach;           // a coin's magnet reach ("big_hitbox")
    Rect art;             // extent of its art relative to the origin (holder widths)
    bool gone = false;    // removed from its holder
    int number = 0;       // a checkpoint's number, a hint's page
    int frame = 1;        // a button's shown frame
    bool magnetised = false;
    // Moving blocks.
    double speed = 0, leg = 0, travelled = 0;
    int direction = 1;
    Patrol patrol;        // enemies
};

struct Holder {
    HolderKind kind = HolderKind::Block;
    int number = 0;
    double x = 0, y = 0;
    std::vector<Thing> things;
    bool active = false;
    bool visible = true;
    // Horizontal extent of the content, origin included, in holder coordinates.
    double left = 0, width = 0;
    void measure();
};

// Art boxes per class, read once from the art by the screen (defaults in tests).
struct ArtBoxes {
    std::function<Rect(const std::string& cls)> hitbox;  // specials' "hitbox", coins' "small_hitbox"
    std::function<Rect(const std::string& cls)> reach;   // coins' "big_hitbox"
    std::function<Rect(const std::string& cls)> extent;  // the art's own bounds
    static ArtBoxes defaults();
};

// What a run reports to the screen that draws it.
struct RunEvents {
    virtual ~RunEvents() = default;
    virtual void sound(const std::string& name) {}
    virtual void horseAnimation(const std::string& label) {}
    virtual void horseFacing(bool right) {}
    // A control or HUD clip shows a frame ("left", "dashCooldown", "lifebar", ...).
    virtual void showFrame(const std::string& node, int frame) {}
    virtual void coinsText(int coins) {}
    // A thing of a holder changed: removed, pressed (a button), reached (a checkpoint).
    virtual void thingRemoved(HolderKind kind, int holder, size_t index) {}
    virtual void buttonPressed(int holder, size_t index) {}
    virtual void checkpointReached(int holder, size_t index) {}
    virtual void boxBroken(int holder, size_t index, Point layerPos) {}
    virtual void enemyDefeated(int holder, size_t index) {}
    virtual void enemyAwake(int holder, size_t index, bool awake) {}
    virtual void holderVisible(HolderKind kind, int holder, bool visible) {}
    virtual void coverFade(size_t index, double alpha) {}
    virtual void secretFound(size_t index) {}
    virtual void puzzleFound() {}
    virtual void horseVisible(bool visible) {}
    virtual void startFade() {}
    virtual void finishReached() {}
    virtual void lastLifeLost() {}
};

// Time display: "m:ss" and the gauge's frame (1 full .. 100 empty).
std::string timeText(int timeLeft);
int timeGaugeFrame(int timeLeft, int totalTime);

class LevelRun {
public:
    LevelRun(const MapSide& side, const ArtBoxes& art, const HorseBoxes& horse, RunEvents& events);

    // ---- The level ---------------------------------------------------------
    std::vector<Holder> holders[kHolderKinds];
    std::vector<Thing> secrets;
    std::vector<Holder>& of(HolderKind k) { return holders[static_cast<int>(k)]; }
    const std::vector<Holder>& of(HolderKind k) const { return holders[static_cast<int>(k)]; }
    int totalCoins = 0, totalEnemies = 0, totalSecrets = 0;

    // ---- State of the run (start values as at construction) ----------------
    double wx = 0, wy = 0;  // world offset
    int life = 5, maxLives = 5;
    int timeLeft = 0, totalTime = 0;
    int coinsCollected = 0, levelCoins = 0, enemiesDefeated = 0, secretsFound = 0, crownsPickedUp = 0;
    int lastCheckpoint = 0;
    int resetX = 0, resetY = 30;
    int magnetTime = 0, invulnerabilityTime = 0;
    int invincibility = 0;
    bool dead = false, finished = false, gotPuzzle = false;
    bool horseShown = true;
    bool holdLifebar = false;  // the continue offer is open: "lifebar" keeps showing no lives
    int holderToggleCounter = 0;
    int frameCounter = 0;
    std::vector<bool> seeThrough;   // per secret_holder child position
    std::vector<size_t> foundMarkers;

    // Movement.
    bool rightPressed = false, leftPressed = false, jumpPressed = false;
    double horseSpeed = 20;
    bool inAir = false, onGround = false;
    double airSpeed = 30;
    int airSpeedLimit = 30;
    bool doubleJumped = false;
    bool dashing = false, dashReleased = true;
    int dashSpeedBoost = 20, dashCount = 0, maxDash = 20, minDashCount = 0;
    int dashCountReplenishRate = 6, dashCountReplenishCounter = 0;
    bool collidingLeft = false, collidingRight = false, collidingWithBox = false;
    bool facingRight = true;
    std::string animation = "idle";

    // ---- Input (touch and keys alike) --------------------------------------
    void pressRight();
    void pressLeft();
    void pressJump();
    void pressDash();
    void releaseRight();
    void releaseLeft();
    void releaseJump();
    void releaseDash();

    // ---- The frame -----------------------------------------------------------
    // One frame of the level loop, from the holder toggle to the frame counter.
    void gameLoop();
    // The per-frame steps of the moving things (moving blocks always, awake
    // enemies, magnetised coins, while not paused).
    void moveThings();
    // The holder activation pass.
    void toggleHolderActivation();
    // One tick of the 1000 ms clock (time, the "fps" counter, power-ups);
    // returns the frame count shown on "fps".
    int clockTick();

    // ---- Steps (public for tests) --------------------------------------------
    void dashRecovery();
    void horizontalMovement();
    void handleAirTime();
    bool checkFallOff(int holder);
    void checkWallCollision(int holder);
    bool checkNoJump();
    void checkLanding(int holder);
    void checkHeadBump(int holder);
    void checkSpecialCollision(int holder);
    void checkCoinPickup(int holder);
    void checkSecretCollision();
    void blink();
    void giveDamage();
    void die();
    // The fader's "faded_in": the horse is put back.
    void fadedIn();
    void handlePuzzlePiece();
    // A coin's flight step towards the horse.
    void moveCoin(Holder& h, Thing& coin);
    void enemyStep(Thing& enemy);
    void movingBlockStep(Thing& block);

    // Screen boxes.
    Rect screenBox(const Holder& h, const Thing& t) const;
    Rect screenReach(const Holder& h, const Thing& t) const;
    Rect horseBox(const Rect HorseBoxes::*which) const;

private:
    void endDash();
    void breakBox(Holder& h, size_t index);
    void bounce();
    void animate(const std::string& label);
    void enemyContact(Holder& h, size_t index);
    void setActive(Holder& h, bool on);

    RunEvents& ev_;
    HorseBoxes right_, left_;
};

}  // namespace level
