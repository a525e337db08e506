/*
 * Runs a platform level frame by frame with the horse fixed on screen and the world sliding past
 * it: `wx` and `wy` are the world's offset, so going right lowers `wx` and rising raises `wy`. The
 * constructor turns one map side into holders of things, decoding kinds, speeds and patrols from
 * names and classes. Key presses mostly set flags; gameLoop then moves the world, clears the
 * contact flags and rebuilds them from box overlaps for the next frame. moveThings steps blocks,
 * enemies and pulled coins separately, and clockTick runs the timers. What the player should see
 * or hear goes out through `RunEvents`.
 */
#include "adventure/level_rules.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/data.hpp"
#include "utils/util.hpp"

namespace level {

namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The part of a name before its first underscore (the whole name without one).
std::string kindPart(const std::string& name) { return name.substr(0, name.find('_')); }

// The whole number after the first underscore (0 when there is none).
int numberAfterUnderscore(const std::string& name) {
    // Digits are read up to the first other character, so "checkpoint_3_b" gives 3.
    const size_t u = name.find('_');
    if (u == std::string::npos) return 0;
    return std::atoi(name.c_str() + u + 1);
}

// A whole number read from text, 0 when it is not one.
int wholeNumber(const std::string& s) {
    if (s.empty()) return 0;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    // The whole text must be a number: "12" gives 12, but "12a" gives 0 and not 12.
    return *end == '\0' ? static_cast<int>(v) : 0;
}

Rect offset(const Rect& r, double dx, double dy) { return {r.x + dx, r.y + dy, r.w, r.h}; }

// The holder decides first, then the class, then the name. An unrecognised object becomes a solid
// block in a block holder but inert scenery in a special holder.
Kind kindOf(HolderKind holder, const MapObject& o) {
    switch (holder) {
    case HolderKind::Graphics:
        return o.cls == "Hint" ? Kind::Hint : Kind::Scenery;
    case HolderKind::Coin:
        return Kind::Coin;
    case HolderKind::Block:
        if (o.cls == "MovingBlockH") return Kind::MovingH;
        if (o.cls == "MovingBlockV") return Kind::MovingV;
        if (o.cls == "Hint") return Kind::Hint;
        if (o.name == "dashObj") return Kind::Box;
        if (startsWith(o.name, "pass")) return Kind::Pass;
        if (startsWith(o.name, "death")) return Kind::Death;
        return Kind::Block;
    case HolderKind::Special:
        break;
    }
    if (o.cls == "Hint") return Kind::Hint;
    if (o.name == "finish") return Kind::Finish;
    const std::string k = kindPart(o.name);
    // A checkpoint needs exactly this word before the underscore, while the kinds below accept any
    // name that starts with theirs.
    if (k == "checkpoint") return Kind::Checkpoint;
    if (startsWith(o.name, "enemy")) return Kind::Enemy;
    if (startsWith(o.name, "button")) return Kind::Button;
    if (startsWith(o.name, "crown")) return Kind::Crown;
    if (startsWith(o.name, "magnet")) return Kind::Magnet;
    if (startsWith(o.name, "invulnerability")) return Kind::Invulnerability;
    return Kind::Scenery;
}

bool isBlockKind(Kind k) {
    return k == Kind::Block || k == Kind::Pass || k == Kind::Death || k == Kind::Box || k == Kind::MovingH ||
           k == Kind::MovingV;
}

}  // namespace

HorseBoxes HorseBoxes::mirrored() const {
    // Reflects about the horse's origin, so the old right edge becomes the new left one: x 10 with
    // width 20 becomes x -30.
    auto flip = [](const Rect& r) { return Rect{-(r.x + r.w), r.y, r.w, r.h}; };
    return {flip(body), flip(feet), flip(head), flip(noJump), flip(whole)};
}

double minBlockThickness(const HorseBoxes& boxes) {
    // The longest fall step under handleAirTime's rule with a speed limit of 30: a speed of 30
    // still grows by 1 + 30/50, to 48. The feet box covers part of that step, so feet 20 high need
    // blocks of at least 28, or a fall could skip past them.
    const double firstFall = 30 * (1 + 30.0 / 50);
    return std::max(1.0, firstFall - boxes.feet.h);
}

double roundToMultiple(double distance, double step) {
    if (step == 0) return distance;
    // Halves round up: with step 10, 94 becomes 90 and 95 becomes 100.
    return step * std::floor(distance / step + 0.5);
}

Patrol::Axis enemyAxis(const std::string& cls) {
    if (cls == "Group7" || cls == "Scorpion" || cls == "Vultur" || cls == "snake2") return Patrol::Axis::Horizontal;
    if (cls == "spider1" || cls == "spider2") return Patrol::Axis::Spider;
    return Patrol::Axis::Vertical;
}

// Each part after an underscore is searched for every option. "enemy_dist95_sp10_rs5" gives a
// distance of 95, 10 out and 5 back; the distance is then rounded to 100 to fit the outward speed.
Patrol parsePatrol(const std::string& name, const std::string& cls) {
    Patrol p;
    p.axis = enemyAxis(cls);
    size_t start = name.find('_');
    while (start != std::string::npos) {
        const size_t next = name.find('_', start + 1);
        const std::string part = name.substr(start + 1, next == std::string::npos ? std::string::npos : next - start - 1);
        auto after = [&part](char c) {
            const size_t at = part.find(c);
            return at == std::string::npos ? std::string() : part.substr(at + 1);
        };
        if (part.find("dist") != std::string::npos) p.maxDistance = wholeNumber(after('t'));
        if (part.find("dsh") != std::string::npos) p.dashable = false;
        if (part.find("sq") != std::string::npos) p.squishable = false;
        // This sets both speeds, so a separate return speed must stand later in the name or it is
        // overwritten.
        if (part.find("sp") != std::string::npos) p.speedOut = p.speedBack = wholeNumber(after('p'));
        if (part.find("rs") != std::string::npos) p.speedBack = wholeNumber(after('s'));
        if (part.find("dir") != std::string::npos) p.direction = -1;
        // The running countdown starts full, so the first pause is as long as later ones.
        if (part.find("del") != std::string::npos) p.delay = p.currentDelay = wholeNumber(after('l'));
        start = next;
    }
    // With a multiple of the outward speed, the outward leg ends exactly on the distance. The zero
    // test keeps fmod from dividing by 0.
    if (p.speedOut != 0 && std::fmod(p.maxDistance, p.speedOut) != 0)
        p.maxDistance = static_cast<int>(roundToMultiple(p.maxDistance, p.speedOut));
    return p;
}

std::string timeText(int timeLeft) {
    const int minutes = timeLeft / 60;
    const int seconds = timeLeft - 60 * minutes;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%s%d", minutes, seconds <= 9 ? "0" : "", seconds);
    return buf;
}

int timeGaugeFrame(int timeLeft, int totalTime) {
    if (totalTime <= 0) return 100;
    // The frame grows as time runs out: 30 left of 120 gives 75, and a full clock gives 0. Without
    // a total the gauge stands at 100.
    return 100 - static_cast<int>(std::floor(timeLeft * 100.0 / totalTime));
}

void Holder::measure() {
    // Every holder's extent reaches back to its origin (the empty marker of
    // coin and special holders), so content to its right is never inactive
    // while on screen.
    double lo = 0, hi = 0;
    for (const Thing& t : things) {
        if (t.gone) continue;
        // Things without an art extent are measured by their hit box. A single thing spanning 200
        // to 240 gives left 0 and width 240, because the range starts from the origin.
        const Rect r = offset(t.art.empty() ? t.box : t.art, t.x, t.y);
        lo = std::min(lo, r.x);
        hi = std::max(hi, r.right());
    }
    left = lo;
    width = hi - lo;
}

// Fallback boxes by class, relative to a thing's origin. Coins are centred on it, while the others
// stand on it with their bottom edge at 0.
ArtBoxes ArtBoxes::defaults() {
    ArtBoxes a;
    a.hitbox = [](const std::string& cls) -> Rect {
        if (cls == "Coin") return {-18, -18, 36, 36};
        if (cls == "Finish") return {-40, -160, 80, 160};
        if (cls == "Hint") return {-60, -120, 120, 120};
        return {-30, -60, 60, 60};
    };
    a.reach = [](const std::string& cls) -> Rect { return {-150, -150, 300, 300}; };
    a.extent = [](const std::string& cls) -> Rect {
        if (cls == "Coin") return {-22, -22, 44, 44};
        return {-40, -80, 80, 80};
    };
    return a;
}

// ---------------------------------------------------------------- set-up

LevelRun::LevelRun(const MapSide& side, const ArtBoxes& art, const HorseBoxes& horse, RunEvents& events)
    : ev_(events), right_(horse), left_(horse.mirrored()) {
    for (int k = 0; k < kHolderKinds; ++k) {
        for (const MapHolder& mh : side.holders[k]) {
            Holder h;
            h.kind = mh.kind;
            h.number = mh.number;
            h.x = mh.x;
            h.y = mh.y;
            for (const MapObject& o : mh.objects) {
                Thing t;
                t.kind = kindOf(mh.kind, o);
                t.name = o.name;
                t.cls = o.cls;
                t.look = o.look;
                t.x = o.x;
                t.y = o.y;
                // Blocks and rectangular scenery take their size from the map, measured from the
                // top-left corner. Everything else gets boxes by class around its origin.
                if (isBlockKind(t.kind) || (!o.point && t.kind == Kind::Scenery)) {
                    t.box = {0, 0, o.w, o.h};
                    t.art = t.box;
                } else {
                    t.box = art.hitbox(o.cls);
                    t.reach = art.reach(o.cls);
                    t.art = art.extent(o.cls);
                }
                if (t.kind == Kind::Checkpoint || t.kind == Kind::Hint) t.number = numberAfterUnderscore(o.name);
                if (t.kind == Kind::MovingH || t.kind == Kind::MovingV) {
                    // Speed and leg are the second and third parts of the name: "x_4_120" moves 4
                    // a step over 120. A missing part reads as 0.
                    const size_t a = o.name.find('_');
                    const size_t b = a == std::string::npos ? a : o.name.find('_', a + 1);
                    const std::string sp = a == std::string::npos ? "" : o.name.substr(a + 1, b == std::string::npos ? b : b - a - 1);
                    const std::string lg = b == std::string::npos ? "" : o.name.substr(b + 1);
                    // Horizontal blocks accept fractions such as 2.5; vertical ones take whole
                    // numbers only, and 2.5 would read as 0.
                    if (t.kind == Kind::MovingH) {
                        t.speed = std::atof(sp.c_str());
                        t.leg = std::atof(lg.c_str());
                    } else {
                        t.speed = wholeNumber(sp);
                        t.leg = wholeNumber(lg);
                    }
                    // The leg becomes a whole number of steps, so the block reaches its end
                    // exactly: speed 4 turns 118 into 120.
                    if (t.speed != 0 && std::fmod(t.leg, t.speed) != 0) t.leg = roundToMultiple(t.leg, t.speed);
                }
                if (t.kind == Kind::Enemy) t.patrol = parsePatrol(o.name, o.cls);
                h.things.push_back(std::move(t));
            }
            h.measure();
            of(mh.kind).push_back(std::move(h));
        }
    }
    // Goals.
    for (Holder& h : of(HolderKind::Coin)) totalCoins += static_cast<int>(h.things.size());
    for (Holder& h : of(HolderKind::Special))
        for (const Thing& t : h.things)
            if (startsWith(t.name, "enemy")) ++totalEnemies;
    for (const MapObject& o : side.secrets) {
        Thing t;
        // Secrets go by exact name: a "secret" is a cover that fades while the horse is behind it,
        // a "found" is the marker that scores. Other names are inert.
        t.kind = o.name == "secret" ? Kind::Cover : o.name == "found" ? Kind::Marker : Kind::Scenery;
        t.name = o.name;
        t.cls = o.cls;
        t.look = o.look;
        t.x = o.x;
        t.y = o.y;
        t.box = {0, 0, o.w, o.h};
        if (t.kind == Kind::Cover) ++totalSecrets;
        secrets.push_back(std::move(t));
    }
    seeThrough.assign(secrets.size(), false);
    // Entries 1 to 6 start as see-through, so the first secret check sends a fade for each cover
    // among them that the horse is not touching.
    for (size_t i = 1; i <= 6 && i < seeThrough.size(); ++i) seeThrough[i] = true;
    // Only block holder 1 takes part until the first activation pass.
    if (!of(HolderKind::Block).empty()) of(HolderKind::Block)[0].active = true;
}

// ---------------------------------------------------------------- boxes

Rect LevelRun::screenBox(const Holder& h, const Thing& t) const {
    // Three offsets add up: a thing at 50 in a holder at 1000 with `wx` at -800 is at 250 on
    // screen. The holder's extent plays no part here.
    return offset(t.box, t.x + h.x + wx, t.y + h.y + wy);
}

Rect LevelRun::screenReach(const Holder& h, const Thing& t) const {
    return offset(t.reach, t.x + h.x + wx, t.y + h.y + wy);
}

Rect LevelRun::horseBox(const Rect HorseBoxes::*which) const {
    // The horse's boxes change only with its facing, never with `wx` or `wy`, because its origin
    // is fixed on screen.
    const HorseBoxes& b = facingRight ? right_ : left_;
    return offset(b.*which, kHorseOrigin.x, kHorseOrigin.y);
}

// ---------------------------------------------------------------- input

void LevelRun::animate(const std::string& label) {
    // The label is kept because checkWallCollision asks whether the horse is running before it
    // switches to idle.
    animation = label;
    ev_.horseAnimation(label);
}

void LevelRun::pressRight() {
    // The first direction held wins, and none is taken during a dash, so the facing cannot flip
    // halfway through it.
    if (leftPressed || dashing || rightPressed) return;
    ev_.showFrame("right", 2);
    rightPressed = true;
    // `collidingLeft` means the horse touches the left side of something, so it is the right-hand
    // way that is blocked.
    if (onGround && !collidingLeft) animate("run");
    facingRight = true;
    ev_.horseFacing(true);
}

void LevelRun::pressLeft() {
    if (rightPressed || dashing || leftPressed) return;
    ev_.showFrame("left", 2);
    leftPressed = true;
    if (onGround && !collidingRight) animate("run");
    facingRight = false;
    ev_.horseFacing(false);
}

void LevelRun::pressJump() {
    // On the ground this only records the key, and handleAirTime starts the jump. In the air the
    // second jump happens here at once, and only once until the horse stands again.
    if (!inAir) {
        ev_.showFrame("jump", 2);
        jumpPressed = true;
    } else if (!doubleJumped) {
        ev_.sound("jump");
        animate("jump");
        ev_.showFrame("jump", 2);
        jumpPressed = true;
        airSpeed = -airSpeedLimit;
        doubleJumped = true;
    }
}

void LevelRun::pressDash() {
    if (dashing) return;
    // A dash against a wall is refused, but against a box it is allowed, since dashing is how a
    // box is broken from the side.
    if ((collidingLeft || collidingRight) && !collidingWithBox) return;
    ev_.showFrame("dash", 2);
    animate("dash");
    ev_.sound("dash");
    dashReleased = false;
    dashing = true;
}

void LevelRun::releaseRight() {
    ev_.showFrame("right", 1);
    rightPressed = false;
    if (onGround && !dashing) animate("idle");
}

void LevelRun::releaseLeft() {
    ev_.showFrame("left", 1);
    leftPressed = false;
    if (onGround && !dashing) animate("idle");
}

void LevelRun::releaseJump() {
    ev_.showFrame("jump", 1);
    jumpPressed = false;
}

void LevelRun::releaseDash() {
    ev_.showFrame("dash", 1);
    // Letting go does not stop the dash; horizontalMovement ends it once it has lasted five
    // frames.
    dashReleased = true;
}

// ---------------------------------------------------------------- the loop

void LevelRun::gameLoop() {
    // Activation is refreshed every fifth frame, so a holder may wake or sleep up to four frames
    // late.
    if (++holderToggleCounter >= 5) {
        toggleHolderActivation();
        holderToggleCounter = 0;
    }
    dashRecovery();
    horizontalMovement();
    if ((jumpPressed || inAir) && !dead) handleAirTime();
    // The flags from the last frame must survive until here: movement and landing read them.
    // Clearing them earlier would let the horse push into walls. A landing made just above is
    // found again by checkFallOff below.
    onGround = collidingLeft = collidingRight = collidingWithBox = false;
    auto& blocks = of(HolderKind::Block);
    bool ground = false;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (!blocks[i].active) continue;
        if (!inAir && checkFallOff(static_cast<int>(i))) ground = true;
        checkWallCollision(static_cast<int>(i));
    }
    // With nothing under the feet the horse is falling from the next frame on; this is how walking
    // off an edge starts.
    if (!ground) inAir = true;
    auto& specials = of(HolderKind::Special);
    for (size_t i = 0; i < specials.size() && !finished; ++i)
        if (specials[i].active) checkSpecialCollision(static_cast<int>(i));
    auto& coins = of(HolderKind::Coin);
    for (size_t i = 0; i < coins.size(); ++i)
        if (coins[i].active) checkCoinPickup(static_cast<int>(i));
    checkSecretCollision();
    blink();
    ++frameCounter;
}

void LevelRun::moveThings() {
    // Platforms move even in inactive holders, so they keep their rhythm off screen. Enemies move
    // only while awake.
    for (Holder& h : of(HolderKind::Block))
        for (Thing& t : h.things)
            if (!t.gone && (t.kind == Kind::MovingH || t.kind == Kind::MovingV)) movingBlockStep(t);
    for (Holder& h : of(HolderKind::Special))
        for (Thing& t : h.things)
            if (!t.gone && t.kind == Kind::Enemy && t.patrol.moving) enemyStep(t);
    // A coin once caught by the magnet keeps flying, even after the magnet runs out.
    for (Holder& h : of(HolderKind::Coin))
        for (Thing& t : h.things)
            if (!t.gone && t.magnetised) moveCoin(h, t);
}

void LevelRun::setActive(Holder& h, bool on) {
    h.active = on;
    if (h.kind != HolderKind::Special) return;
    for (size_t i = 0; i < h.things.size(); ++i) {
        Thing& t = h.things[i];
        // Removed and defeated enemies are passed over, so waking a holder cannot set them moving
        // again.
        if (t.gone || t.kind != Kind::Enemy || t.patrol.dead) continue;
        t.patrol.moving = on;
        ev_.enemyAwake(h.number, i, on);
    }
}

void LevelRun::toggleHolderActivation() {
    for (int k = 0; k < kHolderKinds; ++k) {
        const HolderKind kind = static_cast<HolderKind>(k);
        for (Holder& h : holders[k]) {
            const double x = h.x + h.left + wx;
            const double w = h.width;
            if (kind != HolderKind::Graphics) {
                // Active means the extent overlaps the screen: its right edge is past 0 and its
                // left edge before the screen width.
                const bool active = -w < x && x < kScreenW;
                if (active != h.active) setActive(h, active);
            }
            if (kind != HolderKind::Block) {
                // The wider band, 200 pixels beyond the left edge, shows art before it enters the
                // screen and hides it after it has left.
                const bool visible = -(w + 200) < x && x < 1400;
                if (visible != h.visible) {
                    h.visible = visible;
                    ev_.holderVisible(kind, h.number, visible);
                }
            }
        }
    }
}

// Returns the frames counted since the previous tick and restarts the count. Timers stop at 0.
int LevelRun::clockTick() {
    if (timeLeft > 0) --timeLeft;
    const int shown = frameCounter;
    frameCounter = 0;
    if (magnetTime > 0) --magnetTime;
    if (invulnerabilityTime > 0) --invulnerabilityTime;
    return shown;
}

// ---------------------------------------------------------------- movement

void LevelRun::dashRecovery() {
    // Dash use is paid back one unit per `dashCountReplenishRate` frames, and only between dashes.
    if (dashing || dashCount <= 0) return;
    if (++dashCountReplenishCounter >= dashCountReplenishRate) {
        dashCountReplenishCounter = 0;
        --dashCount;
        ev_.showFrame("dashCooldown", dashCount);
    }
}

void LevelRun::endDash() {
    minDashCount = 0;
    dashing = false;
    const bool held = facingRight ? rightPressed : leftPressed;
    animate(inAir ? "land" : held ? "run" : "idle");
}

void LevelRun::horizontalMovement() {
    for (int side = 0; side < 2; ++side) {
        const bool right = side == 0;
        const bool pressed = right ? rightPressed : leftPressed;
        const bool blocked = right ? collidingLeft : collidingRight;
        // A dash moves the horse the way it faces without a key held and without asking about
        // walls; checkWallCollision is what stops it.
        if (!((pressed && !blocked && !dead) || (dashing && facingRight == right))) continue;
        const double sign = right ? -1 : 1;
        wx += sign * horseSpeed;
        if (!dashing) continue;
        wx += sign * dashSpeedBoost;
        ++dashCount;
        ++minDashCount;
        ev_.showFrame("dashCooldown", dashCount);
        // A released dash lasts at least five frames; a held one runs until the use count reaches
        // `maxDash`. That count carries over from earlier dashes, so one started before recovery
        // is shorter.
        if ((dashReleased && minDashCount >= 5) || (!dashReleased && dashCount >= maxDash)) endDash();
    }
}

bool LevelRun::checkNoJump() {
    const Rect space = horseBox(&HorseBoxes::noJump);
    for (Holder& h : of(HolderKind::Block)) {
        if (!h.active) continue;
        for (const Thing& t : h.things)
            if (!t.gone && t.kind != Kind::Pass && screenBox(h, t).intersects(space)) return true;
    }
    return false;
}

void LevelRun::handleAirTime() {
    if (!inAir) {
        // The key stays recorded, so a blocked jump is tried again each frame until there is room
        // or the key is released.
        if (checkNoJump()) return;
        inAir = true;
        airSpeed = -airSpeedLimit;
        if (!dashing) {
            // The first step up is taken at once, lifting the feet off the ground before the next
            // checks. During a dash the height is held instead.
            wy += airSpeedLimit;
            animate("jump");
            ev_.sound("jump");
        }
        return;
    }
    const double limit = airSpeedLimit;
    if (airSpeed < 0) {
        // Negative speed is upward and shrinks each frame. With a limit of 30 the factor is 0.88:
        // -30, -26.4, -23.2 and so on, until it passes -6 and flips into a fall.
        airSpeed *= 1 - limit / 250;
        if (airSpeed > -limit / 5) {
            if (!dashing) animate("land");
            airSpeed = -airSpeed;
        }
    }
    // Falling speed grows only while it is within the limit, so the last growth may pass it: with
    // a limit of 30 it can reach 48 and then stays constant.
    if (airSpeed > 0 && airSpeed <= limit) airSpeed *= 1 + limit / 50;
    if (!dashing) wy -= airSpeed;
    // Falling or rising is decided once: every active holder gets the same check.
    const bool falling = airSpeed > 0;
    auto& blocks = of(HolderKind::Block);
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (!blocks[i].active) continue;
        if (falling)
            checkLanding(static_cast<int>(i));
        else
            checkHeadBump(static_cast<int>(i));
    }
}

bool LevelRun::checkFallOff(int holder) {
    Holder& h = of(HolderKind::Block)[holder];
    const Rect feet = horseBox(&HorseBoxes::feet);
    for (Thing& t : h.things) {
        if (t.gone) continue;
        const Rect b = screenBox(h, t);
        // The second test demands that the block's top is below the horse's origin, so a wall
        // beside the feet does not count as ground.
        if (!b.intersects(feet) || !(kHorseOrigin.y < b.y)) continue;
        // The world shifts against the platform's step, which keeps the horse in place on top of
        // it.
        if (t.kind == Kind::MovingH) wx -= t.speed * t.direction;
        if (t.kind == Kind::MovingV) wy -= t.speed * t.direction;
        if (t.kind == Kind::Death && !dead) die();
        onGround = true;
        doubleJumped = false;
        // The first support found ends the search, so two touching platforms in one holder do not
        // both carry the horse.
        return true;
    }
    return false;
}

void LevelRun::checkWallCollision(int holder) {
    Holder& h = of(HolderKind::Block)[holder];
    const Rect body = horseBox(&HorseBoxes::body);
    for (size_t i = 0; i < h.things.size(); ++i) {
        Thing& t = h.things[i];
        if (t.gone || t.kind == Kind::Pass) continue;
        const Rect b = screenBox(h, t);
        if (!b.intersects(body)) continue;
        // The side is judged by the block's origin, its left edge, and not by its middle.
        const double originX = t.x + h.x + wx;
        if (originX == kHorseOrigin.x) return;
        const bool toRight = originX > kHorseOrigin.x;
        if (t.kind == Kind::Box) {
            collidingWithBox = true;
            // Breaking a box leaves the dash running, so the horse goes straight through.
            if (dashing) {
                breakBox(h, i);
                return;
            }
        }
        if (toRight) {
            collidingLeft = true;
            // A horse running against the wall stops, but one whose other key is held is moving
            // away and keeps running.
            if (animation == "run" && !leftPressed) animate("idle");
        } else {
            collidingRight = true;
            if (animation == "run" && !rightPressed) animate("idle");
        }
        if (dashing) {
            minDashCount = 0;
            dashing = false;
            animate("idle");
        }
        return;
    }
}

void LevelRun::bounce() {
    animate("jump");
    ev_.showFrame("jump", 2);
    // Leaves `doubleJumped` untouched, so a bounce does not give back a double jump already used.
    airSpeed = -airSpeedLimit;
}

void LevelRun::checkLanding(int holder) {
    Holder& h = of(HolderKind::Block)[holder];
    const Rect feet = horseBox(&HorseBoxes::feet);
    for (size_t i = 0; i < h.things.size(); ++i) {
        Thing& t = h.things[i];
        if (t.gone) continue;
        const Rect b = screenBox(h, t);
        if (!b.intersects(feet) || !(kHorseOrigin.y < b.y)) continue;
        if (t.kind == Kind::Death) {
            // Deadly blocks give no landing: the horse stays in the air, and `dead` keeps
            // handleAirTime from running until fadedIn.
            if (!dead) die();
        } else if (t.kind == Kind::Box) {
            breakBox(h, i);
            bounce();
        } else {
            inAir = false;
            onGround = true;
            // The block's top 78 pixels below the horse's origin.
            wy = kHorseOrigin.y - t.y - h.y + 78;
            // Just under the speed at which a rise turns into a fall. With a limit of 30 this is
            // -5.4, so on leaving the ground the next air frame makes it -4.75 and flips it at
            // once; a walk off an edge falls without rising first.
            airSpeed = -airSpeedLimit / 5.0 * 0.9;
            if ((rightPressed && !collidingLeft) || (leftPressed && !collidingRight))
                animate("run");
            else if (!dashing)
                animate("idle");
        }
        return;
    }
}

void LevelRun::checkHeadBump(int holder) {
    Holder& h = of(HolderKind::Block)[holder];
    const Rect head = horseBox(&HorseBoxes::head);
    for (Thing& t : h.things) {
        if (t.gone || t.kind == Kind::Pass) continue;
        const Rect b = screenBox(h, t);
        // The block's bottom must be above the horse's origin, so blocks beside or below the head
        // are left to the other checks.
        if (!b.intersects(head) || !(kHorseOrigin.y > b.bottom())) continue;
        // Puts the block's bottom 95 pixels above the horse's origin; the speed set next ends the
        // rise.
        wy = kHorseOrigin.y - t.y - h.y - t.box.h - 95;
        airSpeed = -airSpeedLimit / 5.0 * 0.9;
        animate("land");
        if (t.kind == Kind::Death && !dead) die();
        return;
    }
}

void LevelRun::breakBox(Holder& h, size_t index) {
    Thing& t = h.things[index];
    // The box is marked rather than erased, so the indexes sent with events keep pointing at the
    // same things.
    t.gone = true;
    ev_.boxBroken(h.number, index, {t.x + h.x, t.y + h.y});
    ev_.thingRemoved(HolderKind::Block, h.number, index);
    ev_.sound("box");
    handlePuzzlePiece();
}

// ---------------------------------------------------------------- specials

void LevelRun::checkSpecialCollision(int holder) {
    Holder& h = of(HolderKind::Special)[holder];
    const Rect body = horseBox(&HorseBoxes::body);
    for (size_t i = 0; i < h.things.size(); ++i) {
        Thing& t = h.things[i];
        if (t.gone || t.kind == Kind::OriginMarker || t.kind == Kind::Hint || t.kind == Kind::Scenery) continue;
        if (!screenBox(h, t).intersects(body)) continue;
        switch (t.kind) {
        case Kind::Button:
            // Frame 2 is the pressed state, so standing on a button reports it once.
            if (t.frame != 2) {
                t.frame = 2;
                ev_.buttonPressed(h.number, i);
            }
            break;
        case Kind::Finish:
            // Flying through the finish does nothing; the horse must be standing. The early return
            // leaves the rest of the holder untouched.
            if (!finished && onGround) {
                finished = true;
                animate("rear");
                ev_.finishReached();
                return;
            }
            break;
        case Kind::Enemy:
            if (!t.patrol.dead) enemyContact(h, i);
            break;
        case Kind::Checkpoint:
            // Only a higher number counts, so walking back cannot move the return point to an
            // earlier checkpoint.
            if (t.number > lastCheckpoint) {
                ev_.checkpointReached(h.number, i);
                ev_.sound("checkPoint");
                lastCheckpoint = t.number;
                // Stores the world offset that brings the checkpoint to the horse. Were the
                // horse's origin at x 500, a checkpoint at 3000 would give -2500. Vertically the
                // checkpoint ends up 40 pixels below the origin.
                resetX = static_cast<int>(kHorseOrigin.x - (t.x + h.x));
                resetY = static_cast<int>(kHorseOrigin.y - (t.y + h.y) + 40);
            }
            break;
        case Kind::Crown:
            ev_.sound("crown");
            t.gone = true;
            ev_.thingRemoved(HolderKind::Special, h.number, i);
            ++crownsPickedUp;
            ev_.showFrame("crown_indicator", 1 + crownsPickedUp);
            break;
        case Kind::Magnet:
            ev_.sound("powerup");
            t.gone = true;
            ev_.thingRemoved(HolderKind::Special, h.number, i);
            ev_.showFrame("magnet_indicator", 2);
            // Counted down by clockTick, so it is in ticks and not frames. Picking up another
            // restarts the time without adding to it.
            magnetTime = 25;
            break;
        case Kind::Invulnerability:
            ev_.sound("powerup");
            t.gone = true;
            ev_.thingRemoved(HolderKind::Special, h.number, i);
            ev_.showFrame("invulnerability_indicator", 2);
            invulnerabilityTime = 30;
            break;
        default:
            break;
        }
    }
}

void LevelRun::enemyContact(Holder& h, size_t index) {
    Thing& t = h.things[index];
    // Squashing needs a falling horse and an enemy below 400 on screen. Landing leaves a negative
    // air speed, so a standing horse cannot squash.
    const bool squash = airSpeed > 0 && t.patrol.squishable && t.y + h.y + wy > 400;
    if ((dashing && t.patrol.dashable) || squash) {
        ++enemiesDefeated;
        ev_.sound("enemyDeath");
        t.patrol.dead = true;
        t.patrol.moving = false;
        ev_.enemyDefeated(h.number, index);
        if (squash) bounce();
    } else if (invincibility == 0 && invulnerabilityTime == 0) {
        ev_.sound("loseLife");
        giveDamage();
        // Counted down per frame by blink; without it, one long contact would take a life every
        // frame.
        invincibility = 60;
    }
}

void LevelRun::enemyStep(Thing& e) {
    Patrol& p = e.patrol;
    if (p.dead) {
        p.moving = false;
        return;
    }
    const bool spider = p.axis == Patrol::Axis::Spider;
    if (p.waiting) {
        if (spider) {
            // Tested before counting, so a spider pauses one step longer than the others: a delay
            // of 10 costs it 11 steps and them 10. A delay of 0 costs either one step.
            if (p.currentDelay <= 0) {
                p.currentDelay = p.delay;
                p.waiting = false;
            } else {
                --p.currentDelay;
            }
        } else if (--p.currentDelay <= 0) {
            p.currentDelay = p.delay;
            p.waiting = false;
        }
        return;
    }
    double& pos = p.axis == Patrol::Axis::Horizontal ? e.x : e.y;
    if (p.direction == 1) {
        pos += p.speedOut;
        p.distanceTraveled += static_cast<int>(p.speedOut);
    } else {
        pos -= p.speedBack;
        p.distanceTraveled += static_cast<int>(p.speedBack);
    }
    // The enemy turns and rests after each leg. A distance of 100 takes 10 steps at speed 10 out
    // and 20 at speed 5 back.
    if (p.distanceTraveled >= p.maxDistance) {
        p.distanceTraveled = 0;
        p.direction = -p.direction;
        p.waiting = true;
    }
}

void LevelRun::movingBlockStep(Thing& b) {
    double& pos = b.kind == Kind::MovingH ? b.x : b.y;
    pos += b.speed * b.direction;
    b.travelled += b.speed;
    if (b.travelled >= b.leg) {
        // The turning step is replaced by a step back, so the flipped direction matches the move
        // just made and a rider follows correctly. With speed 4 and leg 120 the positions run 112,
        // 116, then 112 instead of 120; at the other end they run -4, then 0, so no drift builds
        // up.
        pos -= b.travelled - b.leg + 2 * b.speed * b.direction;
        b.travelled = 0;
        b.direction = -b.direction;
    }
}

// ---------------------------------------------------------------- coins and secrets

void LevelRun::checkCoinPickup(int holder) {
    Holder& h = of(HolderKind::Coin)[holder];
    const Rect whole = horseBox(&HorseBoxes::whole);
    for (size_t i = 0; i < h.things.size(); ++i) {
        Thing& t = h.things[i];
        if (t.gone || t.kind != Kind::Coin) continue;
        if (screenBox(h, t).intersects(whole)) {
            t.gone = true;
            ev_.thingRemoved(HolderKind::Coin, h.number, i);
            ++levelCoins;
            ev_.coinsText(levelCoins);
            ev_.sound("coin");
            ++coinsCollected;
            continue;
        }
        // The magnet only marks coins in reach; moveThings does the pulling, and the pickup test
        // above collects them on contact.
        if (magnetTime > 0 && screenReach(h, t).intersects(whole)) t.magnetised = true;
    }
}

void LevelRun::moveCoin(Holder& h, Thing& coin) {
    // The horse's origin expressed in the holder's own coordinates, where the coin's position is
    // kept.
    const double tx = kHorseOrigin.x - wx - h.x, ty = kHorseOrigin.y - wy - h.y;
    const double dx = tx - coin.x, dy = ty - coin.y;
    const double len = std::hypot(dx, dy);
    // A coin exactly on the target has no direction, and dividing by its distance would spoil its
    // position.
    if (len == 0) return;
    coin.x += dx / len * 19;
    coin.y += dy / len * 19;
}

void LevelRun::checkSecretCollision() {
    const Rect whole = horseBox(&HorseBoxes::whole);
    for (size_t i = 0; i < secrets.size(); ++i) {
        const Thing& t = secrets[i];
        const bool over = offset(t.box, t.x + wx, t.y + wy).intersects(whole);
        if (t.kind == Kind::Cover) {
            // Comparing with the stored state sends one fade on entering and one on leaving, not
            // one every frame.
            if (over && !seeThrough[i]) {
                seeThrough[i] = true;
                ev_.coverFade(i, 0.3);
            } else if (!over && seeThrough[i]) {
                seeThrough[i] = false;
                ev_.coverFade(i, 0.7);
            }
        } else if (t.kind == Kind::Marker && over &&
                   std::find(foundMarkers.begin(), foundMarkers.end(), i) == foundMarkers.end()) {
            ++secretsFound;
            foundMarkers.push_back(i);
            ev_.secretFound(i);
            ev_.sound("secret");
        }
    }
}

// ---------------------------------------------------------------- lives

void LevelRun::blink() {
    if (invincibility <= 0) return;
    --invincibility;
    // Visibility flips every second frame, giving 30 flips over 60 frames.
    if (invincibility % 2 == 0) {
        horseShown = !horseShown;
        ev_.horseVisible(horseShown);
    }
    // Damage can restart the count while the horse is hidden, leaving an odd number of flips; this
    // makes sure it ends up visible.
    if (invincibility == 0 && !horseShown) {
        horseShown = true;
        ev_.horseVisible(true);
    }
}

void LevelRun::giveDamage() {
    // No lives left: the lose screen is up and nothing more can be taken.
    if (life <= 0) return;
    --life;
    // The bar's frame is one more than the lives left: 4 lives show frame 5.
    if (!holdLifebar) ev_.showFrame("lifebar", life + 1);
    if (life <= 0) {
        // No fade follows the last life, so the world goes back to the return point here and not
        // in fadedIn.
        wx = resetX;
        wy = resetY;
        ev_.lastLifeLost();
    }
}

void LevelRun::die() {
    if (dead) return;
    dead = true;
    ev_.sound("loseLife");
    // Deadly blocks take a life whatever the invincibility and invulnerability timers say; only
    // enemyContact asks them.
    giveDamage();
    invincibility = 60;
    if (life > 0) ev_.startFade();
}

void LevelRun::fadedIn() {
    // Ends the state die began: movement and jumping work again, now from the last checkpoint.
    dead = false;
    wx = resetX;
    wy = resetY;
}

void LevelRun::handlePuzzlePiece() {
    const int zone = Data::currentZone;
    if (zone < 0 || zone >= static_cast<int>(Data::horsesPerZonesArray.size())) return;
    const auto& row = Data::horsesPerZonesArray[zone];
    std::vector<int> candidates;
    for (size_t i = 1; i < row.size(); ++i) {
        const int p = row[i];
        // Entries out of range are skipped, as are puzzles that already have nine pieces.
        if (p >= 0 && p < static_cast<int>(Data::puzzleCompletionArray.size()) && Data::puzzleCompletionArray[p] < 9)
            candidates.push_back(p);
    }
    if (candidates.empty()) return;
    const int chosen = candidates[Util::randInt(1, static_cast<int>(candidates.size())) - 1];
    // One piece per run at most, on draws of 1 to 29 out of 100. Until then every broken box is a
    // new try.
    if (!gotPuzzle && Util::randInt(1, 100) < 30) {
        ++Data::puzzleCompletionArray[chosen];
        gotPuzzle = true;
        ev_.puzzleFound();
        ev_.sound("crown");
    }
}

}  // namespace level
