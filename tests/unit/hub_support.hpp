#pragma once
// Shared set-up of the hub tests: a runtime on a virtual clock with the
// silent sound backend and a store folder, the game's classes bound, and art
// fixtures written as JSON text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include "audio/music_handler.hpp"
#include "audio/sounds.hpp"
#include "core/data.hpp"
#include "core/fields.hpp"
#include "engine/clock.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/stage.hpp"

namespace hub_test {

class HubTest : public ::testing::Test {
public:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("bm_hub_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        Data::resetToDefaults();
        fields::restoreSoundDefaults();
        eng::RuntimeConfig config;
        config.dataDir = dir;
        config.clock = std::make_unique<eng::VirtualClock>(1767225600000.0);
        config.sound = eng::makeSilentBackend();
        rt = std::make_unique<eng::Runtime>(std::move(config));
        rt->registry.bind<MusicHandler>("MusicHandler");
        Sounds::attach(*rt);
    }
    void TearDown() override {
        main.reset();
        Sounds::reset();
        rt.reset();
        Data::resetToDefaults();
        fields::restoreSoundDefaults();
        std::filesystem::remove_all(dir);
    }

    void art(const std::string& json) { rt->assets.loadArtText(json, "fixture.json"); }
    // Sounds the silent backend knows, with their lengths in ms.
    void sounds(std::map<std::string, double> lengths) { rt->sound().setKnownSounds(std::move(lengths)); }

    eng::Clip& onStage(const std::string& symbol, const std::string& name = "main") {
        main = rt->instantiate(symbol, name);
        rt->stage().addChild(main);
        return *main->asClip();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt->step();
    }
    int played(const std::string& sound) const {
        const auto& h = rt->sound().history();
        return static_cast<int>(std::count_if(h.begin(), h.end(), [&](const auto& r) { return r.sound == sound; }));
    }

    std::filesystem::path dir;
    std::unique_ptr<eng::Runtime> rt;
    std::shared_ptr<eng::Node> main;
};

}  // namespace hub_test
