#pragma once
// The wall clock in milliseconds since 1970: real in play, virtual in scenarios and tests.
#include <cstdint>

namespace eng {

class WallClock {
public:
    virtual ~WallClock() = default;
    virtual double nowMs() const = 0;
};

class SystemClock : public WallClock {
public:
    double nowMs() const override;
};

class VirtualClock : public WallClock {
public:
    explicit VirtualClock(double startMs = 1767225600000.0) : ms_(startMs) {}
    double nowMs() const override { return ms_; }
    void set(double ms) { ms_ = ms; }
    void advance(double ms) { ms_ += ms; }

private:
    double ms_;
};

}  // namespace eng
