#include "core/main_class.hpp"

#include <stdexcept>

#include "audio/music_handler.hpp"
#include "audio/sounds.hpp"
#include "core/appearance.hpp"
#include "core/config.hpp"
#include "core/currency.hpp"
#include "core/data.hpp"
#include "core/leaving_screen.hpp"
#include "core/needs.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/stage.hpp"
#include "services/adverts.hpp"
#include "services/highscores.hpp"
#include "services/records_panel.hpp"
#include "services/mobile.hpp"

namespace {

MusicHandler* musicHandlerOf(const eng::Node& root) {
    eng::Node* n = root.child("music_handler");
    return n ? n->behaviourAs<MusicHandler>() : nullptr;
}

void setVisible(const eng::Node& root, const char* name, bool on) {
    if (eng::Node* n = root.child(name))
        n->visible = on;
    else
        eng::log::debug(std::string("hub: no \"") + name + "\" on this frame");
}

}  // namespace

MainClass::MainClass(eng::Runtime& rt, eng::Clip& clip) : eng::Behaviour(rt, clip), overlays(rt, *this) {
    // The game state comes first, before anything reads it; then the
    // configured links.
    Data::initData(rt);
    config::load(rt);
    Highscores::loadIdentifiers();
    records_panel::attach(rt);
    // The silent keep-alive loop.
    Sounds::attach(rt);
    Sounds::startKeepAlive();
    // Adverts.
    adverts = std::make_unique<Adverts>(rt);
    // The exit panel, the application's life and the keys, the panels' buttons.
    exitPanel = clip.child("exit_panel") ? clip.child("exit_panel")->weak_from_this() : std::weak_ptr<eng::Node>();
    if (exitPanel.expired()) eng::log::warn("hub: the main timeline has no \"exit_panel\"");
    overlays.wire(wiring_, scope);
    wireButtons();

    scope += clip.onFrameEntered.connect(scope.guard([this](int frame) { frameEntered(frame); }));
    // The first frame was entered before the hub existed.
    frameEntered(clip.currentFrame());
}

MainClass::~MainClass() { records_panel::detach(); }

MainClass* MainClass::of(const eng::Node& node) {
    for (const eng::Node* n = &node; n; n = n->parent())
        if (auto* hub = n->behaviourAs<MainClass>()) return hub;
    return nullptr;
}

// ---------------------------------------------------------------- frames

void MainClass::frameEntered(int frame) {
    wiring_.refresh(clip, scope);
    // The hub menu's class sits on "settingsButton" whenever that node exists.
    if (eng::Clip* menu = clip.clip("settingsButton"); menu && !menu->behaviour())
        menu->attachBehaviour(std::make_unique<HubMenu>(rt, *menu));
    const std::string label = clip.currentFrameLabel();
    if (frame == 1)
        enterTitle();
    else if (label == "load")
        enterLoad();
    else if (label == "need_1")
        enterBrushing();
    else if (label == "PlatformReset")
        gotoLabel("platformer");
    else if (label == "restart") {
        clip.stop();
        const int n = Data::currentMinigame;
        if (n >= 1 && n <= 7)
            gotoLabel("minigame_" + std::to_string(n));
        else
            eng::log::warn("hub: \"restart\" with currentMinigame " + std::to_string(n) +
                           ", which is no minigame; staying");
    }
    scope.compact();
}

void MainClass::enterTitle() {
    if (MusicHandler* m = musicHandlerOf(clip))
        m->init();
    else
        eng::log::warn("hub: no music handler on the title frame; the music does not start");
    clip.stop();
    eng::Clip* title = clip.clip("title");
    if (!title) {
        eng::log::error("hub: the title frame has no \"title\" clip; the game cannot be started from it");
        return;
    }
    scope += title->onFrameEntered.connect(scope.guard([this](int f) { titleFrame(f); }));
    if (title->currentFrame() == title->totalFrames()) titleFrame(title->currentFrame());
}

void MainClass::titleFrame(int frame) {
    eng::Clip* title = clip.clip("title");
    if (!title || frame != title->totalFrames()) return;
    // The cross-promotion service, made once per run.
    Mobile::getInstance(rt, clip);
    eng::Node* play = title->child("play_button");
    if (!play) {
        eng::log::error("hub: the title has no \"play_button\" on its last frame");
        return;
    }
    scope += play->onClick.connect(scope.guard([this](eng::PointerEvent&) { gotoLabel("load"); }));
}

void MainClass::enterLoad() {
    // A new needs clock; no bubble yet; the dirt threshold.
    minuteTimer = std::make_unique<eng::Timer>(rt.scheduler, needs::kTickMs, 0);
    scope += minuteTimer->onTimer.connect(scope.guard([this] { handleNeeds(); }));
    overlays.showBula = false;
    dirtStateCounterFinalValue = needs::kDirtTicks;
    // Day or night.
    loadTimeOfDay();
    // The time the game was closed, when there was a save to start from.
    if (!Data::firstTime) calculateNewNeedValues();
    // The percentage bubbles get their texts too (without playing), so
    // none shows a stale value until its first tick.
    updateNeedIndicators();
    for (int n = 1; n <= 5; ++n) needs::showNeedBubble(clip, n, /*play=*/false);
    loadStable();
    loadHorse();
    updateMoney();
    // The need buttons were wired with the frame (wireButtons).
    minuteTimer->start();
    // The story at the first visit of this run, else the brushing screen.
    if (firstTimeInGame) {
        setVisible(clip, "playableStory", false);
        gotoLabel("need_1");
    } else {
        stopFlies();
        setVisible(clip, "playableStory", true);
        startStory();
    }
}

void MainClass::startStory() {
    if (story && story->voice) story->voice->stop();
    story.reset();
    eng::Clip* node = clip.clip("playableStory");
    if (!node) {
        // Without the story the run carries on where the story would end.
        eng::log::error("hub: no \"playableStory\" on the \"load\" frame; going to \"dressup\"");
        firstTimeInGame = true;
        gotoLabel("dressup");
        return;
    }
    auto ending = [this](bool hide) {
        if (story && hide) setVisible(clip, "playableStory", false);
        if (story) story->musicToDay();
        // The needs clock keeps running: the needs fall while the game is
        // played, from the first dress-up on.
        // The dress-up screen marks the story as seen when it opens; marking it
        // here too keeps a later "load" from replaying it.
        firstTimeInGame = true;
        gotoLabel("dressup");
    };
    StoryEndings endings;
    endings.skipped = [ending] { ending(true); };
    endings.finished = [ending] { ending(false); };
    story = std::make_unique<StoryPlayer>(rt, clip, *node, "1", std::move(endings));
    story->showStory();
}

void MainClass::enterBrushing() {
    clip.stop();
    if (Data::exitFromMinigames) {
        stopFlies();
        gotoLabel("minigames");
    }
    overlays.tutorialCheckOnEntry();
}

// ---------------------------------------------------------------- needs

void MainClass::handleNeeds() {
    needs::tick(clip, needs::nowSeconds(rt), dirtStateCounterFinalValue);
    handleBula();
}

void MainClass::calculateNewNeedValues() { needs::restingCatchUp(needs::nowSeconds(rt)); }

void MainClass::updateNeedIndicators() { needs::updateNeedIndicators(clip); }

// ---------------------------------------------------------------- appearance

void MainClass::loadHorse() { appearance::loadHorse(clip); }
void MainClass::loadDirt() { appearance::loadDirt(clip); }
void MainClass::loadStable() { appearance::loadStable(clip); }
void MainClass::loadTimeOfDay() { appearance::loadTimeOfDay(clip); }
void MainClass::setNightState() { appearance::setNightState(clip); }

void MainClass::stopFlies() {
    if (MusicHandler* m = musicHandlerOf(clip))
        m->stopFlies();
    else
        Data::fliesStarted = false;
}

// ---------------------------------------------------------------- screen flow

void MainClass::gotoLabel(const std::string& label) {
    if (clip.currentLabel() == "need_4") {
        eng::Node* shoe = clip.child("horse_shoe");
        if (auto* check = shoe ? dynamic_cast<RemoveCheck*>(shoe->behaviour()) : nullptr) check->removeCheck();
    }
    clip.gotoAndStop(label);
}

void MainClass::leaveFor(const std::string& label) {
    if (clip.child("currentScreen")) {
        for (const auto& child : clip.children()) {
            if (auto* screen = dynamic_cast<LeavingScreen*>(child->behaviour())) {
                screen->switchFrame(label);
                return;
            }
        }
    }
    // No screen that leaves with an animation: move at once.
    gotoLabel(label);
}

int MainClass::needNumber(const std::string& nodeName) {
    const size_t first = nodeName.find('_');
    if (first == std::string::npos) return 0;
    const size_t next = nodeName.find('_', first + 1);
    const std::string digits = nodeName.substr(first + 1, next == std::string::npos ? std::string::npos : next - first - 1);
    if (digits.size() != 1 || digits[0] < '1' || digits[0] > '5') return 0;
    return digits[0] - '0';
}

void MainClass::switchNeed(eng::PointerEvent& ev) {
    eng::Node* node = ev.currentTarget ? ev.currentTarget : ev.target;
    if (node) switchNeed(node->name);
}

void MainClass::switchNeed(const std::string& nodeName) {
    // The need named by the node.
    const int n = needNumber(nodeName);
    if (n == 0) {
        eng::log::warn("hub: switchNeed from \"" + nodeName + "\", which names no need (1 to 5)");
        return;
    }
    const std::string label = "need_" + std::to_string(n);
    // The click; the horse's bubble goes.
    Sounds::buttonSound();
    hideBula();
    // A need other than the one shown.
    if (clip.currentLabel() != label) {
        // Every need screen shows the horse, also when the player comes from
        // the decoration screen (which hides it) through the album or the shop.
        setVisible(clip, "horse", true);
        appearance::leaveBubbleLoop(clip);
        loadDirt();
        setNightState();
        leaveFor(label);
    }
    // The need's percentage bubble, from its button.
    eng::Clip* button = clip.clip(label);
    eng::Clip* mc = clip.clip("ind_" + std::to_string(n) + "/mc");
    if (button && mc) {
        if (eng::TextField* t = mc->text("text")) t->text = std::to_string(101 - button->currentFrame()) + "%";
        mc->play();
    }
}

void MainClass::markAlbumSeen() {
    if (clip.child("album")) Data::oldPuzzleCompletionArray = Data::puzzleCompletionArray;
}

void MainClass::updateMoney() { currency::updateMoney(clip); }

void MainClass::closeSettings() {
    eng::Node* menu = clip.child("settingsButton");
    if (auto* m = menu ? menu->behaviourAs<HubMenu>() : nullptr) m->closeSettings();
}

// ---------------------------------------------------------------- buttons

void MainClass::wireButtons() {
    for (int n = 1; n <= 5; ++n)
        wiring_.add("need_" + std::to_string(n), [this](eng::PointerEvent& ev) { switchNeed(ev); });
    wiring_.add("home_button", [this](eng::PointerEvent&) { homeButton(); });
    wiring_.add("map_button", [this](eng::PointerEvent&) { mapButton(); });
    wiring_.add("minigames_button", [this](eng::PointerEvent&) { minigamesButton(); });
    wiring_.add("album_button", [this](eng::PointerEvent&) { albumButton(); });
    wiring_.add("horse", [this](eng::PointerEvent&) {
        if (eng::Node* horse = clip.child("horse")) horseReaction_.tapped(clip, *horse);
    });
    wiring_.add("shop_button", [this](eng::PointerEvent& ev) { pressShop(ev); },
                 {"shop", "food", "dressup", "deco", "close"});
    wiring_.add("no_cheese", [this](eng::PointerEvent& ev) {
        eng::Node* notice = clip.child("no_cheese");
        eng::Node* hit = childHolding(ev.target, notice);
        if (hit && hit->name == "close_button") currency::hideNotEnough(clip);
    }, {"close_button"});
}

void MainClass::homeButton() {
    Sounds::buttonSound();
    markAlbumSeen();
    setVisible(clip, "horse", true);
    appearance::leaveBubbleLoop(clip);
    if (eng::Clip* horse = clip.clip("horse")) appearance::showDirtLayers(*horse);
    setNightState();
    leaveFor("need_1");
}

void MainClass::mapButton() {
    Sounds::buttonSound();
    if (minuteTimer) minuteTimer->stop();
    stopFlies();
    gotoLabel("map");
}

void MainClass::minigamesButton() {
    Sounds::buttonSound();
    hideBula();
    stopFlies();
    gotoLabel("minigames");
}

void MainClass::albumButton() {
    Sounds::buttonSound();
    hideBula();
    gotoLabel("album");
}

void MainClass::pressShop(eng::PointerEvent& ev) {
    eng::Clip* popup = clip.clip("shop_button");
    if (!popup) return;
    eng::Node* hit = childHolding(ev.target, popup);
    if (!hit) return;
    const std::string entry = hit->name;
    if (entry == "shop") {
        Sounds::buttonSound();
        if (eng::Clip* own = hit->asClip()) own->play();
        popup->play();  // opens, stopping at frame 9
        return;
    }
    if (entry != "food" && entry != "dressup" && entry != "deco" && entry != "close") return;
    std::weak_ptr<eng::Node> keep = popup->weak_from_this();
    Sounds::buttonSound();
    if (entry == "food") {
        markAlbumSeen();
        appearance::bubbleLoopToIdle(clip);
        if (clip.currentLabel() == "need_5") {
            // Already feeding: the shop drops down on this screen, and no
            // flag is left for the next visit.
            for (const auto& child : clip.children())
                if (auto* feeding = dynamic_cast<FoodShopScreen*>(child->behaviour())) feeding->openShop();
        } else {
            Data::sentFromShopMenu = true;
            gotoLabel("need_5");
        }
    } else if (entry == "dressup") {
        markAlbumSeen();
        setVisible(clip, "horse", true);
        hideBula();
        appearance::leaveBubbleLoop(clip);
        loadDirt();
        setNightState();
        gotoLabel("dressup");
    } else if (entry == "deco") {
        markAlbumSeen();
        hideBula();
        setVisible(clip, "horse", false);
        appearance::bubbleLoopToIdle(clip);
        gotoLabel("deco");
        setNightState();
        setVisible(clip, "night_overlay", false);
    }
    // The pop-up closes: from frame 9 through its closing frames back to 1.
    if (auto p = keep.lock())
        if (eng::Clip* c = p->asClip()) c->play();
}
