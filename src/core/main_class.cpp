#include "core/main_class.hpp"

#include "core/data.hpp"
#include "core/needs.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"

MainClass::MainClass(eng::Runtime& rt, eng::Clip& clip) : eng::Behaviour(rt, clip) {
    // Start-up step 1: the game state comes first, before anything reads it.
    Data::initData(rt);
}

void MainClass::handleNeeds() {
    needs::tick(clip, needs::nowSeconds(rt), dirtStateCounterFinalValue);
    // The need bubble's refresh (the tick's last step) follows here.
}

void MainClass::calculateNewNeedValues() { needs::restingCatchUp(needs::nowSeconds(rt)); }

void MainClass::updateNeedIndicators() { needs::updateNeedIndicators(clip); }
