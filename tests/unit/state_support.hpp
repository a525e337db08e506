#pragma once
// Shared set-up of the game-state tests: a runtime on a virtual clock with its
// stores in a fresh folder, the record reset around every test, log capture.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "audio/sounds.hpp"
#include "core/data.hpp"
#include "core/fields.hpp"
#include "engine/clock.hpp"
#include "engine/log.hpp"
#include "engine/runtime.hpp"

namespace state_test {

struct LogCapture {
    std::vector<std::string> warnings;
    eng::log::Sink previous;
    LogCapture() {
        previous = eng::log::setSink([this](eng::log::Level level, std::string_view m) {
            if (level >= eng::log::Level::Warn) warnings.emplace_back(m);
        });
    }
    ~LogCapture() { eng::log::setSink(std::move(previous)); }
    bool warned(const std::string& part) const {
        for (auto& l : warnings)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

constexpr double kStartSec = 1767225600;  // the scenario runner's default clock

class StateTest : public ::testing::Test {
public:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("bm_state_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        Data::resetToDefaults();
        fields::restoreSoundDefaults();
        start();
    }
    void TearDown() override {
        rt.reset();
        Data::resetToDefaults();
        fields::restoreSoundDefaults();
        std::filesystem::remove_all(dir);
    }

    // A new program run on the same stores; nothing unsaved survives.
    void start() {
        eng::RuntimeConfig config;
        config.dataDir = dir;
        auto c = std::make_unique<eng::VirtualClock>(kStartSec * 1000);
        clock = c.get();
        config.clock = std::move(c);
        rt = std::make_unique<eng::Runtime>(std::move(config));
    }
    void restart() {
        rt.reset();
        Data::resetToDefaults();
        start();
        Data::initData(*rt);
    }
    eng::Store& store() { return rt->store(Data::kStoreName); }
    double now() const { return clock->nowMs() / 1000; }

    std::filesystem::path dir;
    std::unique_ptr<eng::Runtime> rt;
    eng::VirtualClock* clock = nullptr;
};

}  // namespace state_test
