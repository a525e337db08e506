#pragma once
// A group of tweens, delayed calls and timers that pause, resume and end
// together: a minigame run starts everything that advances the run here, so
// its pause button freezes the run while the end screen, the HUD and the hub
// (on the runtime's scheduler) go on.
//
// The group is a scheduler of its own, stepped from a per-frame handler of
// the parent scheduler by the game time that passed, except while paused. So
// everything in it keeps its remaining time through a pause, and the group's
// entries are served in the parent's per-frame phase, in their own order.
#include "scheduler.hpp"
#include "signal.hpp"

namespace eng {

class TimeGroup {
public:
    explicit TimeGroup(Scheduler& parent);
    TimeGroup(const TimeGroup&) = delete;
    TimeGroup& operator=(const TimeGroup&) = delete;

    // Start the group's entries here: tweens, delayed calls, timers
    // (eng::Timer over it), per-frame handlers.
    Scheduler& scheduler() { return own_; }

    [[nodiscard]] Connection delayedCall(double seconds, std::function<void()> f) {
        return own_.delayedCall(seconds, std::move(f));
    }
    [[nodiscard]] Connection tween(const std::shared_ptr<Node>& node, double seconds, std::vector<TweenTo> to,
                                   TweenOptions opts = {}) {
        return own_.tween(node, seconds, std::move(to), std::move(opts));
    }

    // The same, owned by the group itself: they end with the group (killAll,
    // or its destruction), so the caller keeps no token.
    void after(double seconds, std::function<void()> f) { own_.delayedCall(seconds, std::move(f)).release(); }
    void animate(const std::shared_ptr<Node>& node, double seconds, std::vector<TweenTo> to, TweenOptions opts = {}) {
        own_.tween(node, seconds, std::move(to), std::move(opts)).release();
    }

    // Nothing in the group advances while it is paused, per-frame handlers
    // and repeating calls included.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool paused() const { return paused_; }
    // Ends every tween and delayed call of the group (started or waiting),
    // quietly; safe inside the group's own handlers. Repeating calls and
    // per-frame handlers end with their tokens.
    void killAll() { own_.killAll(); }
    // The owner is going: nothing in the group runs again.
    void stop() {
        tick_.disconnect();
        own_.killAll();
    }
    // Live tweens and delayed calls of the group, for checks in tests.
    size_t liveCount() const { return own_.tweenCount() + own_.timedCount(); }

private:
    void frame();
    Scheduler& parent_;
    Scheduler own_;
    Connection tick_;
    int64_t lastUnits_;
    bool paused_ = false;
};

}  // namespace eng
