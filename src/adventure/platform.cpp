/*
 * Plays one platform level on screen: it loads the level's map, makes nodes for its things and
 * shows what a LevelRun, which holds the rules, works out. build() prepares everything in a fixed
 * order; from then on frame() advances the run and sync() copies its positions to the nodes, while
 * the run reports events through level::RunEvents. The start panel's signal starts the clock.
 * Reaching the finish leads to the win screen, which fills its stars one after another, and losing
 * the last life leads to a continue offer or the lose screen. mapFunction leaves the level and
 * sets leaving_, which ends the frame work.
 */
#include "adventure/platform.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audio/music_handler.hpp"
#include "audio/sounds.hpp"
#include "core/appearance.hpp"
#include "core/config.hpp"
#include "core/data.hpp"
#include "core/main_class.hpp"
#include "engine/assets.hpp"
#include "engine/log.hpp"
#include "engine/sound.hpp"
#include "services/adverts.hpp"
#include "services/highscores.hpp"
#include "engine/node.hpp"
#include "engine/render.hpp"
#include "engine/runtime.hpp"
#include "engine/stage.hpp"

namespace {

using level::HolderKind;
using level::Kind;

// Share of the level's movement each backdrop follows: when the layers stand at -1000, the first
// backdrop is at -600 and the second at -300.
constexpr double kParalaxOne = 0.6;
constexpr double kParalaxTwo = 0.3;
// The repeating width of a backdrop strip.
constexpr double kStripWidth = 1600;
// The height of a spider's thread in the art, at scale 1.
constexpr double kSilkArtLength = 300;
constexpr double kCullMargin = 16;  // around a still holder's declared box

// Whether nothing in the subtree animates: no clip of more than one frame.
bool stillSubtree(eng::Node& n) {
    // Only the number of frames counts here, so a clip with one frame is still even if it is
    // playing. A single longer clip anywhere below makes the whole subtree count as moving.
    if (eng::Clip* c = n.asClip(); c && c->totalFrames() > 1) return false;
    for (const auto& ch : n.children())
        if (ch && !stillSubtree(*ch)) return false;
    return true;
}

// Control layout: normal and reversed x of "left", "right", "jump", "dash", "dashCooldown".
constexpr std::array<const char*, 5> kControls = {"left", "right", "jump", "dash", "dashCooldown"};
// All three arrays share one index, so an entry added or moved in one has to be changed in the
// others. Reversed, "left" and "right" go to 1000 and 1198 while "jump" and "dash" take 119 and
// 319.
constexpr std::array<double, 5> kNormalX = {119, 319, 1198, 1000, 875};
constexpr std::array<double, 5> kReversedX = {1000, 1198, 119, 319, 350};

std::string levelLayerName(const char* prefix) {
    // For level 12 on difficulty 1 the prefix "Under" gives "Under12-1".
    return prefix + std::to_string(Data::currentLevel) + "-" + std::to_string(Data::currentDifficulty);
}

// The handler is looked up beside the level screen, as a child of its parent. Any missing step
// gives null, so callers have to test the result.
MusicHandler* musicHandler(eng::Node& clip) {
    eng::Node* root = clip.parent();
    eng::Node* n = root ? root->child("music_handler") : nullptr;
    return n ? n->behaviourAs<MusicHandler>() : nullptr;
}

}  // namespace

std::filesystem::path Platform::shippedLevelDir() { return eng::defaultAssetDir() / "levels"; }

Platform::Platform(eng::Runtime& rt, eng::Clip& clip) : eng::Behaviour(rt, clip) {
    // The level takes Left, Right, Space and E; every other key (the back
    // key among them) goes on to the hub's exit panel.
    scope += rt.stage().claimKeys({eng::keys::Left, eng::keys::Right, eng::keys::Space, eng::keys::E},
                                  [this](eng::KeyEvent& ev) { onKeyDown(ev); },
                                  [this](eng::KeyEvent& ev) { onKeyUp(ev); });
    if (!build()) {
        // A missing or broken level: back to the map; nothing of the run is kept.
        scope += rt.scheduler.delayedCall(0, scope.guard([this] { mapFunction(false); }));
    }
}

Platform::~Platform() = default;

void Platform::onRetire() {
    // A level may be left while paused, when the frame rate is 0; the next screen would stand
    // still without this.
    rt.setFrameRate(30);
    // The star filling sound is otherwise stopped by judgeStar, which no longer gets its turn once
    // the screen is retired.
    if (fillSound_) fillSound_->stop();
}

// Returns false while run_ is still null, which is why the input and frame handlers test run_
// first. The order of the steps matters: the horse is needed to read its boxes, the boxes to
// create the run, the run to build the layers, and the cached clips and texts to show the first
// values.
bool Platform::build() {
    // Read the map; a refused map names every problem.
    std::vector<std::string> problems;
    const auto file = level::levelFile(Data::currentLevel, rt.dataDir(), shippedLevelDir());
    auto map = level::loadLevelMap(file, problems);
    if (!map) {
        eng::log::warn("Platform: level " + std::to_string(Data::currentLevel) + " cannot be played:");
        for (const std::string& p : problems) eng::log::warn("  " + p);
        return false;
    }
    // A map has two sides. Difficulty 1 picks side 1 and any other value falls back to side 0, so
    // the index stays within the pair.
    const int difficulty = Data::currentDifficulty == 1 ? 1 : 0;
    horse_ = clip.clip("horse");
    if (!horse_) {
        eng::log::error("Platform: the level screen has no \"horse\"");
        return false;
    }

    // Layers around the horse, then the horse's look.
    const level::ArtBoxes art = readArtBoxes();
    const level::HorseBoxes boxes = readHorseBoxes();
    run_ = std::make_unique<level::LevelRun>(map->sides[difficulty], art, boxes, static_cast<level::RunEvents&>(*this));
    // The holders and secrets are walked through run_, so the run has to exist before the layers
    // are built.
    buildLayers(map->sides[difficulty]);
    appearance::dressHorse(*horse_);
    appearance::showDirtLayers(*horse_);

    // Backdrops by zone.
    paralax1_ = clip.clip("paralax_1");
    paralax2_ = clip.clip("paralax_2");
    for (const char* name : {"paralax_1", "paralax_2", "background"})
        if (eng::Clip* c = clip.clip(name)) c->gotoAndStop(Data::currentZone);

    // Hoof sounds on the horse's signals.
    scope += horse_->onSignal.connect(scope.guard([](eng::SignalEvent& ev) {
        if (ev.name == "hooves1") Sounds::hoof1();
        if (ev.name == "hooves2") Sounds::hoof2();
    }));

    // Clips the rules show frames on, resolved once.
    for (const char* name : {"left", "right", "jump", "dash", "dashCooldown", "lifebar", "crown_indicator",
                             "magnet_indicator", "invulnerability_indicator"})
        if (eng::Clip* c = clip.clip(name)) frames_[name] = c;
    timeText_ = clip.text("time/text");
    timeAnim_ = clip.clip("time/anim");
    fpsText_ = clip.text("fps");
    coinsText_ = clip.text("coins_text");
    // The art may offer "coins_text" either as a text field itself or as a holder with a field
    // named "text" inside; both are accepted.
    if (!coinsText_) coinsText_ = clip.text("coins_text/text");
    if (coinsText_) coinsText_->text = "0";

    wire();
    // Frame 1 stands for no lives, so 3 lives show frame 4. resetPosition uses the same shift.
    showFrame("lifebar", run_->life + 1);
    frameLoop_ = rt.scheduler.onFrame(scope.guard([this] { frame(); }));
    horseAnimation("idle");
    // A level number outside the time table plays with a total time of 0 instead of reading past
    // its end.
    run_->totalTime = Data::currentLevel >= 0 && Data::currentLevel < static_cast<int>(Data::totalTimeArray.size())
                          ? Data::totalTimeArray[Data::currentLevel]
                          : 0;
    // Both times are set before updateTime, which passes the pair to the gauge.
    run_->timeLeft = run_->totalTime;
    updateTime();
    // The controls and the things are put in place once here, so the level is already right before
    // the first frame callback runs.
    layout();
    sync();
    return true;
}

// ---------------------------------------------------------------- building

level::ArtBoxes Platform::readArtBoxes() {
    // Boxes of each class's art, read once from a sample instance.
    auto box = [this](const std::string& cls, const char* child, level::Rect fallback) {
        const std::string symbol = "lvl_" + cls;
        // The fallback is used in two cases: the class has no symbol, or its art has no child of
        // that name. Without a child name the bounds of the whole sample are taken.
        if (!rt.assets.symbol(symbol)) return fallback;
        auto sample = rt.instantiate(symbol);
        if (!child) return sample->bounds(sample.get());
        eng::Node* n = sample->child(child);
        return n ? n->bounds(sample.get()) : fallback;
    };
    // Shared by the three functions returned below, which outlive this call. They also reach this
    // object through `box`, so they may be used only as long as the screen exists.
    auto cache = std::make_shared<std::map<std::string, std::array<level::Rect, 3>>>();
    auto get = [box, cache](const std::string& cls) -> const std::array<level::Rect, 3>& {
        auto it = cache->find(cls);
        if (it != cache->end()) return it->second;
        const level::ArtBoxes d = level::ArtBoxes::defaults();
        // A coin has two touch boxes: "small_hitbox" is its hitbox, and "big_hitbox" its reach.
        // Other classes use "hitbox" for the first.
        const char* hit = cls == "Coin" ? "small_hitbox" : "hitbox";
        std::array<level::Rect, 3> r = {box(cls, hit, d.hitbox(cls)), box(cls, "big_hitbox", d.reach(cls)),
                                        box(cls, nullptr, d.extent(cls))};
        // Handing out a reference is sound because a std::map does not move its entries when more
        // are inserted.
        return (*cache)[cls] = r;
    };
    level::ArtBoxes a;
    a.hitbox = [get](const std::string& cls) { return get(cls)[0]; };
    a.reach = [get](const std::string& cls) { return get(cls)[1]; };
    a.extent = [get](const std::string& cls) { return get(cls)[2]; };
    return a;
}

level::HorseBoxes Platform::readHorseBoxes() {
    // Read facing right; the rules mirror them for the other way.
    level::HorseBoxes b;
    const double sx = horse_->scaleX;
    horse_->scaleX = std::abs(sx);
    auto read = [this](const char* name, level::Rect& into) {
        if (eng::Node* n = horse_->child(name)) {
            const level::Rect r = n->bounds(nullptr);
            // Boxes are kept relative to the horse's origin: one that begins 40 to the left of
            // kHorseOrigin is stored with x -40. A missing child leaves the default box of
            // HorseBoxes untouched.
            into = {r.x - level::kHorseOrigin.x, r.y - level::kHorseOrigin.y, r.w, r.h};
        } else {
            eng::log::warn(std::string("Platform: the horse has no \"") + name + "\"; using the standard box");
        }
    };
    read("obj_hitbox", b.body);
    read("terrain_hitbox", b.feet);
    read("overhead_hitbox", b.head);
    read("nojump_hitbox", b.noJump);
    const level::Rect whole = horse_->bounds(nullptr);
    b.whole = {whole.x - level::kHorseOrigin.x, whole.y - level::kHorseOrigin.y, whole.w, whole.h};
    // Measuring forced the scale positive, so the facing the horse came with is put back.
    horse_->scaleX = sx;
    return b;
}

std::shared_ptr<eng::Node> Platform::makeThing(const level::Thing& t) {
    // A thing without a look of its own takes the look of the current zone, so in zone 3
    // "lvl_block" is first sought as "lvl_block_zone3". If that art is missing the plain name is
    // tried, and an empty string means neither exists.
    const std::string look = t.look.empty() ? "zone" + std::to_string(Data::currentZone) : t.look;
    auto symbolFor = [this, &look](const std::string& base) {
        if (rt.assets.symbol(base + "_" + look)) return base + "_" + look;
        if (rt.assets.symbol(base)) return base;
        return std::string();
    };
    // Scenery belongs here only when the map gives it a box. Without one it is placed further down
    // at its natural size, under its class name.
    const bool rect = t.kind == Kind::Block || t.kind == Kind::Pass || t.kind == Kind::Death || t.kind == Kind::Box ||
                      t.kind == Kind::MovingH || t.kind == Kind::MovingV || t.kind == Kind::Cover ||
                      (t.kind == Kind::Scenery && !t.box.empty());
    if (rect) {
        // Sized art: a fill stretched over the rectangle, a top edge stretched across it.
        auto node = std::make_shared<eng::Node>(t.name);
        node->x = t.x;
        node->y = t.y;
        // The last choice, "lvl_MovingBlock", is left for the two moving kinds, since every other
        // kind in `rect` is named before it.
        const char* base = t.kind == Kind::Pass      ? "lvl_pass"
                           : t.kind == Kind::Death   ? "lvl_death"
                           : t.kind == Kind::Box     ? "lvl_Box"
                           : t.kind == Kind::Cover   ? "lvl_SecretCover"
                           : t.kind == Kind::Scenery ? "lvl_Scenery"
                           : t.kind == Kind::Block   ? "lvl_block"
                                                     : "lvl_MovingBlock";
        for (const char* part : {"", "_top"}) {
            const std::string symbol = symbolFor(std::string(base) + part);
            if (symbol.empty()) continue;
            auto piece = rt.instantiate(symbol);
            // The art is drawn for a 100 by 100 box. A block of 250 by 30 gets a fill scaled 2.5
            // by 0.3, while its top edge is scaled 2.5 by 0.75: the edge shrinks only when the
            // block is lower than 40 and never grows thicker than drawn.
            piece->scaleX = t.box.w / 100;
            piece->scaleY = *part ? std::min(1.0, t.box.h / 40) : t.box.h / 100;
            node->addChild(piece);
        }
        if (!node->numChildren()) {
            // No art for it: an outline box keeps it visible and its bounds right.
            auto& g = node->vector();
            g.lineStyle(3, eng::Color{74, 47, 39, 255});
            g.beginFill(eng::Color{205, 180, 130, 255});
            g.drawRect(0, 0, t.box.w, t.box.h);
            g.endFill();
        }
        return node;
    }
    std::string symbol = symbolFor("lvl_" + t.cls);
    if (symbol.empty()) {
        eng::log::warn("Platform: no art \"lvl_" + t.cls + "\" for \"" + t.name + "\"");
        // An empty node stands in for the missing art, so the lists in buildLayers still get one
        // node per thing and their indexes go on matching the run's.
        auto node = std::make_shared<eng::Node>(t.name);
        node->x = t.x;
        node->y = t.y;
        return node;
    }
    auto node = rt.instantiate(symbol, t.name);
    node->x = t.x;
    node->y = t.y;
    return node;
}

// Makes one node per holder and per thing, in the order of the run's lists.
// thingNodes_[kind][holder][index] therefore mirrors the run, and the later reports find their
// nodes by these positions. The lists hold plain pointers; the nodes are kept alive by the layers
// they hang in.
void Platform::buildLayers(const level::MapSide& side) {
    under_ = std::make_shared<eng::Node>(levelLayerName("Under"));
    over_ = std::make_shared<eng::Node>(levelLayerName("Over"));
    for (int k = 0; k < level::kHolderKinds; ++k) {
        const HolderKind kind = static_cast<HolderKind>(k);
        auto& holders = run_->of(kind);
        thingNodes_[k].resize(holders.size());
        for (size_t h = 0; h < holders.size(); ++h) {
            level::Holder& holder = holders[h];
            auto node = std::make_shared<eng::Node>(std::string(level::holderPrefix(kind)) + "_" +
                                                    std::to_string(holder.number));
            node->x = holder.x;
            node->y = holder.y;
            bool anyMoves = false;
            for (size_t i = 0; i < holder.things.size(); ++i) {
                const level::Thing& t = holder.things[i];
                auto thing = makeThing(t);
                thingNodes_[k][h].push_back(thing.get());
                const bool moves = t.kind == Kind::MovingH || t.kind == Kind::MovingV || t.kind == Kind::Enemy ||
                                   t.kind == Kind::Coin;
                // The slot stores where the thing is in the run, not its position, so sync reads
                // the current place each frame. Things that are not listed here keep the position
                // they were built with.
                if (moves) movers_.push_back({thing.get(), kind, static_cast<int>(h), i, thing->child("silk")});
                // A hint stays in place but its info fades in and out, so its holder is not
                // treated as still.
                anyMoves = anyMoves || moves || t.kind == Kind::Hint;
                if (t.kind == Kind::Hint) {
                    if (eng::Clip* info = thing->clip("info")) {
                        // The hint's number picks the picture. It begins fully transparent, and
                        // hints() fades it in when the horse touches the hint.
                        info->gotoAndStop(t.number);
                        info->alpha = 0;
                        hints_.push_back({thing.get(), kind, static_cast<int>(h), i, nullptr, info});
                    }
                }
                // Enemies stand on their frame until enemyAwake sets them playing.
                if (t.kind == Kind::Enemy)
                    if (eng::Clip* c = thing->asClip()) c->stop();
                node->addChild(thing);
            }
            // Coin and special holders get an empty marker at their origin.
            if (kind == HolderKind::Coin || kind == HolderKind::Special) node->addChild(std::make_shared<eng::Node>());
            // A holder of things that stay where they are declares its box,
            // so that off the screen it costs the renderer one test.
            if (!anyMoves && stillSubtree(*node)) {
                // The box is measured once and not updated, which is why only still holders get
                // one. A box of 100 by 50 at the origin becomes 132 by 82, starting at -16, -16.
                const eng::Rect b = node->bounds(node.get());
                node->cullBounds = {b.x - kCullMargin, b.y - kCullMargin, b.w + 2 * kCullMargin, b.h + 2 * kCullMargin};
            }
            holderNodes_[k].push_back(node.get());
            under_->addChild(node);
        }
    }
    // Runs parallel to hints_: entry i remembers whether hint i is currently faded in.
    hintShown_.assign(hints_.size(), false);
    auto secrets = std::make_shared<eng::Node>("secret_holder");
    // Each secret gets a node, even one without a cover, so that the index passed to coverFade
    // matches the run's list of secrets.
    for (const level::Thing& t : run_->secrets) {
        std::shared_ptr<eng::Node> node;
        if (t.kind == Kind::Cover) {
            node = makeThing(t);
            node->alpha = 0.7;
        } else {
            node = std::make_shared<eng::Node>(t.name);
            node->x = t.x;
            node->y = t.y;
        }
        secretNodes_.push_back(node.get());
        secrets->addChild(node);
    }
    over_->addChild(secrets);
    // The order of the two insertions matters. With the horse at index 5, the upper layer goes to
    // 6; putting the lower layer at 5 then pushes the horse to 6 and the upper layer to 7, so the
    // horse ends up between them.
    const size_t at = clip.childIndex(horse_);
    clip.addChildAt(over_, at + 1);
    clip.addChildAt(under_, at);
}

void Platform::wire() {
    // Connects a press on the node at `path` to `f`. A missing node is logged and the rest of the
    // wiring goes on, so incomplete art costs one button and not the level.
    auto click = [this](const char* path, std::function<void()> f) {
        if (eng::Node* n = clip.find(path))
            scope += n->onClick.connect(scope.guard([f = std::move(f)](eng::PointerEvent&) { f(); }));
        else
            eng::log::warn(std::string("Platform: no \"") + path + "\" to wire");
    };
    // The start panel: its buttons, and "start_buttons" at its end.
    if (eng::Clip* panel = clip.clip("loading_screen")) {
        panel->visible = true;
        panel->gotoAndPlay(1);
        // Its buttons exist on some frames only: each is wired when it appears.
        auto wireButton = [this, panel](const char* name, std::shared_ptr<std::weak_ptr<eng::Node>> wired) {
            eng::Node* b = panel->child(name);
            // This runs on each frame the panel enters, so the node wired last is remembered and
            // not connected twice. If the timeline creates the button anew, the pointer differs
            // and the new one is wired. The weak pointer keeps a button that has gone from being
            // mistaken for a new one at the same address.
            if (!b || wired->lock().get() == b) return;
            *wired = b->weak_from_this();
            scope += b->onClick.connect(scope.guard([panel](eng::PointerEvent&) { panel->play(); }));
        };
        auto playWired = std::make_shared<std::weak_ptr<eng::Node>>();
        auto tapWired = std::make_shared<std::weak_ptr<eng::Node>>();
        scope += panel->onFrameEntered.connect(scope.guard([panel, wireButton, playWired, tapWired](int f) {
            wireButton("play_button", playWired);
            wireButton("tap", tapWired);
            // The level number and zone name are written as the panel enters this frame. A zone
            // outside the name table leaves the zone text empty.
            if (f == 73) {
                if (eng::TextField* t = panel->text("leveltext/text")) t->text = std::to_string(Data::currentLevel);
                if (eng::TextField* z = panel->text("leveltext/zone_text")) {
                    const int zone = Data::zoneOfLevel(Data::currentLevel);
                    z->text = zone >= 0 && zone < static_cast<int>(Data::zoneNames.size()) ? Data::zoneNames[zone] : "";
                }
            }
        }));
        scope += panel->onSignal.connect(scope.guard([this](eng::SignalEvent& ev) {
            // startTimer ignores repeated calls, so it does no harm if the panel sends this signal
            // more than once.
            if (ev.name == "start_buttons") startTimer();
        }));
    } else {
        // Without a start panel nothing would ever send the signal, so the clock and the touch
        // controls start straight away.
        startTimer();
    }
    // Touch points (multi-touch: each has its own identifier).
    scope += rt.stage().onPress.connect(scope.guard([this](eng::PointerEvent& ev) { touchBegin(ev); }));
    scope += rt.stage().onRelease.connect(scope.guard([this](eng::PointerEvent& ev) { touchEnd(ev); }));
    // Pause and its panel.
    click("pause", [this] { pause(); });
    click("pause_screen/resume", [this] { resume(); });
    click("pause_screen/map", [this] { mapFunction(false); });
    click("pause_screen/restart_button", [this] { mapFunction(true); });
    click("pause_screen/reverse", [this] { reverse(); });
    click("pause_screen/walk_button", [this] {
        const int n = Data::currentLevel;
        // The links are stored from level 1 at index 0, so level 21 reads entry 20. The list's
        // length and the entry's type are checked below, before anything is opened.
        if (n < 1 || n > 21) return;
        auto urls = config::value("walkthroughURLs");
        if (urls && urls->is_array() && static_cast<int>(urls->size()) >= n && (*urls)[n - 1].is_string())
            rt.links.open((*urls)[n - 1].get<std::string>());
        else
            eng::log::warn("Platform: no walkthrough link for level " + std::to_string(n));
    });
    // Both answers accept the offer: false means paying with a video, true means paying with
    // diamonds.
    click("endScreen/Yes", [this] { resetPosition(false); });
    click("endScreen/Buy", [this] { resetPosition(true); });
    click("endScreen/No", [this] { mapFunction(false); });
    if (eng::Clip* timer = clip.clip("endScreen/timer")) {
        timer->gotoAndStop(1);
        scope += timer->onSignal.connect(scope.guard([this](eng::SignalEvent& ev) {
            // The signal counts only while the offer is open, so a timer that ends after the
            // player has answered does not bring up the lose screen.
            if (ev.name == "timer_done" && endOpen_) openLoseScreen();
        }));
    }
    if (eng::Clip* timer1 = clip.clip("endScreen/timer1")) timer1->gotoAndStop(1);
    click("loseScreen/map", [this] { mapFunction(false); });
    click("loseScreen/restart_button", [this] { mapFunction(true); });
    for (const char* panel : {"pause_screen", "loseScreen", "endScreen", "winScreen"})
        if (eng::Node* p = clip.child(panel)) p->visible = false;
    // Test buttons: they dress the horse in coats it may not own, so only a
    // testing switch shows them.
    auto testing = config::value("levelTestButtons");
    const bool showTest = testing && testing->is_boolean() && testing->get<bool>();
    for (const char* name : {"change_horse", "change_hair", "low", "high"})
        if (eng::Node* n = clip.child(name)) n->visible = showTest;
    if (showTest) {
        click("low", [this] { rt.renderer().setQuality(eng::RenderQuality::Low); });
        click("high", [this] { rt.renderer().setQuality(eng::RenderQuality::High); });
        click("change_horse", [this] {
            int& coat = Data::dressupEquippedArray[0];
            // Steps through coats 1 to 10 and returns to 1 after the last.
            coat = coat >= 10 ? 1 : coat + 1;
            appearance::dressHorse(*horse_);
        });
        click("change_hair", [this] {
            for (int i : {1, 2}) {
                // Entries 1 and 2 each step through 1 to 30 on their own, so they stay apart if
                // they began with different values.
                int& v = Data::dressupEquippedArray[i];
                v = v >= 30 ? 1 : v + 1;
            }
            appearance::dressHorse(*horse_);
        });
    }
}

// ---------------------------------------------------------------- the frame

void Platform::frame() {
    if (!run_ || leaving_) return;
    // Things go on moving after the finish, while the game loop stops there. sync comes last so
    // that the nodes show the positions worked out in this same frame.
    run_->moveThings();
    if (!run_->finished) run_->gameLoop();
    hints();
    sync();
}

void Platform::sync() {
    // Both layers take the same offset; a difference would shift the secret covers against the
    // level beneath them.
    under_->x = over_->x = run_->wx;
    under_->y = over_->y = run_->wy;
    // Backdrops follow at their factors; their strips repeat, so only the
    // strip inside each backdrop wraps.
    auto follow = [](eng::Clip* p, double factor, double wx, double wy) {
        if (!p) return;
        p->x = wx * factor;
        p->y = wy * factor;
        // Moves the strip by whole widths so that it begins between 0 and 1600. A backdrop at
        // -2000 gives floor(-1.25) = -2 and a shift of 3200, which places the strip at 1200.
        const double shift = -std::floor(p->x / kStripWidth) * kStripWidth;
        for (const auto& c : p->children()) c->x = shift;
    };
    follow(paralax1_, kParalaxOne, run_->wx, run_->wy);
    follow(paralax2_, kParalaxTwo, run_->wx, run_->wy);
    for (const Slot& s : movers_) {
        const level::Thing& t = run_->of(s.kind)[s.holder].things[s.index];
        // A thing marked as gone is no longer moved, so its node keeps its last place for as long
        // as it is still on the stage.
        if (t.gone) continue;
        s.node->x = t.x;
        s.node->y = t.y;
        if (t.kind != Kind::Enemy) continue;
        const level::Patrol& p = t.patrol;
        // Horizontal walkers face their way (the art faces left); a spider's
        // thread reaches back to where it hangs from.
        if (p.axis == level::Patrol::Axis::Horizontal) s.node->scaleX = -p.direction * std::abs(s.node->scaleX);
        if (s.silk) {
            // The distance travelled counts from the start of the current direction. With a
            // maximum of 200 and 50 travelled, the thread is 77 long in direction 1 and 177 on the
            // way back. 27 is added both ways, and the scale follows from the art's height of 300.
            const double length = p.direction == 1 ? p.distanceTraveled + 27 : p.maxDistance - p.distanceTraveled + 27;
            s.silk->scaleY = length / kSilkArtLength;
        }
    }
}

void Platform::hints() {
    if (run_->finished) return;
    const level::Rect whole = run_->horseBox(&level::HorseBoxes::whole);
    for (size_t i = 0; i < hints_.size(); ++i) {
        const Slot& s = hints_[i];
        const level::Holder& h = run_->of(s.kind)[s.holder];
        // Hints in a holder that is switched off are skipped and keep their last state until the
        // holder is visible again.
        if (!holderNodes_[static_cast<int>(s.kind)][s.holder]->visible) continue;
        eng::Clip* info = s.info;
        const bool over = run_->screenBox(h, h.things[s.index]).intersects(whole);
        // A fade starts only when the horse enters or leaves the hint, not on each frame of
        // contact. The running fade is ended first, so a quick in and out does not leave two
        // tweens pulling at the same alpha.
        if (over != hintShown_[i]) {
            hintShown_[i] = over;
            rt.scheduler.killTweensOf(info);
            scope += rt.scheduler.tween(info->shared_from_this(), 0.3, {{eng::TweenProp::Alpha, over ? 1.0 : 0.0}});
        }
    }
}

// ---------------------------------------------------------------- clock and time

void Platform::startTimer() {
    // Works once per level: a second call would replace the clock. Touches are ignored until this
    // point because touchOn_ is set here.
    if (started_ || !run_) return;
    started_ = true;
    touchOn_ = true;
    clockWasRunning_ = true;
    clock_ = std::make_unique<eng::Timer>(rt.scheduler, 1000);
    scope += clock_->onTimer.connect(scope.guard([this] { clockTick(); }));
    clock_->start();
}

void Platform::clockTick() {
    // Taken before the run's tick, which may change these times, so that an effect in its last
    // second still moves its indicator on by one frame.
    const bool magnet = run_->magnetTime > 0, invulnerable = run_->invulnerabilityTime > 0;
    const int shown = run_->clockTick();
    updateTime();
    if (fpsText_) fpsText_->text = std::to_string(shown);
    if (eng::Clip* m = clipNamed("magnet_indicator"); m && magnet) m->nextFrame();
    if (eng::Clip* i = clipNamed("invulnerability_indicator"); i && invulnerable) i->nextFrame();
}

void Platform::updateTime() {
    if (timeText_) timeText_->text = level::timeText(run_->timeLeft);
    // The gauge goes by the share of time left, so it needs the total as well as the remaining
    // time.
    if (timeAnim_) timeAnim_->gotoAndStop(level::timeGaugeFrame(run_->timeLeft, run_->totalTime));
}

// ---------------------------------------------------------------- pause and layout

void Platform::pause() {
    // After the finish there is no pausing, so the win screen's delayed steps cannot be caught at
    // a frame rate of 0.
    if (paused_ || !run_ || run_->finished) return;
    paused_ = true;
    // Remembered for resume. Before the start panel is done there is no clock yet, and this
    // becomes false.
    clockWasRunning_ = clock_ && clock_->running();
    if (clock_) clock_->stop();
    touchOn_ = false;
    if (eng::Node* p = clip.child("pause_screen")) p->visible = true;
    // The short delay leaves time for the pause panel to be drawn before the frames stop. If the
    // player resumes within it, paused_ is false again and the frame rate is left alone.
    scope += rt.scheduler.delayedCall(0.1, scope.guard([this] {
        if (paused_) rt.setFrameRate(0);
    }));
}

void Platform::resume() {
    if (!paused_) return;
    paused_ = false;
    // The clock goes on only if it was running: a pause behind the start
    // panel does not start it.
    if (clock_ && clockWasRunning_) clock_->start();
    if (eng::Node* p = clip.child("pause_screen")) p->visible = false;
    rt.setFrameRate(30);
    // Touches come back only if the level had started; a pause behind the start panel leaves them
    // off.
    touchOn_ = started_;
}

void Platform::reverse() {
    reversed_ = !reversed_;
    if (eng::Clip* r = clip.clip("pause_screen/reverse")) r->gotoAndStop(reversed_ ? 2 : 1);
    layout();
}

void Platform::layout() {
    // Only the x of each control changes, so their heights stay as the art has them. A control
    // missing from the art is skipped.
    for (size_t i = 0; i < kControls.size(); ++i)
        if (eng::Node* n = clip.child(kControls[i])) n->x = reversed_ ? kReversedX[i] : kNormalX[i];
}

// Leaves for the map, or for a fresh run of the level when `restart` is true. The first call wins:
// leaving_ makes later ones return at once, so two quick presses cannot send the hub to two
// places.
void Platform::mapFunction(bool restart) {
    if (leaving_) return;
    leaving_ = true;
    // The buttons of the pause panel lead here while the frame rate is 0, so it is restored before
    // the hub changes screens.
    rt.setFrameRate(30);
    if (clock_) clock_->stop();
    if (horse_) horse_->stop();
    if (MusicHandler* m = musicHandler(clip)) m->nightToDay();
    MainClass* hub = MainClass::of(clip);
    if (!hub) return;
    hub->gotoLabel(restart ? "PlatformReset" : "map");
}

// ---------------------------------------------------------------- input

void Platform::onKeyDown(eng::KeyEvent& ev) {
    const int c = ev.code;
    // Only presses depend on controlsLive. Releases are handled in onKeyUp regardless, so a key
    // held down while the controls go dead does not stay pressed in the run.
    if (!run_ || !controlsLive()) return;
    if (c == eng::keys::Right) run_->pressRight();
    if (c == eng::keys::Left) run_->pressLeft();
    if (c == eng::keys::Space) run_->pressJump();
    if (c == eng::keys::E) run_->pressDash();
}

void Platform::onKeyUp(eng::KeyEvent& ev) {
    const int c = ev.code;
    if (!run_) return;
    // Left and Right are released only if the run has them pressed, so letting go of a key whose
    // press was ignored has no effect.
    if (c == eng::keys::Right && run_->rightPressed) run_->releaseRight();
    if (c == eng::keys::Left && run_->leftPressed) run_->releaseLeft();
    if (c == eng::keys::Space) run_->releaseJump();
    if (c == eng::keys::E) run_->releaseDash();
}

void Platform::touchBegin(eng::PointerEvent& ev) {
    if (!run_ || !touchOn_ || !controlsLive()) return;
    auto on = [this, &ev](const char* name) {
        eng::Node* n = clip.child(name);
        // A control that is hidden or missing from the art cannot be touched.
        return n && n->visible && n->hitTestPoint(ev.stage);
    };
    // Left and right exclude each other: while one is held, a finger on the other is ignored. The
    // touch's identifier goes into the control's slot (0 right, 1 left, 2 jump, 3 dash) so that
    // touchEnd knows what this finger was holding.
    if (on("right") && !run_->leftPressed && !run_->dashing) {
        touchSlots_[0] = ev.touchId;
        run_->pressRight();
    }
    if (on("left") && !run_->rightPressed && !run_->dashing) {
        touchSlots_[1] = ev.touchId;
        run_->pressLeft();
    }
    // A jump is taken on the ground, and in the air until the double jump has been used.
    if (on("jump") && (!run_->inAir || !run_->doubleJumped)) {
        touchSlots_[2] = ev.touchId;
        run_->pressJump();
    }
    if (on("dash") && !run_->dashing) {
        const bool was = run_->dashing;
        run_->pressDash();
        // The run may refuse a dash, so the slot is taken only when one has really begun.
        // Otherwise lifting this finger would release a dash it never started.
        if (!was && run_->dashing) touchSlots_[3] = ev.touchId;
    }
}

void Platform::touchEnd(eng::PointerEvent& ev) {
    if (!run_) return;
    // The finger is matched by identifier, not by where it is lifted, so sliding off a button
    // before letting go still releases it. -1 marks a free slot.
    if (touchSlots_[0] == ev.touchId) {
        touchSlots_[0] = -1;
        run_->releaseRight();
    }
    if (touchSlots_[1] == ev.touchId) {
        touchSlots_[1] = -1;
        run_->releaseLeft();
    }
    if (touchSlots_[2] == ev.touchId) {
        touchSlots_[2] = -1;
        run_->releaseJump();
    }
    if (touchSlots_[3] == ev.touchId) {
        touchSlots_[3] = -1;
        run_->releaseDash();
    }
}

// ---------------------------------------------------------------- what the rules report

eng::Node* Platform::thingNode(HolderKind kind, int holder, size_t index) const {
    const auto& holders = thingNodes_[static_cast<int>(kind)];
    // Holders are reported by number; the lists are in number order from 1.
    const size_t h = static_cast<size_t>(holder - 1);
    // Also catches a holder number of 0 or less: the subtraction goes negative and the cast makes
    // it a huge index. Null is returned for those, and for things already removed.
    if (h >= holders.size() || index >= holders[h].size()) return nullptr;
    return holders[h][index];
}

eng::Clip* Platform::clipNamed(const std::string& name) const {
    // Filled once in build(). A clip missing from the art is simply not in the map, and showFrame
    // then does nothing.
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

void Platform::sound(const std::string& name) {
    if (name == "jump") Sounds::jump();
    else if (name == "dash") Sounds::dash();
    else if (name == "box") Sounds::box();
    else if (name == "coin") Sounds::coin();
    else if (name == "crown") Sounds::crown();
    else if (name == "powerup") Sounds::powerup();
    else if (name == "checkPoint") Sounds::checkPoint();
    else if (name == "secret") Sounds::secret();
    else if (name == "loseLife") Sounds::loseLife();
    else if (name == "enemyDeath") Sounds::enemyDeath();
    else if (name == "win") Sounds::win();
    else eng::log::warn("Platform: no sound \"" + name + "\"");
}

void Platform::horseAnimation(const std::string& label) {
    // A horse without this label carries on with what it was doing.
    if (horse_ && horse_->hasLabel(label)) horse_->gotoAndPlay(label);
}

void Platform::horseFacing(bool right) {
    // Only the sign changes, so the horse keeps its size: from -0.8, facing right gives 0.8.
    if (horse_) horse_->scaleX = (right ? 1 : -1) * std::abs(horse_->scaleX);
}

void Platform::showFrame(const std::string& node, int frame) {
    if (eng::Clip* c = clipNamed(node)) c->gotoAndStop(frame);
}

void Platform::coinsText(int coins) {
    if (coinsText_) coinsText_->text = std::to_string(coins);
}

void Platform::thingRemoved(HolderKind kind, int holder, size_t index) {
    eng::Node* n = thingNode(kind, holder, index);
    if (!n) return;
    // The pointers are dropped before the node leaves its parent, as that may destroy it and sync
    // would then write through a dead pointer. A repeated removal finds null above and returns.
    forgetNode(n);
    n->removeFromParent();
}

void Platform::forgetNode(const eng::Node* n) {
    // Entries are set to null and not erased, because the run reports things by index and erasing
    // one would shift those behind it. Slots in movers_ carry their own index, so there the entry
    // can go.
    for (auto& holders : thingNodes_)
        for (auto& nodes : holders)
            std::replace(nodes.begin(), nodes.end(), const_cast<eng::Node*>(n), static_cast<eng::Node*>(nullptr));
    std::erase_if(movers_, [n](const Slot& s) { return s.node == n; });
}

void Platform::buttonPressed(int holder, size_t index) {
    if (eng::Node* n = thingNode(HolderKind::Special, holder, index))
        if (eng::Clip* c = n->asClip()) c->gotoAndStop(2);
}

void Platform::checkpointReached(int holder, size_t index) {
    // Plays on from frame 2, whereas a pressed button stops there.
    if (eng::Node* n = thingNode(HolderKind::Special, holder, index))
        if (eng::Clip* c = n->asClip()) c->gotoAndPlay(2);
}

void Platform::boxBroken(int holder, size_t index, level::Point layerPos) {
    if (!rt.assets.symbol("DashBlockAnim")) return;
    auto anim = rt.instantiate("DashBlockAnim");
    // The position is in the level layer's coordinates, and the animation is added to that layer,
    // so the debris scrolls along with the level.
    anim->x = layerPos.x;
    anim->y = layerPos.y;
    // Held weakly so that the connection does not keep the finished animation alive.
    std::weak_ptr<eng::Node> weak = anim;
    scope += anim->onSignal.connect(scope.guard([weak](eng::SignalEvent& ev) {
        if (ev.name != "anim_done") return;
        if (auto a = weak.lock()) a->removeFromParent();
    }));
    under_->addChild(anim);
}

void Platform::enemyDefeated(int holder, size_t index) {
    eng::Node* n = thingNode(HolderKind::Special, holder, index);
    if (!n) return;
    eng::Clip* c = n->asClip();
    // Without a death animation there is nothing to wait for, so the enemy is taken away at once.
    if (!c || !c->hasLabel("dd")) {
        thingRemoved(HolderKind::Special, holder, index);
        return;
    }
    // It plays its death and leaves its holder at the animation's last frame.
    c->gotoAndPlay("dd");
    scope += c->onFrameEntered.connect(scope.guard([this, c, holder, index](int f) {
        // Not inside the clip's own frame entry: at the next safe point.
        if (f == c->totalFrames())
            scope += rt.scheduler.delayedCall(0, scope.guard([this, holder, index] {
                thingRemoved(HolderKind::Special, holder, index);
            }));
    }));
}

void Platform::enemyAwake(int holder, size_t index, bool awake) {
    eng::Node* n = thingNode(HolderKind::Special, holder, index);
    if (eng::Clip* c = n ? n->asClip() : nullptr) {
        // An enemy that wakes starts again from frame 1; one put to sleep stops on the frame it
        // has reached.
        if (awake)
            c->gotoAndPlay(1);
        else
            c->stop();
    }
}

void Platform::holderVisible(HolderKind kind, int holder, bool visible) {
    const auto& nodes = holderNodes_[static_cast<int>(kind)];
    // Holders are numbered from 1, so number 1 is entry 0, and a number outside the list is
    // ignored.
    if (holder >= 1 && static_cast<size_t>(holder) <= nodes.size()) nodes[holder - 1]->visible = visible;
}

void Platform::coverFade(size_t index, double alpha) {
    if (index >= secretNodes_.size()) return;
    eng::Node& cover = *secretNodes_[index];
    // A cover may be told to reappear while it is still fading out. Ending the old fade lets the
    // latest request decide the final alpha.
    rt.scheduler.killTweensOf(&cover);
    scope += rt.scheduler.tween(cover.shared_from_this(), 0.5, {{eng::TweenProp::Alpha, alpha}});
}

void Platform::secretFound(size_t) {
    if (eng::Clip* m = clip.clip("secret_message")) {
        m->visible = true;
        m->gotoAndPlay(1);
    }
}

void Platform::puzzleFound() {
    // Comes before the animation and does not depend on the clip being there.
    Data::setSharedObject();
    if (eng::Clip* p = clip.clip("puzzle_anim")) {
        p->visible = true;
        p->gotoAndPlay(1);
    }
}

void Platform::horseVisible(bool visible) {
    if (horse_) horse_->visible = visible;
}

void Platform::startFade() {
    if (!rt.assets.symbol("Fader")) {
        // Without the art no signal would ever come, so the run is told at once that the screen is
        // covered and does not wait forever.
        run_->fadedIn();
        return;
    }
    // A fade started before the last one ended replaces it, so there is never more than one fader
    // on the screen.
    if (fader_) fader_->removeFromParent();
    fader_ = rt.instantiate("Fader", "fader");
    fader_->x = eng::kScreenLeft;
    fader_->y = 0;
    std::weak_ptr<eng::Node> weak = fader_;
    scope += fader_->onSignal.connect(scope.guard([this, weak](eng::SignalEvent& ev) {
        auto f = weak.lock();
        if (!f) return;
        if (ev.name == "faded_in") {
            // While the screen is covered the run makes its change, sync shows the new positions,
            // and only then does the fader open again. Playing it earlier could show the level
            // jumping.
            run_->fadedIn();
            sync();
            if (eng::Clip* c = f->asClip()) c->play();
        } else if (ev.name == "faded_out") {
            f->removeFromParent();
            // By now a newer fade may have taken over fader_, so it is cleared only if it still
            // holds this one.
            if (fader_ == f) fader_.reset();
        }
    }));
    // Over the level and its HUD, under the panels (the continue offer opens
    // while the fader still covers the screen).
    size_t at = clip.numChildren() == 0 ? 0 : clip.numChildren() - 1;
    // Finds the lowest of the panels. With panels at 14, 12 and 13 the fader goes in at 12 and
    // pushes all three above it. With no panels it stays one place below the top.
    for (const char* panel : {"pause_screen", "loseScreen", "endScreen", "winScreen"})
        if (eng::Node* p = clip.child(panel)) at = std::min(at, clip.childIndex(p));
    clip.addChildAt(fader_, at);
}

void Platform::finishReached() {
    // Touches end here, while the horse still rears; the results follow after the delay below.
    touchOn_ = false;
    horseAnimation("rear");
    Sounds::win();
    // The clock runs on through the rearing; then the results are taken.
    scope += rt.scheduler.delayedCall(1.5, scope.guard([this] { winScreenRoutine(); }));
}

// ---------------------------------------------------------------- the win screen

results::Run Platform::resultsRun() const {
    results::Run r;
    r.level = Data::currentLevel;
    // The same rule as in build(): anything but 1 counts as side 0, so the results are judged for
    // the side that was played.
    r.difficulty = Data::currentDifficulty == 1 ? 1 : 0;
    r.life = run_->life;
    r.timeLeft = run_->timeLeft;
    r.coinsCollected = run_->coinsCollected;
    r.totalCoins = run_->totalCoins;
    r.enemiesDefeated = run_->enemiesDefeated;
    r.totalEnemies = run_->totalEnemies;
    r.secretsFound = run_->secretsFound;
    r.totalSecrets = run_->totalSecrets;
    return r;
}

void Platform::winScreenRoutine() {
    win_ = clip.clip("winScreen");
    if (!win_) {
        eng::log::error("Platform: the level screen has no \"winScreen\"; the results are written unseen");
    } else {
        win_->visible = true;
    }
    // The order counts: initWinScreen shows the stars as they were before this run, and
    // beginWinScreen then applies the win. Both also work without a win screen, so the results are
    // kept either way.
    initWinScreen();
    beginWinScreen();
    run_->dead = true;
    if (clock_) clock_->stop();
}

void Platform::initWinScreen() {
    const results::Run r = resultsRun();
    goals_ = results::goals(r);
    achieved_ = results::achieved(r);
    if (horse_) horse_->stop();
    if (!win_) return;
    if (eng::TextField* t = win_->text("level_number")) t->text = std::to_string(Data::currentLevel);
    // The opening texts follow the order of the stars: lives, time, coins, enemies, secrets. The
    // second is a clock, and starFill treats it differently for the same reason.
    const std::array<std::string, results::kStars> start = {"0/5", "0:00", "0/" + std::to_string(r.totalCoins),
                                                            "0/" + std::to_string(r.totalEnemies),
                                                            "0/" + std::to_string(r.totalSecrets)};
    // Asked before applyWin is called, so that the stars earned in this run do not pass for old
    // ones and still get their animation.
    const auto before = results::wonBefore(r);
    eng::Clip* horseBar = win_->clip("horse_fill");
    eng::Clip* stableBar = win_->clip("stable_fill");
    for (int k = 1; k <= results::kStars; ++k) {
        const std::string n = std::to_string(k);
        if (eng::TextField* t = win_->text("text_" + n + "/text")) t->text = start[k - 1];
        if (eng::Node* tick = win_->child("bifa_" + n)) tick->visible = false;
        if (eng::Clip* g = win_->clip("fillstar_" + n)) g->gotoAndStop(1);
        eng::Clip* star = win_->clip("animstar_" + n);
        if (!star) continue;
        if (before[k - 1]) {
            star->gotoAndStop(star->totalFrames());
            // Each star won earlier moves both bars on by 20 frames. Three of them take a bar from
            // frame 1 to 61, where the new stars continue.
            for (eng::Clip* bar : {horseBar, stableBar})
                if (bar) bar->gotoAndStop(bar->currentFrame() + 20);
        } else {
            // Frame 1 also serves as a mark: judgeStar animates only a star that still stands on
            // it.
            star->gotoAndStop(1);
        }
    }
    if (eng::Node* p = win_->child("puzzle")) p->visible = false;
}

void Platform::beginWinScreen() {
    eng::Clip* horseBar = win_ ? win_->clip("horse_fill") : nullptr;
    eng::Clip* stableBar = win_ ? win_->clip("stable_fill") : nullptr;
    if (stableBar) stableBar->visible = true;
    if (horseBar) horseBar->visible = false;
    // Begins with the stable bar; an item of the Dressup kind switches to the horse bar below.
    // judgeStar plays only the bar chosen here, although both were advanced before.
    itemBar_ = stableBar;
    if (run_->gotPuzzle && win_)
        if (eng::Node* p = win_->child("puzzle")) p->visible = true;

    // Runs whether or not there is a win screen. The message frame and the choice of bar both
    // depend on its outcome, so they come after it.
    outcome_ = results::applyWin(resultsRun());
    if (outcome_.item.kind == results::Item::Kind::Dressup) {
        if (horseBar) horseBar->visible = true;
        if (stableBar) stableBar->visible = false;
        itemBar_ = horseBar;
    }
    eng::log::info("Platform: level " + std::to_string(Data::currentLevel) + " won with " +
                   std::to_string(outcome_.starPoints) + " star points (" + std::to_string(outcome_.totalStars) +
                   " stars in all)");
    if (win_) {
        if (eng::Clip* m = win_->clip("message2")) m->gotoAndStop(outcome_.message);
        auto click = [this](const char* path, std::function<void()> f) {
            if (eng::Node* n = win_->find(path))
                scope += n->onClick.connect(scope.guard([f = std::move(f)](eng::PointerEvent&) { f(); }));
        };
        click("next_button", [this] { mapFunction(false); });
        click("restart_button", [this] { mapFunction(true); });
        click("leadersButton", [] { Highscores::showLeaderBoard(Highscores::HIGHEST_LEVEL_HS); });
    }
    // Placed before the early return and the star show, so the results are written even without a
    // win screen or when the player leaves halfway through.
    Data::setSharedObject();

    if (!win_) return;
    for (int k = 1; k <= results::kStars; ++k) {
        // The icons come in one by one, at 0.2, 0.4 and so on up to 1.0 seconds for the fifth. The
        // first star begins to fill at 1.1, just after the last icon.
        scope += rt.scheduler.delayedCall(0.2 * k, scope.guard([this, k] {
            const std::string n = std::to_string(k);
            if (eng::Clip* icon = win_->clip("icon_" + n)) icon->gotoAndPlay(1);
            if (eng::Node* t = win_->child("text_" + n))
                scope += rt.scheduler.tween(t->shared_from_this(), 0.3, {{eng::TweenProp::Y, -60}});
            Sounds::goal();
        }));
    }
    scope += rt.scheduler.delayedCall(1.1, scope.guard([this] { starFill(1); }));
}

void Platform::starFill(int k) {
    const std::string n = std::to_string(k);
    const int value = achieved_[k - 1], goal = goals_[k - 1];
    const double seconds = results::fillSeconds(k, value, goal);
    eng::Clip* gauge = win_->clip("fillstar_" + n);
    eng::TextField* text = win_->text("text_" + n + "/text");
    // With nothing to fill, or no gauge to show it, the star is judged straight away, so the chain
    // goes on to the next one.
    if (seconds <= 0 || !gauge) {
        judgeStar(k);
        return;
    }
    fillSound_ = Sounds::play("StarFillSound", Sounds::effectVolume());
    // A member because the tween writes to it long after this function has returned. One counter
    // is enough, as the next star starts only once this one has been judged.
    fillCount_ = 0;
    eng::TweenOptions count;
    count.ease = eng::Ease::Linear;
    count.onUpdate = [this, k, text, goal] {
        if (!text) return;
        // Counts are rounded up and the clock down: 2.3 shows as 3, while 75.6 seconds show as 75.
        // The tiny offset absorbs floating point error, so a value a hair above 3 does not show as
        // 4.
        const int shown = static_cast<int>(std::ceil(fillCount_ - 1e-9));
        text->text = k == 2 ? results::clockText(static_cast<int>(std::floor(fillCount_ + 1e-9)))
                            : std::to_string(shown) + "/" + std::to_string(goal);
    };
    scope += rt.scheduler.tweenValue(win_->weak_from_this(), &fillCount_, value, seconds, count);
    eng::TweenOptions fill;
    // The judging waits for the gauge, because judgeStar reads the frame it has reached. The
    // number beside it counts for the same length of time.
    fill.onComplete = scope.guard([this, k] { judgeStar(k); });
    scope += rt.scheduler.tween(gauge->shared_from_this(), seconds,
                                {{eng::TweenProp::Frame, static_cast<double>(results::gaugeTarget(k, value, goal))}},
                                fill);
}

// Decides whether star k is won and passes on to the next star, until the last one ends the chain.
void Platform::judgeStar(int k) {
    if (fillSound_) {
        fillSound_->stop();
        fillSound_.reset();
    }
    const std::string n = std::to_string(k);
    eng::Clip* gauge = win_->clip("fillstar_" + n);
    double pause = 0.1;
    // The gauge's frame is the verdict, not the numbers, so what the player sees and what is
    // judged agree. A missing gauge counts as not won.
    if (gauge && results::gaugeFull(gauge->currentFrame())) {
        Sounds::yesstar();
        if (eng::Node* tick = win_->child("bifa_" + n)) tick->visible = true;
        eng::Clip* star = win_->clip("animstar_" + n);
        // A star won in an earlier run already stands on its last frame. It gets its tick and
        // sound, but it neither plays again nor moves the item bar, and the next star follows
        // after 0.1 seconds instead of 0.9.
        if (star && star->currentFrame() == 1) {
            star->gotoAndPlay(2);
            if (itemBar_) itemBar_->play();
            pause = 0.9;
        }
    } else {
        Sounds::nostar();
    }
    if (k < results::kStars)
        scope += rt.scheduler.delayedCall(pause, scope.guard([this, k] { starFill(k + 1); }));
}

// ---------------------------------------------------------------- losing

void Platform::lastLifeLost() {
    Sounds::horseDeath();
    MainClass* hub = MainClass::of(clip);
    const bool video = hub && hub->adverts && hub->adverts->rewardedVideoReady();
    if (results::canContinue(run_->maxLives, video, Data::diamonds)) {
        // Every continue costs one life of the maximum: a run with 3 goes on with 2, and after the
        // next loss with 1. This is done before the offer is answered; if it is refused, the run
        // ends anyway.
        --run_->maxLives;
        run_->life = run_->maxLives;
        // The bar shows no lives until the offer is answered.
        run_->holdLifebar = true;
        sync();
        openEndScreen();
    } else {
        sync();
        openLoseScreen();
    }
}

void Platform::openEndScreen() {
    eng::Clip* end = clip.clip("endScreen");
    if (!end) {
        eng::log::error("Platform: the level screen has no \"endScreen\"");
        openLoseScreen();
        return;
    }
    // Set before the timers start, since the timer's signal and both answers are ignored while it
    // is false.
    endOpen_ = true;
    end->visible = true;
    MainClass* hub = MainClass::of(clip);
    // Each way to pay is shown only when it can be used: the video when one is ready, the diamonds
    // when there are enough of them.
    if (eng::Node* yes = end->child("Yes")) yes->visible = hub && hub->adverts && hub->adverts->rewardedVideoReady();
    if (eng::Node* buy = end->child("Buy")) buy->visible = Data::diamonds >= results::kContinuePrice;
    for (const char* name : {"timer", "timer1"})
        if (eng::Clip* t = end->clip(name)) t->gotoAndPlay(1);
}

void Platform::resetPosition(bool buy) {
    eng::Clip* end = clip.clip("endScreen");
    // The first answer closes the offer, so a second press, or one after the timer has run out,
    // does nothing and the price is taken once.
    if (!endOpen_ || !end) return;
    for (const char* name : {"timer", "timer1"})
        if (eng::Clip* t = end->clip(name)) t->gotoAndStop(1);
    end->visible = false;
    endOpen_ = false;
    // Lets the bar go again and shows the lives lastLifeLost has already granted: 2 lives give
    // frame 3.
    run_->holdLifebar = false;
    showFrame("lifebar", run_->life + 1);
    if (buy) {
        // Whether the diamonds suffice is settled in openEndScreen, which shows "Buy" only from
        // this price upwards.
        Data::diamonds -= results::kContinuePrice;
        Data::setSharedObject();
        if (MainClass* hub = MainClass::of(clip)) hub->updateMoney();
        return;
    }
    MainClass* hub = MainClass::of(clip);
    Adverts* ads = hub ? hub->adverts.get() : nullptr;
    if (!ads) return;
    // The continue stands unless the video is closed before its reward.
    // The hub's side puts the sound back to full as the video closes.
    ads->watch(scope.guard([this](bool rewarded) {
        if (!rewarded) openLoseScreen();
    }));
}

void Platform::stopControls() {
    touchOn_ = false;
    // The slots are freed and all four controls released, so a finger still on the screen when the
    // panel opens does not keep the horse running. Lifting it later matches no slot.
    touchSlots_ = {-1, -1, -1, -1};
    run_->releaseRight();
    run_->releaseLeft();
    run_->releaseJump();
    run_->releaseDash();
}

void Platform::openLoseScreen() {
    // Closes the continue offer if it is still open, which is the case when its timer runs out.
    // The timers go back to frame 1 so that they do not run on behind the lose screen.
    if (eng::Clip* end = clip.clip("endScreen"); end && endOpen_) {
        end->visible = false;
        endOpen_ = false;
        for (const char* name : {"timer", "timer1"})
            if (eng::Clip* t = end->clip(name)) t->gotoAndStop(1);
    }
    // Several paths lead here: no continue possible, the timer, a video closed early, or a missing
    // offer panel. The lose screen is opened once.
    if (loseOpen_) return;
    if (eng::Node* lose = clip.child("loseScreen")) {
        loseOpen_ = true;
        lose->visible = true;
        stopControls();
    } else {
        // Without the panel the player would have no button to leave with, so the level returns to
        // the map by itself.
        mapFunction(false);
    }
}
