#pragma once
// Shared set-up of the scene tests: a runtime on a virtual clock with the
// silent sound backend, symbols built by hand, and log capture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.hpp"
#include "engine/clock.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/stage.hpp"
#include "test_support.hpp"

namespace scene_test {

using test_support::LogCapture;

// An instance on a keyframe; the id is the name unless given.
inline eng::InstanceDef inst(const std::string& symbol, const std::string& name, double x = 0, double y = 0,
                             const std::string& id = {}) {
    eng::InstanceDef d;
    d.symbol = symbol;
    d.name = name;
    d.id = id.empty() ? (name.empty() ? symbol + "#1" : name) : id;
    d.at.x = x;
    d.at.y = y;
    return d;
}

inline eng::KeyframeDef key(int frame, int duration, std::vector<eng::InstanceDef> instances, bool tween = false,
                            eng::Ease ease = eng::Ease::Linear) {
    eng::KeyframeDef k;
    k.frame = frame;
    k.duration = duration;
    k.instances = std::move(instances);
    k.tween = tween;
    k.ease = ease;
    return k;
}

inline eng::LayerDef layer(std::vector<eng::KeyframeDef> keys, const std::string& name = {}) {
    eng::LayerDef l;
    l.name = name;
    l.keys = std::move(keys);
    return l;
}

inline eng::FrameAction action(eng::FrameAction::Kind kind, int frame = 0, const std::string& label = {}) {
    eng::FrameAction a;
    a.kind = kind;
    a.frame = frame;
    a.label = label;
    return a;
}

class SceneTest : public ::testing::Test {
public:
    void SetUp() override {
        rt = test_support::makeRuntime();
        clock_ = &test_support::virtualClock(*rt);
    }
    void TearDown() override { rt.reset(); }

    // A shape symbol drawing a filled rectangle (its bounds are the rectangle).
    void box(const std::string& name, double x, double y, double w, double h) {
        auto d = std::make_shared<eng::Drawing>();
        eng::VectorPath p;
        auto op = [](eng::PathOp::Kind k, double px, double py) {
            eng::PathOp o;
            o.kind = k;
            o.p[0] = {px, py};
            return o;
        };
        p.ops = {op(eng::PathOp::Kind::Move, x, y), op(eng::PathOp::Kind::Line, x + w, y),
                 op(eng::PathOp::Kind::Line, x + w, y + h), op(eng::PathOp::Kind::Line, x, y + h),
                 op(eng::PathOp::Kind::Close, 0, 0)};
        p.fill = eng::Paint::solid({200, 100, 50, 255});
        d->paths.push_back(p);
        d->computeBounds();
        eng::SymbolDef s;
        s.name = name;
        s.kind = eng::SymbolKind::Shape;
        s.drawing = d;
        rt->defineSymbol(std::move(s));
    }

    void clipSymbol(const std::string& name, eng::ClipDef def, const std::string& linkage = {}) {
        eng::SymbolDef s;
        s.name = name;
        s.kind = eng::SymbolKind::Clip;
        s.linkage = linkage;
        s.clip = std::make_shared<eng::ClipDef>(std::move(def));
        rt->defineSymbol(std::move(s));
    }

    // Instantiates a clip symbol and puts it on the stage.
    eng::Clip& onStage(const std::string& symbol, const std::string& name = "main") {
        auto n = rt->instantiate(symbol, name);
        rt->stage().addChild(n);
        return *n->asClip();
    }

    std::unique_ptr<eng::Runtime> rt;
    eng::VirtualClock* clock_ = nullptr;
};

// A plain node with a rectangle of run-time graphics, for input and geometry tests.
inline std::shared_ptr<eng::Node> rectNode(const std::string& name, double x, double y, double w, double h) {
    auto n = std::make_shared<eng::Node>(name);
    n->vector().beginFill({0, 0, 0, 255});
    n->vector().drawRect(0, 0, w, h);
    n->vector().endFill();
    n->x = x;
    n->y = y;
    return n;
}

}  // namespace scene_test
