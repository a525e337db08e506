// Sound system over the silent backend (game-time endings, stop, restarts from
// end handlers), the bookkeeping of plays, and the mixer backend on SDL's
// dummy audio driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "engine/log.hpp"
#include "engine/sound.hpp"
#include "test_support.hpp"

using namespace eng;

namespace {

using test_support::LogCapture;

// A 16-bit PCM WAV file of `samples` at `rate`, mono.
void writeMonoWav(const std::filesystem::path& file, int rate, const std::vector<int16_t>& samples) {
    const auto bytes = uint32_t(samples.size() * 2);
    std::ofstream f(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4); u32(36 + bytes); f.write("WAVEfmt ", 8);
    u32(16); u16(1); u16(1); u32(uint32_t(rate)); u32(uint32_t(rate) * 2); u16(2); u16(16);
    f.write("data", 4); u32(bytes);
    f.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

struct Ends {
    int count = 0;
    Connection conn;
    void watch(const std::shared_ptr<SoundChannel>& ch) {
        conn = ch->onComplete.connect([this] { ++count; });
    }
};

}  // namespace

TEST(IoSound, SilentPlayEndsAfterDurationTimesLoopsOfGameTime) {
    struct Case {
        double durationMs;
        int loops;
        double endMs;  // first update time at which the end is reported
    };
    for (Case c : {Case{1000, 1, 1000}, Case{1000, 3, 3000}, Case{250, 2, 500}}) {
        SCOPED_TRACE("duration " + std::to_string(c.durationMs) + " loops " + std::to_string(c.loops));
        SoundSystem sys(makeSilentBackend());
        sys.setKnownSounds({{"s", c.durationMs}});
        sys.update(0, 0);
        auto ch = sys.play("s", 1, c.loops);
        ASSERT_TRUE(ch);
        Ends ends;
        ends.watch(ch);
        sys.update(c.endMs - 1, 1);
        EXPECT_EQ(ends.count, 0);
        EXPECT_TRUE(ch->playing());
        sys.update(c.endMs, 2);
        EXPECT_EQ(ends.count, 1);
        EXPECT_FALSE(ch->playing());
        sys.update(c.endMs + 100000, 3);
        EXPECT_EQ(ends.count, 1) << "one end event per play";
    }

    // No length (or none known to the backend): ends at the next update, even at the same time.
    SoundSystem sys(makeSilentBackend());
    sys.setKnownSounds({{"empty", 0}});
    sys.update(500, 1);
    auto ch = sys.play("empty", 1, 4);
    Ends ends;
    ends.watch(ch);
    sys.update(500, 2);
    EXPECT_EQ(ends.count, 1);
}

TEST(IoSound, LoopingForEverNeverEnds) {
    SoundSystem sys(makeSilentBackend());
    sys.setKnownSounds({{"music", 1000}});
    auto ch = sys.play("music", 1, kLoopForever);
    Ends ends;
    ends.watch(ch);
    sys.update(1e12, 1);
    EXPECT_EQ(ends.count, 0);
    EXPECT_TRUE(ch->playing());
}

TEST(IoSound, StoppedChannelGivesNoEndEventAndLeavesOthersAlone) {
    SoundSystem sys(makeSilentBackend());
    sys.setKnownSounds({{"a", 1000}});
    auto stopped = sys.play("a");
    auto kept = sys.play("a");
    Ends stoppedEnds, keptEnds;
    stoppedEnds.watch(stopped);
    keptEnds.watch(kept);
    stopped->stop();
    EXPECT_FALSE(stopped->playing());
    stopped->stop();  // twice is harmless
    sys.update(1000, 30);
    EXPECT_EQ(stoppedEnds.count, 0);
    EXPECT_EQ(keptEnds.count, 1);

    auto later = sys.play("a");
    Ends laterEnds;
    laterEnds.watch(later);
    sys.stopAll();
    sys.update(5000, 150);
    EXPECT_EQ(laterEnds.count, 0);
    EXPECT_FALSE(later->playing());
}

TEST(IoSound, EndHandlersMayRestartAndStopChannels) {
    SoundSystem sys(makeSilentBackend());
    sys.setKnownSounds({{"loop", 1000}, {"other", 1000}});

    // Music that loops by restarting itself from its end event.
    std::shared_ptr<SoundChannel> music;
    Connection musicEnd;
    std::function<void()> start = [&] {
        music = sys.play("loop", 0.25);
        musicEnd = music->onComplete.connect([&] { start(); });
    };
    sys.update(0, 0);
    start();

    // Two channels ending in the same update: the first one's handler stops the second.
    auto first = sys.play("other");
    auto second = sys.play("other");
    Ends secondEnds;
    secondEnds.watch(second);
    auto stopSecond = first->onComplete.connect([&] { second->stop(); });

    for (int f = 1; f <= 105; ++f) sys.update(f * 1000.0 / 30, f);  // 3.5 s of frames

    int musicStarts = 0;
    for (auto& r : sys.history()) musicStarts += r.sound == "loop" ? 1 : 0;
    EXPECT_EQ(musicStarts, 4);  // at 0, 1, 2 and 3 s
    EXPECT_TRUE(music->playing());
    EXPECT_EQ(secondEnds.count, 0);
}

TEST(IoSound, UnknownSoundLogsAndGivesNoChannel) {
    SoundSystem sys(makeSilentBackend());
    sys.setKnownSounds({{"known", 100}});
    LogCapture log;
    EXPECT_EQ(sys.play("missing_sound"), nullptr);
    EXPECT_TRUE(log.has("missing_sound"));
    EXPECT_TRUE(sys.history().empty());
    EXPECT_FALSE(sys.knows("missing_sound"));
    EXPECT_TRUE(sys.knows("known"));
}

TEST(IoSound, HistoryRecordsEachStartWithItsVolumeFrameAndLoops) {
    SoundSystem sys(makeSilentBackend());
    sys.setKnownSounds({{"pop", 200}});
    sys.update(0, 7);
    auto loud = sys.play("pop", 1.32, 1);
    sys.update(100, 8);
    sys.play("pop", 0.5, kLoopForever);

    ASSERT_EQ(sys.history().size(), 2u);
    EXPECT_EQ(sys.history()[0].sound, "pop");
    EXPECT_DOUBLE_EQ(sys.history()[0].volume, 1.32);
    EXPECT_EQ(sys.history()[0].frame, 7);
    EXPECT_EQ(sys.history()[0].loops, 1);
    EXPECT_DOUBLE_EQ(sys.history()[1].volume, 0.5);
    EXPECT_EQ(sys.history()[1].frame, 8);
    EXPECT_EQ(sys.history()[1].loops, kLoopForever);

    // Above 1 is kept on the channel as given; only the output clamps.
    EXPECT_DOUBLE_EQ(loud->volume(), 1.32);
    loud->setVolume(2.5);
    EXPECT_DOUBLE_EQ(loud->volume(), 2.5);
    EXPECT_EQ(loud->sound(), "pop");
}

TEST(IoSound, SystemForwardsVolumesUnclampedAndMasterToItsBackend) {
    struct Fake : SoundBackend {
        std::vector<std::string>* calls;
        explicit Fake(std::vector<std::string>* c) : calls(c) {}
        int start(const std::string& s, double v, int loops) override {
            calls->push_back("start " + s + " " + std::to_string(v) + " " + std::to_string(loops));
            return 1;
        }
        void setVolume(int id, double v) override { calls->push_back("volume " + std::to_string(v)); }
        void stop(int id) override { calls->push_back("stop"); }
        void setMaster(double v) override { calls->push_back("master " + std::to_string(v)); }
        std::vector<int> poll(double) override { return {}; }
    };
    std::vector<std::string> calls;
    SoundSystem sys(std::make_unique<Fake>(&calls));
    sys.setKnownSounds({{"x", 10}});
    auto ch = sys.play("x", 1.5, 0);  // fewer than one play counts as one
    ch->setVolume(3);
    sys.setMasterVolume(0.4);
    EXPECT_DOUBLE_EQ(sys.masterVolume(), 0.4);
    ch->stop();
    ch->setVolume(0.1);  // a stopped channel no longer reaches the output
    EXPECT_EQ(calls, (std::vector<std::string>{"start x 1.500000 1", "volume 3.000000", "master 0.400000", "stop"}));
}

TEST(IoSound, ChannelOutlivingItsSystemIsInert) {
    std::shared_ptr<SoundChannel> ch;
    {
        SoundSystem sys(makeSilentBackend());
        sys.setKnownSounds({{"x", 1000}});
        ch = sys.play("x");
    }
    EXPECT_FALSE(ch->playing());
    ch->setVolume(0.5);
    ch->stop();
}

// The mixer backend on SDL's dummy audio driver, which consumes sound in real
// time without a device. Checks end delivery, stop and channel growth.
TEST(IoSound, MixerBackendOnDummyDriver) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    test_support::TempDir dir("bm_io_sound");
    std::filesystem::create_directories(dir);
    // 30 ms of 16-bit stereo silence at 44100 Hz.
    auto wav = dir / "blip.wav";
    {
        const uint32_t frames = 1323, bytes = frames * 4;
        std::ofstream f(wav, std::ios::binary);
        auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        f.write("RIFF", 4); u32(36 + bytes); f.write("WAVEfmt ", 8);
        u32(16); u16(1); u16(2); u32(44100); u32(44100 * 4); u16(4); u16(16);
        f.write("data", 4); u32(bytes);
        std::vector<char> zeros(bytes, 0);
        f.write(zeros.data(), bytes);
    }
    auto backend = makeMixerBackend();
    if (!backend) GTEST_SKIP() << "no dummy audio driver";
    SoundSystem sys(std::move(backend));
    sys.setKnownSounds({{"blip", 30}});
    sys.setSoundFiles({{"blip", wav}});

    auto ends = sys.play("blip", 5);  // loud: clamped by the output, kept on the channel
    auto stopped = sys.play("blip", 1, 3);
    ASSERT_TRUE(ends && stopped);
    Ends a, b;
    a.watch(ends);
    b.watch(stopped);
    stopped->stop();

    // Growth past the first 64 channels: every play gets a channel.
    std::vector<std::shared_ptr<SoundChannel>> many;
    for (int i = 0; i < 100; ++i) many.push_back(sys.play("blip", 1, kLoopForever));
    for (auto& c : many) EXPECT_TRUE(c) << "no channel with fewer than 256 busy";

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (a.count == 0 && std::chrono::steady_clock::now() < deadline) {
        sys.update(0, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(a.count, 1);
    EXPECT_EQ(b.count, 0);
    EXPECT_DOUBLE_EQ(ends->volume(), 5);
    sys.stopAll();
    for (int i = 0; i < 10; ++i) sys.update(0, 0);
    for (auto& c : many) EXPECT_FALSE(c && c->playing());
}

// Plays `tone` (a 0.2 s tone of 90 whole periods at 22050 Hz) three times
// through SDL's file output and checks that the device got one unbroken
// 0.6 s tone at 44100 Hz: no gap or jump where a play restarts, the pitch
// kept. `playThrice` starts the plays and returns when they have ended.
void expectOneUnbrokenTone(const MixerOptions& options,
                           const std::function<void(SoundSystem&)>& playThrice) {
    test_support::TempDir dir("bm_io_sound");
    std::filesystem::create_directories(dir);
    const int rate = 22050, period = 49, periods = 90;
    std::vector<int16_t> tone;
    for (int i = 0; i < period * periods; ++i)
        tone.push_back(int16_t(std::lround(12000 * std::sin(2 * M_PI * i / period))));
    writeMonoWav(dir / "tone.wav", rate, tone);
    const auto out = dir / "output.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    auto backend = makeMixerBackend(options);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!backend) GTEST_SKIP() << "no file audio driver";
    {
        SoundSystem sys(std::move(backend));
        sys.setKnownSounds({{"tone", 200}});
        sys.setSoundFiles({{"tone", dir / "tone.wav"}});
        playThrice(sys);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the limiter's delay drains
    }
    std::ifstream in(out, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<float> left;
    for (size_t at = 0; at + 8 <= bytes.size(); at += 8) {
        float v;
        std::memcpy(&v, bytes.data() + at, 4);
        left.push_back(v);
    }
    size_t first = 0, last = 0;
    for (size_t i = 0; i < left.size(); ++i)
        if (std::abs(left[i]) > 0.05f) {
            if (first == 0) first = i;
            last = i;
        }
    ASSERT_GT(last, first) << "nothing reached the output";
    const double frames = double(period * periods * 3) * 2;  // at twice the source rate
    EXPECT_NEAR(double(last - first), frames, 200);
    int crossings = 0;
    size_t quiet = 0, longestQuiet = 0;
    float steepest = 0;
    for (size_t i = first + 1; i <= last; ++i) {
        if ((left[i - 1] < 0) != (left[i] < 0)) ++crossings;
        quiet = std::abs(left[i]) < 0.02f ? quiet + 1 : 0;
        longestQuiet = std::max(longestQuiet, quiet);
        steepest = std::max(steepest, std::abs(left[i] - left[i - 1]));
    }
    EXPECT_NEAR(crossings, 2 * periods * 3, 4) << "the pitch changed";
    EXPECT_LE(longestQuiet, 4u) << "a gap in the sound";
    float peak = *std::max_element(left.begin(), left.end());
    // One output frame of a 98-frame period moves the wave by at most 2π/98 of its peak.
    EXPECT_LE(steepest, peak * 2 * M_PI / 98 * 1.2) << "a jump in the sound";
}

// Sounds are converted to the device's format as they play, from memory or
// read from their files through a ring (here of 0.1 s, so it wraps many
// times).
class IoSoundStreams : public ::testing::TestWithParam<MixerOptions> {};

INSTANTIATE_TEST_SUITE_P(FromMemoryAndFromTheFile, IoSoundStreams,
                         ::testing::Values(MixerOptions{}, MixerOptions{0, 0.1}));

void waitForEnds(SoundSystem& sys, const int& count, int wanted) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (count < wanted && std::chrono::steady_clock::now() < deadline) {
        sys.update(0, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(count, wanted) << "the plays never ended";
}

// One play of three loops joins them inside the converter, and ends once.
TEST_P(IoSoundStreams, AtTheDeviceRateWithSeamlessLoops) {
    expectOneUnbrokenTone(GetParam(), [](SoundSystem& sys) {
        auto play = sys.play("tone", 1, 3);
        ASSERT_TRUE(play);
        Ends ends;
        ends.watch(play);
        waitForEnds(sys, ends.count, 1);
    });
}

// A play carried on at its end and started again by its end event (as the
// music is) joins the new play without a gap; the last one, not started
// again, stops at its end.
TEST_P(IoSoundStreams, PlaysStartedAgainOnTheirEndJoinWithoutAGap) {
    expectOneUnbrokenTone(GetParam(), [](SoundSystem& sys) {
        int ended = 0;
        std::function<void()> playOnce = [&] {
            auto play = sys.play("tone");
            ASSERT_TRUE(play);
            if (ended < 2) play->carryOnAtEnd();
            play->onComplete.connect([&] {
                if (++ended < 3) playOnce();
            }).release();
        };
        playOnce();
        waitForEnds(sys, ended, 3);
    });
}

// A play carried on at its end but not started again stops after its end
// event: the device gets one 0.2 s tone and a moment more, then silence.
TEST(IoSound, CarriedOnPlayNotStartedAgainStops) {
    test_support::TempDir dir("bm_io_sound");
    std::filesystem::create_directories(dir);
    std::vector<int16_t> tone;
    for (int i = 0; i < 49 * 90; ++i) tone.push_back(int16_t(std::lround(12000 * std::sin(2 * M_PI * i / 49))));
    writeMonoWav(dir / "tone.wav", 22050, tone);
    const auto out = dir / "output.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    auto backend = makeMixerBackend();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!backend) GTEST_SKIP() << "no file audio driver";
    {
        SoundSystem sys(std::move(backend));
        sys.setKnownSounds({{"tone", 200}});
        sys.setSoundFiles({{"tone", dir / "tone.wav"}});
        auto play = sys.play("tone");
        ASSERT_TRUE(play);
        play->carryOnAtEnd();
        Ends ends;
        ends.watch(play);
        waitForEnds(sys, ends.count, 1);
        for (int i = 0; i < 60; ++i) {  // 0.3 s more of frames
            sys.update(0, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::ifstream in(out, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    size_t first = 0, last = 0;
    for (size_t at = 0, i = 0; at + 8 <= bytes.size(); at += 8, ++i) {
        float v;
        std::memcpy(&v, bytes.data() + at, 4);
        if (std::abs(v) > 0.05f) {
            if (first == 0) first = i;
            last = i;
        }
    }
    ASSERT_GT(last, first) << "nothing reached the output";
    EXPECT_LT(double(last - first), 44100 * 0.2 + 44100 * 0.1) << "the sound went on after its end event";
}

// On ALSA without a sound card libasound would print its own errors to
// stderr; the game logs one line that it runs without sound and nothing else.
TEST(IoSound, MixerBackendOnAlsaLeavesStderrToTheLog) {
    test_support::TempDir dir("bm_io_sound");
    std::filesystem::create_directories(dir);
    const auto errFile = dir / "stderr.txt";
    std::fflush(stderr);
    const int saved = dup(2);
    const int file = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, 2);
    close(file);
    std::unique_ptr<SoundBackend> backend;
    {
        LogCapture log;
        setenv("SDL_AUDIODRIVER", "alsa", 1);
        backend = makeMixerBackend();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!backend) {
            ASSERT_EQ(log.lines().size(), 1u) << log.first();
            EXPECT_TRUE(log.has("the game runs without sound")) << log.first();
        }
    }
    backend.reset();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::ifstream in(errFile);
    std::string written{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(written.find("ALSA lib"), std::string::npos) << written;
}
