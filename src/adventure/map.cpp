/*
 * Runs the adventure map: dragging and zooming it, level and story markers, the level panel, the
 * needs and rating panels, and the way out to a level or home. The constructor fills the markers
 * from saved progress and wires the input; from then on clicks and a per-frame step drive
 * everything. Level clicks set clickedLevel and the difficulty, which the panel displays and play
 * copies into Data before the timeline changes. A drag raises mouseMoved so that the click ending
 * it opens no marker. Map, panel and card moves are tweens, and most handlers ignore input while
 * their own tween runs.
 */
#include "adventure/map.hpp"

#include <vector>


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
#include "engine/stage.hpp"
#include "utils/util.hpp"

namespace {

std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

// Accepts null and nodes that are not clips, so callers can pass the result of child() straight in
// and a missing art node is skipped.
void gotoFrame(eng::Node* n, int frame) {
    if (eng::Clip* c = n ? n->asClip() : nullptr) c->gotoAndStop(frame);
}

void setText(eng::Node* n, const std::string& text) {
    if (eng::TextField* t = n ? n->asText() : nullptr) t->text = text;
}

// Indexed in step with the list from map_rules::recordsOf: the order must match, and that list
// must hold no more than these five entries.
constexpr const char* kCheckNames[] = {"coins_check", "secret_check", "crowns_check", "enemies_check", "time_check"};

}  // namespace

Map::Map(eng::Runtime& rt, eng::Clip& clip)
    : eng::Behaviour(rt, clip),
      root_(mainTimelineOf(clip, "Map")),
      map_(clip.requireClip("draggable_map")),
      toggleZoom_(clip.requireClip("toggle_zoom")),
      location_(clip.require("location")),
      home_(clip.require("home")),
      leaders_(clip.require("leadersButton")),
      info_(clip.require("infoOverlay")),
      card_(clip.requireClip("infoOverlay/infoo")),
      needsPanel_(clip.require("needsNotSatisfied")),
      ratePanel_(clip.require("rate_panel")) {
    // Comes before any marker is loaded, so the rules start the visit before they are asked for
    // states.
    map_rules::newVisit();
    warnMissingHubNodes(root_, "Map", {"coins", "diamonds", "no_cheese", "music_handler"});
    const eng::Rect size = map_.bounds(&map_);
    // The right edge measured from the map's origin, not the plain width: bounds from -10 with a
    // width of 3000 give 2990. Taken in the map's own coordinates, so it is multiplied by the
    // scale wherever a size on screen is needed.
    fullWidth_ = size.x + size.w;
    fullHeight_ = size.y + size.h;
    map_.scaleX = map_.scaleY = 1;
    info_.x = map_rules::kPanelClosedX;
    needsPanel_.visible = false;
    ratePanel_.visible = false;
    location_.visible = true;

    // Entering the map, in order.
    loadLevels();
    loadStories();
    loadEvents();
    gotoLastLevelOnly();
    toggleZoom_.gotoAndStop(1);
    wire();
    // Zero stands for no time recorded yet, so the clock starts now.
    if (Data::lastRecordedTime == 0) Data::lastRecordedTime = needs::nowSeconds(rt);
    currency::updateMoney(root_);
    // Must run before currentLevel is cleared below, because the prompt depends on the level just
    // left. The random draw is handed over as a function, so the rule decides whether to roll.
    if (map_rules::showRatePrompt(Data::rated, Data::currentLevel, [] { return Util::randInt(1, 5); }))
        ratePanel_.visible = true;
    Data::currentLevel = 0;
    Data::starsReceivedOnLastLevel = 0;
}

Map::~Map() = default;

eng::Node* Map::hubNode(const char* name) const { return root_.child(name); }

// ---------------------------------------------------------------- entry

void Map::loadLevels() {
    // Can be run again at any time: it derives each marker's text, stars and visibility from the
    // saved data. storyEnded relies on this to show newly opened levels.
    for (int n = 1; n <= totalLevels; ++n) {
        eng::Node* marker = map_.child(numbered("level_", n));
        if (!marker) {
            eng::log::warn("Map: no level marker \"level_" + std::to_string(n) + "\"");
            continue;
        }
        setText(marker->child("text"), std::to_string(n));
        gotoFrame(marker->child("stars"), map_rules::markerStarsFrame(n));
        const map_rules::Marker state = map_rules::markerState(n);
        marker->visible = state != map_rules::Marker::Hidden;
        if (state != map_rules::Marker::Hidden)
            gotoFrame(marker->child("bulina"),
                      state == map_rules::Marker::Current ? map_rules::kBulinaCurrent : map_rules::kBulinaCompleted);
    }
}

void Map::loadStories() {
    const int latest = map_rules::unlockedStory();
    for (int n = 1; n <= totalStories; ++n)
        if (eng::Node* marker = map_.child(numbered("story_", n))) marker->visible = n <= latest;
}

void Map::loadEvents() {
    const int latestStory = map_rules::unlockedStory();
    const int latestLevel = map_rules::unlockedLevel();
    for (int n = 1; n <= totalStories; ++n) {
        eng::Node* marker = map_.child(numbered("event_", n));
        if (!marker) continue;
        // An event counts as taken when its story is unlocked and the level stored for that story
        // has been reached. With an entry of 10 for story 3, latest level 9 gives frame 1 and
        // level 10 gives frame 2. The array is indexed by story number, so entry 0 is not read
        // here.
        const bool taken = latestStory >= n && Data::levelAfterStoryArray[static_cast<size_t>(n)] <= latestLevel;
        gotoFrame(marker, taken ? 2 : 1);
    }
}

// Centres the newest level on entry without opening the panel or playing a sound. With nothing
// unlocked clickedLevel becomes 0: moveToLevel then does nothing and playLevel refuses to start.
void Map::gotoLastLevelOnly() {
    const int latest = map_rules::unlockedLevel();
    if (mapMoving() || latest >= 24) return;
    clickedLevel = latest;
    moveToLevel(clickedLevel);
}

// ---------------------------------------------------------------- wiring

void Map::wire() {
    // The press is taken on the map, but moves and the release on the whole stage, so a drag
    // continues and ends properly even when the pointer has left the map.
    scope += map_.onPress.connect(scope.guard([this](eng::PointerEvent& ev) { pressMap(ev); }));
    scope += rt.stage().onMove.connect(scope.guard([this](eng::PointerEvent&) { pointerMoved(); }));
    scope += rt.stage().onRelease.connect(scope.guard([this](eng::PointerEvent&) { pointerReleased(); }));
    scope += rt.scheduler.onFrame(scope.guard([this] { frameStep(); }));

    for (int n = 1; n <= totalLevels; ++n)
        if (eng::Node* marker = map_.child(numbered("level_", n)))
            scope += marker->onClick.connect(scope.guard([this, n](eng::PointerEvent&) { showLevelInfo(n); }));
    wireStories();

    // The inner handler copies f because it outlives this call; capturing it by reference would
    // leave it dangling once wire() returns.
    auto onClick = [this](eng::Node& node, auto f) {
        scope += node.onClick.connect(scope.guard([f](eng::PointerEvent&) { f(); }));
    };
    onClick(toggleZoom_, [this] { toggleZooming(); });
    onClick(location_, [this] { gotoLastLevel(); });
    onClick(home_, [this] { goHome(); });
    // The leaderboards open from the level screen; the map's button does nothing.
    onClick(leaders_, [] {});
    onClick(clip.require("infoOverlay/close_button"), [this] { closeLevelInfo(); });
    onClick(clip.require("infoOverlay/right"), [this] { goHard(); });
    onClick(clip.require("infoOverlay/left"), [this] { goNormal(); });
    onClick(clip.require("infoOverlay/play_button"), [this] { playLevel(); });
    onClick(clip.require("needsNotSatisfied/energy_potion"), [this] { pressPotion(map_rules::Potion::Energy); });
    onClick(clip.require("needsNotSatisfied/food_potion"), [this] { pressPotion(map_rules::Potion::Food); });
    onClick(clip.require("needsNotSatisfied/all_potion"), [this] { pressPotion(map_rules::Potion::All); });
    onClick(clip.require("needsNotSatisfied/close_button"), [this] { closeNeedsPanel(); });
    onClick(clip.require("needsNotSatisfied/home"), [this] { goHome(); });
    onClick(clip.require("rate_panel/yes"), [this] { rateYes(); });
    onClick(clip.require("rate_panel/no"), [this] { hideRatePanel(); });
    onClick(clip.require("rate_panel/close"), [this] { hideRatePanel(); });
}

void Map::wireStories() {
    // Players are stored under their story number. A story without a clip leaves its slot null,
    // which showStory treats as not playable, though its marker is still wired.
    for (int n = 1; n <= totalStories; ++n) {
        if (eng::Clip* story = clip.clip(numbered("playableStory_", n))) {
            story->visible = false;
            // The three endings share storyEnded and differ in its two flags: skipped passes
            // (true, false), finished (false, false) and ok (false, true).
            StoryEndings endings;
            endings.skipped = [this, n] { storyEnded(n, true, false); };
            endings.finished = [this, n] { storyEnded(n, false, false); };
            endings.ok = [this, n] { storyEnded(n, false, true); };
            stories_[static_cast<size_t>(n)] =
                std::make_unique<StoryPlayer>(rt, root_, *story, std::to_string(n), std::move(endings));
        }
        if (eng::Node* marker = map_.child(numbered("story_", n)))
            scope += marker->onClick.connect(scope.guard([this, n](eng::PointerEvent&) {
                // This click is the end of a drag: use up the flag and open nothing, so that the
                // next tap works.
                if (mouseMoved) {
                    mouseMoved = false;
                    return;
                }
                showStory(n);
            }));
    }
}

// ---------------------------------------------------------------- dragging

void Map::pressMap(eng::PointerEvent&) {
    const eng::Point p = rt.stage().pointer();
    mouseStartX = p.x;
    mouseStartY = p.y;
    dragging_ = true;
}

void Map::pointerMoved() {
    // The counter stops at the limit, so the flag is raised once per drag and stays down if a
    // click handler clears it before the release.
    if (!dragging_ || mouseMoveCounter >= kMovesForDrag) return;
    if (++mouseMoveCounter == kMovesForDrag) mouseMoved = true;
}

void Map::pointerReleased() {
    if (!dragging_) return;
    dragging_ = false;
    mouseMoveCounter = 0;
    // mouseMoved is not cleared here, because the click belonging to this release must still see
    // it. frameStep drops it after this many frames if no click has used it up.
    framesToClearMoved_ = kFramesMovedLingers;
}

void Map::frameStep() {
    // Counts down before the dragging test, since by now the release has already ended the drag.
    if (framesToClearMoved_ > 0 && --framesToClearMoved_ == 0) mouseMoved = false;
    if (!dragging_) return;
    const eng::Point p = rt.stage().pointer();
    // Size at the current scale: a full width of 3000 is 1500 when zoomed out to 0.5. The lower
    // limit below is the position at which the map's right or bottom edge meets the edge of the
    // view.
    const double w = fullWidth_ * map_.scaleX, h = fullHeight_ * map_.scaleY;
    map_.x = map_rules::dragAxis(map_.x, p.x - mouseStartX, map_rules::kViewRight - w, map_rules::kViewLeft);
    map_.y = map_rules::dragAxis(map_.y, p.y - mouseStartY, map_rules::kViewHeight - h, 0);
    // The start point moves along each frame, so the next step adds only the movement since this
    // one and not the whole drag again.
    mouseStartX = p.x;
    mouseStartY = p.y;
}

// ---------------------------------------------------------------- moving and zoom

bool Map::mapMoving() const { return rt.scheduler.isTweening(&map_); }

void Map::moveToLevel(int level) {
    // The target below is worked out for scale 1, so nothing moves while zoomed out.
    if (!zoomed || level <= 0) return;
    eng::Node* marker = map_.child(numbered("level_", level));
    if (!marker) return;
    const double w = fullWidth_ * map_.scaleX, h = fullHeight_ * map_.scaleY;
    // Brings the marker to screen point (320, 400) as far as the map's edges allow: a marker at x
    // 1000 asks for -680, which clampX then limits.
    const double x = map_rules::clampX(320 - marker->x, w);
    const double y = map_rules::clampY(400 - marker->y, h);
    scope += rt.scheduler.tween(map_.shared_from_this(), kMoveSeconds, {{eng::TweenProp::X, x}, {eng::TweenProp::Y, y}});
}

void Map::toggleZooming() {
    // zoomed changes at the start of the tween, not at its end, so a second toggle has to wait
    // until the map is at rest.
    if (mapMoving()) return;
    Sounds::buttonSound();
    eng::TweenOptions done;
    if (zoomed) {
        toggleZoom_.gotoAndStop(2);
        zoomed = false;
        const double x = map_rules::zoomOutX(map_.x, fullWidth_);
        done.onComplete = scope.guard([this] { location_.visible = false; });
        scope += rt.scheduler.tween(map_.shared_from_this(), kZoomSeconds,
                                    {{eng::TweenProp::ScaleX, 0.5}, {eng::TweenProp::ScaleY, 0.5},
                                     {eng::TweenProp::X, x}, {eng::TweenProp::Y, 0}},
                                    std::move(done));
        return;
    }
    toggleZoom_.gotoAndStop(1);
    std::vector<double> anchorXs;
    std::vector<eng::Node*> anchors;
    // Missing anchors keep their place in both lists, so that the chosen number n always means
    // entry n - 1.
    for (int n = 1; n <= 4; ++n) {
        eng::Node* a = map_.child(numbered("zoom_", n));
        anchors.push_back(a);
        // A missing anchor is never the nearest.
        anchorXs.push_back(a ? a->x : 1e9);
    }
    currentZoom = map_rules::chooseAnchor(anchorXs, map_.x);
    double x = 0, y = 0;
    if (currentZoom > 0) {
        eng::Node* a = anchors[static_cast<size_t>(currentZoom - 1)];
        // Puts the anchor at the screen's centre (640, 400) once the scale is back to 1.
        x = 640 - a->x;
        y = 400 - a->y;
    } else {
        // No anchor near: zoom in about the point at the screen's centre.
        const double s = map_.scaleX > 0 ? map_.scaleX : 0.5;
        // (640 - x) / s is the map point now under the centre. With x at -100 and s at 0.5 that is
        // 1480, so the new x is 640 - 1480 = -840 before clamping, and the same point stays in the
        // centre.
        x = map_rules::clampX(640 - (640 - map_.x) / s, fullWidth_);
        y = map_rules::clampY(400 - (400 - map_.y) / s, fullHeight_);
    }
    zoomed = true;
    done.onComplete = scope.guard([this] { location_.visible = true; });
    scope += rt.scheduler.tween(map_.shared_from_this(), kZoomSeconds,
                                {{eng::TweenProp::ScaleX, 1}, {eng::TweenProp::ScaleY, 1}, {eng::TweenProp::X, x},
                                 {eng::TweenProp::Y, y}},
                                std::move(done));
}

void Map::gotoLastLevel() {
    const int latest = map_rules::unlockedLevel();
    if (mapMoving() || latest <= 0 || latest >= 24) return;
    Sounds::buttonSound();
    // clickedLevel must be set first: the difficulty, the panel's content and the map move all
    // work from it.
    clickedLevel = latest;
    resetDifficulty();
    showLevelInfoNoEvent();
    moveToLevel(clickedLevel);
}

// ---------------------------------------------------------------- the level panel

void Map::showLevelInfo(int level) {
    if (mouseMoved) {
        mouseMoved = false;
        return;
    }
    Sounds::buttonSound();
    clickedLevel = level;
    resetDifficulty();
    showLevelInfoNoEvent();
    moveToLevel(level);
}

void Map::resetDifficulty() {
    // Preselects hard when the level's hard record is 1. selectedDifficulty is 1 for normal and 2
    // for hard, and just one of the two arrows is visible.
    const bool hard = map_rules::recordOf(Data::hardUnlockedArray, clickedLevel, "hardUnlockedArray") == 1;
    selectedDifficulty = hard ? 2 : 1;
    info_.require("right").visible = !hard;
    info_.require("left").visible = hard;
}

void Map::loadLevelInfo() {
    const int level = clickedLevel;
    setText(info_.child("level_text"), std::to_string(level));
    const int zone = Data::zoneOfLevel(level);
    // Zone 0 means the level has no zone; the previous currentZone is then kept.
    if (zone != 0) Data::currentZone = zone;
    setText(info_.child("zone_text"), map_rules::zoneName(zone));

    const bool hard = selectedDifficulty == 2;
    info_.require("right").visible = !hard;
    info_.require("left").visible = hard;
    gotoFrame(card_.child("stars"), map_rules::cardStarsFrame(level, hard));
    gotoFrame(info_.child("difficulty"), hard ? 2 : 1);
    const std::vector<int> records = map_rules::recordsOf(level);
    for (size_t i = 0; i < records.size(); ++i)
        gotoFrame(card_.child(kCheckNames[i]), map_rules::checkFrame(records[i], hard));
}

void Map::showLevelInfoNoEvent() {
    // Filled before the tween check, so a panel that is already sliding still gets the new level's
    // content.
    loadLevelInfo();
    if (rt.scheduler.isTweening(&info_)) return;
    scope += rt.scheduler.tween(info_.shared_from_this(), kPanelSeconds, {{eng::TweenProp::X, map_rules::kPanelOpenX}});
}

void Map::closeLevelInfo() {
    if (rt.scheduler.isTweening(&info_)) return;
    Sounds::buttonSound();
    scope += rt.scheduler.tween(info_.shared_from_this(), kPanelSeconds, {{eng::TweenProp::X, map_rules::kPanelClosedX}});
}

void Map::goHard() {
    if (rt.scheduler.isTweening(&card_)) return;
    Sounds::buttonSound();
    // Set before the card moves, so pressing play during the slide already starts the hard level.
    // The card's stars and checks change in the callback, between the two slides.
    selectedDifficulty = 2;
    eng::TweenOptions out;
    out.onComplete = scope.guard([this] {
        // The card has left on the left side; it jumps to the right side, is refilled and slides
        // to its resting place, so it seems to be the next card. goNormal does the same in mirror
        // image.
        card_.x = map_rules::kCardRightX;
        loadLevelInfo();
        scope += rt.scheduler.tween(card_.shared_from_this(), kPanelSeconds, {{eng::TweenProp::X, map_rules::kCardRestX}});
    });
    scope += rt.scheduler.tween(card_.shared_from_this(), kPanelSeconds, {{eng::TweenProp::X, map_rules::kCardLeftX}},
                                std::move(out));
}

void Map::goNormal() {
    if (rt.scheduler.isTweening(&card_)) return;
    Sounds::buttonSound();
    selectedDifficulty = 1;
    eng::TweenOptions out;
    out.onComplete = scope.guard([this] {
        card_.x = map_rules::kCardLeftX;
        loadLevelInfo();
        scope += rt.scheduler.tween(card_.shared_from_this(), kPanelSeconds, {{eng::TweenProp::X, map_rules::kCardRestX}});
    });
    scope += rt.scheduler.tween(card_.shared_from_this(), kPanelSeconds, {{eng::TweenProp::X, map_rules::kCardRightX}},
                                std::move(out));
}

void Map::playLevel() {
    if (leaving_) return;
    if (clickedLevel < 1 || clickedLevel > totalLevels) {
        // The panel has not been filled for a level yet.
        eng::log::warn("Map: play pressed with no level chosen (" + std::to_string(clickedLevel) + "); ignored");
        return;
    }
    // Brings the needs up to the present time first, so the check below does not judge old values.
    needs::adventureCatchUp(needs::nowSeconds(rt));
    if (!map_rules::needsSatisfied()) {
        showNeedsPanel();
        return;
    }
    // Set after the checks, so a refused attempt can be repeated once the needs are met. goHome
    // shares the flag, so just one exit can start.
    leaving_ = true;
    if (eng::Clip* button = clip.clip("infoOverlay/play_button")) button->play();
    Sounds::buttonSound();
    Data::currentLevel = clickedLevel;
    // Data counts difficulty from 0, the panel from 1: hard is 2 here and 1 there.
    Data::currentDifficulty = selectedDifficulty - 1;
    if (eng::Node* handler = hubNode("music_handler"))
        if (auto* music = handler->behaviourAs<MusicHandler>()) music->startZoneMusic();
    leaveFor("platformer");
}

// ---------------------------------------------------------------- the needs panel

void Map::showNeedsPanel() {
    // Gauges and prices are read afresh each time the panel opens.
    for (int n = 1; n <= 5; ++n)
        gotoFrame(needsPanel_.child(numbered("need_", n)), needs::needFrame(needs::needValue(n)));
    using map_rules::Potion;
    setText(needsPanel_.find("energy_potion/text"), std::to_string(map_rules::potionPrice(Potion::Energy)));
    setText(needsPanel_.find("food_potion/text"), std::to_string(map_rules::potionPrice(Potion::Food)));
    setText(needsPanel_.find("all_potion/text"), std::to_string(map_rules::potionPrice(Potion::All)));
    needsPanel_.visible = true;
}

void Map::pressPotion(map_rules::Potion p) {
    // Both refusals return early, so the counter, the sound, the gauges and the save follow a
    // completed purchase. The panel stays open afterwards, and the player has to press play again.
    const map_rules::PotionOutcome outcome = map_rules::buyPotion(p);
    if (outcome == map_rules::PotionOutcome::TooFewDiamonds) {
        currency::showNotEnough(root_, currency::Missing::Diamonds);
        return;
    }
    if (outcome == map_rules::PotionOutcome::NotNeeded) return;
    if (eng::Node* counter = hubNode("diamonds")) currency::countTo(rt, *counter, Data::diamonds, scope);
    Sounds::buyFood();
    for (int n : map_rules::potionGauges(p))
        if (eng::Node* gauge = needsPanel_.child(numbered("need_", n)))
            scope += rt.scheduler.tween(gauge->shared_from_this(), 1.0, {{eng::TweenProp::Frame, 1}});
    Data::setSharedObject();
}

void Map::closeNeedsPanel() {
    Sounds::buttonSound();
    needsPanel_.visible = false;
}

// ---------------------------------------------------------------- stories

void Map::showStory(int story) {
    // The range is checked before indexing; a number outside it, an empty slot or a story that is
    // not alive all end in no player and no change.
    StoryPlayer* player = story >= 1 && story <= totalStories ? stories_[static_cast<size_t>(story)].get() : nullptr;
    if (!player || !player->storyAlive()) return;  // no playable story: the tap does nothing
    // Another story still open goes back to rest first.
    for (auto& other : stories_)
        if (other && other.get() != player && other->currentPage != 0) other->resetPages();
    // Remembers the open story so that onRetire can put it back if the map goes away in the middle
    // of it.
    storyToShow = story;
    // The counters sit above the map's stories and would cover "skip".
    showCounters(false);
    player->showStory();
}

void Map::storyEnded(int story, bool skipped, bool ok) {
    StoryPlayer* player = stories_[static_cast<size_t>(story)].get();
    // A story that merely finished stays on screen and unlocks nothing here; skipping it or
    // pressing ok does both. The unlock must come before loadLevels, which reads the new progress.
    if (skipped || ok) {
        map_rules::unlockAfterStory(story);
        if (eng::Node* s = clip.child(numbered("playableStory_", story))) s->visible = false;
    }
    if (ok) gotoFrame(map_.child(numbered("event_", story)), 2);
    loadLevels();
    // The "ok" ending keeps the story's night music on.
    if (!ok && player) player->musicToDay();
    showCounters(true);
    // No story is open any more, so onRetire will not reset this one.
    storyToShow = 0;
    Data::setSharedObject();
}

void Map::showCounters(bool on) {
    for (const char* name : {"coins", "diamonds"})
        if (eng::Node* n = hubNode(name)) n->visible = on;
}

// ---------------------------------------------------------------- rating and home

void Map::rateYes() {
    Sounds::buttonSound();
    // Saved before the link is opened, so the answer is kept even if opening fails.
    Data::rated = true;
    Data::setSharedObject();
    if (!rt.links.open(Data::rateURL)) eng::log::warn("Map: the store link was not opened: " + Data::rateURL);
    ratePanel_.visible = false;
}

void Map::hideRatePanel() {
    Sounds::buttonSound();
    ratePanel_.visible = false;
}

void Map::goHome() {
    if (leaving_) return;
    leaving_ = true;
    Sounds::buttonSound();
    leaveFor("load");
}

void Map::onRetire() {
    // Leaving during a story: its pages and music are reset here, since none of its endings will
    // run.
    if (storyToShow != 0) {
        StoryPlayer* open = stories_[static_cast<size_t>(storyToShow)].get();
        if (open) {
            open->resetPages();
            open->musicToDay();
        }
        storyToShow = 0;
    }
    // The counters belong to the main timeline, not to the map, so without this they would stay
    // hidden on the next screen.
    showCounters(true);
}

void Map::leaveFor(const std::string& label) {
    // Goes through the hub when there is one; otherwise the main timeline is sent to the label
    // directly.
    if (MainClass* hub = MainClass::of(clip))
        hub->gotoLabel(label);
    else if (eng::Clip* timeline = root_.asClip())
        timeline->gotoAndStop(label);
}
