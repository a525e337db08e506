#pragma once
// Listener handles and signals.
//
// A Connection is a move-only token: destroying it (or calling disconnect) ends
// the subscription, timer, tween or delayed call it stands for. A Scope holds
// the tokens of one owner (a screen) so that all of them end together.
//
// Signals stay correct while handlers connect or disconnect during an emit:
// a handler disconnected during the emit is not called later in it, and a
// handler connected during the emit is first called by the next emit.
#include <cassert>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

// Shared liveness flag of one subscription.
struct Liveness {
    bool alive = true;
};

class Connection {
public:
    Connection() = default;
    explicit Connection(std::shared_ptr<Liveness> l) : life_(std::move(l)) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& o) noexcept : life_(std::move(o.life_)) {}
    Connection& operator=(Connection&& o) noexcept {
        if (this != &o) {
            disconnect();
            life_ = std::move(o.life_);
        }
        return *this;
    }
    ~Connection() { disconnect(); }

    void disconnect() {
        if (life_) life_->alive = false;
        life_.reset();
    }
    bool connected() const { return life_ && life_->alive; }
    // Lets the subscription live on without a token (for owners that live for the whole run).
    void release() { life_.reset(); }

private:
    friend class Scope;
    std::shared_ptr<Liveness> life_;
};

// Everything one owner started; closing it (or destroying it) ends all of it.
class Scope {
public:
    Scope() : life_(std::make_shared<Liveness>()) {}
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope() { close(); }

    Scope& operator+=(Connection c) {
        if (life_->alive) tokens_.push_back(std::move(c));
        else c.disconnect();
        return *this;
    }
    void add(Connection c) { *this += std::move(c); }
    // For a token an owner keeps in a member to end it early: the
    // subscription ends too when the scope closes, so nothing the member holds
    // runs for an owner that has left (its object may live a little longer).
    [[nodiscard]] Connection tie(Connection c) {
        if (!life_->alive) {
            c.disconnect();
            return c;
        }
        if (tokens_.size() >= 64) compact();
        tokens_.push_back(Connection(c.life_));
        return c;
    }
    void close() {
        life_->alive = false;
        auto tokens = std::move(tokens_);
        tokens_.clear();
        for (auto& t : tokens) t.disconnect();
    }
    bool open() const { return life_->alive; }
    // Wraps a handler so that debug builds catch it running after the scope closed.
    template <class F>
    auto guard(F f) const {
        return [life = std::weak_ptr<Liveness>(life_), f = std::move(f)](auto&&... args) {
            auto l = life.lock();
            assert(l && l->alive && "handler ran for a destroyed owner");
            if (!l || !l->alive) return;
            f(std::forward<decltype(args)>(args)...);
        };
    }
    // Drops tokens whose subscriptions already ended (keeps long-lived scopes small).
    void compact() {
        std::erase_if(tokens_, [](const Connection& c) { return !c.connected(); });
    }

private:
    std::shared_ptr<Liveness> life_;
    std::vector<Connection> tokens_;
};

template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Connection connect(Handler h) {
        auto slot = std::make_shared<Slot>();
        slot->handler = std::move(h);
        slot->life = std::make_shared<Liveness>();
        Connection c(slot->life);
        slots_.push_back(std::move(slot));
        return c;
    }

    void emit(Args... args) {
        emitUntil([] { return false; }, args...);
    }

    // Like emit, but no further handler runs once `stopped()` returns true
    // (an event whose propagation a handler stopped).
    template <class Stopped>
    void emitUntil(Stopped stopped, Args... args) {
        // Snapshot: handlers connected during this emit wait for the next one.
        auto snapshot = slots_;
        ++depth_;
        for (auto& s : snapshot) {
            if (stopped()) break;
            if (s->life->alive) s->handler(args...);
        }
        --depth_;
        if (depth_ == 0) std::erase_if(slots_, [](const auto& s) { return !s->life->alive; });
    }

    bool empty() const {
        for (auto& s : slots_)
            if (s->life->alive) return false;
        return true;
    }
    size_t size() const {
        size_t n = 0;
        for (auto& s : slots_) n += s->life->alive ? 1 : 0;
        return n;
    }

private:
    struct Slot {
        Handler handler;
        std::shared_ptr<Liveness> life;
    };
    std::vector<std::shared_ptr<Slot>> slots_;
    int depth_ = 0;
};

}  // namespace eng
