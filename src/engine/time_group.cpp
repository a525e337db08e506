#include "time_group.hpp"

namespace eng {

TimeGroup::TimeGroup(Scheduler& parent) : parent_(parent), lastMs_(parent.nowMs()) {
    tick_ = parent_.onFrame([this] { frame(); });
}

void TimeGroup::frame() {
    const double now = parent_.nowMs();
    const double dt = now - lastMs_;
    lastMs_ = now;
    // Paused time is skipped, not caught up on resume.
    if (!paused_) own_.step(dt);
}

}  // namespace eng
