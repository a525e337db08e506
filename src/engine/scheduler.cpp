/*
 * Keeps game time and runs what is due on each frame step. Public calls turn durations into whole
 * units and build an entry, which addTimed() or addTween() appends to a list while handing back a
 * Connection that shares the entry's liveness flag. Ending an entry only clears that flag;
 * compact() erases it later, never during a step, because stepUnits() walks the lists by index. A
 * tween passes through begin(), then applyTween() once per step, then nextRound() or its
 * completion. Timer is a thin layer over every().
 */
#include "scheduler.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "behaviour.hpp"   // node.hpp holds a unique_ptr<Behaviour>
#include "log.hpp"
#include "node.hpp"
#include "sound.hpp"

namespace eng {

namespace {

// Far beyond any game's life (about 300 years), and far from overflowing.
constexpr double kMaxUnits = 3e14;

// Seconds (or milliseconds) from callers, as a usable non-negative number.
double sanitiseDuration(double v, const char* what) {
    // NaN has to be caught here: it is not below 0, so the last line would let it through to the
    // rounding in unitsOfMs().
    if (std::isnan(v) || std::isinf(v)) {
        log::warn(std::string(what) + ": duration is not a finite number; using 0");
        return 0;
    }
    return v < 0 ? 0 : v;
}

// True when `w` was made from a shared_ptr (even one that has since expired),
// false for a default-constructed weak_ptr.
bool hasControlBlock(const std::weak_ptr<void>& w) {
    // Compares control blocks, not objects: two weak_ptrs without one are equivalent. expired()
    // could not tell the cases apart, as it is true for both.
    std::weak_ptr<void> empty;
    return w.owner_before(empty) || empty.owner_before(w);
}

// A duration already made usable, in milliseconds, as whole units of game time.
int64_t unitsOfMs(double ms) { return std::llround(std::min(ms * kTimeUnitsPerMs, kMaxUnits)); }

double quadBezier(double s, double c, double e, double t) {
    double u = 1 - t;
    return u * u * s + 2 * u * t * c + t * t * e;
}

}  // namespace

// ---------------------------------------------------------------- Timer

Timer::Timer(Scheduler& s, double delay, int repeats) : delayMs(delay), repeatCount(repeats), s_(s) {}

// The scheduler's entry captures `this`, so it must end with the timer.
Timer::~Timer() { tick_.disconnect(); }

void Timer::start() {
    if (running()) return;
    // The count is not cleared here. A timer that completed at 3 of 3 and is started again without
    // reset() reaches 4 on its next tick, and completes at once.
    tick_ = s_.every(delayMs, [this] { fire(); });
}

void Timer::stop() { tick_.disconnect(); }

void Timer::reset() {
    stop();
    count_ = 0;
}

void Timer::fire() {
    ++count_;
    onTimer.emit();
    // The count is compared after the handlers ran, so a reset() from onTimer prevents the
    // completion, while a stop() on the last tick does not. `>=` also covers a repeatCount lowered
    // below the count.
    if (repeatCount > 0 && count_ >= repeatCount) {
        // Stopped before onComplete, so that a completion handler can call start() again; while
        // the timer still ran, start() would do nothing.
        stop();
        onComplete.emit();
    }
}

// ---------------------------------------------------------------- timed calls

Connection Scheduler::onFrame(std::function<void()> f) {
    // Calling an empty std::function throws, so it is refused here rather than in the middle of a
    // step. The returned Connection is not connected.
    if (!f) {
        log::warn("Scheduler::onFrame: empty handler ignored");
        return {};
    }
    return frame_.connect(std::move(f));
}

Connection Scheduler::delayedCall(double seconds, std::function<void()> f) {
    // For example, 0.5 s is 500 ms, or 15000 units. A delay of 0 is due at once but still waits
    // for the next step.
    int64_t units = unitsOfMs(sanitiseDuration(seconds, "delayedCall") * 1000.0);
    return addTimed(nowUnits_ + units, 0, false, std::move(f));
}

Connection Scheduler::every(double periodMs, std::function<void()> f) {
    int64_t units = unitsOfMs(sanitiseDuration(periodMs, "every"));
    // The test is on the rounded units, so a tiny positive period counts too: 0.01 ms is 0.3
    // units, which rounds to 0.
    if (units <= 0) log::warn("Scheduler::every: period of " + std::to_string(periodMs) + " ms; it fires once per frame step");
    return addTimed(nowUnits_ + units, units, true, std::move(f));
}

Connection Scheduler::addTimed(int64_t dueUnits, int64_t periodUnits, bool repeat, std::function<void()> f) {
    if (!f) {
        log::warn("Scheduler: empty timed handler ignored");
        return {};
    }
    compactIfLarge();
    auto t = std::make_shared<Timed>();
    t->life = std::make_shared<Liveness>();
    t->dueUnits = dueUnits;
    t->periodUnits = periodUnits;
    t->repeat = repeat;
    // Start numbers are unique and rising. stepUnits() uses them to break ties and to tell which
    // entries were added during the step.
    t->seq = seq_++;
    t->fn = std::move(f);
    Connection c(t->life);
    timed_.push_back(std::move(t));
    return c;
}

// ---------------------------------------------------------------- tweens

Connection Scheduler::tween(const std::shared_ptr<Node>& node, double seconds, std::vector<TweenTo> to,
                            TweenOptions opts) {
    if (!node) {
        log::warn("Scheduler::tween: no node given; tween ignored");
        return {};
    }
    // The getters and setters hold this raw pointer, so a tween does not keep its node alive.
    // Whoever calls them must first check or lock `owner`. The pointer is also the key for
    // killTweensOf() and isTweening().
    Node* n = node.get();
    Tween t;
    t.key = n;
    t.owner = node;
    t.hasOwner = true;
    auto field = [&](double Node::*member) {
        Channel c;
        c.get = [n, member] { return n->*member; };
        c.set = [n, member](double v) { n->*member = v; };
        return c;
    };
    // A property named twice gets two channels; the later one is applied last and wins.
    for (const TweenTo& target : to) {
        Channel c;
        switch (target.prop) {
            case TweenProp::X: c = field(&Node::x); t.xChannel = static_cast<int>(t.channels.size()); break;
            case TweenProp::Y: c = field(&Node::y); t.yChannel = static_cast<int>(t.channels.size()); break;
            case TweenProp::ScaleX: c = field(&Node::scaleX); break;
            case TweenProp::ScaleY: c = field(&Node::scaleY); break;
            case TweenProp::Rotation: c = field(&Node::rotation); break;
            case TweenProp::Alpha: c = field(&Node::alpha); break;
            case TweenProp::Frame: {
                Clip* clip = n->asClip();
                if (!clip) {
                    log::warn("Scheduler::tween: \"" + n->pathName() + "\" is not a clip; its frame is not tweened");
                    // Goes on to the next target, so no channel is added. A tween left with no
                    // channels still runs its time and its callbacks.
                    continue;
                }
                c.get = [clip] { return static_cast<double>(clip->currentFrame()); };
                c.set = [clip](double v) {
                    int f = static_cast<int>(std::lround(v));
                    // Many steps round to the same frame; the clip is only touched when the frame
                    // changes or when it is playing and has to be stopped.
                    if (f != clip->currentFrame() || clip->isPlaying()) clip->gotoAndStop(f);
                };
                break;
            }
        }
        c.to = target.value;
        t.channels.push_back(std::move(c));
    }
    if (opts.through || opts.control) {
        // A curve needs both axes; one that is not named ends where it starts.
        if (t.xChannel < 0) {
            Channel c = field(&Node::x);
            // The end value cannot be filled in yet: the start is read by begin(), once the delay
            // is over.
            c.endAtStart = true;
            t.xChannel = static_cast<int>(t.channels.size());
            t.channels.push_back(std::move(c));
        }
        if (t.yChannel < 0) {
            Channel c = field(&Node::y);
            c.endAtStart = true;
            t.yChannel = static_cast<int>(t.channels.size());
            t.channels.push_back(std::move(c));
        }
    }
    t.durationUnits = unitsOfMs(sanitiseDuration(seconds, "tween") * 1000.0);
    t.delayUnits = unitsOfMs(sanitiseDuration(opts.delay, "tween delay") * 1000.0);
    t.opts = std::move(opts);
    return addTween(std::move(t));
}

// The field's address is the key for kill and query. With a default-constructed `owner` nothing
// ends the tween when the field goes, so the caller must keep the field alive or end the tween
// itself.
Connection Scheduler::tweenValue(std::weak_ptr<void> owner, double* field, double to, double seconds,
                                 TweenOptions opts) {
    if (!field) {
        log::warn("Scheduler::tweenValue: no field given; tween ignored");
        return {};
    }
    return tweenCustom(
        field, std::move(owner), [field] { return *field; }, [field](double v) { *field = v; }, to, seconds,
        std::move(opts));
}

Connection Scheduler::tweenCustom(const void* key, std::weak_ptr<void> owner, std::function<double()> get,
                                  std::function<void(double)> set, double to, double seconds,
                                  TweenOptions opts) {
    if (!get || !set) {
        log::warn("Scheduler::tweenCustom: a getter and a setter are needed; tween ignored");
        return {};
    }
    if (opts.through || opts.control) log::warn("Scheduler: a curve applies to node positions only; ignored");
    Tween t;
    t.key = key;
    // Must come before the move below, which leaves `owner` empty. An owner that has already
    // expired still counts as one, so that tween ends quietly at the next step.
    t.hasOwner = hasControlBlock(owner);
    t.owner = std::move(owner);
    Channel c;
    c.get = std::move(get);
    c.set = std::move(set);
    c.to = to;
    t.channels.push_back(std::move(c));
    t.durationUnits = unitsOfMs(sanitiseDuration(seconds, "tween") * 1000.0);
    t.delayUnits = unitsOfMs(sanitiseDuration(opts.delay, "tween delay") * 1000.0);
    opts.through.reset();
    opts.control.reset();
    t.opts = std::move(opts);
    return addTween(std::move(t));
}

// The tween holds the channel weakly. SoundSystem keeps a channel while it sounds, so a fade goes
// on without the caller holding it; after the sound ends, the tween lasts only as long as someone
// else holds the channel.
Connection Scheduler::tweenVolume(const std::shared_ptr<SoundChannel>& channel, double to, double seconds,
                                  TweenOptions opts) {
    if (!channel) {
        log::warn("Scheduler::tweenVolume: no channel given; tween ignored");
        return {};
    }
    SoundChannel* ch = channel.get();
    return tweenCustom(
        ch, channel, [ch] { return ch->volume(); }, [ch](double v) { ch->setVolume(v); }, to, seconds,
        std::move(opts));
}

Connection Scheduler::addTween(Tween t) {
    compactIfLarge();
    t.life = std::make_shared<Liveness>();
    Connection c(t.life);
    tweens_.push_back(std::make_shared<Tween>(std::move(t)));
    return c;
}

// Runs once per tween, not once per round, so repeats start from the same values. Reading late
// lets a delayed tween pick up where an earlier one left off.
void Scheduler::begin(Tween& t) {
    t.started = true;
    for (Channel& c : t.channels) {
        c.from = c.get();
        if (c.endAtStart) c.to = c.from;
    }
}

void Scheduler::applyTween(Tween& t, double progress) {
    // The end skips the easing and sets `to` itself, so rounding cannot leave a value slightly off
    // its target.
    double e = progress >= 1 ? 1.0 : applyEase(t.opts.ease, progress);
    bool curve = t.opts.through || t.opts.control;
    for (size_t i = 0; i < t.channels.size(); ++i) {
        Channel& c = t.channels[i];
        int idx = static_cast<int>(i);
        if (curve && (idx == t.xChannel || idx == t.yChannel)) {
            bool isX = idx == t.xChannel;
            double ctrl;
            if (t.opts.control) {
                ctrl = isX ? t.opts.control->x : t.opts.control->y;
            } else {
                // The control point that puts `through` on the curve at half time.
                double p = isX ? t.opts.through->x : t.opts.through->y;
                // From 0 to 100 through 80, the control value is 160 - 50 = 110, and at e = 0.5
                // the curve gives 55 + 25 = 80. The halfway mark is that of the eased progress,
                // not of the clock.
                ctrl = 2 * p - (c.from + c.to) / 2;
            }
            c.set(e >= 1 ? c.to : quadBezier(c.from, ctrl, c.to, e));
        } else {
            c.set(e >= 1 ? c.to : c.from + (c.to - c.from) * e);
        }
    }
}

bool Scheduler::nextRound(Tween& t) {
    // A negative count is never used up, so such a tween repeats until it is ended.
    if (t.opts.repeat == 0) return false;
    if (t.opts.repeat > 0) --t.opts.repeat;
    if (t.opts.yoyo) t.reversed = !t.reversed;
    // The time past the round's end carries into the next round.
    t.elapsedUnits = t.delayUnits + std::max<int64_t>(0, t.elapsedUnits - t.delayUnits - t.durationUnits);
    return true;
}

void Scheduler::finish(Tween& t) {
    auto keep = t.owner.lock();   // the node stays alive while its values are set
    // A tween still in its delay has no start values yet, and a yoyo or a curve needs them to find
    // its end.
    if (!t.started) begin(t);
    // A yoyo ends where its last round ends: at its start values after an
    // even number of rounds still to play backwards.
    const int left = t.opts.repeat > 0 ? t.opts.repeat : 0;
    // With repeat = 1 and yoyo, the first round gives 0 + 1 and the second 1 + 0, both odd, so it
    // ends at the start values. With repeat = 2 the first round gives 2 and it ends at `to`. An
    // endless tween ends with its current round.
    const bool endsBackwards = t.opts.yoyo && ((t.reversed ? 1 : 0) + left) % 2 == 1;
    applyTween(t, endsBackwards ? 0 : 1);
    // Cleared before the callbacks, so that they see the tween as ended and killing the same
    // target again does not complete it twice.
    t.life->alive = false;
    if (t.opts.onUpdate) t.opts.onUpdate();
    auto done = std::move(t.opts.onComplete);
    if (done) done();
}

void Scheduler::killTweensOf(const void* target, bool complete) {
    size_t n = tweens_.size();   // tweens started by completions are not killed
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<Tween> t = tweens_[i];
        if (!t->life->alive || t->key != target) continue;
        if (complete && !(t->hasOwner && t->owner.expired())) finish(*t);
        else t->life->alive = false;
    }
    // Inside a step the erasing is left to the end of stepUnits(), whose loops rely on fixed
    // indices; the cleared flags already keep the entries from running.
    if (!inStep_) compact();
}

// Tweens waiting out a delay or held by a pause count as well. An expired owner counts as ended
// even before a step has cleared the flag.
bool Scheduler::isTweening(const void* target) const {
    for (const auto& t : tweens_)
        if (t->life->alive && t->key == target && !(t->hasOwner && t->owner.expired())) return true;
    return false;
}

// Runs no completions. Repeating calls, and so running Timers, go on, as do per-frame handlers.
void Scheduler::killAll() {
    for (auto& t : tweens_) t->life->alive = false;
    for (auto& t : timed_)
        if (!t->repeat) t->life->alive = false;
    if (!inStep_) compact();
}

size_t Scheduler::tweenCount() const {
    size_t n = 0;
    for (const auto& t : tweens_) n += t->life->alive && !(t->hasOwner && t->owner.expired()) ? 1 : 0;
    return n;
}

size_t Scheduler::timedCount() const {
    size_t n = 0;
    for (const auto& t : timed_) n += t->life->alive ? 1 : 0;
    return n;
}

// Erasing keeps the order of the rest, which the tween loop needs to serve tweens in start order.
void Scheduler::compact() {
    std::erase_if(timed_, [](const auto& t) { return !t->life->alive; });
    std::erase_if(tweens_, [](const auto& t) { return !t->life->alive; });
}

// Entries disconnected while no frame steps run (frame rate 0) would pile up.
void Scheduler::compactIfLarge() {
    if (inStep_ || timed_.size() + tweens_.size() < compactAt_) return;
    compact();
    // The next sweep waits until the lists have doubled, so its cost is spread over many
    // additions: 100 live entries put it at 200, 20 leave it at 64.
    compactAt_ = std::max<size_t>(64, 2 * (timed_.size() + tweens_.size()));
}

// ---------------------------------------------------------------- the frame step

void Scheduler::step(double dtMs) {
    // Written as a negated `>=` so that NaN is caught along with negative steps.
    if (!(dtMs >= 0) || std::isinf(dtMs)) {
        log::warn("Scheduler::step: bad step of " + std::to_string(dtMs) + " ms; using 0");
        dtMs = 0;
    }
    stepUnits(unitsOfMs(dtMs));
}

void Scheduler::stepUnits(int64_t dt) {
    if (inStep_) {
        log::error("Scheduler::step called from inside a frame step; ignored");
        return;
    }
    if (dt < 0) {
        log::warn("Scheduler::step: negative step of " + std::to_string(dt) + " time units; using 0");
        dt = 0;
    }
    // The guard clears the flag even when a handler throws; otherwise all later steps would be
    // refused.
    struct InStep {
        bool& flag;
        explicit InStep(bool& f) : flag(f) { flag = true; }
        ~InStep() { flag = false; }
    } inStep(inStep_);
    // Time moves first, so handlers see the new time and the delays they start count from it.
    nowUnits_ += dt;
    const uint64_t seqBarrier = seq_;            // timed entries started from here on wait
    const size_t tweenBarrier = tweens_.size();  // so do tweens

    frame_.emit();

    // Due timed calls, by due time, ties in start order.
    due_.clear();
    for (size_t i = 0; i < timed_.size(); ++i) {
        Timed& t = *timed_[i];
        if (!t.life->alive || t.seq >= seqBarrier) continue;
        if (paused_ && !t.repeat) {
            t.dueUnits += dt;   // a paused delayed call keeps its remaining time
            continue;
        }
        if (t.dueUnits <= nowUnits_) due_.push_back(i);
    }
    // Start numbers differ, so no two entries compare equal and the order is fixed even though
    // std::sort is not stable.
    std::sort(due_.begin(), due_.end(), [this](size_t a, size_t b) {
        const Timed& ta = *timed_[a];
        const Timed& tb = *timed_[b];
        return ta.dueUnits != tb.dueUnits ? ta.dueUnits < tb.dueUnits : ta.seq < tb.seq;
    });
    for (size_t k = 0; k < due_.size(); ++k) {
        std::shared_ptr<Timed> t = timed_[due_[k]];   // holds it while handlers add entries
        if (!t->life->alive) continue;                 // stopped by an earlier handler
        // It stays alive and overdue, so it runs on the first step after the resume.
        if (paused_ && !t->repeat) continue;           // paused by an earlier handler
        if (t->repeat) {
            // Once per step at most: after a long step it does not fire a burst.
            t->dueUnits = std::max(t->dueUnits + t->periodUnits, nowUnits_);
            t->fn();
        } else {
            // Ended before it runs, so the handler sees its own Connection as no longer connected
            // and can store a new one in its place.
            t->life->alive = false;
            auto fn = std::move(t->fn);
            fn();
        }
    }

    // Tweens in start order.
    for (size_t i = 0; i < tweenBarrier; ++i) {
        // A copy of the pointer, because callbacks may add tweens and make the vector move its
        // storage.
        std::shared_ptr<Tween> t = tweens_[i];
        if (!t->life->alive) continue;
        // Checked before the pause, so tweens of vanished owners are cleared while paused too.
        if (t->hasOwner && t->owner.expired()) {
            t->life->alive = false;   // the target is gone: end quietly
            continue;
        }
        if (paused_) continue;
        t->elapsedUnits += dt;
        if (!t->started) {
            // Time past the delay counts towards the tween: with a delay of 1000, a duration of
            // 2000 and steps of 600, the second step reaches 1200 and starts at progress 0.1.
            if (t->elapsedUnits < t->delayUnits) continue;
            begin(*t);
        }
        // A duration of 0 would divide by zero; such a tween goes straight to its end.
        double progress = t->durationUnits <= 0
                              ? 1.0
                              : std::clamp(static_cast<double>(t->elapsedUnits - t->delayUnits) /
                                               static_cast<double>(t->durationUnits),
                                           0.0, 1.0);
        {
            auto keep = t->owner.lock();   // frame actions run by a setter must not free the node mid-tween
            // Only the values see the reversed progress; the end of the round is judged by the
            // plain one below.
            applyTween(*t, roundProgress(*t, progress));
        }
        if (t->opts.onUpdate && t->life->alive) t->opts.onUpdate();
        // nextRound() changes the tween, so it must come last in the test: a tween killed by its
        // setter or by onUpdate starts no new round.
        if (progress >= 1 && t->life->alive && nextRound(*t)) continue;
        if (progress >= 1 && t->life->alive) {
            t->life->alive = false;
            auto done = std::move(t->opts.onComplete);
            if (done) done();
        }
    }

    inStep_ = false;
    compact();
}

}  // namespace eng
