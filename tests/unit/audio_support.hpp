#pragma once
// Shared set-up of the audio tests: a small runtime on a virtual clock with the
// silent sound backend, every game sound known with a chosen duration, and the
// music handler's clip from the real art placed on the stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/music_handler.hpp"
#include "audio/sound_names.hpp"
#include "audio/sounds.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "test_support.hpp"

namespace audio_test {

using test_support::LogCapture;

// The samples of a generated 16-bit mono WAV file, in -1..1.
inline std::vector<float> readMono16(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(bytes[at + i]);
        return v;
    };
    std::vector<float> out;
    for (size_t at = 12; at + 8 <= bytes.size(); at += 8 + ((u32(at + 4) + 1) & ~1u)) {
        if (bytes.compare(at, 4, "data") != 0) continue;
        const size_t n = std::min<size_t>(u32(at + 4), bytes.size() - at - 8) / 2;
        for (size_t i = 0; i < n; ++i) {
            auto lo = uint8_t(bytes[at + 8 + 2 * i]), hi = uint8_t(bytes[at + 9 + 2 * i]);
            out.push_back(float(int16_t(uint16_t(lo | hi << 8))) / 32768.0f);
        }
        break;
    }
    return out;
}

class AudioTest : public ::testing::Test {
public:
    // Music and ambience last long enough that no loop ends inside a cross-fade.
    static constexpr double kLoopMs = 10000;
    static constexpr double kEffectMs = 500;

    void SetUp() override {
        resetProcessState();
        rt = test_support::makeRuntime(dir);
        setDurations({});
        Sounds::attach(*rt);
    }
    void TearDown() override {
        node.reset();
        rt.reset();
        resetProcessState();
        dir.wipe();
    }

    // Every game sound known: music and ambience kLoopMs, the rest kEffectMs,
    // with `overrides` by name.
    void setDurations(const std::map<std::string, double>& overrides) {
        std::map<std::string, double> d;
        for (auto& n : SoundNames::all()) {
            bool loop = n.rfind("Music", 0) == 0 || n.rfind("Ambience", 0) == 0 ||
                        n.rfind("Zone", 0) == 0;
            d[n] = loop ? kLoopMs : kEffectMs;
        }
        for (auto& [n, ms] : overrides) d[n] = ms;
        rt->sound().setKnownSounds(d);
    }

    // The "music_handler" node from the game's own art, bound to its class.
    MusicHandler& handler() {
        if (!node) {
            rt->assets.loadArtFile(test_support::srcArt("audio.json"));
            rt->registry.bind<MusicHandler>("MusicHandler");
            node = rt->instantiate("MusicHandlerClip", "music_handler");
            rt->stage().addChild(node);
        }
        auto* h = node->behaviourAs<MusicHandler>();
        if (!h) throw std::runtime_error("MusicHandlerClip is not bound to MusicHandler");
        return *h;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) rt->step();
    }

    const std::vector<eng::PlayRecord>& history() { return rt->sound().history(); }
    // How many times `sound` was started.
    int played(const std::string& sound) { return test_support::played(*rt, sound); }
    // The latest start of `sound` (fails the test when there is none).
    eng::PlayRecord last(const std::string& sound) {
        for (auto it = history().rbegin(); it != history().rend(); ++it)
            if (it->sound == sound) return *it;
        ADD_FAILURE() << sound << " was never played";
        return {};
    }
    std::vector<std::string> namesFrom(size_t index) {
        std::vector<std::string> v;
        for (size_t i = index; i < history().size(); ++i) v.push_back(history()[i].sound);
        return v;
    }

    test_support::TempDir dir{"bm_audio"};
    std::unique_ptr<eng::Runtime> rt;
    std::shared_ptr<eng::Node> node;
};

}  // namespace audio_test
