#include "core/horse_reaction.hpp"

#include <cmath>

#include "audio/sounds.hpp"
#include "core/data.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/scheduler.hpp"

void HorseReaction::tapped(eng::Clip& root, eng::Node& horse) {
    if (Data::sleeping || !horse.visible) return;
    if (bouncing() && horse_.lock().get() == &horse) return;
    tick_.disconnect();
    horse_ = horse.weak_from_this();
    baseX_ = horse.scaleX;
    baseY_ = horse.scaleY;
    frame_ = 0;
    Sounds::whinny();
    tick_ = rt_.scheduler.onFrame(scope_.guard([this] { step(); }));

    // Hearts over the head, removed once they have faded.
    if (!rt_.findSymbol("fx_happy")) {
        eng::log::debug("hub: no \"fx_happy\" art; the horse's hearts are left out");
        return;
    }
    std::shared_ptr<eng::Node> hearts = rt_.instantiate("fx_happy", "");
    hearts->mouseEnabled = hearts->mouseChildren = false;
    hearts->x = horse.x + kHeadX * baseX_;
    hearts->y = horse.y + kHeadY * baseY_;
    // Just above the horse: under the screens' tools and the hub's panels.
    const size_t at = root.childIndex(&horse);
    if (at == eng::Node::npos)
        root.addChild(hearts);
    else
        root.addChildAt(hearts, at + 1);
    std::weak_ptr<eng::Node> weakHearts = hearts;
    scope_ += rt_.scheduler.delayedCall(kHeartsSeconds, scope_.guard([weakHearts] {
        if (auto h = weakHearts.lock())
            if (eng::Node* p = h->parent()) p->removeChild(h.get());
    }));
}

void HorseReaction::step() {
    auto horse = horse_.lock();
    if (!horse) {
        tick_.disconnect();
        return;
    }
    if (++frame_ >= kBounceFrames) {
        horse->scaleX = baseX_;
        horse->scaleY = baseY_;
        tick_.disconnect();
        return;
    }
    // Squashed (wider, lower) in the first half, stretched up in the second,
    // dying away towards the end.
    const double t = static_cast<double>(frame_) / kBounceFrames;
    const double w = std::sin(2 * M_PI * t) * (1 - t);
    horse->scaleX = baseX_ * (1 + kSquash * 0.7 * w);
    horse->scaleY = baseY_ * (1 - kSquash * w);
}
