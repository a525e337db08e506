/*
 * Runs the horse-washing and dung-shovelling screen by letting one grabbed tool at a time work on
 * the hub's horse and stable. A press picks the tool and starts a drag, the frame handler watches
 * the sponge and the shovel while they are held, and a release sends the tool back and decides
 * what was achieved. The soaping itself happens in the bubbles, which raise the counters in Data
 * that the release steps compare with their shares. Dung runs as a cycle: curtain in, dung
 * dropped, shovel loaded, shovel emptied, then either a full clean need or another round.
 */
#include "care/cleaning.hpp"

#include <stdexcept>

#include "audio/music_handler.hpp"
#include "audio/sound_names.hpp"
#include "audio/sounds.hpp"
#include "core/appearance.hpp"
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

constexpr double kReturnSeconds = 0.5;        // sponge and shower back to the bucket
constexpr double kShovelSeconds = 1;          // shovel back, away, wheelbarrow, curtain
constexpr double kCurtainWaitSeconds = 2;     // the curtain stays closed this long
// Must stay above kSlideSeconds (0.3), or the frame would change while the tools are still sliding
// out.
constexpr double kLeaveAfterSeconds = 0.4;    // the frame changes this long after switchFrame
constexpr const char* kDirtParts[] = {"horse_7", "horse_12", "horse_15", "horse_16"};

// Tweens take shared ownership of their node. shared_from_this needs a node that a shared_ptr
// already owns.
std::shared_ptr<eng::Node> shared(eng::Node& n) { return n.shared_from_this(); }

}  // namespace

Cleaning::Cleaning(eng::Runtime& runtime, eng::Clip& c)
    : eng::Behaviour(runtime, c),
      root_(mainTimelineOf(c, "Cleaning")),
      bucket_(c.require("bucket")),
      bucket2_(c.require("bucket2")),
      sponge_(c.requireClip("sponge")),
      spongeHitbox_(c.require("sponge/hitbox")),
      spongeZone_(c.require("sponge_zone_1")),
      shower_(c.requireClip("shower")),
      shovel_(c.requireClip("shovel")),
      shovelHitbox_(c.require("shovel/hitbox")),
      shovelShadow_(c.require("shovel_shadow")),
      wheelbarrow_(c.require("wheelbarrow")),
      wheelbarrowHitbox_(c.require("wheelbarrow/hitbox")),
      curtain_(c.require("curtain")) {
    // The hub nodes are optional: the lookups below test for null, so a missing node costs only
    // its own effect.
    warnMissingHubNodes(root_, "Cleaning", {"horse", "stable/kkt", "need_3", "ind_3"});

    // The counters of this visit.
    Data::filledBubbles = 0;
    Data::rinsedBubbles = 0;

    // The horse's bubble loop: the same pose 441 frames on. Not while it
    //    sleeps or is lying down (the bubbles belong to the standing loop),
    //    nor a second time.
    if (eng::Clip* horse = root_.clip("horse")) {
        const std::string label = horse->currentLabel();
        if (label != "sleeping" && label != "gotosleep" && label != "bule")
            horse->gotoAndPlay(horse->currentFrame() + appearance::kBubbleLoopOffset);
    }

    // Where the tools rest.
    spongeStart_ = {sponge_.x, sponge_.y};
    // Read before slideIn and before the shovel is moved out: both overwrite x with an off-screen
    // value, and a released tool would then return to a place outside the screen.
    showerStart_ = {shower_.x, shower_.y};
    shovelStart_ = {shovel_.x, shovel_.y};
    sponge_.gotoAndStop(1);
    shower_.gotoAndStop(1);
    shovel_.gotoAndStop(1);

    // The tools slide in.
    slideIn();
    shovelShadow_.visible = false;

    // The dung left lying from before.
    eng::Node* dung = root_.find("stable/kkt");
    if (Data::kkt) {
        if (dung) dung->visible = true;
        shovel_.visible = true;
        // Enabled while the shovel is still sliding in; pressShovel refuses it until that tween
        // has ended.
        shovelEnabled_ = true;
        shovel_.x = kShovelOutX;
        eng::TweenOptions o;
        o.onComplete = scope.guard([this] { shovelShadow_.visible = true; });
        scope += rt.scheduler.tween(shared(shovel_), kSlideSeconds, {{eng::TweenProp::X, kShovelX}}, std::move(o));
    } else {
        if (dung) dung->visible = false;
        shovel_.visible = false;
    }

    // A low clean need, awake and no dung yet: the horse drops some.
    if (Data::clean < kDungBelow && !Data::kkt && !Data::sleeping) startDungEvent();

    // The tools can be grabbed; a release anywhere ends a grab.
    scope += sponge_.onPress.connect(scope.guard([this](eng::PointerEvent& ev) { pressSponge(ev); }));
    scope += shower_.onPress.connect(scope.guard([this](eng::PointerEvent& ev) { pressShower(ev); }));
    scope += shovel_.onPress.connect(scope.guard([this](eng::PointerEvent& ev) { pressShovel(ev); }));
    scope += rt.stage().onRelease.connect(scope.guard([this](eng::PointerEvent& ev) {
        // Only the touch that grabbed the tool can drop it, so lifting a second finger changes
        // nothing.
        if (held_ != Tool::None && ev.touchId == grabTouch_) release();
    }));
    scope += rt.scheduler.onFrame(scope.guard([this] { everyFrame(); }));
}

void Cleaning::onRetire() {
    // The loops belong to the screen: they end with it.
    stopLoop(bubbleLoop_);
    // Both sounds are started with kLoopForever, so they need an explicit stop.
    stopLoop(showerLoop_);
    // Left without switchFrame (the album button, the shop's entries): the
    // hub's gauge ends on the frame this screen gave it.
    settleHubNodes(rt, root_, {"need_3"});
}

eng::Node* Cleaning::hub(const char* path) const { return root_.find(path); }

// ---------------------------------------------------------------- sliding

void Cleaning::slide(eng::Node& node, double from, double to) {
    // An older tween on the node would keep writing x against the new one. The node then jumps to
    // `from`, so a tool that was being carried leaves from its resting x, at whatever height it
    // had.
    rt.scheduler.killTweensOf(&node);
    node.x = from;
    scope += rt.scheduler.tween(shared(node), kSlideSeconds, {{eng::TweenProp::X, to}});
}

void Cleaning::slideIn() {
    slide(bucket_, kBucketOutX, kBucketX);
    slide(bucket2_, kBucket2OutX, kBucket2X);
    slide(sponge_, kSpongeOutX, kSpongeX);
    slide(shower_, kShowerOutX, kShowerX);
}

void Cleaning::switchFrame(const std::string& label) {
    // A second request while leaving is dropped: the first one's frame shows.
    if (leaving_) return;
    leaving_ = true;
    // A held tool is dropped without release(), so leaving in the middle of a grab starts no
    // return tween and does not run the soaped or rinsed checks.
    if (held_ != Tool::None) {
        rt.stage().stopDrag();
        held_ = Tool::None;
    }
    setScrubbing(false);
    stopLoop(showerLoop_);
    shower_.gotoAndStop(1);
    // The hub's need button ends on its frame even though the screen goes.
    if (eng::Node* need = hub("need_3")) rt.scheduler.killTweensOf(need, true);

    slide(bucket_, kBucketX, kBucketOutX);
    slide(bucket2_, kBucket2X, kBucket2OutX);
    slide(sponge_, kSpongeX, kSpongeOutX);
    slide(shower_, kShowerX, kShowerOutX);
    if (shovel_.visible) {
        shovelShadow_.visible = false;
        slide(shovel_, kShovelX, kShovelOutX);
    }
    scope += rt.scheduler.delayedCall(kLeaveAfterSeconds, scope.guard([this, label] {
        // The hub may have changed frames during the 0.4 s wait; a late jump to `label` would then
        // override that newer choice.
        if (!clip.onStage()) return;
        if (auto* main = root_.behaviourAs<MainClass>())
            main->gotoLabel(label);
        else if (eng::Clip* timeline = root_.asClip())
            timeline->gotoAndStop(label);
    }));
}

// ---------------------------------------------------------------- dung

void Cleaning::startDungEvent() {
    // Only the curtain moves here. Data changes in dungArrived, once the curtain is closed 1 s
    // later; with the 2 s wait and the 1 s slide out, the whole event takes 4 s.
    eng::TweenOptions o;
    o.onComplete = scope.guard([this] { dungArrived(); });
    scope += rt.scheduler.tween(shared(curtain_), kShovelSeconds, {{eng::TweenProp::X, kCurtainInX}}, std::move(o));
    Sounds::curtainIn();
}

void Cleaning::dungArrived() {
    Sounds::fart();
    Data::kkt = true;
    if (eng::Node* dung = hub("stable/kkt")) dung->visible = true;
    // A shovel still on its way out after the last load is put back first.
    rt.scheduler.killTweensOf(&shovel_, true);
    shovel_.visible = true;
    shovelShadow_.visible = true;
    shovelEnabled_ = true;
    // 40 lies just above kRefillFrom (35). If the need has fallen to 36 when the shovel is
    // emptied, clean goes to 100; at 34 another dung event starts and sets it to 40 again.
    Data::clean = kCleanAfterDung;
    if (eng::Node* need = hub("need_3")) {
        rt.scheduler.killTweensOf(need);
        scope += rt.scheduler.tween(shared(*need), 1, {{eng::TweenProp::Frame, double(kNeedFrameAfterDung)}});
    }
    needs::showNeedBubble(root_, 3, true);
    // Saved at once, so a later visit finds Data::kkt set and shows the dung and the shovel
    // straight away.
    Data::setSharedObject();
    scope += rt.scheduler.delayedCall(kCurtainWaitSeconds, scope.guard([this] {
        scope += rt.scheduler.tween(shared(curtain_), kShovelSeconds, {{eng::TweenProp::X, kCurtainOutX}});
        Sounds::curtainOut();
    }));
}

// ---------------------------------------------------------------- grabbing

void Cleaning::pressSponge(eng::PointerEvent& ev) {
    // A sponge still sliding in or returning cannot be grabbed, because the tween and the drag
    // would both write its position.
    if (leaving_ || held_ != Tool::None || rt.scheduler.isTweening(&sponge_)) return;
    held_ = Tool::Sponge;
    grabTouch_ = ev.touchId;
    rt.stage().startDrag(sponge_);
}

void Cleaning::pressShower(eng::PointerEvent& ev) {
    if (leaving_ || held_ != Tool::None || rt.scheduler.isTweening(&shower_)) return;
    held_ = Tool::Shower;
    grabTouch_ = ev.touchId;
    // Stops a loop that is still held before the member is overwritten; otherwise nothing here
    // could reach that channel to stop it.
    stopLoop(showerLoop_);
    showerLoop_ = Sounds::play(SoundNames::ShowerSound, 0, eng::kLoopForever);
    if (showerLoop_) showerLoop_->setVolume(Sounds::effectVolume());
    shower_.gotoAndPlay(2);
    rt.stage().startDrag(shower_, false, kShowerArea);
}

void Cleaning::pressShovel(eng::PointerEvent& ev) {
    if (leaving_ || held_ != Tool::None || !shovelEnabled_ || rt.scheduler.isTweening(&shovel_)) return;
    held_ = Tool::Shovel;
    grabTouch_ = ev.touchId;
    shovelShadow_.visible = false;
    rt.stage().startDrag(shovel_);
}

void Cleaning::release() {
    // The tool is remembered and held_ cleared first, so the handler below runs with nothing held
    // and the next press is accepted.
    const Tool tool = held_;
    held_ = Tool::None;
    rt.stage().stopDrag();
    switch (tool) {
        case Tool::Sponge: spongeReleased(); break;
        case Tool::Shower: showerReleased(); break;
        case Tool::Shovel: shovelReleased(); break;
        case Tool::None: break;
    }
}

// The shower needs no work here: each bubble tests itself against the tools every frame. The
// sponge's step only drives its picture and sound.
void Cleaning::everyFrame() {
    if (held_ == Tool::Sponge) spongeFrame();
    else if (held_ == Tool::Shovel) shovelFrame();
}

// ---------------------------------------------------------------- sponge

void Cleaning::setScrubbing(bool on) {
    // spongeFrame calls this every frame, so only a change may act; without this test a new
    // endless loop would start on each frame of scrubbing.
    if (on == scrubbing_) return;
    scrubbing_ = on;
    if (on) {
        sponge_.gotoAndStop(2);
        bubbleLoop_ = Sounds::play(SoundNames::BubbleSound, 0, eng::kLoopForever);
        if (bubbleLoop_) bubbleLoop_->setVolume(Sounds::effectVolume());
    } else {
        stopLoop(bubbleLoop_);
        sponge_.gotoAndStop(1);
    }
}

void Cleaning::spongeFrame() {
    // The sponge's position is in its parent's space and is converted to global for the hit test.
    // The tested point is the sponge's origin, not its hitbox.
    const eng::Point at = sponge_.parent()->localToGlobal({sponge_.x, sponge_.y});
    setScrubbing(spongeZone_.hitTestPoint(at));
}

void Cleaning::spongeReleased() {
    setScrubbing(false);
    sponge_.gotoAndStop(1);
    scope += rt.scheduler.tween(shared(sponge_), kReturnSeconds,
                                {{eng::TweenProp::X, spongeStart_.x}, {eng::TweenProp::Y, spongeStart_.y}});
    // With 40 bubbles in total, 20 filled ones are enough. This clears the dirt from the picture
    // only; Data::dirtState waits for the shower.
    if (Data::filledBubbles >= Data::totalBubbles * kSoapedShare) washDirtOff();
}

// Hides the dirt layers and the flies and silences the flies' sound. Running it again on a later
// release changes nothing more, and parts that are not found are skipped.
void Cleaning::washDirtOff() {
    if (eng::Clip* horse = root_.clip("horse")) {
        for (const char* part : kDirtParts) {
            eng::Node* p = horse->find(std::string("**/") + part);
            if (!p) continue;
            for (const char* layer : {"jeg_1", "jeg_2"})
                if (eng::Node* jeg = p->find(std::string("**/") + layer)) jeg->visible = false;
        }
        for (const char* flies : {"flies_1", "flies_2"})
            if (eng::Node* f = horse->find(std::string("**/") + flies)) f->visible = false;
    }
    eng::Node* handlerNode = hub("music_handler");
    if (auto* handler = handlerNode ? handlerNode->behaviourAs<MusicHandler>() : nullptr) handler->stopFlies();
}

// ---------------------------------------------------------------- shower

void Cleaning::showerReleased() {
    stopLoop(showerLoop_);
    shower_.gotoAndStop(1);
    scope += rt.scheduler.tween(shared(shower_), kReturnSeconds,
                                {{eng::TweenProp::X, showerStart_.x}, {eng::TweenProp::Y, showerStart_.y}});
    // With 20 bubbles soaped, 16 rinsed ones reach the share. The counters count fillings and
    // rinsings, so a bubble soaped twice counts twice.
    if (Data::rinsedBubbles >= Data::filledBubbles * kRinsedShare) {
        Data::dirtState = 0;
        Data::setSharedObject();
    }
}

// ---------------------------------------------------------------- shovel

void Cleaning::shovelFrame() {
    // loaded_ splits the work into picking up and emptying. It survives a release, so a loaded
    // shovel can be put down and grabbed again on the way to the wheelbarrow.
    if (!loaded_) {
        eng::Node* dung = hub("stable/kkt");
        if (!Data::kkt || !dung || !shovelHitbox_.hitTestObject(*dung)) return;
        Sounds::shovel1();
        Data::kkt = false;
        dung->visible = false;
        shovel_.gotoAndStop(2);
        loaded_ = true;
        rt.scheduler.killTweensOf(&wheelbarrow_);
        scope += rt.scheduler.tween(shared(wheelbarrow_), kShovelSeconds, {{eng::TweenProp::X, kWheelbarrowInX}});
        // The dung is gone from the save from here on, but clean is refilled only on emptying.
        // Leaving with a loaded shovel keeps the low need, and a value below 50 brings new dung on
        // the next waking visit.
        Data::setSharedObject();
    } else if (shovelHitbox_.hitTestObject(wheelbarrowHitbox_)) {
        shovelEmptied();
    }
}

void Cleaning::shovelReleased() {
    eng::TweenOptions o;
    o.onComplete = scope.guard([this] { shovelShadow_.visible = true; });
    scope += rt.scheduler.tween(shared(shovel_), kShovelSeconds,
                                {{eng::TweenProp::X, shovelStart_.x}, {eng::TweenProp::Y, shovelStart_.y}},
                                std::move(o));
}

// Runs from the frame handler in the middle of a drag, so it ends the drag itself. With held_
// cleared, the finger's later release is ignored, and no return tween competes with the one that
// takes the shovel away.
void Cleaning::shovelEmptied() {
    shovel_.gotoAndStop(1);
    rt.stage().stopDrag();
    held_ = Tool::None;
    loaded_ = false;
    shovelEnabled_ = false;
    // The shovel leaves to the left at its resting height and waits, hidden, at its place.
    eng::TweenOptions away;
    away.onComplete = scope.guard([this] {
        shovel_.visible = false;
        shovel_.x = shovelStart_.x;
    });
    scope += rt.scheduler.tween(shared(shovel_), kShovelSeconds,
                                {{eng::TweenProp::X, kShovelAwayX}, {eng::TweenProp::Y, shovelStart_.y}},
                                std::move(away));
    rt.scheduler.killTweensOf(&wheelbarrow_);
    scope += rt.scheduler.tween(shared(wheelbarrow_), kShovelSeconds, {{eng::TweenProp::X, kWheelbarrowOutX}});
    Sounds::wheelBarrow();
    if (Data::clean >= kRefillFrom) {
        Data::clean = 100;
        if (eng::Node* need = hub("need_3")) {
            rt.scheduler.killTweensOf(need);
            // Frame 1 is the gauge's full end, matching clean at 100.
            scope += rt.scheduler.tween(shared(*need), 1, {{eng::TweenProp::Frame, 1.0}});
        }
        needs::showNeedBubble(root_, 3, true);
        Data::setSharedObject();
    } else {
        // The clean need fell while the dung lay there: the horse drops more.
        startDungEvent();
    }
}

// Accepts an empty pointer, so callers need not know whether the loop was started or could play.
void Cleaning::stopLoop(std::shared_ptr<eng::SoundChannel>& ch) {
    if (ch) ch->stop();
    ch.reset();
}
