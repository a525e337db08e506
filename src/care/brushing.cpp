#include "care/brushing.hpp"

#include <algorithm>
#include <stdexcept>

#include "audio/sound_names.hpp"
#include "audio/sounds.hpp"
#include "core/data.hpp"
#include "core/main_class.hpp"
#include "core/needs.hpp"
#include "core/screen_support.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/sound.hpp"
#include "engine/stage.hpp"

namespace {

}  // namespace

Home::Home(eng::Runtime& rt, eng::Clip& clip)
    : eng::Behaviour(rt, clip),
      root_(mainTimelineOf(clip, "Home")),
      wood_(clip.require("wood")),
      brush_(clip.require("brush")),
      zone_(clip.require("zone")),
      purrVolume_(Sounds::effectsVolMultiplier * Sounds::effectsVolume) {
    warnMissingHubNodes(root_, "Home", {"hearts", "need_1", "ind_1"});

    // Entry: the shelf and the brush slide in from the right.
    wood_.x = kWoodOut;
    brush_.x = kBrushOut;
    scope += rt.scheduler.tween(wood_.shared_from_this(), kSlideSeconds, {{eng::TweenProp::X, kWoodIn}});
    scope += rt.scheduler.tween(brush_.shared_from_this(), kSlideSeconds, {{eng::TweenProp::X, kBrushIn}});

    scope += brush_.onPress.connect(scope.guard([this](eng::PointerEvent&) { grab(); }));
    // A release anywhere reaches the stage (events bubble up to it).
    scope += rt.stage().onRelease.connect(scope.guard([this](eng::PointerEvent&) { release(); }));
    // The per-frame work runs only while the brush is held.
    scope += rt.scheduler.onFrame(scope.guard([this] { everyFrame(); }));
}

void Home::onRetire() {
    // The brush cannot stay on the horse once its screen is gone.
    if (brushOn) Data::beingBrushed = false;
    // The hearts belong to the hub: a screen dropped without switchFrame (the
    // album button, the shop's entries) must not leave them shown or half
    // faded, their fade dying with this screen.
    if (eng::Node* hearts = hub("hearts")) {
        rt.scheduler.killTweensOf(hearts);
        hearts->alpha = 0;
        hearts->visible = false;
    }
}

eng::Node* Home::hub(const char* name) const { return root_.child(name); }

// ---------------------------------------------------------------- input

void Home::grab() {
    if (held_ || leaving_) return;
    if (rt.scheduler.isTweening(&brush_)) return;  // still sliding in or returning
    held_ = true;
    rt.stage().startDrag(brush_);
}

void Home::release() {
    if (!held_) return;
    held_ = false;
    if (rt.stage().dragged() == &brush_) rt.stage().stopDrag();
    brushOn = false;
    Data::beingBrushed = false;
    fadeHearts(0);
    eng::TweenOptions back;
    back.onUpdate = scope.guard([this] { applyVisibility(); });
    scope += rt.scheduler.tween(brush_.shared_from_this(), kReturnSeconds,
                                {{eng::TweenProp::X, kBrushIn}, {eng::TweenProp::Y, kBrushRestY}}, std::move(back));
    // The playing purr finishes; nothing is pending any more.
    purrRepeats_ = false;
    purrOn = false;
    purrOffCall_ = 0;
    Data::setSharedObject();
    scope.compact();
}

// ---------------------------------------------------------------- every frame

void Home::applyVisibility() { brush_.visible = !(brush_.y < kHiddenAboveY); }

bool Home::brushOverHorse() const {
    const eng::Node* parent = brush_.parent();
    const eng::Point at = parent ? parent->localToGlobal({brush_.x, brush_.y}) : eng::Point{brush_.x, brush_.y};
    return zone_.bounds(nullptr).contains(at);
}

void Home::everyFrame() {
    if (!held_) return;
    // The brush hides while lifted high.
    applyVisibility();
    // Brushing counts only while the bristles touch the horse.
    const bool over = brushOverHorse();
    if (over) {
        // Happiness rises every few frames of brushing.
        if (Data::happiness < 100 && ++fill >= kFramesPerGain) {
            fill = 0;
            gain();
        }
        // Touching the horse starts the hearts and the purr; they keep going while it lasts.
        if (!brushOn)
            onHorse();
        else
            keepHeartsFloating();
    } else if (brushOn) {
        // Off the horse: the hearts and the purr stop.
        offHorse();
    }
}

void Home::gain() {
    Data::happiness = std::min(100.0, Data::happiness + kGain);
    needs::showNeedButton(root_, 1);
    needs::showNeedBubble(root_, 1, true);
}

void Home::onHorse() {
    brushOn = true;
    Data::beingBrushed = true;
    fadeHearts(1);
    if (!purrOn) {
        purrRepeats_ = true;
        startPurr();
        purrOn = true;
    }
}

void Home::offHorse() {
    brushOn = false;
    Data::beingBrushed = false;
    fadeHearts(0);
    purrRepeats_ = false;
    if (purrOffCall_ == 0) {
        const int call = purrOffCall_ = ++purrOffSeq_;
        scope += rt.scheduler.delayedCall(kPurrOffSeconds, scope.guard([this, call] {
            if (purrOffCall_ != call) return;  // cleared by a release in between
            purrOffCall_ = 0;
            purrOn = false;
        }));
    }
    scope.compact();
}

// ---------------------------------------------------------------- hearts and purr

void Home::fadeHearts(double alpha) {
    eng::Node* hearts = hub("hearts");
    if (!hearts) return;
    rt.scheduler.killTweensOf(hearts);
    eng::TweenOptions opts;
    if (alpha > 0) {
        // The hearts rest hidden on the hub: show them and let them float.
        hearts->visible = true;
        keepHeartsFloating();
    } else {
        opts.onComplete = scope.guard([this] {
            if (eng::Node* h = hub("hearts")) {
                h->visible = false;
                if (eng::Clip* c = h->asClip()) c->stop();
            }
        });
    }
    scope += rt.scheduler.tween(hearts->shared_from_this(), kHeartsSeconds, {{eng::TweenProp::Alpha, alpha}},
                                std::move(opts));
}

void Home::keepHeartsFloating() {
    // The hearts clip may play once and stop: start it again while brushed.
    if (eng::Clip* hearts = root_.clip("hearts"); hearts && !hearts->isPlaying()) hearts->play();
}

void Home::startPurr() {
    // Started at the effect volume this screen was opened with (a silent start
    // raised to that volume at once sounds the same).
    purr_ = Sounds::play(SoundNames::PurrSound, purrVolume_);
    if (!purr_) return;
    const eng::SoundChannel* channel = purr_.get();
    scope += purr_->onComplete.connect(scope.guard([this, channel] { purrEnded(channel); }));
    scope.compact();
}

void Home::purrEnded(const eng::SoundChannel* channel) {
    // Only the latest purr may start the next one, so two loops never overlap.
    if (channel != purr_.get()) return;
    if (purrRepeats_)
        startPurr();
    else
        purr_.reset();
}

// ---------------------------------------------------------------- leaving

void Home::switchFrame(const std::string& label) {
    // A second request while leaving changes nothing: the first one's screen is shown.
    if (leaving_) return;
    if (held_) {
        // Let go of the brush where it is; it slides out with the shelf.
        held_ = false;
        if (rt.stage().dragged() == &brush_) rt.stage().stopDrag();
        brushOn = false;
        Data::beingBrushed = false;
        fadeHearts(0);
        purrRepeats_ = false;
        purrOn = false;
        purrOffCall_ = 0;
        Data::setSharedObject();
    }
    leaving_ = true;
    rt.scheduler.killTweensOf(&brush_);
    wood_.x = kWoodIn;
    brush_.x = kBrushIn;
    brush_.y = kBrushRestY;
    applyVisibility();
    scope += rt.scheduler.tween(wood_.shared_from_this(), kSlideSeconds, {{eng::TweenProp::X, kWoodOut}});
    scope += rt.scheduler.tween(brush_.shared_from_this(), kSlideSeconds, {{eng::TweenProp::X, kBrushOut}});
    scope += rt.scheduler.delayedCall(kLeaveSeconds, scope.guard([this, label] {
        // The hearts belong to the hub: they must not stay half faded on the next screen.
        if (eng::Node* hearts = hub("hearts")) {
            rt.scheduler.killTweensOf(hearts);
            hearts->alpha = 0;
            hearts->visible = false;
        }
        if (MainClass* main = MainClass::of(root_))
            main->gotoLabel(label);
        else if (eng::Clip* timeline = root_.asClip())
            timeline->gotoAndStop(label);
    }));
    scope.compact();
}
