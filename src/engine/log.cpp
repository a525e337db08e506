/*
 * Filters log messages by a minimum level, sends the rest to a replaceable sink or to stderr, and
 * turns outside text into printable form. Writing, the sink and the level share one State, built
 * on first use, whose constructor reads the environment. The level is atomic and is tested before
 * the lock is taken, while the sink is read, called and swapped only under the mutex. The two text
 * functions touch none of that state: both step through their input with one strict UTF-8 decoder.
 */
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
        // Read once, when the State is first built; unset or empty leaves Info. The complaint goes
        // straight to stderr because write() would call state() again while its static is still
        // being constructed.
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
    // Reached only by a value outside the enumerators, such as one cast from an int.
    return "info";
}

void write(Level level, std::string_view message) {
    State& s = state();
    // Relaxed order is enough, since the level guards no other data.
    if (static_cast<int>(level) < s.minLevel.load(std::memory_order_relaxed)) return;
    // Held while the sink runs, so setSink on another thread waits until the call has returned.
    std::lock_guard lock(s.mutex);
    if (s.sink) {
        s.sink(level, message);
        return;
    }
    std::string_view name = levelName(level);
    // The precision bounds the read, because a string_view need not end in a NUL.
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

namespace {

// Decodes one well-formed UTF-8 sequence at `i` (no overlongs, no surrogates,
// nothing above U+10FFFF). Returns its length, 0 when the bytes there are not one.
size_t decode(std::string_view t, size_t i, char32_t& cp) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(t[k]); };
    unsigned char c = b(i);
    // The lead byte's top bits give the length; a continuation byte or 0xff gives 0. The bytes c3
    // a9 give n = 2 and cp = 3, then (3 << 6) | 0x29 = 0xe9.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > t.size()) return 0;
    cp = n == 1 ? c : n == 2 ? c & 0x1f : n == 3 ? c & 0x0f : c & 0x07;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) >> 6) != 2) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3f);
    }
    // Smallest code point that needs n bytes. The pair c0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    static const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    return n;
}

// Characters that print nothing or move text around: controls, the C1 block,
// zero-width and direction marks, line and paragraph separators, the byte-order mark.
bool invisible(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7f && cp <= 0x9f) || (cp >= 0x200b && cp <= 0x200f) ||
           (cp >= 0x2028 && cp <= 0x202e) || (cp >= 0x2060 && cp <= 0x206f) || cp == 0xfeff ||
           (cp >= 0xfff9 && cp <= 0xfffb);
}

}  // namespace

size_t utf8Prefix(std::string_view text) {
    size_t i = 0;
    char32_t cp = 0;
    while (i < text.size()) {
        size_t n = decode(text, i, cp);
        if (!n) break;
        i += n;
    }
    return i;
}

std::string quoted(std::string_view text, size_t maxChars) {
    static const char* hex = "0123456789abcdef";
    std::string out = "\"";
    size_t chars = 0;
    for (size_t i = 0; i < text.size();) {
        // Counts characters read, not characters written, and runs only while text is left: with a
        // limit of 3, abcd becomes "abc..." but abc stays whole.
        if (maxChars && chars++ >= maxChars) {
            out += "...";
            break;
        }
        char32_t cp = 0;
        size_t n = decode(text, i, cp);
        // A bad sequence gives up a single byte, so decoding resumes at the very next one: e2 41
        // becomes \xe2A.
        if (n == 0 || (n == 1 && invisible(cp))) {
            auto c = static_cast<unsigned char>(text[i]);
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
            ++i;
            continue;
        }
        if (invisible(cp)) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(cp));
            out += buf;
        } else if (cp == '\\' || cp == '"') {
            // Without this a literal backslash in the text could be mistaken for one of the
            // escapes above.
            out += '\\';
            out += static_cast<char>(cp);
        } else {
            out.append(text.substr(i, n));
        }
        i += n;
    }
    return out + "\"";
}

}  // namespace eng::log
