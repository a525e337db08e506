#pragma once
// Shared set-up of the game-state tests: a runtime on a virtual clock with its
// stores in a fresh folder, the record reset around every test, log capture.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/sounds.hpp"
#include "engine/runtime.hpp"
#include "engine/store.hpp"
#include "test_support.hpp"

namespace state_test {

using test_support::LogCapture;

constexpr double kStartSec = test_support::kStartMs / 1000;  // the scenario runner's default clock

class StateTest : public ::testing::Test {
public:
    void SetUp() override {
        resetProcessState();
        start();
    }
    void TearDown() override {
        rt.reset();
        resetProcessState();
        dir.wipe();
    }

    // A new program run on the same stores; nothing unsaved survives.
    void start() {
        rt = test_support::makeRuntime(dir, kStartSec * 1000);
        clock = &test_support::virtualClock(*rt);
    }
    void restart() {
        rt.reset();
        Data::resetToDefaults();
        start();
        Data::initData(*rt);
    }
    eng::Store& store() { return rt->store(Data::kStoreName); }
    double now() const { return clock->nowMs() / 1000; }

    test_support::TempDir dir{"bm_state"};
    std::unique_ptr<eng::Runtime> rt;
    eng::VirtualClock* clock = nullptr;
};

}  // namespace state_test
