#pragma once
// Game time: per-frame handlers, timers, delayed calls and tweens. Everything
// advances only when the runtime steps a frame, so a frame rate of 0 stops it all.
//
// Order within one frame step: per-frame handlers, then due timers and delayed
// calls (in the order they fall due; ties in the order they were started), then
// tweens (in the order they were started), completions as they finish.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "easing.hpp"
#include "geometry.hpp"
#include "signal.hpp"

namespace eng {

class Node;
class Clip;
class SoundChannel;

class Scheduler;

// A repeating or counted timer, as the game uses them: start, stop, reset, a
// tick signal and a completion signal. Destroying it stops it. Each tick adds
// one to the count and raises onTimer; when repeatCount > 0 and the count
// reaches it, the timer stops and raises onComplete. A change of delayMs takes
// effect at the next start.
class Timer {
public:
    Timer(Scheduler& s, double delay, int repeats = 0);  // repeats 0: repeat for ever
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void start();     // no effect while running
    void stop();      // keeps the count
    void reset();     // stops and sets the count to 0
    bool running() const { return tick_.connected(); }
    int currentCount() const { return count_; }
    double delayMs;
    int repeatCount;

    Signal<> onTimer;
    Signal<> onComplete;

private:
    void fire();
    Scheduler& s_;
    Connection tick_;
    int count_ = 0;
};

enum class TweenProp { X, Y, ScaleX, ScaleY, Rotation, Alpha, Frame };

struct TweenTo {
    TweenProp prop;
    double value;
};

struct TweenOptions {
    Ease ease = Ease::QuadOut;
    double delay = 0;                      // seconds before it starts; start values are read then
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
    // Quadratic curve for X/Y: the path passes through this point at half time.
    std::optional<Point> through;
    // Quadratic curve for X/Y with this as the Bezier control point.
    std::optional<Point> control;
    // Rounds after the first: 0 plays once, n plays n + 1 rounds, -1 repeats
    // until the tween is killed. A new round starts from the same start values
    // (the delay is not waited again); onComplete runs after the last round.
    int repeat = 0;
    // Every other round plays backwards (time reversed, easing included), so
    // a pulse is `repeat = 1, yoyo = true`.
    bool yoyo = false;
};

// Game time is counted in whole units of 1/30 ms, so that a frame step at
// 30 (or 60, or 10) frames a second is a whole number of them and time summed
// over any number of frames is exact: a 5000 ms timer falls due on every
// 150th frame at 30 frames a second, however long the game runs.
inline constexpr int64_t kTimeUnitsPerMs = 30;
inline constexpr int64_t kTimeUnitsPerSecond = 1000 * kTimeUnitsPerMs;

class Scheduler {
public:
    int64_t nowUnits() const { return nowUnits_; }   // game time: advances by the frame step only
    double nowMs() const { return static_cast<double>(nowUnits_) / kTimeUnitsPerMs; }

    // Per-frame handler.
    [[nodiscard]] Connection onFrame(std::function<void()> f);
    // One call after `seconds` of game time.
    [[nodiscard]] Connection delayedCall(double seconds, std::function<void()> f);
    // Repeating call every `periodMs` (the Timer class builds on it).
    [[nodiscard]] Connection every(double periodMs, std::function<void()> f);

    // Tweens of a node's properties (duration in seconds). A tween of a node
    // ends quietly once the node is gone. Like every entry above, a tween
    // lives as long as the Connection it returns: keep it (in a scope), or
    // release() it for a tween that must run on by itself.
    [[nodiscard]] Connection tween(const std::shared_ptr<Node>& node, double seconds, std::vector<TweenTo> to,
                     TweenOptions opts = {});
    // A numeric field owned by `owner` (the tween ends once the owner is gone).
    [[nodiscard]] Connection tweenValue(std::weak_ptr<void> owner, double* field, double to, double seconds,
                          TweenOptions opts = {});
    // Any value through a getter and a setter, identified by `key` for kill/query.
    [[nodiscard]] Connection tweenCustom(const void* key, std::weak_ptr<void> owner, std::function<double()> get,
                           std::function<void(double)> set, double to, double seconds,
                           TweenOptions opts = {});
    [[nodiscard]] Connection tweenVolume(const std::shared_ptr<SoundChannel>& channel, double to, double seconds,
                           TweenOptions opts = {});

    // Ends the target's tweens (started and waiting) in the order they were
    // started. complete: each first jumps to its end values, runs onUpdate and
    // then onComplete. Tweens of an owner that is gone end quietly either way.
    void killTweensOf(const void* target, bool complete = false);
    bool isTweening(const void* target) const;
    // Tweens and delayed calls hold still while paused (their remaining time is
    // kept); per-frame handlers and repeating calls go on.
    void pauseAll() { paused_ = true; }
    void resumeAll() { paused_ = false; }
    bool paused() const { return paused_; }
    void killAll();

    // Runs one frame step of `units` of game time. Entries started during a
    // step (by any handler) are first served by the next step.
    void stepUnits(int64_t units);
    // The same for a step given in milliseconds, rounded to the nearest unit.
    void step(double dtMs);

    // Live entries, for checks in tests and debug builds.
    size_t tweenCount() const;
    size_t timedCount() const;   // delayed calls and repeating calls

private:
    struct Timed {
        std::shared_ptr<Liveness> life;
        int64_t dueUnits, periodUnits;
        bool repeat;              // every(): repeats, not paused; delayedCall(): once, paused by pauseAll
        uint64_t seq;
        std::function<void()> fn;
    };
    struct Channel {
        std::function<double()> get;
        std::function<void(double)> set;
        double from = 0, to = 0;
        bool endAtStart = false;  // an axis of a curve that `to` does not name: it ends where it starts
    };
    struct Tween {
        std::shared_ptr<Liveness> life;
        const void* key;
        std::weak_ptr<void> owner;
        bool hasOwner;
        std::vector<Channel> channels;
        int64_t durationUnits, delayUnits, elapsedUnits = 0;
        bool started = false;
        TweenOptions opts;
        int xChannel = -1, yChannel = -1;   // for curves
        bool reversed = false;              // a yoyo round playing backwards
    };
    [[nodiscard]] Connection addTimed(int64_t dueUnits, int64_t periodUnits, bool repeat, std::function<void()> f);
    [[nodiscard]] Connection addTween(Tween t);
    void begin(Tween& t);                   // reads the start values
    void finish(Tween& t);                  // jumps to the end values and completes
    void applyTween(Tween& t, double progress);
    // A round of a repeating tween ended: true when another round starts.
    bool nextRound(Tween& t);
    // Progress through the round as the values see it (backwards in a yoyo's return).
    static double roundProgress(const Tween& t, double progress) { return t.reversed ? 1 - progress : progress; }
    void compact();
    void compactIfLarge();

    int64_t nowUnits_ = 0;
    uint64_t seq_ = 0;
    bool paused_ = false;
    bool inStep_ = false;
    size_t compactAt_ = 64;
    Signal<> frame_;
    std::vector<std::shared_ptr<Timed>> timed_;
    std::vector<std::shared_ptr<Tween>> tweens_;
    std::vector<size_t> due_;               // scratch list of one step
};

}  // namespace eng
