#pragma once
// The output's last stage: every play is mixed in floating point (nothing is
// clamped while sounds add up), then the whole mix passes a fixed headroom
// gain and a look-ahead peak limiter, so no combination of sounds clips.
//
// The limiter delays the sound by kLookahead frames. For every frame it works
// out the gain that would keep that frame at the ceiling, takes the smallest
// such gain over the look-ahead window, lets it recover slowly (release), and
// smooths it with a moving average as long as the window. Each output frame is
// then scaled by an average of gains that are all at most the one it needs,
// so it never passes the ceiling, and the gain glides down over the window
// before a peak instead of jumping.
#include <array>
#include <cstdint>

namespace eng {

// The mixer's volume (0..kMixMaxVolume) for a play at `volume` under `master`:
// both clamped to 0..1, negatives and NaN silent.
constexpr int kMixMaxVolume = 128;
int mixVolume(double volume, double master);

class MixLimiter {
public:
    static constexpr double kHeadroom = 0.8;       // the whole mix, before the limiter
    static constexpr float kCeiling = 0.9f;        // no output sample goes past this
    static constexpr int kLookahead = 128;         // frames (2.9 ms at 44100 Hz)
    static constexpr double kReleaseSeconds = 0.12;
    static constexpr int kMaxChannels = 8;

    MixLimiter(int sampleRate, int channels);
    // Limits `frames` interleaved frames of `channels` samples in place.
    void process(float* samples, int frames);
    // The gain applied to the frame last written (1 when nothing is limited).
    double gain() const { return lastGain_; }

private:
    int channels_;
    double release_;
    // The input of the last kLookahead frames, one frame per slot.
    std::array<std::array<float, kMaxChannels>, kLookahead> delay_{};
    // Sliding minimum of the needed gain over the last kLookahead + 1 frames:
    // a monotonic queue of (frame number, gain), oldest first.
    std::array<std::pair<int64_t, double>, kLookahead + 2> queue_{};
    int queueHead_ = 0, queueSize_ = 0;
    double released_ = 1;
    // Moving average of the released gain over kLookahead frames.
    std::array<double, kLookahead> history_{};
    double historySum_ = kLookahead;
    int64_t frame_ = 0;
    double lastGain_ = 1;
};

}  // namespace eng
