// The output mix never clips: the game's loudest sounds started together, at
// the loudest volumes the sliders give, pass the same per-play gain and
// limiter as the device output, offline; the limiter leaves a mix that fits
// untouched and glides, rather than jumps, into a peak; and two starts of
// "ButtonSound" in one frame reach a real (file) output without clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "audio/sound_names.hpp"
#include "audio/sounds.hpp"
#include "engine/assets.hpp"
#include "engine/mix_limiter.hpp"
#include "engine/sound.hpp"
#include "audio_support.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;
using audio_test::readMono16;
using eng::MixLimiter;

namespace {

const fs::path kSoundDir = fs::path(BM_ASSET_GEN) / "sounds";

size_t peakAt(const std::vector<float>& x) {
    size_t best = 0;
    for (size_t i = 0; i < x.size(); ++i)
        if (std::abs(x[i]) > std::abs(x[best])) best = i;
    return best;
}

bool isLoop(const std::string& name) {
    return name.rfind("Music", 0) == 0 || name.rfind("Ambience", 0) == 0 || name.rfind("Zone", 0) == 0;
}

struct Start {
    std::string sound;
    double volume;
};

// Runs `x` through a limiter frame by frame; returns the gain after each frame.
std::vector<double> limitFrameByFrame(std::vector<float>& x, int rate) {
    MixLimiter limiter(rate, 1);
    std::vector<double> gains;
    for (auto& v : x) {
        limiter.process(&v, 1);
        gains.push_back(limiter.gain());
    }
    return gains;
}

}  // namespace

TEST(AudioMix, LoudestSoundsTogetherAtFullVolumesNeverClip) {
    // The loudest the sliders go.
    Sounds::reset();
    Sounds::effectsVolume = Sounds::musicVolume = Sounds::ambienceVolume = 1;
    const double effect = Sounds::effectVolume();  // 2: effects volume x multiplier
    ASSERT_DOUBLE_EQ(effect, 2);

    eng::AssetLibrary lib;
    lib.loadSounds(kSoundDir);
    const auto& files = lib.soundFiles();
    ASSERT_TRUE(files.count(SoundNames::ButtonSound)) << "build bm_assets first";

    // The six one-shots with the highest peaks, besides the button.
    std::vector<std::pair<float, std::string>> byPeak;
    for (auto& name : SoundNames::all()) {
        if (isLoop(name) || name == SoundNames::ButtonSound || !files.count(name)) continue;
        auto x = readMono16(files.at(name));
        if (!x.empty()) byPeak.push_back({std::abs(x[peakAt(x)]), name});
    }
    std::sort(byPeak.rbegin(), byPeak.rend());
    ASSERT_GE(byPeak.size(), 6u);

    // The menu's close: the button twice in one frame; the loud effects over
    // it (the swallow plays at three times the effect volume); music,
    // ambience and a story voice under them.
    std::vector<Start> starts = {{SoundNames::ButtonSound, effect}, {SoundNames::ButtonSound, effect},
                                 {SoundNames::SwallowSound, effect * 3},
                                 {SoundNames::MusicDay, Sounds::musicVolume},
                                 {SoundNames::AmbienceDay, Sounds::ambienceVolume},
                                 {SoundNames::voice("1", 1), effect}};
    for (int i = 0; i < 6; ++i) starts.push_back({byPeak[i].second, effect});

    // Every start placed so that the peaks coincide: the worst case.
    std::vector<std::vector<float>> waves;
    size_t align = 0;
    for (auto& s : starts) {
        ASSERT_TRUE(files.count(s.sound)) << s.sound;
        waves.push_back(readMono16(files.at(s.sound)));
        ASSERT_FALSE(waves.back().empty()) << s.sound;
        align = std::max(align, peakAt(waves.back()));
    }
    const int rate = 22050;
    std::vector<float> mix(align + rate, 0.0f);
    for (size_t k = 0; k < starts.size(); ++k) {
        const float gain = float(eng::mixVolume(starts[k].volume, 1)) / eng::kMixMaxVolume;
        const size_t offset = align - peakAt(waves[k]);
        for (size_t i = 0; i < waves[k].size() && offset + i < mix.size(); ++i)
            mix[offset + i] += waves[k][i] * gain;
    }
    float unlimited = 0;
    for (float v : mix) unlimited = std::max(unlimited, std::abs(v));
    EXPECT_GT(unlimited, 1.5f) << "the mix must be one that clips without the limiter";

    MixLimiter limiter(rate, 1);
    limiter.process(mix.data(), int(mix.size()));
    float limited = 0;
    for (float v : mix) limited = std::max(limited, std::abs(v));
    EXPECT_LE(limited, MixLimiter::kCeiling);
    EXPECT_LT(limited * 32768.0f, 32767.0f) << "a 16-bit output sample at full scale";
    EXPECT_GT(limited, 0.8f * MixLimiter::kCeiling) << "the limiter holds the peak near its ceiling";
    Sounds::reset();
}

TEST(AudioMix, LimiterLeavesAFittingMixAsItWasAndGlidesIntoPeaks) {
    constexpr int rate = 44100, L = MixLimiter::kLookahead;
    auto tone = [](int n, double amp) {
        std::vector<float> x(n);
        for (int i = 0; i < n; ++i) x[i] = float(amp * std::sin(i * 0.05));
        return x;
    };

    // Under the ceiling: the same sound, only delayed and at the headroom gain.
    const double fits = MixLimiter::kCeiling / MixLimiter::kHeadroom;
    auto quiet = tone(rate / 2, fits * 0.99);
    auto out = quiet;
    auto gains = limitFrameByFrame(out, rate);
    for (int i = 0; i + L < int(out.size()); ++i)
        ASSERT_FLOAT_EQ(out[i + L], float(quiet[i] * MixLimiter::kHeadroom)) << "frame " << i;
    EXPECT_DOUBLE_EQ(*std::min_element(gains.begin(), gains.end()), 1);

    // A loud burst after silence: the gain slides down over the look-ahead
    // (no step larger than one window's share) and is back after the release.
    std::vector<float> burst(rate / 10, 0.0f);
    auto loud = tone(rate / 5, 3.0);
    burst.insert(burst.end(), loud.begin(), loud.end());
    burst.resize(burst.size() + rate, 0.0f);
    gains = limitFrameByFrame(burst, rate);
    double steepest = 0;
    for (size_t i = 1; i < gains.size(); ++i) steepest = std::max(steepest, gains[i - 1] - gains[i]);
    EXPECT_LE(steepest, 1.0 / L + 1e-9);
    EXPECT_LT(*std::min_element(gains.begin(), gains.end()), 0.5);
    EXPECT_GT(gains.back(), 0.999);
    for (float v : burst) ASSERT_LE(std::abs(v), MixLimiter::kCeiling);
}

// SDL's file output ("disk" driver) writes the device's float stream: what a
// sound card would get. The menu's close plays the button twice in a frame.
TEST(AudioMix, TwoButtonSoundsInOneFrameReachTheOutputUnclipped) {
    test_support::TempDir dir("bm_audio_mix");
    fs::create_directories(dir);
    const fs::path out = dir / "output.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    auto backend = eng::makeMixerBackend();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!backend) GTEST_SKIP() << "no file audio driver";

    eng::AssetLibrary lib;
    lib.loadSounds(kSoundDir);
    {
        eng::SoundSystem sys(std::move(backend));
        sys.setKnownSounds(lib.soundDurationsMs());
        sys.setSoundFiles(lib.soundFiles());
        Sounds::reset();
        auto a = sys.play(SoundNames::ButtonSound, Sounds::effectVolume());
        auto b = sys.play(SoundNames::ButtonSound, Sounds::effectVolume());
        ASSERT_TRUE(a && b);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while ((a->playing() || b->playing()) && std::chrono::steady_clock::now() < deadline) {
            sys.update(0, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_FALSE(a->playing() || b->playing()) << "the button never ended";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the limiter's delay drains
    }  // the device closes: the file is complete

    std::ifstream in(out, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::copy_n(bytes.data(), samples.size() * sizeof(float), reinterpret_cast<char*>(samples.data()));
    ASSERT_GT(samples.size(), 44100u / 10) << "the output wrote almost nothing";
    float peak = 0;
    for (float v : samples) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.3f) << "the button did not reach the output";
    EXPECT_LE(peak, MixLimiter::kCeiling);
}
