#pragma once
// Shared set-up of the hub tests: a runtime on a virtual clock with the
// silent sound backend and a store folder, the game's classes bound, and art
// fixtures written as JSON text.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "audio/music_handler.hpp"
#include "audio/sounds.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/stage.hpp"
#include "test_support.hpp"

namespace hub_test {

class HubTest : public ::testing::Test {
public:
    void SetUp() override {
        resetProcessState();
        rt = test_support::makeRuntime(dir);
        rt->registry.bind<MusicHandler>("MusicHandler");
        Sounds::attach(*rt);
    }
    void TearDown() override {
        main.reset();
        rt.reset();
        resetProcessState();
        dir.wipe();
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
    int played(const std::string& sound) const { return test_support::played(*rt, sound); }

    test_support::TempDir dir{"bm_hub"};
    std::unique_ptr<eng::Runtime> rt;
    std::shared_ptr<eng::Node> main;
};

}  // namespace hub_test
