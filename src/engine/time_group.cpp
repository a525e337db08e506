#include "time_group.hpp"

namespace eng {

TimeGroup::TimeGroup(Scheduler& parent) : parent_(parent), lastUnits_(parent.nowUnits()) {
    tick_ = parent_.onFrame([this] { frame(); });
}

void TimeGroup::frame() {
    // Game time is counted in whole units, so the group takes exactly the
    // parent's step; paused time is skipped, not caught up on resume.
    const int64_t now = parent_.nowUnits();
    const int64_t dt = now - lastUnits_;
    lastUnits_ = now;
    if (!paused_) own_.stepUnits(dt);
}

}  // namespace eng
