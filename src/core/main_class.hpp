#pragma once
// The hub: the root object of the scene, bound to the main timeline ("main",
// linkage "MainClass"). It loads the game state when it is created and runs
// the needs clock.
#include <memory>

#include "engine/behaviour.hpp"
#include "engine/scheduler.hpp"

class MainClass : public eng::Behaviour {
public:
    MainClass(eng::Runtime& rt, eng::Clip& clip);

    // The needs clock: a repeating 5000 ms timer, created on each entry to "load".
    std::unique_ptr<eng::Timer> minuteTimer;
    // Ticks after which the dirt level rises; set on each entry to "load".
    int dirtStateCounterFinalValue = 120;

    // One tick of the needs clock (the timer's handler).
    void handleNeeds();
    // The resting catch-up for the time since the needs were last brought up to date.
    void calculateNewNeedValues();
    // The five need buttons from the need values.
    void updateNeedIndicators();
};
