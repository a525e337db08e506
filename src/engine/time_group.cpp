#include "time_group.hpp"

#include <cmath>

namespace eng {

TimeGroup::TimeGroup(Scheduler& parent) : parent_(parent), lastMs_(parent.nowMs()) {
    tick_ = parent_.onFrame([this] { frame(); });
}

void TimeGroup::frame() {
    const double now = parent_.nowMs();
    double dt = now - lastMs_;
    lastMs_ = now;
    // The parent steps by 1000 / fps; the difference of its clock readings
    // can miss that by a rounding error, which would make a three-frame tween
    // take four. A step of a whole frame rate is taken exactly.
    if (dt > 0) {
        const double rate = std::round(1000.0 / dt);
        if (rate >= 1 && std::abs(1000.0 / dt - rate) < 1e-6) dt = 1000.0 / rate;
    }
    // Paused time is skipped, not caught up on resume.
    if (!paused_) own_.step(dt);
}

}  // namespace eng
