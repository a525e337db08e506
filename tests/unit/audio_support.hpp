#pragma once
// Shared set-up of the audio tests: a small runtime on a virtual clock with the
// silent sound backend, every game sound known with a chosen duration, and the
// music handler's clip from the real art placed on the stage.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "audio/music_handler.hpp"
#include "audio/sound_names.hpp"
#include "audio/sounds.hpp"
#include "core/data.hpp"
#include "engine/clock.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"

namespace audio_test {

struct LogCapture {
    std::vector<std::string> lines;
    eng::log::Sink previous;
    LogCapture() {
        previous = eng::log::setSink([this](eng::log::Level level, std::string_view m) {
            if (level >= eng::log::Level::Warn) lines.emplace_back(m);
        });
    }
    ~LogCapture() { eng::log::setSink(std::move(previous)); }
    bool has(const std::string& part) const {
        for (auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

class AudioTest : public ::testing::Test {
public:
    // Music and ambience last long enough that no loop ends inside a cross-fade.
    static constexpr double kLoopMs = 10000;
    static constexpr double kEffectMs = 500;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("bm_audio_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        Data::resetToDefaults();
        Sounds::reset();
        eng::RuntimeConfig config;
        config.dataDir = dir;
        config.clock = std::make_unique<eng::VirtualClock>();
        rt = std::make_unique<eng::Runtime>(std::move(config));
        setDurations({});
        Sounds::attach(*rt);
    }
    void TearDown() override {
        node.reset();
        Sounds::reset();
        rt.reset();
        Data::resetToDefaults();
        std::filesystem::remove_all(dir);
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
            rt->assets.loadArtFile(std::filesystem::path(BM_ASSET_SRC) / "art" / "audio.json");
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
    int played(const std::string& sound) {
        int n = 0;
        for (auto& r : history()) n += r.sound == sound;
        return n;
    }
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

    std::filesystem::path dir;
    std::unique_ptr<eng::Runtime> rt;
    std::shared_ptr<eng::Node> node;
};

}  // namespace audio_test
