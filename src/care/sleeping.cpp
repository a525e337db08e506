#include "care/sleeping.hpp"

#include <cstdlib>
#include <stdexcept>

#include "audio/music_handler.hpp"
#include "audio/sounds.hpp"
#include "core/currency.hpp"
#include "core/data.hpp"
#include "core/main_class.hpp"
#include "core/needs.hpp"
#include "core/screen_support.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"

namespace {

}  // namespace

int Sleeping::potionPrice() { return std::abs(Data::foodPriceArray.at(kPotionItem)); }

Sleeping::Sleeping(eng::Runtime& rt, eng::Clip& clip)
    : eng::Behaviour(rt, clip),
      root_(mainTimelineOf(clip, "Sleeping")),
      lamp_(clip.requireClip("lamp")),
      lampSwitch_(clip.requireClip("lampSwitch")),
      lampState_(clip.requireClip("lamp_state")),
      lampZone_(clip.require("lamp_zone")),
      potion_(clip.require("potion")),
      potionText_(potion_.requireText("text")),
      zAnim_(clip.require("z_anim")) {
    warnMissingHubNodes(root_, "Sleeping",
                        {"horse", "night_overlay", "background", "music_handler", "need_2", "ind_2", "diamonds",
                         "no_cheese"});

    // This screen is always dark: the night stable, without the overlay.
    if (eng::Node* overlay = hub("night_overlay")) overlay->visible = false;
    if (eng::Clip* background = root_.clip("background")) background->gotoAndStop(2);
    // The lamp as the horse is: off, the Zs and the potion in view while asleep.
    if (Data::sleeping) {
        showLamp(kLampOff);
        zAnim_.visible = true;
        potion_.x = kPotionShown;
    } else {
        showLamp(kLampOn);
        zAnim_.visible = false;
        potion_.x = kPotionHidden;
    }
    // The potion's price.
    potionText_.text = std::to_string(potionPrice());
    // The lamp and its switch slide in.
    lamp_.x = kLampOut;
    lampSwitch_.x = kSwitchOut;
    scope += rt.scheduler.tween(lamp_.shared_from_this(), kSlideSeconds, {{eng::TweenProp::X, kLampIn}});
    scope += rt.scheduler.tween(lampSwitch_.shared_from_this(), kSlideSeconds, {{eng::TweenProp::X, kSwitchIn}});

    scope += lampZone_.onClick.connect(scope.guard([this](eng::PointerEvent&) { lampClicked(); }));
    scope += potion_.onClick.connect(scope.guard([this](eng::PointerEvent&) { potionClicked(); }));
}

void Sleeping::onRetire() {
    // Left without switchFrame (the album button, the shop's entries): the
    // hub's gauge and diamond counter end on the potion's values.
    settleHubNodes(rt, root_, {"need_2", "diamonds"});
}

eng::Node* Sleeping::hub(const char* name) const { return root_.child(name); }

MusicHandler* Sleeping::musicHandler() const {
    eng::Node* node = hub("music_handler");
    return node ? node->behaviourAs<MusicHandler>() : nullptr;
}

void Sleeping::showLamp(int frame) {
    lampState_.gotoAndStop(frame);
    lamp_.gotoAndStop(frame);
}

void Sleeping::slidePotion(double x) {
    rt.scheduler.killTweensOf(&potion_);
    scope += rt.scheduler.tween(potion_.shared_from_this(), kSlideSeconds, {{eng::TweenProp::X, x}});
    scope.compact();
}

// ---------------------------------------------------------------- the lamp

void Sleeping::lampClicked() {
    eng::Clip* horse = root_.clip("horse");
    if (!horse) {
        eng::log::warn("Sleeping: no \"horse\" on the main timeline; the lamp does nothing");
        return;
    }
    // Each case changes the horse's label, so one click never does both.
    if (horse->currentLabel() == "idle")
        goToSleep(*horse);
    else if (horse->currentLabel() == "sleeping")
        wakeUp(*horse);
    // Falling asleep or waking up: the click does nothing.
}

void Sleeping::goToSleep(eng::Clip& horse) {
    Sounds::lampOffSound();
    lampSwitch_.play();
    showLamp(kLampOff);
    horse.gotoAndPlay("gotosleep");
    Data::sleeping = true;
    if (MusicHandler* music = musicHandler()) music->dayToNight();
    if (eng::Node* bula = hub("bula_calului")) bula->visible = false;
    slidePotion(kPotionShown);
    scope += rt.scheduler.delayedCall(kZDelaySeconds, scope.guard([this] {
        // Not after a wake-up that came sooner than the Zs.
        if (Data::sleeping) zAnim_.visible = true;
    }));
    scope.compact();
}

void Sleeping::wakeUp(eng::Clip& horse) {
    Sounds::lampOnSound();
    lampSwitch_.play();
    zAnim_.visible = false;
    showLamp(kLampOn);
    horse.gotoAndPlay("wakeup");
    Data::sleeping = false;
    if (MusicHandler* music = musicHandler()) music->nightToDay();
    slidePotion(kPotionHidden);
}

// ---------------------------------------------------------------- the potion

void Sleeping::potionClicked() {
    const int price = potionPrice();
    if (Data::diamonds < price) {
        currency::showNotEnough(root_, currency::Missing::Diamonds);
        return;
    }
    if (!(Data::energy < kPotionBelowEnergy)) return;  // not tired enough: ignored
    Data::diamonds -= price;
    if (eng::Node* counter = hub("diamonds")) currency::countTo(rt, *counter, Data::diamonds, scope);
    Sounds::buyFood();
    Data::energy = 100;
    if (eng::Node* button = hub("need_2")) {
        rt.scheduler.killTweensOf(button);
        scope += rt.scheduler.tween(button->shared_from_this(), kNeedSeconds, {{eng::TweenProp::Frame, 1}});
    }
    needs::showNeedBubble(root_, 2, true);
    Data::setSharedObject();
    scope.compact();
}

// ---------------------------------------------------------------- leaving

void Sleeping::switchFrame(const std::string& label) {
    // A second request while leaving changes nothing: the first one's screen is shown.
    if (leaving_) return;
    leaving_ = true;
    lamp_.x = kLampIn;
    lampSwitch_.x = kSwitchIn;
    scope += rt.scheduler.tween(lamp_.shared_from_this(), kSlideSeconds, {{eng::TweenProp::X, kLampOut}});
    scope += rt.scheduler.tween(lampSwitch_.shared_from_this(), kSlideSeconds, {{eng::TweenProp::X, kSwitchOut}});
    scope += rt.scheduler.delayedCall(kLeaveSeconds, scope.guard([this, label] {
        // A need button still filling up after a potion ends full, not half way.
        if (eng::Node* button = hub("need_2")) rt.scheduler.killTweensOf(button, true);
        if (MainClass* main = MainClass::of(root_))
            main->gotoLabel(label);
        else if (eng::Clip* timeline = root_.asClip())
            timeline->gotoAndStop(label);
    }));
    scope.compact();
}
