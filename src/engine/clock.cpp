/*
 * Reads the system time in whole milliseconds, which can jump when that time is reset.
 */
#include "clock.hpp"

#include <chrono>

namespace eng {

double SystemClock::nowMs() const {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace eng
