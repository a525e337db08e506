/*
 * Moves the strip of minigame buttons and leaves the menu for a minigame or for "load". MenuStrip
 * does the arithmetic on plain numbers; once per frame the menu copies the node's x in, runs one
 * step and copies the result back. A press turns any other motion into a drag, a release turns the
 * drag into inertia, and inertia ends at rest, with a snap-back tween if needed. Nothing leads
 * back to the automatic scroll.
 */
#include "minigames/minigame_menu.hpp"

#include <cmath>
#include <string>

#include "audio/music_handler.hpp"
#include "audio/sounds.hpp"
#include "core/data.hpp"
#include "core/main_class.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/stage.hpp"
#include "minigames/ui.hpp"

// ---------------------------------------------------------------- the strip's motion

void MenuStrip::autoScroll() {
    // The strip starts at the upper limit with speed 3, so the first step goes to 53, is put back
    // to 50 and turns the speed to -3. From there it moves left.
    x += scrollSpeed;
    if (x > upperSnapToLimit) {
        x = upperSnapToLimit;
        scrollSpeed = -scrollSpeed;
    } else if (x < lowerSnapToLimit) {
        x = lowerSnapToLimit;
        scrollSpeed = -scrollSpeed;
    }
}

// From x = 0 with velocity 40 the strip goes to 40 (velocity 34), to 74, which is outside (10.2),
// then to 84.2 (3.06) and stops, leaving the snap-back to return it to 50.
bool MenuStrip::inertia() {
    x += menuVelocity;
    const bool outside = x < lowerSnapToLimit || x > upperSnapToLimit;
    menuVelocity *= outside ? 0.3 : 0.85;
    if (x <= dragLeft) {
        x = dragLeft;
        return true;
    }
    if (x >= dragRight) {
        x = dragRight;
        return true;
    }
    return std::abs(menuVelocity) <= 5;
}

// The limits themselves count as inside, so a strip resting exactly on one gets no tween.
std::optional<double> MenuStrip::snapTarget() const {
    if (x > upperSnapToLimit) return upperSnapToLimit;
    if (x < lowerSnapToLimit) return lowerSnapToLimit;
    return std::nullopt;
}

// ---------------------------------------------------------------- the menu

namespace {

constexpr double kStageW = 1280;
constexpr double kStageH = 800;

// Null when the root has no such child, so callers test the result.
MusicHandler* musicHandler(const eng::Node& root) {
    eng::Node* n = root.child("music_handler");
    return n ? n->behaviourAs<MusicHandler>() : nullptr;
}

}  // namespace

MinigameMenu::MinigameMenu(eng::Runtime& rt, eng::Clip& clip)
    : eng::Behaviour(rt, clip), buttons_(clip.require("buttons_mc")), home_(clip.require("home")) {
    eng::Node* main = clip.parent();
    // Opening: the start-up story is not replayed on the way back through "load".
    MainClass::firstTimeInGame = true;
    buttons_.x = strip_.x = MenuStrip::upperSnapToLimit;
    if (eng::Node* night = main ? main->child("night_overlay") : nullptr) night->visible = false;

    for (int n = 1; n <= kGames; ++n) {
        const std::string num = std::to_string(n);
        eng::Node& button = buttons_.require("game_" + num);
        eng::Node& badge = buttons_.require("hs_" + num);
        scope += button.onClick.connect(scope.guard([this, n](eng::PointerEvent&) { choose(n); }));
        // Scores are indexed by minigame number, entry 0 unused here; a table too short for n
        // counts as 0.
        const double best = Data::highscores.size() > static_cast<size_t>(n) ? Data::highscores[static_cast<size_t>(n)] : 0;
        const std::string shown = UI::whole(best);
        badge.requireText("text").text = shown;
        // Tests the text, not the number, so a score that would read "0" shows no badge.
        badge.visible = shown != "0";
    }
    scope += buttons_.onPress.connect(scope.guard([this](eng::PointerEvent&) { press(); }));
    scope += rt.stage().onMove.connect(scope.guard([this](eng::PointerEvent&) { pointerMoved(); }));
    // Listens on the stage because the pointer may leave the strip during a drag. Without the
    // test, a release anywhere would start inertia and end the automatic scroll.
    scope += rt.stage().onRelease.connect(scope.guard([this](eng::PointerEvent&) {
        if (motion_ == Motion::Dragging) release();
    }));
    scope += home_.onClick.connect(scope.guard([this](eng::PointerEvent&) { home(); }));
    scope += rt.scheduler.onFrame(scope.guard([this] { frame(); }));

    if (MusicHandler* music = main ? musicHandler(*main) : nullptr)
        music->setMusicVolumeToNormal();
    else
        eng::log::warn("MinigameMenu: no music handler on the main timeline; the music volume stays as it is");
    Data::exitFromMinigames = false;
}

void MinigameMenu::frame() {
    switch (motion_) {
        case Motion::AutoScroll:
            // The node's x is the true position, as drags and tweens move it directly; the strip's
            // copy is refreshed before each step.
            strip_.x = buttons_.x;
            strip_.autoScroll();
            buttons_.x = strip_.x;
            break;
        case Motion::Dragging: {
            // The drag moved the strip in this frame's step, before this handler.
            previousX_ = lastX_;
            lastX_ = buttons_.x;
            // The last frame's movement becomes the starting velocity of the inertia: from 100 to
            // 112 gives 12.
            strip_.menuVelocity = lastX_ - previousX_;
            const eng::Point p = rt.stage().pointer();
            // Leaving the stage counts as letting go, so the strip does not stay attached to a
            // pointer released outside.
            if (p.x > kStageW || p.x < 0 || p.y > kStageH || p.y < 0) release();
            break;
        }
        case Motion::Inertia:
            strip_.x = buttons_.x;
            if (strip_.inertia()) {
                // Written back before the snap-back, whose tween starts from the node's position.
                buttons_.x = strip_.x;
                snapBack();
            } else {
                buttons_.x = strip_.x;
            }
            break;
        case Motion::Resting: break;
    }
}

void MinigameMenu::press() {
    if (motion_ == Motion::Dragging) return;  // one press at a time
    motion_ = Motion::Dragging;
    mouseMoved_ = false;
    mouseMoveCounter_ = 0;
    // A snap-back still running would pull against the drag.
    rt.scheduler.killTweensOf(&buttons_);
    strip_.menuVelocity = 0;
    // Both samples start at the current x, so the first velocity holds only what the drag moved.
    lastX_ = previousX_ = buttons_.x;
    // The rectangle has no height, which holds y at 180 while x may travel 1120 pixels.
    rt.stage().startDrag(buttons_, false,
                         eng::Rect{MenuStrip::dragLeft, MenuStrip::dragY, MenuStrip::dragRight - MenuStrip::dragLeft, 0});
}

// Up to three moves still count as a tap; the fourth makes the press a drag. The flag survives the
// release so that the click after it can be ignored, and is cleared by the next press.
void MinigameMenu::pointerMoved() {
    if (motion_ != Motion::Dragging || mouseMoved_) return;
    if (++mouseMoveCounter_ >= MenuStrip::kMovesForDrag) mouseMoved_ = true;
}

void MinigameMenu::release() {
    rt.stage().stopDrag();
    motion_ = Motion::Inertia;
}

void MinigameMenu::snapBack() {
    // At rest the frame handler leaves x alone, so the tween has the strip to itself.
    motion_ = Motion::Resting;
    if (std::optional<double> to = strip_.snapTarget()) {
        eng::TweenOptions opts;
        opts.ease = eng::Ease::ExpoOut;
        scope += rt.scheduler.tween(buttons_.shared_from_this(), MenuStrip::kSnapSeconds, {{eng::TweenProp::X, *to}},
                                    std::move(opts));
    }
}

void MinigameMenu::choose(int n) {
    if (mouseMoved_) return;  // the press was a drag
    Sounds::buttonSound();
    MainClass* hub = MainClass::of(clip);
    if (n == 1) {
        // The drum lessons play their own sounds over silence.
        if (eng::Node* main = clip.parent())
            if (MusicHandler* music = musicHandler(*main)) music->setMusicVolumeToZero();
    }
    if (hub && hub->minuteTimer) hub->minuteTimer->stop();
    // Set before the jump, so the number is in place for whatever the new frame creates.
    Data::currentMinigame = n;
    const std::string label = "minigame_" + std::to_string(n);
    // Without a hub the parent clip is sent to the label directly; with neither, the menu stays
    // where it is.
    if (hub)
        hub->gotoLabel(label);
    else if (eng::Clip* main = clip.parent() ? clip.parent()->asClip() : nullptr)
        main->gotoAndStop(label);
}

// Takes the same two routes as choose, but leaves the music volume, the minute timer and the
// current minigame as they are.
void MinigameMenu::home() {
    Sounds::buttonSound();
    if (MainClass* hub = MainClass::of(clip))
        hub->gotoLabel("load");
    else if (eng::Clip* main = clip.parent() ? clip.parent()->asClip() : nullptr)
        main->gotoAndStop("load");
}
