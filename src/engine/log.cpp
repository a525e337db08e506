#include "log.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

namespace eng::log {

namespace {

std::optional<Level> levelByName(std::string_view s) {
    if (s == "debug") return Level::Debug;
    if (s == "info") return Level::Info;
    if (s == "warn") return Level::Warn;
    if (s == "error") return Level::Error;
    return std::nullopt;
}

// Sink and level live behind function-local statics so that logging from
// other translation units' static initialisers is safe.
struct State {
    std::recursive_mutex mutex;   // a sink may itself log
    Sink sink;
    std::atomic<int> minLevel{static_cast<int>(Level::Info)};

    State() {
        if (const char* env = std::getenv("BRINDLEMOOR_LOG"); env && *env) {
            if (auto l = levelByName(env)) minLevel = static_cast<int>(*l);
            else
                std::fprintf(stderr, "[warn] BRINDLEMOOR_LOG=\"%s\" is not one of debug, info, warn, error; using info\n",
                             env);
        }
    }
};

State& state() {
    static State s;
    return s;
}

}  // namespace

std::string_view levelName(Level level) {
    switch (level) {
        case Level::Debug: return "debug";
        case Level::Info: return "info";
        case Level::Warn: return "warn";
        case Level::Error: return "error";
    }
    return "info";
}

void write(Level level, std::string_view message) {
    State& s = state();
    if (static_cast<int>(level) < s.minLevel.load(std::memory_order_relaxed)) return;
    std::lock_guard lock(s.mutex);
    if (s.sink) {
        s.sink(level, message);
        return;
    }
    std::string_view name = levelName(level);
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(name.size()), name.data(),
                 static_cast<int>(message.size()), message.data());
}

Sink setSink(Sink sink) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    Sink old = std::move(s.sink);
    s.sink = std::move(sink);
    return old;
}

void setMinLevel(Level level) { state().minLevel = static_cast<int>(level); }

Level minLevel() { return static_cast<Level>(state().minLevel.load()); }

std::string quoted(std::string_view text, size_t maxChars) {
    static const char* hex = "0123456789abcdef";
    std::string out = "\"";
    size_t n = 0;
    for (unsigned char c : text) {
        if (maxChars && n++ >= maxChars) {
            out += "...";
            break;
        }
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace eng::log
