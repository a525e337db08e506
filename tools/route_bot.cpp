// The route bot: finds a way through a level on the game's own level rules
// and writes it as a scenario of key presses (tests/levels/route_LLL-D.scn)
// that plays the real game headless from the level's start to the finish,
// with every coin, every enemy, every secret, no damage and time to spare.
//
// First it looks for a route a player can be early or late on: Right held
// from the first frame, each obstacle met with the jump, double jump or dash
// whose frames that clear it form the widest run, pressed in its middle.
// Where there is none it searches for any win, with a beam over macro
// actions (run on, jump now, jump again in the air, dash, stand and wait),
// scoring states by progress and by what they collected. A level it cannot
// prove fails, naming the segment (from the map's "notes" layer) where the
// best attempt stopped.
//
//   bm_route_bot --levels assets/levels --out tests/levels 4-11
//   bm_route_bot --map FILE --level 99 --out DIR      (one map, both difficulties)
//   bm_route_bot ... --difficulty 0                   (only normal)
//   bm_route_bot ... --windows    (also check each press's timing window:
//                                  8 frames either way on normal, 4 on hard)
//   bm_route_bot ... --windows --reach 16   (measure windows up to 16 frames either way)
//   bm_route_bot ... --verbose    (each obstacle and the press that clears it)
//   bm_route_bot ... --press-cost N  (any-win search: score off per jump or dash)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "adventure/level_map.hpp"
#include "adventure/level_rules.hpp"
#include "core/data.hpp"
#include "engine/assets.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/sound.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int kRight = 39, kSpace = 32, kE = 69;
// Frames from `goto platformer` to the first key the route presses: the
// scenario's start (wait 3s, the start panel's two taps, 30 frames) .
constexpr int kPreroll = 132;
constexpr const char* kStart =
    "wait 3s\ntap platform/loading_screen/play_button\nframes 8\ntap platform/loading_screen/tap\nframes 30\n";

struct NoEvents : level::RunEvents {};
NoEvents gNoEvents;
double gPressCost = 0;  // score taken off per jump or dash (--press-cost)

struct KeyEvent {
    int frame;  // frames since the route began, applied before that frame runs
    bool down;
    int code;
    int id = 0;  // which event it was, while presses are moved about
};

struct Trail {  // the inputs of a state, shared with its ancestors
    std::shared_ptr<const Trail> parent;
    std::vector<KeyEvent> events;
};

struct State {
    level::LevelRun run;
    bool rightKey = false;  // the key as held, whatever the rules made of it
    int frame = 0;
    int presses = 0;  // jumps and dashes so far
    double score = 0;
    std::shared_ptr<const Trail> trail;
    explicit State(const level::LevelRun& r) : run(r) {}
};

void key(level::LevelRun& run, bool down, int code) {
    // As the level screen's key handlers: presses only while the run is live.
    if (down) {
        if (run.finished) return;
        if (code == kRight) run.pressRight();
        if (code == kSpace) run.pressJump();
        if (code == kE) run.pressDash();
    } else {
        if (code == kRight && run.rightPressed) run.releaseRight();
        if (code == kSpace) run.releaseJump();
        if (code == kE) run.releaseDash();
    }
}

void frame(level::LevelRun& run, int& frameNo) {
    run.moveThings();
    if (!run.finished) run.gameLoop();
    ++frameNo;
    if (frameNo % 30 == 0) run.clockTick();
}

// A macro: key events at frames relative to its start, and its length.
struct Macro {
    const char* name;
    std::vector<std::tuple<int, bool, int>> keys;
    int length;
};

std::vector<Macro> macros(const State& s) {
    const int step = 2;
    std::vector<Macro> out;
    std::vector<std::tuple<int, bool, int>> hold;
    if (!s.run.rightPressed) {
        if (s.rightKey) hold.emplace_back(0, false, kRight);
        hold.emplace_back(0, true, kRight);
    }
    Macro run{"run", hold, step};
    out.push_back(run);
    if (!s.run.inAir || !s.run.doubleJumped) {
        Macro jump{"jump", hold, step};
        jump.keys.emplace_back(0, true, kSpace);
        jump.keys.emplace_back(1, false, kSpace);
        out.push_back(jump);
    }
    if (!s.run.dashing && s.run.dashCount < 12) {
        Macro dash{"dash", hold, step};
        dash.keys.emplace_back(0, true, kE);
        dash.keys.emplace_back(1, false, kE);
        out.push_back(dash);
    }
    Macro wait{"wait", {}, step};
    if (s.rightKey) wait.keys.emplace_back(0, false, kRight);
    out.push_back(wait);
    return out;
}

double scoreOf(const level::LevelRun& r) {
    return -r.wx + 500.0 * r.coinsCollected + 900.0 * r.enemiesDefeated + 1500.0 * r.secretsFound;
}

std::unique_ptr<State> apply(const State& s, const Macro& m) {
    auto n = std::make_unique<State>(s.run);
    n->rightKey = s.rightKey;
    n->frame = s.frame;
    n->presses = s.presses;
    auto trail = std::make_shared<Trail>();
    trail->parent = s.trail;
    for (int f = 0; f < m.length; ++f) {
        for (const auto& [at, down, code] : m.keys) {
            if (at != f) continue;
            key(n->run, down, code);
            if (code == kRight) n->rightKey = down;
            if (down && code != kRight) ++n->presses;
            trail->events.push_back({n->frame, down, code});
        }
        frame(n->run, n->frame);
        if (n->run.finished || n->run.life < 5) break;
    }
    n->trail = std::move(trail);
    // Fewer presses leave each one more room to come early or late.
    n->score = scoreOf(n->run) - gPressCost * n->presses;
    return n;
}

std::vector<KeyEvent> eventsOf(const std::shared_ptr<const Trail>& t) {
    std::vector<const Trail*> chain;
    for (const Trail* p = t.get(); p; p = p->parent.get()) chain.push_back(p);
    std::vector<KeyEvent> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        out.insert(out.end(), (*it)->events.begin(), (*it)->events.end());
    return out;
}

// ---------------------------------------------------------------- the art's boxes

struct Art {
    level::ArtBoxes boxes;
    level::HorseBoxes horse;
};

Art readArt(eng::Runtime& rt) {
    Art a;
    auto cache = std::make_shared<std::map<std::string, std::array<level::Rect, 3>>>();
    eng::Runtime* r = &rt;
    auto get = [r, cache](const std::string& cls) -> std::array<level::Rect, 3> {
        auto it = cache->find(cls);
        if (it != cache->end()) return it->second;
        const level::ArtBoxes d = level::ArtBoxes::defaults();
        std::array<level::Rect, 3> out = {d.hitbox(cls), d.reach(cls), d.extent(cls)};
        const std::string symbol = "lvl_" + cls;
        if (r->assets.symbol(symbol)) {
            auto sample = r->instantiate(symbol);
            if (eng::Node* n = sample->child(cls == "Coin" ? "small_hitbox" : "hitbox")) out[0] = n->bounds(sample.get());
            if (eng::Node* n = sample->child("big_hitbox")) out[1] = n->bounds(sample.get());
            out[2] = sample->bounds(sample.get());
        }
        return (*cache)[cls] = out;
    };
    a.boxes.hitbox = [get](const std::string& cls) { return get(cls)[0]; };
    a.boxes.reach = [get](const std::string& cls) { return get(cls)[1]; };
    a.boxes.extent = [get](const std::string& cls) { return get(cls)[2]; };
    auto screen = rt.instantiate("PlatformScreen");
    eng::Node* horse = screen->child("horse");
    if (!horse) throw std::runtime_error("the level screen's art has no horse");
    auto read = [&](const char* name, level::Rect& into) {
        if (eng::Node* n = horse->child(name)) {
            const level::Rect b = n->bounds(screen.get());
            into = {b.x - level::kHorseOrigin.x, b.y - level::kHorseOrigin.y, b.w, b.h};
        }
    };
    read("obj_hitbox", a.horse.body);
    read("terrain_hitbox", a.horse.feet);
    read("overhead_hitbox", a.horse.head);
    read("nojump_hitbox", a.horse.noJump);
    const level::Rect whole = horse->bounds(screen.get());
    a.horse.whole = {whole.x - level::kHorseOrigin.x, whole.y - level::kHorseOrigin.y, whole.w, whole.h};
    return a;
}

// ---------------------------------------------------------------- segments

struct Segment {
    std::string name;
    double x0, x1;
};

std::vector<Segment> segmentsOf(const fs::path& file, int difficulty) {
    std::vector<Segment> out;
    std::ifstream in(file);
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object() || !doc.contains("layers")) return out;
    for (const auto& layer : doc["layers"]) {
        if (layer.value("name", "") != "notes" || !layer.contains("objects")) continue;
        for (const auto& o : layer["objects"]) {
            int d = 0;
            if (o.contains("properties"))
                for (const auto& p : o["properties"])
                    if (p.value("name", "") == "difficulty") d = p.value("value", 0);
            if (d != difficulty) continue;
            const double x = o.value("x", 0.0);
            out.push_back({o.value("name", ""), x, x + o.value("width", 0.0)});
        }
    }
    return out;
}

std::string segmentAt(const std::vector<Segment>& segs, double x) {
    for (const Segment& s : segs)
        if (x >= s.x0 && x < s.x1) return "\"" + s.name + "\" (x " + std::to_string(int(s.x0)) + " to " +
                                           std::to_string(int(s.x1)) + ")";
    return "at x " + std::to_string(int(x));
}

// ---------------------------------------------------------------- the search

struct Result {
    bool ok = false;
    std::string why;
    double missedAt = -1;  // where the first coin or enemy left behind was
    std::vector<KeyEvent> events;
    int frames = 0;
    level::LevelRun* end = nullptr;
    std::unique_ptr<State> best;
    std::vector<std::pair<int, std::pair<double, double>>> checks;  // frame, world offset
};

bool fullStars(const level::LevelRun& r) {
    return r.life == 5 && r.coinsCollected == r.totalCoins && r.enemiesDefeated == r.totalEnemies &&
           r.secretsFound == r.totalSecrets;
}

Result search(const level::LevelRun& start, int beamWidth, int frameBudget) {
    Result res;
    auto root = std::make_unique<State>(start);
    int f = 0;
    for (int i = 0; i < kPreroll; ++i) frame(root->run, f);
    root->frame = 0;
    root->score = scoreOf(root->run);
    std::vector<std::unique_ptr<State>> beam;
    beam.push_back(std::move(root));
    std::unique_ptr<State> furthest;
    std::unique_ptr<State> finishedShort;
    while (!beam.empty()) {
        std::vector<std::unique_ptr<State>> next;
        for (const auto& s : beam)
            for (const Macro& m : macros(*s)) {
                auto n = apply(*s, m);
                if (n->run.life < 5 || n->run.dead) continue;
                if (n->run.finished) {
                    if (fullStars(n->run)) {
                        res.ok = true;
                        res.best = std::move(n);
                        return res;
                    }
                    if (!finishedShort || n->score > finishedShort->score) finishedShort = std::move(n);
                    continue;
                }
                if (n->frame > frameBudget) continue;
                next.push_back(std::move(n));
            }
        std::sort(next.begin(), next.end(), [](const auto& a, const auto& b) { return a->score > b->score; });
        std::set<std::tuple<long, long, long, int, int, int, int>> seen;
        beam.clear();
        for (auto& n : next) {
            const level::LevelRun& r = n->run;
            auto k = std::make_tuple(std::lround(r.wx), std::lround(r.wy * 4), std::lround(r.airSpeed * 4),
                                     (r.inAir ? 1 : 0) | (r.doubleJumped ? 2 : 0) | (r.dashing ? 4 : 0) |
                                         (r.rightPressed ? 8 : 0),
                                     r.dashCount, r.coinsCollected * 1000 + r.enemiesDefeated * 10 + r.secretsFound,
                                     r.minDashCount);
            if (!seen.insert(k).second) continue;
            if (!furthest || -n->run.wx > -furthest->run.wx) furthest = std::make_unique<State>(*n);
            beam.push_back(std::move(n));
            if (static_cast<int>(beam.size()) >= beamWidth) break;
        }
    }
    if (finishedShort) {
        const level::LevelRun& r = finishedShort->run;
        std::ostringstream why;
        why << "reached the finish with only " << r.coinsCollected << "/" << r.totalCoins << " coins, "
            << r.enemiesDefeated << "/" << r.totalEnemies << " enemies, " << r.secretsFound << "/" << r.totalSecrets
            << " secrets";
        // Name where the first thing left behind was.
        double missed = -1;
        for (const auto& h : r.of(level::HolderKind::Coin))
            for (const auto& t : h.things)
                if (!t.gone && (missed < 0 || t.x + h.x < missed)) missed = t.x + h.x;
        for (const auto& h : r.of(level::HolderKind::Special))
            for (const auto& t : h.things)
                if (t.kind == level::Kind::Enemy && !t.patrol.dead && (missed < 0 || t.x + h.x < missed))
                    missed = t.x + h.x;
        if (missed >= 0) why << "; the first left behind at x " << static_cast<int>(missed);
        res.missedAt = missed;
        res.why = why.str();
        res.best = std::move(finishedShort);
    } else {
        res.why = "no way on";
        res.best = std::move(furthest);
    }
    return res;
}

// ---------------------------------------------------------------- the tolerant search
//
// Holding Right from the first frame and never touching a wall, the horse's x
// at every frame does not depend on when it jumped: each jump or dash matters
// only where it is made. So the route is built obstacle by obstacle: run on
// holding Right until something goes wrong (a hit, a fall, a wall, a coin,
// enemy or secret left behind), then try each action (a jump, a double jump,
// a dash tapped or held, a jump with a dash) at every frame and spacing
// before that point, and keep the timing whose presses may each come
// earliest and latest and still clear the obstacle, pressed in the middle.

// An action: one press, or two presses of which the second comes 1 to
// `kMax` frames after the first. A press is a key held `hold` frames.
struct Action {
    const char* name;
    int code1, hold1;
    int code2 = 0, hold2 = 0;  // code2 0: a single press
    int kMax = 0;
};

std::vector<Action> tolerantActions() {
    return {{"jump", kSpace, 1},
            {"dash", kE, 1},
            {"held dash", kE, 10},
            {"held dash", kE, 16},
            {"held dash", kE, 20},
            {"double jump", kSpace, 1, kSpace, 1, 24},
            {"jump and dash", kSpace, 1, kE, 1, 24},
            {"jump and held dash", kSpace, 1, kE, 12, 24}};
}

// Where a run going on from a state stopped: its frame and the horse's x
// in layer coordinates, and whether it won.
struct Stop {
    int frame = 0;
    double x = 0;
    bool won = false;
    std::string why;
};

double horseX(const level::LevelRun& r) { return level::kHorseOrigin.x - r.wx; }

// Something the run can no longer win with: a hit, a fall, a wall in the way,
// or a coin, enemy or secret already behind the horse.
const char* failure(const level::LevelRun& r) {
    if (r.life < 5 || r.dead) return "hit";
    if (r.collidingLeft) return "stopped by a wall";
    // Well behind the horse's whole box (its tail end is 118 behind its origin).
    const double behind = level::kHorseOrigin.x - 118 - 40;
    for (const auto& h : r.of(level::HolderKind::Coin))
        for (const auto& t : h.things)
            if (!t.gone && r.screenBox(h, t).right() < behind) return "coin left behind";
    for (const auto& h : r.of(level::HolderKind::Special))
        for (const auto& t : h.things)
            if (t.kind == level::Kind::Enemy && !t.patrol.dead && r.screenBox(h, t).right() < behind)
                return "enemy left behind";
    for (size_t i = 0; i < r.secrets.size(); ++i) {
        const level::Thing& t = r.secrets[i];
        if (t.kind == level::Kind::Marker && t.x + t.box.right() + r.wx < behind &&
            std::find(r.foundMarkers.begin(), r.foundMarkers.end(), i) == r.foundMarkers.end())
            return "secret left behind";
    }
    return nullptr;
}

// Runs `run` (at frame `at`) on with the events from `at`, until it fails,
// wins, passes x `untilX` or runs out of `budget`.
Stop runOn(level::LevelRun run, int at, const std::vector<KeyEvent>& events, double untilX, int budget) {
    size_t e = 0;
    while (e < events.size() && events[e].frame < at) ++e;
    Stop s;
    while (true) {
        while (e < events.size() && events[e].frame == at) {
            key(run, events[e].down, events[e].code);
            ++e;
        }
        frame(run, at);
        s.frame = at;
        s.x = horseX(run);
        if (run.finished) {
            s.won = fullStars(run) && at <= budget;
            if (!s.won) s.why = "finished short";
            return s;
        }
        if (const char* why = failure(run)) {
            s.why = why;
            return s;
        }
        if (at > budget) {
            s.why = "out of time";
            return s;
        }
        if (s.x >= untilX) return s;
    }
}

// Steps `run` from frame `at` to frame `to` with the events in between.
void stepTo(level::LevelRun& run, int& at, int to, const std::vector<KeyEvent>& events) {
    for (; at < to;) {
        for (const KeyEvent& k : events)
            if (k.frame == at) key(run, k.down, k.code);
        frame(run, at);
    }
}

struct Tolerant {
    bool ok = false;
    std::vector<KeyEvent> events;
    int frames = 0;
    std::string why;
    double stoppedAt = 0;
};

void sortEvents(std::vector<KeyEvent>& events) {
    std::stable_sort(events.begin(), events.end(), [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
}

Tolerant tolerantSearch(const level::LevelRun& start, int budget, int need, bool verbose) {
    Tolerant out;
    level::LevelRun base(start);
    int f = 0;
    for (int i = 0; i < kPreroll; ++i) frame(base, f);
    int baseFrame = 0;
    int nextId = 1;
    std::vector<KeyEvent> events{{0, true, kRight, 0}};
    // The same route with Right pressed 1 to `need` frames late, kept in step.
    auto lateBy = [](std::vector<KeyEvent> ev, int j) {
        for (KeyEvent& k : ev)
            if (k.id == 0) k.frame = j;
        sortEvents(ev);
        return ev;
    };
    std::vector<level::LevelRun> late(need, base);
    // Snapshots of the run every 8 frames, to replay a stretch from.
    std::map<int, level::LevelRun> snaps;
    snaps.emplace(0, base);
    auto advance = [&](int to) {
        for (int j = 0; j < need; ++j) {
            int at = baseFrame;
            stepTo(late[j], at, to, lateBy(events, j + 1));
        }
        while (baseFrame < to) {
            stepTo(base, baseFrame, baseFrame + 1, events);
            if (baseFrame % 8 == 0) snaps.emplace(baseFrame, base);
        }
    };
    // The actions placed so far: the ids of their key downs.
    std::vector<std::vector<int>> done;
    const std::vector<Action> actions = tolerantActions();
    const int lookBack = 50;
    const double horizon = 900;
    const int cap = need + 2;  // margins wider than this do not count more
    int lastPress = 0;
    for (int step = 0; step < 400; ++step) {
        sortEvents(events);
        const Stop stop = runOn(base, baseFrame, events, 1e12, budget);
        if (stop.won) {
            out.ok = true;
            out.events = events;
            out.frames = stop.frame;
            return out;
        }
        // The first frame an action may start: after the last press, at most
        // `lookBack` frames before the stop.
        const int from = std::max({baseFrame, std::min(lastPress + 1, stop.frame), stop.frame - lookBack});
        const int span = stop.frame - from + 1;
        level::LevelRun at(base);
        int atFrame = baseFrame;
        stepTo(at, atFrame, from, events);
        // The route with an action's two presses at t1 and t1 + k.
        auto with = [&](const Action& act, int t1, int k) {
            std::vector<KeyEvent> tried = events;
            tried.push_back({t1, true, act.code1, nextId});
            tried.push_back({t1 + act.hold1, false, act.code1, nextId + 1});
            if (act.code2) {
                tried.push_back({t1 + k, true, act.code2, nextId + 2});
                tried.push_back({t1 + k + act.hold2, false, act.code2, nextId + 3});
            }
            sortEvents(tried);
            return tried;
        };
        // How far each timing of each action gets: reached[a][(t1 - from) * kSlots + k].
        const int kSlots = 33;
        std::vector<std::vector<double>> reached(actions.size());
        double furthest = stop.x;
        for (size_t a = 0; a < actions.size(); ++a) {
            const Action& act = actions[a];
            reached[a].assign(static_cast<size_t>(span) * kSlots, -1);
            for (int t1 = from; t1 <= stop.frame; ++t1)
                for (int k = act.code2 ? 1 : 0; k <= (act.code2 ? act.kMax + need : 0); ++k) {
                    const Stop s = runOn(at, atFrame, with(act, t1, k), stop.x + horizon, budget);
                    const double x = s.won ? 1e12 : std::min(s.x, stop.x + horizon);
                    reached[a][static_cast<size_t>(t1 - from) * kSlots + k] = x;
                    furthest = std::max(furthest, x);
                }
        }
        if (furthest <= stop.x) {
            out.why = stop.why;
            out.stoppedAt = stop.x;
            return out;
        }
        // A timing clears the obstacle when it gets well past where the run
        // stopped (or as far as the best of all, if that is less): a later
        // obstacle within the horizon is not this one's to solve. Each press
        // of a timing may move on its own, the other held: its margin is how
        // many frames either way still clear it. A timing scores by whether
        // its smallest margin is wide enough, then by needing no dash, then
        // by that margin and the sum of all; on a tie the simpler action,
        // listed first, wins.
        const double target = std::min(furthest, stop.x + 600);
        struct Option {
            int action = -1, t1 = 0, k = 0, score = -1, margin = 0;
        };
        std::vector<Option> options;
        for (size_t a = 0; a < actions.size(); ++a) {
            const Action& act = actions[a];
            auto ok = [&](int t1, int t2) {
                const int k = act.code2 ? t2 - t1 : 0;
                if (t1 < from || t1 > stop.frame || k < 0 || k >= kSlots || (act.code2 && k < 1)) return false;
                return reached[a][static_cast<size_t>(t1 - from) * kSlots + k] >= target;
            };
            for (int t1 = from; t1 <= stop.frame; ++t1)
                for (int k = act.code2 ? 1 : 0; k <= (act.code2 ? act.kMax + need : 0); ++k) {
                    const int t2 = t1 + k;
                    if (!ok(t1, t2)) continue;
                    auto side = [&](int dt1, int dt2) {
                        int m = 0;
                        while (m < cap && ok(t1 + dt1 * (m + 1), t2 + dt2 * (m + 1))) ++m;
                        return m;
                    };
                    // Without a second press, t2 follows t1.
                    const int e1 = act.code2 ? side(-1, 0) : side(-1, -1);
                    const int l1 = act.code2 ? side(1, 0) : side(1, 1);
                    int margin = std::min(e1, l1), sum = e1 + l1;
                    if (act.code2) {
                        const int e2 = side(0, -1), l2 = side(0, 1);
                        margin = std::min({margin, e2, l2});
                        sum += e2 + l2;
                    }
                    // A dash is kept for where a jump will not do: its load
                    // comes back slowly, and a later dash would be short.
                    const bool dashes = act.code1 == kE || act.code2 == kE;
                    const int score = (margin >= need ? 1000000 : 0) - (dashes ? 100000 : 0) + margin * 1000 + sum;
                    options.push_back({static_cast<int>(a), t1, k, score, margin});
                }
        }
        std::stable_sort(options.begin(), options.end(),
                         [](const Option& x, const Option& y) { return x.score > y.score; });
        // The best timing that also holds with Right pressed late and with
        // the last two actions moved early or late.
        auto clears = [&](const level::LevelRun& state, int stateFrame, const std::vector<KeyEvent>& ev) {
            const Stop s = runOn(state, stateFrame, ev, target, budget);
            return s.won || s.x >= target;
        };
        auto holds = [&](const Option& o) {
            const std::vector<KeyEvent> tried = with(actions[o.action], o.t1, o.k);
            for (int j = 1; j <= need; ++j)
                if (!clears(late[j - 1], baseFrame, lateBy(tried, j))) return false;
            for (size_t d = done.size() > 2 ? done.size() - 2 : 0; d < done.size(); ++d)
                for (int id : done[d]) {
                    const auto down = std::find_if(tried.begin(), tried.end(), [id](const KeyEvent& k) { return k.id == id; });
                    const int pressed = down->frame;
                    const auto snap = std::prev(snaps.upper_bound(std::max(0, pressed - need - 1)));
                    for (int by = -need; by <= need; ++by) {
                        if (by == 0) continue;
                        std::vector<KeyEvent> moved = tried;
                        for (KeyEvent& k : moved)
                            if (k.id == id || k.id == id + 1) k.frame = std::max(0, k.frame + by);
                        sortEvents(moved);
                        if (!clears(snap->second, snap->first, moved)) return false;
                    }
                }
            return true;
        };
        const Option* best = nullptr;
        const size_t tries = std::min<size_t>(options.size(), 40);
        for (size_t i = 0; i < tries && !best; ++i)
            if (options[i].margin >= need && holds(options[i])) best = &options[i];
        if (!best && !options.empty()) best = &options[0];
        if (!best) {
            out.why = stop.why;
            out.stoppedAt = stop.x;
            return out;
        }
        const Action& act = actions[best->action];
        const int t = best->t1;
        if (verbose) {
            std::cout << "  at x " << static_cast<int>(stop.x) << " (" << stop.why << ", frame " << stop.frame
                      << "): " << act.name << " at frame " << t;
            if (act.code2) std::cout << " and " << t + best->k;
            std::cout << ", " << best->margin << " frames either way\n";
        }
        events = with(act, t, best->k);
        done.push_back({nextId});
        lastPress = t;
        if (act.code2) {
            done.back().push_back(nextId + 2);
            lastPress = t + best->k;
        }
        nextId += 4;
        // Go on from the frame of the new press.
        advance(t);
    }
    out.why = "too many obstacles";
    return out;
}

// Replays the inputs and notes the world offset every `every` frames, so the
// scenario can check that the real game runs the same way.
std::vector<std::pair<int, std::pair<double, double>>> replay(const level::LevelRun& start,
                                                               const std::vector<KeyEvent>& events, int every,
                                                               int& lastFrame) {
    level::LevelRun run(start);
    int f = 0;
    for (int i = 0; i < kPreroll; ++i) frame(run, f);
    f = 0;
    size_t e = 0;
    std::vector<std::pair<int, std::pair<double, double>>> out;
    while (!run.finished && f < 100000) {
        while (e < events.size() && events[e].frame == f) {
            key(run, events[e].down, events[e].code);
            ++e;
        }
        frame(run, f);
        if (f % every == 0 && !run.finished) out.push_back({f, {run.wx, run.wy}});
    }
    lastFrame = f;
    return out;
}

// Plays the inputs on a fresh run; true when it wins with every star within
// `budget` frames.
bool wins(const level::LevelRun& start, std::vector<KeyEvent> events, int budget) {
    std::stable_sort(events.begin(), events.end(), [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
    level::LevelRun run(start);
    int f = 0;
    for (int i = 0; i < kPreroll; ++i) frame(run, f);
    f = 0;
    size_t e = 0;
    while (!run.finished && f <= budget && run.life == 5) {
        while (e < events.size() && events[e].frame <= f) {
            key(run, events[e].down, events[e].code);
            ++e;
        }
        frame(run, f);
    }
    return run.finished && fullStars(run) && f <= budget;
}

// The route with press `i` and its release moved `by` frames (never before
// frame 0, the release always after the press), in frame order.
std::vector<KeyEvent> withPressMoved(std::vector<KeyEvent> events, size_t i, int by) {
    size_t up = events.size();
    for (size_t j = i + 1; j < events.size(); ++j)
        if (!events[j].down && events[j].code == events[i].code) {
            up = j;
            break;
        }
    events[i].frame = std::max(0, events[i].frame + by);
    if (up < events.size()) events[up].frame = std::max(events[i].frame + 1, events[up].frame + by);
    std::stable_sort(events.begin(), events.end(), [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
    return events;
}

// Timing windows: for each press (a key down with its key up), how many
// frames earlier and later (up to `reach`) it may come with the route still
// winning, the other presses held. Returns the tightest press's margin (the
// smaller of its two sides), names it, and gives the route that fails one
// frame beyond it.
int tightestMargin(const level::LevelRun& start, const std::vector<KeyEvent>& events, int budget, int reach,
                   std::string& which, std::vector<KeyEvent>& failing) {
    int tightest = reach + 1, tightestSum = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        if (!events[i].down) continue;
        auto moved = [&](int by) { return withPressMoved(events, i, by); };
        auto shifted = [&](int by) { return wins(start, moved(by), budget); };
        int early = 0, late = 0;
        while (early < reach && shifted(-(early + 1))) ++early;
        while (late < reach && shifted(late + 1)) ++late;
        const int margin = std::min(early, late);
        if (margin < tightest || (margin == tightest && early + late < tightestSum)) {
            tightest = margin;
            tightestSum = early + late;
            failing = moved(early <= late ? -(early + 1) : late + 1);
            const char* k = events[i].code == kRight ? "right" : events[i].code == kSpace ? "space" : "E";
            which = std::string(k) + " at frame " + std::to_string(events[i].frame) + ": " + std::to_string(early) +
                    (early == reach ? "+" : "") + " earlier, " + std::to_string(late) + (late == reach ? "+" : "") +
                    " later";
        }
    }
    return std::min(tightest, reach);
}

// Where a route played from the start stops short of a win, and why.
Stop playOut(const level::LevelRun& start, std::vector<KeyEvent> events, int budget) {
    std::stable_sort(events.begin(), events.end(), [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
    level::LevelRun run(start);
    int f = 0;
    for (int i = 0; i < kPreroll; ++i) frame(run, f);
    return runOn(run, 0, events, 1e12, budget);
}

// Moves each press, in order, to the middle of the frames where it still
// wins (the others held where they are), so a player may come early or late
// by the same amount. The route keeps winning after every move.
std::vector<KeyEvent> centrePresses(const level::LevelRun& start, std::vector<KeyEvent> events, int budget, int reach) {
    for (size_t i = 0; i < events.size(); ++i) events[i].id = static_cast<int>(i);
    const int count = static_cast<int>(events.size());
    for (int id = 0; id < count; ++id) {
        size_t i = 0;
        while (i < events.size() && events[i].id != id) ++i;
        if (i == events.size() || !events[i].down) continue;
        auto moved = [&](int by) { return withPressMoved(events, i, by); };
        int early = 0, late = 0;
        while (early < reach && events[i].frame - early > 0 && wins(start, moved(-(early + 1)), budget)) ++early;
        while (late < reach && wins(start, moved(late + 1), budget)) ++late;
        const int by = (late - early) / 2;
        if (by != 0) events = moved(by);
    }
    return events;
}

std::string num(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

void writeRoute(const fs::path& out, int level, int difficulty, const level::LevelRun& start,
                const std::vector<KeyEvent>& events, const level::LevelRun& end, int timeLimit) {
    int last = 0;
    const auto checks = replay(start, events, 60, last);
    const std::string layer = "platform/Under" + std::to_string(level) + "-" + std::to_string(difficulty);
    char tag[16];
    std::snprintf(tag, sizeof tag, "%03d-%d", level, difficulty);
    std::ofstream f(out);
    f << "# Route through level " << level << (difficulty ? " on hard" : " on normal")
      << ", found by tools/route_bot.cpp: from the start to the finish with every coin,\n"
      << "# enemy and secret, no damage and time to spare. Regenerate it when the level or the physics change.\n"
      << "launch\nwait 3s\nset currentLevel " << level << "\nset currentDifficulty " << difficulty
      << "\nset currentZone " << Data::zoneOfLevel(level) << "\ngoto platformer\n"
      << kStart;
    int at = 0;
    size_t c = 0;
    auto runTo = [&](int target) {
        while (at < target) {
            int stop = target;
            if (c < checks.size() && checks[c].first < stop) stop = checks[c].first;
            if (stop > at) {
                f << "frames " << (stop - at) << "\n";
                at = stop;
            }
            if (c < checks.size() && checks[c].first == at) {
                f << "log route " << tag << " frame " << at << "\n"
                  << "expect node " << layer << " x == " << num(checks[c].second.first) << "\n"
                  << "expect node " << layer << " y == " << num(checks[c].second.second) << "\n";
                ++c;
            }
        }
    };
    for (size_t e = 0; e < events.size(); ++e) {
        // Keys after the finish do nothing for the run, but the screen would
        // still turn a rearing horse back to standing.
        if (events[e].frame >= last) break;
        runTo(events[e].frame);
        f << "key " << (events[e].down ? "down " : "up ") << events[e].code << "\n";
    }
    runTo(last);
    f << "# The finish, frame " << last << " (" << num(last / 30.0) << " s of " << timeLimit << ")\n"
      << "log route " << tag << " at the finish\n"
      << "expect node platform/horse label == \"rear\"\n"
      << "expect node platform/lifebar frame == 6\n"
      << "expect node platform/coins_text text == \"" << end.totalCoins << "\"\n"
      << "expect sound \"EnemyDeathSound\" played == " << end.totalEnemies << "\n"
      << "expect sound \"SecretLevelSound\" played == " << end.totalSecrets << "\n"
      << "expect node platform/time/text text != \"0:00\"\n"
      << "wait 2s\n"
      << "# The win screen has raised all five records on this difficulty.\n"
      << "expect node platform/winScreen visible == true\n";
    for (const char* record : {"coinsCollectedArray", "secretFoundArray", "noDamageArray", "enemiesDefeatedArray",
                               "finishedOnTimeArray"})
        f << "expect " << record << "[" << level << "] == " << difficulty + 1 << "\n";
    f << "expect starsReceivedOnLastLevel == " << (difficulty ? 10 : 5) << "\n";
}

std::vector<int> parseLevels(const std::vector<std::string>& args) {
    std::vector<int> out;
    for (const std::string& a : args) {
        const size_t dash = a.find('-');
        if (dash == std::string::npos) {
            out.push_back(std::atoi(a.c_str()));
        } else {
            for (int n = std::atoi(a.substr(0, dash).c_str()); n <= std::atoi(a.substr(dash + 1).c_str()); ++n)
                out.push_back(n);
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path levelsDir = "assets/levels", outDir, mapFile;
    int onlyLevel = 0, onlyDifficulty = -1, beam = 96;
    bool windows = false;  // also measure each press's timing window
    bool verbose = false;  // name each obstacle and the press that clears it
    int reach = 0;         // how far --windows looks either way (at least the required window)
    std::vector<std::string> levelArgs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "route_bot: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--levels") levelsDir = next();
        else if (a == "--out") outDir = next();
        else if (a == "--map") mapFile = next();
        else if (a == "--level") onlyLevel = std::atoi(next().c_str());
        else if (a == "--difficulty") onlyDifficulty = std::atoi(next().c_str());
        else if (a == "--beam") beam = std::atoi(next().c_str());
        else if (a == "--windows") windows = true;
        else if (a == "--verbose") verbose = true;
        else if (a == "--reach") reach = std::atoi(next().c_str());
        else if (a == "--press-cost") gPressCost = std::atof(next().c_str());
        else levelArgs.push_back(a);
    }
    if (outDir.empty() || (mapFile.empty() && levelArgs.empty())) {
        std::cerr << "usage: bm_route_bot [--levels DIR] --out DIR [--difficulty D] [--beam N] [--windows [--reach N]]\n"
                     "                    [--verbose] [--press-cost N] LEVELS...\n"
                     "       bm_route_bot --map FILE --level N --out DIR\n";
        return 2;
    }
    fs::create_directories(outDir);

    eng::RuntimeConfig config;
    config.sound = eng::makeSilentBackend();
    eng::Runtime rt(std::move(config));
    eng::AssetDirs dirs = eng::defaultAssetDirs();
    dirs.sounds.clear();
    rt.assets.loadAll(dirs, true);
    const Art art = readArt(rt);

    std::vector<std::pair<int, fs::path>> jobs;
    if (!mapFile.empty()) {
        jobs.push_back({onlyLevel, mapFile});
    } else {
        for (int n : parseLevels(levelArgs)) jobs.push_back({n, levelsDir / level::levelFileName(n)});
    }
    int failed = 0, narrow = 0;
    std::vector<double> times;
    for (const auto& [number, file] : jobs) {
        std::vector<std::string> problems;
        auto map = level::loadLevelMap(file, problems);
        if (!map) {
            std::cerr << "route_bot: " << file.string() << " is refused:\n";
            for (const auto& p : problems) std::cerr << "  " << p << "\n";
            ++failed;
            continue;
        }
        for (int d = 0; d < 2; ++d) {
            if (onlyDifficulty >= 0 && d != onlyDifficulty) continue;
            const auto t0 = std::chrono::steady_clock::now();
            Data::currentLevel = number;
            Data::currentDifficulty = d;
            Data::currentZone = Data::zoneOfLevel(number);
            level::LevelRun start(map->sides[d], art.boxes, art.horse, gNoEvents);
            const int limit = number >= 0 && number < static_cast<int>(Data::totalTimeArray.size())
                                  ? Data::totalTimeArray[number]
                                  : 250;
            start.totalTime = start.timeLeft = limit;
            // The proving route keeps well inside the clock: 40% on normal, 55% on hard.
            const int budget = static_cast<int>(limit * 30 * (d ? 0.55 : 0.40));
            const int need = d ? 4 : 8;
            const Tolerant tol = tolerantSearch(start, budget, need, verbose);
            Result r;
            if (tol.ok) {
                r.ok = true;
            } else {
                if (verbose)
                    std::cout << "  no tolerant route (" << tol.why << " at x " << static_cast<int>(tol.stoppedAt)
                              << "); searching for any win\n";
                r = search(start, beam, budget);
            }
            const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            times.push_back(secs);
            char tag[16];
            std::snprintf(tag, sizeof tag, "%03d-%d", number, d);
            if (!r.ok) {
                const double x = r.missedAt >= 0 ? r.missedAt : r.best ? level::kHorseOrigin.x - r.best->run.wx : 0;
                std::cout << "route " << tag << ": FAILED, " << r.why << "; stopped in segment "
                          << segmentAt(segmentsOf(file, d), x) << " (" << secs << " s)\n";
                ++failed;
                continue;
            }
            // A route of any win gets each press moved to the middle of the
            // frames where it still wins.
            const auto events = tol.ok ? tol.events : centrePresses(start, eventsOf(r.best->trail), budget, 16);
            if (windows) {
                // A press must allow 8 frames either way on normal, 4 on hard.
                std::string which;
                std::vector<KeyEvent> failing;
                const int m = tightestMargin(start, events, budget, std::max(need, reach), which, failing);
                const bool wide = m >= need;
                std::cout << "route " << tag << ": tightest press " << m << " frames either way (" << which << ")";
                if (!wide) {
                    const Stop s = playOut(start, failing, budget);
                    std::cout << " -- below the required " << need << ": one frame further it "
                              << (s.won ? "wins" : s.why) << " in segment " << segmentAt(segmentsOf(file, d), s.x);
                }
                std::cout << "\n";
                if (!wide) ++narrow;
            }
            const int frames = tol.ok ? tol.frames : r.best->frame;
            writeRoute(outDir / ("route_" + std::string(tag) + ".scn"), number, d, start, events, start, limit);
            std::cout << "route " << tag << ": " << frames << " frames (" << frames / 30.0 << " s of " << limit
                      << "), " << start.totalCoins << " coins, " << start.totalEnemies << " enemies, "
                      << start.totalSecrets << " secrets, " << (tol.ok ? "held Right" : "any win") << " (" << secs
                      << " s)\n";
        }
    }
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        double total = 0;
        for (double t : times) total += t;
        std::cout << "search time: p50 " << times[times.size() / 2] << " s, max " << times.back() << " s, total "
                  << total << " s\n";
    }
    if (windows) std::cout << narrow << " route(s) with a press whose window is below the required one\n";
    return failed || narrow ? 1 : 0;
}
