#pragma once
// Trace output: "[level] message" lines to stderr, or to a test sink when one
// is set. They carry no behaviour. Safe to call from any thread.
#include <functional>
#include <string>
#include <string_view>

namespace eng::log {

enum class Level { Debug, Info, Warn, Error };

void write(Level level, std::string_view message);
inline void debug(std::string_view m) { write(Level::Debug, m); }
inline void info(std::string_view m) { write(Level::Info, m); }
inline void warn(std::string_view m) { write(Level::Warn, m); }
inline void error(std::string_view m) { write(Level::Error, m); }

// Outside text (a link, an address, a key) as it may go into the log: in
// quotes, with every byte that is not printable UTF-8 escaped (\xNN for bytes
// that are not UTF-8 or are control bytes, \u{N} for control and invisible
// layout characters), backslash and quote escaped, cut after `maxChars`
// characters when given.
std::string quoted(std::string_view text, size_t maxChars = 0);

// The length of the longest start of `text` that is well-formed UTF-8.
size_t utf8Prefix(std::string_view text);

// Tests capture lines here; returns the previous sink. A null sink restores stderr.
// Lines below the minimum level reach neither stderr nor the sink.
using Sink = std::function<void(Level, std::string_view)>;
Sink setSink(Sink sink);
// Default Info; the environment variable BRINDLEMOOR_LOG (debug, info, warn,
// error) sets the starting level.
void setMinLevel(Level level);
Level minLevel();
std::string_view levelName(Level level);   // "debug", "info", "warn", "error"

}  // namespace eng::log
