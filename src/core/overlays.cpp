/*
 * Handles presses, keys and pauses for the panels that lie over the hub's screens. Presses come in
 * on a whole panel or menu, and childHolding turns the node hit into the direct child whose name
 * picks the action. Wiring keeps those handlers attached while the timeline swaps nodes, so its
 * refresh has to run again after the nodes change. The settings panel has no open flag: its x
 * position is the state, which HubMenu reads before each slide. The exit panel is shared through a
 * weak pointer in MainClass, so each use locks it and copes with its absence.
 */
#include "core/overlays.hpp"

#include <cmath>

#include "audio/music_handler.hpp"
#include "audio/sounds.hpp"
#include "core/data.hpp"
#include "core/main_class.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/stage.hpp"
#include "services/adverts.hpp"
#include "utils/util.hpp"

namespace {

// Gives null when the root, the child or its behaviour is not there, so callers test the result
// before touching the volume updates.
MusicHandler* musicHandlerOf(const eng::Node* root) {
    eng::Node* n = root ? root->child("music_handler") : nullptr;
    return n ? n->behaviourAs<MusicHandler>() : nullptr;
}

bool near(double a, double b) { return std::abs(a - b) < 1e-6; }

}  // namespace

// ---------------------------------------------------------------- wiring

eng::Node* childHolding(eng::Node* target, const eng::Node* container) {
    // Without this test a null container would match the topmost node, whose parent is null too.
    if (!container) return nullptr;
    // The climb starts at the target itself, so a direct child is its own answer. A press on the
    // bare container finds no child on the way up and ends in null.
    for (eng::Node* n = target; n; n = n->parent())
        if (n->parent() == container) return n;
    return nullptr;
}

bool openExitPanel(eng::Runtime& rt) {
    auto panel = MainClass::exitPanel.lock();
    if (!panel) return false;
    panel->visible = true;
    // For the keyboard: Enter answers yes, Escape no.
    if (eng::Node* yes = panel->child("yes")) rt.stage().focusRing().focus(yes);
    return true;
}

// Only records the wish. Node and connection start empty, so the handler is first connected by the
// next refresh() that finds the path.
void Wiring::add(std::string path, Handler handler, std::vector<std::string> parts) {
    wires_.push_back(Wire{std::move(path), std::move(handler), std::move(parts), {}, {}});
}

void Wiring::refresh(const eng::Node& root, const eng::Scope& owner) {
    for (Wire& w : wires_) {
        eng::Node* node = root.find(w.path);
        auto wired = w.node.lock();
        // Skips a wire only when the same node is still there and its connection still lives. This
        // makes repeated calls harmless: without it each refresh would connect the handler again.
        if (node && wired.get() == node && w.conn.connected()) continue;
        // The old connection goes first, even when no node is found now, so a node that left the
        // path but is still held elsewhere stops answering.
        w.conn.disconnect();
        w.node.reset();
        if (!node) continue;
        // Held weakly, so the wiring does not keep a node alive after the timeline drops it.
        w.node = node->weak_from_this();
        node->focusParts = w.parts;
        // The owner outlives these tokens (they are its members); a closed
        // owner (its clip left the timeline) ignores the press.
        w.conn = node->onClick.connect([o = &owner, h = w.handler](eng::PointerEvent& ev) {
            if (o->open()) h(ev);
        });
    }
}

// ---------------------------------------------------------------- hub menu

HubMenu::HubMenu(eng::Runtime& rt, eng::Clip& clip) : eng::Behaviour(rt, clip) {
    // The entries exist on the open frame only: a press is told by the child hit.
    clip.focusParts = {"button", "about", "more", "how2play", "rate", "exit"};
    // One connection on the whole clip serves all entries, so nothing needs rewiring when the
    // entries come and go with the frames. The constructor's parameter hides the member of the
    // same name, hence this->clip inside.
    scope += clip.onClick.connect(scope.guard([this](eng::PointerEvent& ev) {
        eng::Node* hit = childHolding(ev.target, &this->clip);
        if (!hit) return;
        if (hit->name == "button")
            pressButton();
        else if (hit->name == "about" || hit->name == "more" || hit->name == "how2play" || hit->name == "rate" ||
                 hit->name == "exit")
            pressEntry(hit->name);
    }));
}

// The panels and buttons are looked up beside the menu, in its parent. That can be null, so the
// callers check it.
eng::Node* HubMenu::root() const { return clip.parent(); }

eng::Node* HubMenu::sibling(const char* name) const {
    eng::Node* r = root();
    eng::Node* n = r ? r->child(name) : nullptr;
    if (!n) eng::log::debug(std::string("hub menu: no \"") + name + "\" beside the menu");
    return n;
}

void HubMenu::showHubButtons(bool on) {
    eng::Node* r = root();
    if (!r) return;
    for (const char* name : {"shop_button", "map_button", "home_button", "coins", "diamonds"})
        if (eng::Node* n = r->child(name)) n->visible = on;
}

void HubMenu::pressButton() {
    // The click, whatever the panel does.
    Sounds::buttonSound();
    eng::Node* panel = sibling("settings");
    if (!panel) {
        eng::log::warn("hub menu: there is no settings panel \"settings\" to open");
        return;
    }
    // Only the two resting positions are acted on. A press in mid-slide, say at x = -200, matches
    // neither branch, so the clip and the panel cannot get out of step.
    if (near(panel->x, kPanelAway)) {
        // Open.
        clip.play();
        rt.scheduler.killTweensOf(panel);
        // The closing slide hides the panel when it ends, so it has to be made visible again
        // before it slides in.
        panel->visible = true;
        eng::TweenOptions opts;  // quadratic ease-out
        scope += rt.scheduler.tween(panel->shared_from_this(), kSlideSeconds, {{eng::TweenProp::X, kPanelOut}},
                                    std::move(opts));
        if (MusicHandler* m = musicHandlerOf(root())) m->startUpdateVolume();
        showHubButtons(false);
    } else if (near(panel->x, kPanelOut)) {
        // Close.
        rt.scheduler.killTweensOf(panel);
        closeSettings();
        if (MusicHandler* m = musicHandlerOf(root())) m->stopUpdateVolume();
    }
    // Between the two positions the press does nothing more.
    scope.compact();
}

// Call it only with the menu open: the final play() is the same call that opens the menu, so on a
// closed one it would start the opening.
void HubMenu::closeSettings() {
    Sounds::buttonSound();
    showHubButtons(true);
    if (eng::Node* panel = sibling("settings")) {
        std::weak_ptr<eng::Node> weak = panel->weak_from_this();
        eng::TweenOptions opts;
        // Hiding waits for the end of the slide, or the panel would vanish before it moved. The
        // weak pointer lets the panel go away in the meantime.
        opts.onComplete = scope.guard([weak] {
            if (auto p = weak.lock()) p->visible = false;
        });
        scope += rt.scheduler.tween(panel->shared_from_this(), kSlideSeconds, {{eng::TweenProp::X, kPanelAway}},
                                    std::move(opts));
    }
    clip.play();  // closes and stops at frame 1
}

void HubMenu::onRetire() {
    eng::Node* r = root();
    eng::Node* panel = r ? r->child("settings") : nullptr;
    // Both tests are needed: at the first moment of opening, x is still -800 but the panel is
    // already visible and the hub buttons are hidden.
    if (!panel || (near(panel->x, kPanelAway) && !panel->visible)) return;
    // A slide still running would go on writing x after it is set here, so it is stopped first.
    rt.scheduler.killTweensOf(panel);
    panel->x = kPanelAway;
    panel->visible = false;
    showHubButtons(true);
    if (MusicHandler* m = musicHandlerOf(r)) m->stopUpdateVolume();
}

// Each entry closes the settings first, so the panel it opens does not share the screen with them.
// An unknown name does just the closing.
void HubMenu::pressEntry(const std::string& entry) {
    Sounds::buttonSound();
    closeSettings();
    if (entry == "about") {
        if (eng::Node* about = sibling("about")) {
            about->visible = true;
            if (eng::Clip* c = about->asClip()) c->play();
        }
    } else if (entry == "more") {
        if (eng::Node* promo = sibling("ad_mc2")) promo->visible = true;
    } else if (entry == "how2play") {
        if (eng::Node* tutorial = sibling("TutorialMC")) tutorial->visible = true;
    } else if (entry == "rate") {
        Data::rated = true;
        // Saved before the link is tried, so the flag stays set whether or not the store opens.
        Data::setSharedObject();
        if (!rt.links.open(Data::rateURL)) eng::log::warn("hub menu: the store link was not opened: " + Data::rateURL);
    } else if (entry == "exit") {
        openExitPanel(rt);
    }
}

// ---------------------------------------------------------------- overlays

HubOverlays::HubOverlays(eng::Runtime& rt, MainClass& hub) : rt_(rt), hub_(hub) {}

// The guarded handlers hold a pointer to this object, so they are cut off before its members are
// destroyed.
HubOverlays::~HubOverlays() {
    exitDone_.disconnect();
    scope_.close();
}

eng::Node* HubOverlays::root() const { return &hub_.clip; }

// The panel handlers take effect at the wiring's next refresh(), while the key and application
// handlers are live at once. All of them capture this object, so it must outlive their use.
void HubOverlays::wire(Wiring& wiring, eng::Scope& scope) {
    wiring.add("bula_calului", [this](eng::PointerEvent& ev) { pressBula(ev); }, {"zone_*"});
    wiring.add("TutorialMC", [this](eng::PointerEvent& ev) { pressTutorialPanel(ev); },
               {"tutorial", "close", "check"});
    wiring.add("about", [this](eng::PointerEvent& ev) { pressAbout(ev); }, {"close"});
    wiring.add("exit_panel", [this](eng::PointerEvent& ev) { pressExitPanel(ev); }, {"yes", "no"});
    scope += rt_.stage().onKeyDown.connect(scope.guard([this](eng::KeyEvent& ev) { onKeyDown(ev); }));
    scope += rt_.onDeactivate.connect(scope.guard([this] { deactivated(); }));
    scope += rt_.onActivate.connect(scope.guard([this] { activated(); }));
}

// ---- need bubble

int HubOverlays::bulaFrame() {
    // The order of the tests is the priority, and 40 itself counts as low. With clean at 35 and
    // food at 20 the result is 2, for clean. These are frames of the bubble, not need numbers:
    // clean is need 3 but frame 2.
    if (Data::kkt) return 1;
    if (Data::clean <= 40) return 2;
    if (Data::food <= 40) return 3;
    if (Data::dirtState > 1) return 4;
    if (Data::happiness <= 40) return 5;
    if (Data::horseshoe <= 40) return 6;
    if (Data::energy <= 40) return 7;
    return 0;
}

void HubOverlays::handleBula() {
    eng::Clip* bula = root()->clip("bula_calului");
    if (!bula) return;
    const int frame = bulaFrame();
    // Tells that some need is low, whatever the screen. It can be true while the bubble stays
    // hidden, for instance when the horse sleeps.
    showBula = frame != 0;
    if (showBula) {
        bula->gotoAndStop(frame);
        // The nested food clip is looked up only after the bubble has moved to frame 3, and each
        // call picks its picture afresh.
        if (frame == 3) {
            if (eng::Clip* food = bula->clip("food"))
                food->gotoAndStop(Util::randInt(1, 3));
            else
                eng::log::debug("need bubble: no \"food\" clip on frame 3");
        }
    }
    const int shown = hub_.clip.currentFrame();
    const bool careScene = shown == 3 || shown == 6 || shown == 10;
    bula->visible = showBula && !Data::sleeping && careScene;
}

// Leaves showBula as it is, so the next handleBula() may show the bubble again.
void HubOverlays::hideBula() {
    if (eng::Node* bula = root()->child("bula_calului")) bula->visible = false;
}

void HubOverlays::pressBula(eng::PointerEvent& ev) {
    eng::Node* bula = root()->child("bula_calului");
    eng::Node* zone = childHolding(ev.target, bula);
    // The rfind at position 0 is a "starts with" test, and the full zone name is handed on.
    if (zone && zone->name.rfind("zone_", 0) == 0) hub_.switchNeed(zone->name);
}

// ---- tutorial, about, exit

void HubOverlays::tutorialCheckOnEntry() {
    if (!Data::tutorialCheck || !MainClass::tutorialOnlyOnce) return;
    if (eng::Node* panel = root()->child("TutorialMC")) panel->visible = true;
    // Cleared even if the panel was not found, so there is one attempt per start.
    MainClass::tutorialOnlyOnce = false;
}

void HubOverlays::pressTutorialPanel(eng::PointerEvent& ev) {
    eng::Node* panel = root()->child("TutorialMC");
    eng::Node* hit = childHolding(ev.target, panel);
    // A missing panel also gives a null hit, so past this point the panel exists.
    if (!hit) return;
    if (hit->name == "tutorial") {
        if (!rt_.links.open(Data::tutorialURL))
            eng::log::warn("tutorial: the video link was not opened: " + Data::tutorialURL);
    } else if (hit->name == "close") {
        panel->visible = false;
    } else if (hit->name == "check") {
        eng::Clip* box = hit->asClip();
        if (!box) return;
        // The box starts ticked whatever tutorialCheck holds; each press flips both.
        if (box->currentFrame() == 1) {
            // Frame 1 is the ticked box and frame 2 the empty one, which stops
            // tutorialCheckOnEntry() from opening the panel.
            box->gotoAndStop(2);
            Data::tutorialCheck = false;
        } else {
            box->gotoAndStop(1);
            Data::tutorialCheck = true;
        }
    }
}

void HubOverlays::pressAbout(eng::PointerEvent& ev) {
    eng::Clip* about = root()->clip("about");
    eng::Node* hit = childHolding(ev.target, about);
    if (!hit || hit->name != "close") return;
    // The next opening plays on from frame 2.
    about->gotoAndStop(2);
    about->visible = false;
}

void HubOverlays::showExitPanel() {
    if (!openExitPanel(rt_)) eng::log::warn("hub: no exit panel to show");
}

void HubOverlays::pressExitPanel(eng::PointerEvent& ev) {
    // The locked pointer keeps the panel alive through the handler; if it is gone, the hit is null
    // and nothing happens.
    auto panel = MainClass::exitPanel.lock();
    eng::Node* hit = childHolding(ev.target, panel.get());
    if (!hit) return;
    if (hit->name == "yes")
        rt_.quit();
    else if (hit->name == "no")
        panel->visible = false;
}

// ---- keys and the application's life

void HubOverlays::onKeyDown(eng::KeyEvent& ev) {
    // Only keys no screen claims reach here (the back key among them). The
    // key's default action (leaving the app) does not happen, and no other
    // handler sees it.
    ev.preventDefault();
    ev.stopPropagation();
    // The back key on the open exit panel answers no.
    auto panel = MainClass::exitPanel.lock();
    if (ev.code == eng::keys::Back && panel && panel->visible) {
        panel->visible = false;
        return;
    }
    // Any other key comes here even with the panel already open, which just puts the focus back on
    // "yes".
    showExitPanel();
}

void HubOverlays::deactivated() {
    rt_.sound().setMasterVolume(0);
    // Done before the early return, so a timer left from an earlier pause can no longer quit the
    // game during a video.
    exitDone_.disconnect();
    // A rewarded video sends the game to the background: it may run long.
    if (hub_.adverts && hub_.adverts->videoShowing()) return;
    // 59 ticks of 1000 ms give 59 seconds in the background before the game quits. Assigning the
    // new timer destroys any earlier one.
    exitTimer = std::make_unique<eng::Timer>(rt_.scheduler, 1000, kExitSeconds);
    exitDone_ = exitTimer->onComplete.connect(scope_.guard([this] { rt_.quit(); }));
    exitTimer->start();
}

void HubOverlays::activated() {
    // There is no timer after a pause for a video, and then only the volume is restored.
    if (exitTimer) {
        exitTimer->stop();
        exitTimer->reset();
        exitDone_.disconnect();
        exitTimer.reset();
    }
    rt_.sound().setMasterVolume(1);
}
