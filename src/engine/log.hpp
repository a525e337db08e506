#pragma once
// Trace output. Lines go to stderr and to any test sink; they carry no behaviour.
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

// Tests capture lines here; returns the previous sink. A null sink restores stderr.
using Sink = std::function<void(Level, std::string_view)>;
Sink setSink(Sink sink);
void setMinLevel(Level level);

}  // namespace eng::log
