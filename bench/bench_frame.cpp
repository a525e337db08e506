// One frame step of a busy screen: a tree of about 2,000 nodes under the stage
// (groups a few levels deep, some playing clips with keyframed and
// frame-by-frame children) with 200 tweens running, each restarted when it
// ends. A second case steps the scheduler alone with the same tweens and a few
// timers, to tell the time spent on tweens from the time spent on timelines.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/scheduler.hpp"

namespace {

const char* kArt = R"({
  "symbols": {
    "dot":  { "paths": [ { "circle": [0, 0, 8], "fill": "#c8463c", "stroke": "#4a2f27" } ] },
    "leaf": { "paths": [ { "rect": [0, 0, 16, 16], "fill": "#6aa84f" } ] },
    "bob": { "frames": 20, "layers": [
      { "name": "dot", "keys": [
        { "frame": 1,  "ease": "quadOut", "children": [ { "symbol": "dot", "id": "d", "y": 0 } ] },
        { "frame": 10, "ease": "quadIn",  "children": [ { "symbol": "dot", "id": "d", "y": -40 } ] },
        { "frame": 20, "children": [ { "symbol": "dot", "id": "d", "y": 0 } ] } ] } ] },
    "flip": { "frames": 3, "layers": [
      { "name": "pic", "keys": [
        { "children": [ { "symbol": "dot" } ] },
        { "children": [ { "symbol": "leaf" } ] },
        { "children": [ { "symbol": "dot", "x": 4 } ] } ] } ] }
  }
})";

// Keeps `count` tweens running on the given nodes, each restarting as it completes.
class TweenLoad {
public:
    TweenLoad(eng::Scheduler& s, std::vector<std::shared_ptr<eng::Node>> nodes) : s_(s), nodes_(std::move(nodes)) {
        conns_.resize(nodes_.size());
        for (size_t i = 0; i < nodes_.size(); ++i) start(i);
    }

private:
    void start(size_t i) {
        eng::TweenOptions o;
        o.ease = static_cast<eng::Ease>(i % 7);
        if (i % 5 == 0) o.through = eng::Point{static_cast<double>(i % 300), -50};
        o.onComplete = [this, i] { start(i); };
        double to = (i + flips_++) % 2 ? 600 : 0;
        conns_[i] = s_.tween(nodes_[i], 0.5 + (i % 10) * 0.1,
                             {{eng::TweenProp::X, to}, {eng::TweenProp::Alpha, to > 0 ? 0.5 : 1}}, o);
    }
    eng::Scheduler& s_;
    std::vector<std::shared_ptr<eng::Node>> nodes_;
    std::vector<eng::Connection> conns_;
    size_t flips_ = 0;
};

size_t countNodes(const eng::Node& n) {
    size_t c = 1;
    for (const auto& ch : n.children()) c += countNodes(*ch);
    return c;
}

void BM_RuntimeFrameStep(benchmark::State& state) {
    eng::log::setMinLevel(eng::log::Level::Error);
    eng::RuntimeConfig cfg;
    cfg.dataDir = "/tmp/bm_bench_frame";
    cfg.clock = std::make_unique<eng::VirtualClock>();
    eng::Runtime rt(std::move(cfg));
    rt.assets.loadArtText(kArt, "bench_frame");

    // 20 groups x 10 sub-groups x 8 leaves; every fourth leaf a playing clip.
    std::vector<std::shared_ptr<eng::Node>> tweened;
    int leafNo = 0;
    for (int g = 0; g < 20; ++g) {
        auto group = std::make_shared<eng::Node>("group_" + std::to_string(g));
        for (int sg = 0; sg < 10; ++sg) {
            auto sub = std::make_shared<eng::Node>("sub_" + std::to_string(sg));
            sub->x = sg * 30;
            for (int l = 0; l < 8; ++l, ++leafNo) {
                std::shared_ptr<eng::Node> leaf;
                if (leafNo % 4 == 0) leaf = rt.instantiate(leafNo % 8 == 0 ? "bob" : "flip", "clip");
                else leaf = rt.instantiate("leaf", "leaf");
                leaf->x = l * 20;
                leaf->y = g * 10;
                if (leafNo % 8 == 1 && tweened.size() < 200) tweened.push_back(leaf);
                sub->addChild(leaf);
            }
            group->addChild(sub);
        }
        rt.stage().addChild(group);
    }
    TweenLoad load(rt.scheduler, tweened);
    state.counters["nodes"] = static_cast<double>(countNodes(rt.stage()));
    state.counters["tweens"] = static_cast<double>(rt.scheduler.tweenCount());
    for (auto _ : state) rt.step();
}
BENCHMARK(BM_RuntimeFrameStep)->Unit(benchmark::kMicrosecond);

void BM_SchedulerStepOnly(benchmark::State& state) {
    eng::Scheduler s;
    std::vector<std::shared_ptr<eng::Node>> nodes;
    for (int i = 0; i < 200; ++i) nodes.push_back(std::make_shared<eng::Node>("n" + std::to_string(i)));
    TweenLoad load(s, nodes);
    int ticks = 0;
    std::vector<eng::Connection> timers;
    for (int i = 0; i < 10; ++i) timers.push_back(s.every(100 + i * 50, [&] { ++ticks; }));
    timers.push_back(s.onFrame([&] { ++ticks; }));
    for (auto _ : state) s.step(1000.0 / 30);
    benchmark::DoNotOptimize(ticks);
    state.counters["tweens"] = static_cast<double>(s.tweenCount());
}
BENCHMARK(BM_SchedulerStepOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
