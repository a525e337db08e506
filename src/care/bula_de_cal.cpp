#include "care/bula_de_cal.hpp"

#include <algorithm>
#include <cmath>

#include "core/data.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"

namespace {

// Sizes move in tenths; adding 0.1 ten times to a double does not land on 1,
// so a size that is a tenth but for rounding is put on it.
double onTenths(double s) {
    const double tenths = std::round(s * 10);
    return std::abs(s * 10 - tenths) < 1e-6 ? tenths / 10 : s;
}

}  // namespace

BulaDeCal::BulaDeCal(eng::Runtime& runtime, eng::Clip& c)
    : eng::Behaviour(runtime, c), bula_(c.require("bula")), hitbox_(c.require("hitbox")) {
    setSize(0);
    scope += rt.scheduler.onFrame(scope.guard([this] { update(); }));
}

double BulaDeCal::size() const { return bula_.scaleX; }

void BulaDeCal::setSize(double s) {
    s = onTenths(std::clamp(s, 0.0, 1.0));
    bula_.scaleX = bula_.scaleY = s;
}

eng::Node* BulaDeCal::tool(const char* path) const {
    // The screen is a child of the main timeline, an ancestor of the horse.
    for (eng::Node* n = clip.parent(); n; n = n->parent()) {
        if (eng::Node* screen = n->child("screen_6")) return screen->find(path);
    }
    return nullptr;
}

void BulaDeCal::update() {
    if (!clip.onStage()) return;
    const double s = size();
    if (growing) {
        if (s == 1) {
            growing = false;
            ++Data::filledBubbles;
            return;
        }
        const eng::Node* sponge = tool("sponge/hitbox");
        if (s > kGrowsAlone || (sponge && hitbox_.hitTestObject(*sponge))) setSize(s + kStep);
    } else {
        if (s == 0) {
            growing = true;
            ++Data::rinsedBubbles;
            return;
        }
        const eng::Node* shower = tool("shower");
        if (s < kShrinksAlone || (shower && hitbox_.hitTestObject(*shower))) setSize(s - kStep);
    }
}
