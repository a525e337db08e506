#include "mix_limiter.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

namespace eng {

int mixVolume(double volume, double master) {
    auto unit = [](double v) { return v > 0 ? std::min(v, 1.0) : 0.0; };  // NaN is silence too
    return static_cast<int>(std::lround(unit(volume) * unit(master) * kMixMaxVolume));
}

MixLimiter::MixLimiter(int sampleRate, int channels)
    : channels_(std::clamp(channels, 1, kMaxChannels)),
      release_(1 - std::exp(-1 / (kReleaseSeconds * std::max(sampleRate, 1)))) {
    history_.fill(1);
}

void MixLimiter::process(float* samples, int frames) {
    constexpr int L = kLookahead;
    for (int f = 0; f < frames; ++f) {
        float* frame = samples + static_cast<std::ptrdiff_t>(f) * channels_;
        double peak = 0;
        for (int c = 0; c < channels_; ++c) peak = std::max(peak, std::abs(frame[c] * kHeadroom));
        double need = peak > kCeiling ? kCeiling / peak : 1;

        // Sliding minimum of the needed gain over frames frame_ - L .. frame_.
        const int cap = static_cast<int>(queue_.size());
        while (queueSize_ > 0 && queue_[(queueHead_ + queueSize_ - 1) % cap].second >= need) --queueSize_;
        queue_[(queueHead_ + queueSize_) % cap] = {frame_, need};
        ++queueSize_;
        while (queue_[queueHead_].first < frame_ - L) {
            queueHead_ = (queueHead_ + 1) % cap;
            --queueSize_;
        }
        const double lowest = queue_[queueHead_].second;

        // Falls at once, recovers over the release time; never above `lowest`.
        released_ = lowest < released_ ? lowest : released_ + (lowest - released_) * release_;

        // Moving average of the released gain over the last L frames.
        const int slot = static_cast<int>(frame_ % L);
        historySum_ += released_ - history_[slot];
        history_[slot] = released_;
        if (slot == 0) historySum_ = std::accumulate(history_.begin(), history_.end(), 0.0);  // no drift
        const double gain = std::min(1.0, historySum_ / L);

        // Out goes the frame from L frames ago; in goes this one.
        auto& delayed = delay_[slot];
        for (int c = 0; c < channels_; ++c) {
            const float in = static_cast<float>(frame[c] * kHeadroom);
            frame[c] = std::clamp(static_cast<float>(delayed[c] * gain), -kCeiling, kCeiling);
            delayed[c] = in;
        }
        lastGain_ = gain;
        ++frame_;
    }
}

}  // namespace eng
