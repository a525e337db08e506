// The scenario runner. A file is parsed whole first, so a typo anywhere stops
// the run before anything happens (exit 2); then its commands run top to
// bottom against a Runtime on a virtual clock with the silent sound backend.
#include "scenario.hpp"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "clock.hpp"
#include "log.hpp"
#include "node.hpp"
#include "render.hpp"
#include "runtime.hpp"
#include "sound.hpp"
#include "stage.hpp"
#include "store.hpp"

namespace eng {

namespace fs = std::filesystem;

// An empty folder argument means the default folders, art and sounds included. With a folder
// given, just `art` and `sounds` are replaced. Nothing here looks at the disk, so a wrong folder
// shows up when the library is loaded from it.
AssetDirs assetDirsFor(const fs::path& assetDir) {
    if (assetDir.empty()) return defaultAssetDirs();
    AssetDirs dirs = defaultAssetDirs();  // keeps the font folder
    dirs.art = {assetDir / "art", assetDir / "art-gen"};
    dirs.sounds = assetDir / "sounds";
    return dirs;
}

namespace {

// The sound catalogue of the library goes to the sound system, so that plays
// of named sounds are known and (with a real device) find their files.
void handSoundsToSystem(Runtime& rt) {
    rt.sound().setKnownSounds(rt.assets.soundDurationsMs());
    rt.sound().setSoundFiles(rt.assets.soundFiles());
}

}  // namespace

// Strict mode parses the whole library at once, while the lenient mode leaves the symbols to be
// parsed on demand. Runs of a scenario do not pass through here: Run::launch loads strictly by
// itself and then hands over the sounds the same way.
void loadRuntimeAssets(Runtime& rt, const AssetDirs& dirs, bool strict) {
    // Leniently, as the game loads: each symbol is parsed when first asked for.
    if (strict) rt.assets.loadAll(dirs, true);
    else rt.assets.loadAllOnDemand(dirs);
    // This has to follow the load, whichever branch ran, because the durations and file table are
    // read out of the library that was just filled.
    handSoundsToSystem(rt);
}

namespace {

// Length of one outer beat in ms, about 33.33. It has to agree with the 30 beats a second that
// Runtime::tick() assumes and that beatsFor() multiplies by; a change to one alone would pull the
// wall clock and the frame steps apart.
constexpr double kBeatMs = 1000.0 / 30.0;
// The wall clock reading a scenario starts from when no `clock` line sets another. A fixed value
// gives the same times on each run, whatever the real clock says.
constexpr double kDefaultClockSeconds = 1767225600;
// Absolute, not relative to the size of the numbers compared: 0.3 and 0.3000005 count as equal,
// and so would 1000000 and 1000000.0000005.
constexpr double kTolerance = 1e-6;

// A line that cannot be run: the file's result is 2.
struct ScriptError {
    // The struct has no base class, so a handler for std::exception does not catch it. That is how
    // runScenario() tells a script mistake (2) from a failure while running (1), and why both
    // parseSteps() and runScenario() need a handler of its own.
    std::string message;
};

// ---------------------------------------------------------------- values

enum class Op { Eq, Ne, Lt, Le, Gt, Ge };

// Returns nullopt for an unknown word instead of throwing, so that parseExpectation() can name the
// word and list the valid operators in its message.
std::optional<Op> parseOp(std::string_view w) {
    if (w == "==") return Op::Eq;
    if (w == "!=") return Op::Ne;
    if (w == "<") return Op::Lt;
    if (w == "<=") return Op::Le;
    if (w == ">") return Op::Gt;
    if (w == ">=") return Op::Ge;
    return std::nullopt;
}

const char* opText(Op op) {
    switch (op) {
        case Op::Eq: return "==";
        case Op::Ne: return "!=";
        case Op::Lt: return "<";
        case Op::Le: return "<=";
        case Op::Gt: return ">";
        case Op::Ge: return ">=";
    }
    return "?";
}

// Defined by exclusion: an operator added to Op counts as ordering, and so demands a number,
// unless it is listed here. It would also need a case in parseOp(), opText() and holds().
bool ordering(Op op) { return op != Op::Eq && op != Op::Ne; }

// Equality of JSON values with reals equal within the tolerance, also inside
// lists and objects. Numbers of any kind (3 and 3.0) compare as numbers.
bool jsonEqual(const Json& a, const Json& b) {
    // Numbers are handled before the other kinds so that a whole number and a real can match. The
    // plain `x == y` comes first because two equal infinities would give NaN when subtracted, and
    // the tolerance test alone would then say no.
    if (a.is_number() && b.is_number()) {
        double x = a.get<double>(), y = b.get<double>();
        return x == y || std::fabs(x - y) <= kTolerance;
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!jsonEqual(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object() && b.is_object()) {
        // With equal sizes, finding each key of `a` in `b` is enough: `b` has no room for an extra
        // one. The order of the keys plays no part.
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            auto other = b.find(it.key());
            if (other == b.end() || !jsonEqual(it.value(), *other)) return false;
        }
        return true;
    }
    // Strings, booleans, nulls and mixed kinds end up here. A number against a string is unequal,
    // not an error.
    return a == b;
}

// `expected` is a number whenever `op` orders (checked when parsing).
bool holds(const Json& actual, Op op, const Json& expected) {
    if (op == Op::Eq) return jsonEqual(actual, expected);
    if (op == Op::Ne) return !jsonEqual(actual, expected);
    // An ordering check on a value that is not a number fails instead of throwing, so `frame`-like
    // checks on a null or a text are reported as an ordinary mismatch.
    if (!actual.is_number()) return false;
    // The tolerance is applied to ordering too, so that the operators agree with ==. With actual
    // 2.9999999 and expected 3 the difference is within 1e-6: `<` is false, while `<=`, `>=` and
    // `==` hold.
    bool eq = jsonEqual(actual, expected);
    double a = actual.get<double>(), e = expected.get<double>();
    switch (op) {
        case Op::Lt: return a < e && !eq;
        case Op::Le: return a < e || eq;
        case Op::Gt: return a > e && !eq;
        case Op::Ge: return a > e || eq;
        default: return false;
    }
}

std::optional<double> parseNumber(std::string_view w) {
    if (w.empty()) return std::nullopt;
    // std::from_chars does not accept a leading plus sign, so it is taken off first. A lone "+"
    // leaves nothing to read and is refused by the error check below.
    if (w.front() == '+') w.remove_prefix(1);
    double v = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // The number must use up the whole word: "12px" stops at the p and is refused. The isfinite
    // test is needed because from_chars also reads words such as "inf" and "nan", which would
    // otherwise become coordinates or durations.
    if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int64_t> parseInteger(std::string_view w) {
    if (w.empty()) return std::nullopt;
    if (w.front() == '+') w.remove_prefix(1);
    int64_t v = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // Stricter than parseNumber(): "3.0" stops at the point and is refused, and a value too large
    // for 64 bits comes back as an error code, not as a wrapped number.
    if (ec != std::errc() || end != w.data() + w.size()) return std::nullopt;
    return v;
}

Json parseJson(const std::string& text) {
    if (text.empty()) throw ScriptError{"a JSON value is missing"};
    // Depth is checked on the text before it is parsed, so a deeply nested value is turned down
    // without building it. Values that get past here are also compared by jsonEqual(), which
    // recurses once per level.
    if (Store::nestedDeeperThan(text, 64)) throw ScriptError{"the JSON value is nested deeper than 64"};
    try {
        return Json::parse(text);
    } catch (const Json::exception&) {
        throw ScriptError{"not a JSON value: " + text};
    }
}

// A duration with its unit ("1.5s", "200ms", "10min", "2h", "1d") in ms.
double parseDurationMs(const std::string& w) {
    // The order matters: the first unit that matches the end of the word is used. "200ms" also
    // ends in "s", so with "s" ahead of "ms" the rest would be "200m", which is no number, and the
    // duration would be refused.
    static const std::pair<const char*, double> units[] = {
        {"ms", 1}, {"min", 60000}, {"s", 1000}, {"h", 3600000}, {"d", 86400000}};
    for (auto& [unit, scale] : units) {
        std::string_view u = unit;
        if (w.size() > u.size() && std::string_view(w).substr(w.size() - u.size()) == u) {
            auto n = parseNumber(std::string_view(w).substr(0, w.size() - u.size()));
            // Leaving the loop leads to the general "not a duration" message, so "-2s" and "xs"
            // are reported alike. No later unit is tried once a suffix has matched.
            if (!n || *n < 0) break;
            // Beyond this a count of frames no longer fits in a whole number.
            constexpr double kMaxMs = 100 * 365.25 * 86400000.0;
            if (*n * scale > kMaxMs) throw ScriptError{"the duration \"" + w + "\" is too long (at most 100 years)"};
            return *n * scale;
        }
    }
    throw ScriptError{"not a duration: \"" + w + "\" (write e.g. 1.5s or 200ms)"};
}

// Whole beats covering `ms`, rounded up; a float error does not add a beat
// (1000 ms is exactly 30 beats).
int64_t beatsFor(double ms) {
    // At 30 beats a second 1.5s gives 45 beats and 40 ms gives 1.2, rounded up to 2. The small
    // amount taken off before rounding grows with the number of beats, as the float error does;
    // without it 30.000000001 would become 31. A duration of 0 gives no beat.
    double beats = ms * 30.0 / 1000.0;
    return static_cast<int64_t>(std::ceil(beats - 1e-9 * std::max(1.0, beats)));
}

// ---------------------------------------------------------------- lines

// Cuts the comment off a line: '#' outside a double-quoted string.
std::string stripComment(const std::string& line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        // Inside quotes a backslash hides the next character, so an escaped quote does not end the
        // string and a # after it is kept. In `tap "a\"#1" # note` the cut falls at the second #.
        // Outside quotes a backslash means nothing.
        if (quoted && c == '\\') {
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == '#' && !quoted) {
            return line.substr(0, i);
        }
    }
    return line;
}

// The carriage return counts as space so that a file with Windows line ends reads the same: the
// last word of a line would otherwise carry it along.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The words of one line, read left to right.
class Words {
public:
    // Words keeps a view, not a copy, so the text must outlive it. parseSteps() holds the stripped
    // line in a local for as long as the line is being parsed, and the results are returned as
    // strings of their own.
    explicit Words(std::string_view s) : s_(s) {}

    bool atEnd() {
        skip();
        return pos_ >= s_.size();
    }
    // Looks at the next word up to a space without taking it, and gives an empty string at the end
    // of the line. A quoted name is not understood here: for `"my door"` it returns just `"my`,
    // which is enough for callers that test for a number or a keyword.
    std::string peek() {
        size_t keep = pos_;
        std::string w = next();
        pos_ = keep;
        return w;
    }
    std::string next() {
        skip();
        size_t start = pos_;
        while (pos_ < s_.size() && !isSpace(s_[pos_])) ++pos_;
        return std::string(s_.substr(start, pos_ - start));
    }
    std::string require(const char* what) {
        if (atEnd()) throw ScriptError{std::string(what) + " is missing"};
        return next();
    }
    // A word, or a double-quoted name that may hold spaces.
    std::string name(const char* what) {
        if (atEnd()) throw ScriptError{std::string(what) + " is missing"};
        // The atEnd() call above has already moved pos_ to the first character that is not a
        // space, so this index is valid and really is the start of the word.
        if (s_[pos_] != '"') return next();
        size_t end = pos_ + 1;
        while (end < s_.size() && s_[end] != '"') end += s_[end] == '\\' ? 2 : 1;
        // A backslash steps two characters and may jump past the end, hence >= and not ==. A quote
        // that is escaped does not close the name.
        if (end >= s_.size()) throw ScriptError{std::string(what) + ": the closing quote is missing"};
        std::string quoted(s_.substr(pos_, end + 1 - pos_));
        pos_ = end + 1;
        try {
            // The quoted piece, quotes included, is a JSON string, so the JSON parser does the
            // unescaping: `"a\"b"` becomes a"b.
            return Json::parse(quoted).get<std::string>();
        } catch (const Json::exception&) {
            throw ScriptError{std::string(what) + ": bad quoted name " + quoted};
        }
    }
    // Takes the remainder as one text, inner spaces kept and those at both ends dropped, and
    // leaves the reader at the end. Commands that finish with rest() therefore have no need of
    // expectEnd().
    std::string rest() {
        skip();
        std::string r(s_.substr(pos_));
        pos_ = s_.size();
        while (!r.empty() && isSpace(r.back())) r.pop_back();
        return r;
    }
    void expectEnd() {
        if (!atEnd()) throw ScriptError{"unexpected \"" + next() + "\" at the end of the line"};
    }

private:
    void skip() {
        while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
    }
    std::string_view s_;
    size_t pos_ = 0;
};

void checkPathSyntax(const std::string& path) {
    // `bad` throws each time it is called, and the checks below lean on that: front() and back()
    // are reached only with a path that is not empty.
    auto bad = [&](const std::string& why) { throw ScriptError{"bad path \"" + path + "\": " + why}; };
    if (path.empty()) bad("it is empty");
    if (path.front() == '/') bad("it starts with \"/\"");
    if (path.back() == '/') bad("it ends with \"/\"");
    size_t start = 0;
    std::string last;
    // Walks the names between slashes, with the end of the text standing in for a last slash. For
    // "a/b" it sees "a", then "b", and start becomes 4, beyond the size of 3, which ends the loop.
    // `last` is then the final name.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        last = path.substr(start, slash - start);
        if (last.empty()) bad("it has an empty name between two \"/\"");
        start = slash + 1;
    }
    // "**" is accepted further up a path but not as its last name, since a path used here has to
    // point at one node.
    if (last == "**") bad("it must end with a node name, not \"**\"");
}

// A point on the stage: a node's centre (by path) or coordinates.
struct Target {
    // Because an empty path marks coordinates, a real path must not be empty; checkPathSyntax()
    // sees to that in parseTarget().
    std::string path;  // empty: `at`
    Point at;
};

Target parseTarget(Words& w, const char* what) {
    if (w.atEnd()) throw ScriptError{std::string(what) + " is missing (a path or X Y)"};
    std::string first = w.peek();
    // A word that reads as a number is taken as X, so a node whose name is a number has to be
    // quoted: peek() returns `"12"` with its quotes, which is no number, and the path branch below
    // then strips them.
    if (auto x = parseNumber(first)) {
        w.next();
        auto y = parseNumber(w.peek());
        if (!y) throw ScriptError{std::string(what) + ": \"" + first + "\" needs a Y coordinate after it"};
        w.next();
        return Target{{}, {*x, *y}};
    }
    Target t{w.name(what), {}};
    checkPathSyntax(t.path);
    return t;
}

// The touch number is optional and defaults to 0. Callers read this last, after the target, and
// the word is left untouched when it is something else, so that the end-of-line check can complain
// about it.
int parseTouch(Words& w) {
    if (w.peek() != "touch") return 0;
    w.next();
    std::string n = w.require("the touch number");
    auto id = parseInteger(n);
    if (!id || *id < 0 || *id > 1000000) throw ScriptError{"not a touch number: \"" + n + "\""};
    return static_cast<int>(*id);
}

int64_t parseCount(const std::string& word, const char* what) {
    auto n = parseInteger(word);
    if (!n || *n < 0) throw ScriptError{std::string(what) + " must be a whole number of 0 or more, got \"" + word + "\""};
    return *n;
}

// An operator and the expected value; ordering needs a number.
struct Expectation {
    Op op;
    Json value;
};

Expectation parseExpectation(Words& w) {
    std::string opWord = w.require("the operator (== != < <= > >=)");
    auto op = parseOp(opWord);
    if (!op) throw ScriptError{"unknown operator \"" + opWord + "\" (use == != < <= > >=)"};
    // The whole remainder is the expected value, so lists and strings may hold spaces. It must be
    // JSON, which means text needs quotes: `expect label == "menu"`.
    Json v = parseJson(w.rest());
    if (ordering(*op) && !v.is_number())
        throw ScriptError{std::string(opText(*op)) + " compares numbers only, got " + v.dump()};
    return {*op, std::move(v)};
}

// What a check found: a value, or a reason there is none ("never played").
struct Got {
    // A JSON null is a value like any other and differs from having none. A store key that is
    // absent yields null and can be matched with `== null`, while a missing node yields no value
    // and cannot match.
    std::optional<Json> value;
    std::string text;
    static Got of(Json v) { return {std::move(v), {}}; }
    static Got none(std::string why) { return {std::nullopt, std::move(why)}; }
};

// ---------------------------------------------------------------- running

class Run {
public:
    Run(std::string fileLabel, GameHooks& game, std::ostream& out, std::ostream& err, fs::path dataDir,
        AssetDirs assets)
        : file(std::move(fileLabel)), game(game), out(out), err(err), dataDir(std::move(dataDir)),
          assets_(std::move(assets)) {}

    std::string file;
    GameHooks& game;
    std::ostream& out;
    std::ostream& err;
    fs::path dataDir;
    int line = 0;
    bool failed = false;

    // ---- clock
    double nowMs() const { return clockBaseMs_ + static_cast<double>(beats_) * kBeatMs; }
    void setClockSeconds(double s) {
        clockBaseMs_ = s * 1000.0;
        // The beats so far belong to the old base. Left in place, they would make the clock read
        // later than the value asked for.
        beats_ = 0;
        syncClock();
    }
    // Time passes on the wall clock alone: no beat is counted and the program is not ticked, as if
    // it had been suspended. Before a launch it just shifts the time at which the program will
    // start.
    void away(double ms) {
        clockBaseMs_ += ms;
        syncClock();
    }
    // One beat of the outer loop: the wall clock moves on even once the
    // program has ended; the program steps only while it runs.
    void beat() {
        ++beats_;
        // The clock moves before the tick so that whatever reads the wall clock during this beat
        // sees the time at its end.
        syncClock();
        if (alive()) rt_->tick();
    }
    void beats(int64_t n) {
        for (int64_t i = 0; i < n; ++i) beat();
    }

    // ---- the program
    bool launched() const { return rt_ != nullptr; }
    // Differs from launched(): after quit() the Runtime still exists, so checks can go on reading
    // it, but it gets no more ticks or input. The Runtime object itself goes in shutdown().
    bool alive() const { return rt_ && rt_->running(); }
    Runtime& rt() {
        if (!rt_) throw ScriptError{"the program is not running: put \"launch\" before this line"};
        return *rt_;
    }
    // The seed is remembered as well as applied, because launch() seeds again. After a `restart`
    // the game starts once more from the same seed unless a new one was set.
    void setSeed(uint64_t s) {
        seed_ = s;
        if (rt_) game.seed(s);
    }

    void launch() {
        // The library is read from disk on the first launch alone. Loading is strict, and a bad
        // symbol ends the run as a script error, with result 2.
        if (!library_) {
            AssetLibrary lib;
            try {
                lib.loadAll(assets_, /*strict=*/true);
            } catch (const AssetError& e) {
                throw ScriptError{std::string("art error: ") + e.what()};
            }
            library_ = std::move(lib);
        }
        RuntimeConfig config;
        config.dataDir = dataDir;
        // The clock starts at the scenario's present time, so after a restart the program sees the
        // time that has passed and not the starting value again.
        auto clock = std::make_unique<VirtualClock>(nowMs());
        // The plain pointer is taken before ownership moves into the config. Moving a unique_ptr
        // does not move the object, so the pointer stays good for as long as the Runtime owns the
        // clock.
        clock_ = clock.get();
        config.clock = std::move(clock);
        config.sound = makeSilentBackend();
        rt_ = std::make_unique<Runtime>(std::move(config));
        // Replaces the opener so that a run never opens a real page; the address is just logged.
        // It is set before the game starts, which covers a link asked for during the start itself.
        rt_->links.setOpener([](const std::string& url) { log::info("scenario: link not opened: " + url); });
        rt_->assets = *library_;
        handSoundsToSystem(*rt_);
        // Positions from before a restart belong to a stage that is gone. Kept, they would decide
        // where a `release` without coordinates lands on the new one.
        lastPos_.clear();
        // Seeding and registering come before game.launch(): what the start draws at random is
        // then repeatable, and a clip can find its class when it is built, as bindBehaviour()
        // looks the linkage up in the registry.
        game.seed(seed_);
        game.registerClasses(rt_->registry);
        try {
            // Held as a weak pointer, so the main timeline can be freed normally and mainClip()
            // can notice that it has gone.
            main_ = game.launch(*rt_).shared_from_this();
        } catch (const AssetError& e) {
            throw ScriptError{std::string("art error: ") + e.what()};
        }
    }

    // The program ends: the game's records return to their defaults and the
    // runtime (with its open stores) goes.
    void shutdown() {
        // Makes a second call, or one without a launch, harmless; runScenario() calls this at the
        // end of every run it gets to start.
        if (!rt_) return;
        main_.reset();
        // The game lets go first, while the Runtime and its stores still exist. clock_ is cleared
        // afterwards because the clock died with the Runtime, and syncClock() tests it before each
        // use.
        game.shutdown();
        rt_.reset();
        clock_ = nullptr;
    }

    Clip& mainClip() {
        auto node = main_.lock();
        Clip* clip = node ? node->asClip() : nullptr;
        // A std::runtime_error and not a ScriptError: the script was well formed but the program
        // is in an unexpected state, so the run ends with 1 instead of 2.
        if (!clip) throw std::runtime_error("the main timeline is gone");
        return *clip;
    }

    // ---- stores
    void storeSet(const char* store, const std::string& key, const Json& value) {
        auto write = [&](Store& s) {
            s.set(key, value);
            if (!s.commit()) throw ScriptError{std::string("could not commit \"") + key + "\" into the store " + store};
        };
        // While the program exists the value goes through the Store object it uses itself, so the
        // program sees the change. Otherwise a Store is opened for this one write and closed again
        // at the end of the block, before a later launch opens it.
        if (rt_) {
            write(rt_->store(store));
        } else {
            Store s(dataDir, store);
            write(s);
        }
    }
    Json committed(const char* store, const std::string& key) {
        std::optional<Json> v;
        if (rt_) {
            v = rt_->store(store).committed(key);
        } else {
            Store s(dataDir, store);
            v = s.committed(key);
        }
        // A missing key becomes null, so `expect store coins == null` can check that nothing was
        // saved.
        return v ? *v : Json(nullptr);
    }
    void clearStores() {
        // With a Runtime present its stores are open, so they are emptied and committed through
        // their own objects; deleting files under them is left to the case where no program holds
        // them.
        if (rt_) {
            for (const char* name : {kSaveStoreName, kSettingsStoreName}) {
                Store& s = rt_->store(name);
                s.clear();
                if (!s.commit()) throw ScriptError{std::string("could not clear the store ") + name};
            }
        } else {
            deleteStoreFiles();
        }
    }
    // A fresh install: the store files (and their journals) are gone; the
    // copies kept aside of unreadable stores stay.
    void deleteStoreFiles() {
        std::error_code ec;
        // A folder that does not exist holds no stores, so there is nothing to delete and this is
        // no error.
        if (!fs::is_directory(dataDir, ec)) return;
        for (const auto& entry : fs::directory_iterator(dataDir, ec)) {
            std::string f = entry.path().filename().string();
            for (std::string name : {kSaveStoreName, kSettingsStoreName}) {
                const std::string db = name + ".db";
                // Whole names are compared, not beginnings. That is what spares the copies kept
                // aside: a name with anything else before or after the listed forms does not
                // match.
                if (f == db || f == db + "-wal" || f == db + "-shm" || f == db + "-journal") {
                    std::error_code rm;
                    fs::remove_all(entry.path(), rm);
                    if (rm) throw ScriptError{"could not delete the store file " + entry.path().string() + ": " + rm.message()};
                }
            }
        }
    }

    // ---- input
    std::optional<Point> point(const Target& t, const std::string& command) {
        if (t.path.empty()) return t.at;
        Node* node = mainClip().find(t.path);
        if (!node) {
            // A missing node is a failed check, not a script error: it is reported, the command is
            // skipped and the following lines still run. The final result is then at least 1.
            report(command + ": no node at \"" + t.path + "\"");
            return std::nullopt;
        }
        Rect b = node->bounds(nullptr);
        // A node with empty bounds has no centre to aim at, so its own origin, brought into stage
        // coordinates, is used instead.
        return b.empty() ? node->localToGlobal({0, 0}) : b.centre();
    }
    void press(Point p, int touch) {
        lastPos_[touch] = p;
        rt_->stage().pointerDown(p, touch);
    }
    void move(Point p, int touch) {
        lastPos_[touch] = p;
        rt_->stage().pointerMove(p, touch);
    }
    void release(std::optional<Point> p, int touch) {
        // Where a touch ends, in order of preference: the point given, the last position of this
        // same touch, the stage's pointer. The count() test comes first because indexing the map
        // would create a position of 0, 0 for an unknown touch.
        Point at = p ? *p : lastPos_.count(touch) ? lastPos_[touch] : rt_->stage().pointer();
        lastPos_[touch] = at;
        rt_->stage().pointerUp(at, touch);
    }

    // ---- checks
    void report(const std::string& message) {
        err << file << ":" << line << ": " << message << "\n";
        // The flag is not cleared again during a run. It lets a scenario collect several failures
        // and still end with a result other than 0.
        failed = true;
    }
    void check(const std::string& what, const Expectation& e, const Got& got) {
        // Without a value the check fails whatever the operator. `expect node door x != 3` does
        // not pass just because there is no door; the message gives the reason in place of a
        // value.
        if (got.value && holds(*got.value, e.op, e.value)) return;
        report("expected " + what + " " + opText(e.op) + " " + e.value.dump() + ", got " +
               (got.value ? got.value->dump() : got.text));
    }
    Json soundCount(const std::string& name) {
        int64_t n = 0;
        // The comparison adds 1 for a match and 0 otherwise. The history belongs to the sound
        // system of the present Runtime, so plays from before a `restart` are not counted.
        for (const auto& r : rt().sound().history()) n += r.sound == name;
        return n;
    }
    Got soundVolume(const std::string& name) {
        const auto& h = rt().sound().history();
        // Searched from the newest entry back, so the volume is that of the latest play.
        for (auto it = h.rbegin(); it != h.rend(); ++it)
            if (it->sound == name) return Got::of(it->volume);
        return Got::none("never played");
    }

    // ---- output
    bool writeFile(const fs::path& path, const std::string& text) {
        std::error_code ec;
        // The error code is not looked at: if the folder could not be made, the stream below fails
        // to open and the function returns false.
        if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
        std::ofstream f(path, std::ios::binary);
        f << text;
        return static_cast<bool>(f);
    }
    void screenshot(const fs::path& path) {
        std::error_code ec;
        if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
        Renderer& r = rt().renderer();
        r.setFontDir(rt_->assets.fontDir);
        // Draws the stage as it stands and runs no beat, so taking a picture does not change what
        // later lines see.
        r.renderFrame(rt_->stage());
        if (!r.writePng(path)) report("error: could not write the screenshot " + path.string());
    }

private:
    void syncClock() {
        // Before a launch there is no clock to set. The time is still kept in the base and the
        // beat count, and launch() starts the new clock from it.
        if (clock_) clock_->set(nowMs());
    }

    AssetDirs assets_;
    std::optional<AssetLibrary> library_;  // loaded once, copied into every launch
    std::unique_ptr<Runtime> rt_;
    VirtualClock* clock_ = nullptr;        // owned by rt_
    std::weak_ptr<Node> main_;
    std::map<int, Point> lastPos_;         // touch id -> last pointer position
    double clockBaseMs_ = kDefaultClockSeconds * 1000.0;
    int64_t beats_ = 0;
    uint64_t seed_ = 1;
};

// ---------------------------------------------------------------- parsing

using Action = std::function<void(Run&)>;

struct Step {
    // Kept with the action so that a message printed while running can name the line the action
    // came from, long after parsing is over.
    int line;
    Action run;
};

// What the parser knows while reading the file top to bottom.
struct ParseState {
    // These follow the order of the lines in the file, not what happens in the run. `launched`
    // stays true from the first `launch` on, even if the program later quits; actions test alive()
    // for that.
    bool launched = false;
    bool keepStores = false;
    bool storesTouched = false;
};

// A name added here needs a branch of its own in nodeProperty(), whose last line answers with
// totalFrames for whatever it has not recognised. The list is also spelt out in the error message
// in parseExpect().
const char* const kNodeProps[] = {"exists", "visible", "alpha", "x", "y", "scaleX", "scaleY",
                                  "rotation", "frame", "label", "totalFrames", "text"};

Got nodeProperty(Run& r, const std::string& path, const std::string& prop) {
    Node* n = r.mainClip().find(path);
    // Answered before the null test, since here a missing node is the answer and not an obstacle.
    if (prop == "exists") return Got::of(n != nullptr);
    if (!n) return Got::none("no node at \"" + path + "\"");
    if (prop == "visible") return Got::of(n->visible);
    if (prop == "alpha") return Got::of(n->alpha);
    if (prop == "x") return Got::of(n->x);
    if (prop == "y") return Got::of(n->y);
    if (prop == "scaleX") return Got::of(n->scaleX);
    if (prop == "scaleY") return Got::of(n->scaleY);
    if (prop == "rotation") return Got::of(n->rotation);
    if (prop == "text") {
        TextField* t = n->asText();
        if (!t) return Got::none("\"" + path + "\" is not a text field");
        return Got::of(t->text);
    }
    // What is left are the properties that clips alone have. A plain node or a text field gives a
    // reason instead of a value, so the check fails with that text.
    Clip* c = n->asClip();
    if (!c) return Got::none("\"" + path + "\" is not a clip");
    if (prop == "frame") return Got::of(c->currentFrame());
    if (prop == "label") return Got::of(c->currentLabel());
    return Got::of(c->totalFrames());
}

// The node the keyboard's focus ring is on, as a path from the main timeline
// ("" when the ring is on nothing that can be pressed now).
std::string focusPath(Run& r) {
    const FocusRing& ring = r.rt().stage().focusRing();
    Node* f = ring.focused();
    if (!f || !ring.targetOf(f)) return "";
    const Node* main = &r.mainClip();
    std::vector<const Node*> chain;
    // Climbs from the focused node towards the main timeline, which is left out. For a button
    // `play` inside `menu` the chain is play, menu, and the loop at the end joins it backwards
    // into "menu/play".
    for (const Node* n = f; n && n != main; n = n->parent()) chain.push_back(n);
    // The climb ended at the top of the tree without meeting the main timeline, or the focus is on
    // the main timeline itself. No relative path exists then, so the node's own full name is
    // given.
    if (chain.empty() || chain.back()->parent() != main) return f->pathName();
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) out += (out.empty() ? "" : "/") + (*it)->name;
    return out;
}

// Everything that can be judged from the text is checked here, and the returned action holds just
// the comparison. Actions capture by value because the line and its words are gone by the time
// they run.
Action parseExpect(Words& w, ParseState& st) {
    std::string what = w.require("what to check");
    auto needProgram = [&] {
        if (!st.launched) throw ScriptError{"\"expect " + what + "\" needs the program: put \"launch\" before this line"};
    };
    if (what == "label" || what == "frame") {
        needProgram();
        Expectation e = parseExpectation(w);
        bool label = what == "label";
        return [e, label, what](Run& r) {
            Clip& m = r.mainClip();
            r.check(what, e, label ? Got::of(m.currentLabel()) : Got::of(m.currentFrame()));
        };
    }
    if (what == "focus") {
        needProgram();
        Expectation e = parseExpectation(w);
        return [e](Run& r) { r.check("focus", e, Got::of(focusPath(r))); };
    }
    if (what == "node") {
        needProgram();
        Target t = parseTarget(w, "the node's path");
        if (t.path.empty()) throw ScriptError{"\"expect node\" needs a path, not coordinates"};
        std::string prop = w.require("the property");
        if (std::find(std::begin(kNodeProps), std::end(kNodeProps), prop) == std::end(kNodeProps))
            throw ScriptError{"unknown node property \"" + prop +
                              "\" (exists visible alpha x y scaleX scaleY rotation frame label totalFrames text)"};
        Expectation e = parseExpectation(w);
        std::string label = "node " + t.path + " " + prop;
        return [e, path = t.path, prop, label](Run& r) { r.check(label, e, nodeProperty(r, path, prop)); };
    }
    // These need no program: committed() opens the store files itself when nothing is running, so
    // a scenario can check what it wrote before a launch.
    if (what == "store" || what == "settings") {
        std::string key = w.require("the key");
        Expectation e = parseExpectation(w);
        const char* store = what == "store" ? kSaveStoreName : kSettingsStoreName;
        std::string label = what + " " + key;
        return [e, store, key, label](Run& r) { r.check(label, e, Got::of(r.committed(store, key))); };
    }
    if (what == "sound") {
        needProgram();
        std::string name = w.name("the sound's name");
        std::string kind = w.require("\"played\" or \"volume\"");
        if (kind != "played" && kind != "volume")
            throw ScriptError{"expect sound: \"" + kind + "\" should be \"played\" or \"volume\""};
        Expectation e = parseExpectation(w);
        // Dumping the name as JSON puts it back in quotes, so a name with spaces reads clearly in
        // the message.
        std::string label = "sound " + Json(name).dump() + " " + kind;
        if (kind == "played")
            return [e, name, label](Run& r) { r.check(label, e, Got::of(r.soundCount(name))); };
        return [e, name, label](Run& r) { r.check(label, e, r.soundVolume(name)); };
    }
    if (what == "music" || what == "ambience") {
        needProgram();
        Expectation e = parseExpectation(w);
        bool music = what == "music";
        return [e, music, what](Run& r) {
            // Called for its check alone: it throws when there is no Runtime, before the game is
            // asked about a state it could not have.
            r.rt();
            r.check(what, e, Got::of(music ? r.game.musicPlaying() : r.game.ambiencePlaying()));
        };
    }
    if (what == "invariants") {
        needProgram();
        w.expectEnd();
        return [](Run& r) {
            r.rt();
            // Each problem becomes a failure of its own at this line; an empty list means the
            // check passed.
            for (const std::string& problem : r.game.invariantProblems()) r.report("invariant broken: " + problem);
        };
    }
    if (what == "running") {
        // Needs no launch, because the answer is simply false without a program. After `back` has
        // closed the game, `expect running == false` passes.
        Expectation e = parseExpectation(w);
        return [e](Run& r) { r.check("running", e, Got::of(r.alive())); };
    }
    // The links the game asked to open since launch (the fake opener records them).
    if (what == "links" || what == "link") {
        needProgram();
        Expectation e = parseExpectation(w);
        if (what == "links")
            return [e](Run& r) { r.check("links", e, Got::of(static_cast<double>(r.rt().links.opened().size()))); };
        return [e](Run& r) {
            const auto& opened = r.rt().links.opened();
            r.check("link", e, Got::of(opened.empty() ? std::string() : opened.back()));
        };
    }
    // The scripted outside services.
    if (what == "advert" || what == "leaderboard") {
        needProgram();
        std::vector<std::string> key;
        std::string first = w.name("what of the service to check");
        key.push_back(first);
        static const std::vector<std::string> advertKeys = {"loads", "shows", "consentForms", "trackingRequests",
                                                            "loaded"};
        if (what == "advert" && std::find(advertKeys.begin(), advertKeys.end(), first) == advertKeys.end())
            throw ScriptError{"expect advert: \"" + first + "\" is none of loads, shows, consentForms, "
                              "trackingRequests, loaded"};
        // For the leaderboard, "shows" and "submits" stand alone, and another word is taken as a
        // board's name that must be followed by "shows". `leaderboard shows == 1` gives the key
        // {shows}; `leaderboard daily shows == 2` gives {daily, shows}.
        if (what == "leaderboard" && first != "shows" && first != "submits") {
            std::string kind = w.require("\"shows\"");
            if (kind != "shows") throw ScriptError{"expect leaderboard NAME: \"" + kind + "\" should be \"shows\""};
            key.push_back(kind);
        }
        Expectation e = parseExpectation(w);
        std::string label = what;
        for (const auto& k : key) label += " " + k;
        return [e, what, key, label](Run& r) {
            r.rt();
            std::string error;
            auto v = r.game.serviceValue(what, key, error);
            if (!v) throw ScriptError{error};
            r.check(label, e, Got::of(*v));
        };
    }
    // A field of the game-state record (or Sounds.FIELD).
    needProgram();
    Expectation e = parseExpectation(w);
    return [e, what](Run& r) {
        r.rt();
        std::string error;
        auto v = r.game.getField(what, error);
        if (!v) throw ScriptError{error.empty() ? "no field \"" + what + "\"" : error};
        r.check(what, e, Got::of(*v));
    };
}

Action parseLine(const std::string& command, Words& w, ParseState& st) {
    auto needProgram = [&] {
        if (!st.launched) throw ScriptError{"\"" + command + "\" needs the program: put \"launch\" before this line"};
    };
    // For commands that take a fixed number of words: anything left over is an error. Those that
    // end with rest(), or read words until the end, return their action directly.
    auto done = [&](Action a) {
        w.expectEnd();
        return a;
    };

    // ---- before the program starts (and, through its own stores, after)
    if (command == "store" || command == "settings") {
        std::string sub = w.require("what to do (set, or for store: clear, keep)");
        if (command == "store" && sub == "clear") {
            st.storesTouched = true;
            return done([](Run& r) { r.clearStores(); });
        }
        if (command == "store" && sub == "keep") {
            // The stores are wiped, or kept, before the first step runs, so `keep` has to be
            // settled before any line that relies on them. A `settings set` counts as a store
            // command here too.
            if (st.storesTouched || st.launched)
                throw ScriptError{"\"store keep\" must come before any other store command and before launch"};
            st.keepStores = true;
            // The flag set above does the work while the file is still being read. The step does
            // nothing, but it must be a callable: running an empty std::function would throw.
            return done([](Run&) {});
        }
        if (sub != "set") throw ScriptError{"unknown " + command + " command \"" + sub + "\""};
        std::string key = w.require("the key");
        Json value = parseJson(w.rest());
        st.storesTouched = true;
        const char* store = command == "store" ? kSaveStoreName : kSettingsStoreName;
        return [store, key, value](Run& r) { r.storeSet(store, key, value); };
    }
    if (command == "clock") {
        std::string s = w.require("the seconds since 1970");
        auto v = parseNumber(s);
        if (!v || *v < 0) throw ScriptError{"not a clock value in seconds: \"" + s + "\""};
        return done([secs = *v](Run& r) { r.setClockSeconds(secs); });
    }
    if (command == "seed") {
        std::string s = w.require("the seed");
        uint64_t v = 0;
        // Read as unsigned so that the full 64-bit range is available. A sign is not accepted in
        // either form, unlike in the other numbers.
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || end != s.data() + s.size()) throw ScriptError{"not a seed: \"" + s + "\""};
        return done([v](Run& r) { r.setSeed(v); });
    }
    if (command == "launch") {
        if (st.launched) throw ScriptError{"the program is already running (use restart)"};
        st.launched = true;
        return done([](Run& r) { r.launch(); });
    }

    // ---- time
    if (command == "frames") {
        needProgram();
        // Counts outer beats of 1/30 s, not frame steps. At a game rate of 60 `frames 10` runs 20
        // steps, and at a rate of 0 it runs none while the clock still advances.
        int64_t n = parseCount(w.require("the number of frames"), "frames");
        return done([n](Run& r) { r.beats(n); });
    }
    if (command == "wait") {
        needProgram();
        int64_t n = beatsFor(parseDurationMs(w.require("the time to wait")));
        return done([n](Run& r) { r.beats(n); });
    }
    if (command == "away") {
        double ms = parseDurationMs(w.require("the time away"));
        return done([ms](Run& r) { r.away(ms); });
    }

    // ---- the program's life
    if (command == "restart") {
        needProgram();
        // Also brings back a program that has quit. What was committed to the stores stays on disk
        // for the new launch, while uncommitted state goes with the old Runtime.
        return done([](Run& r) {
            r.shutdown();
            r.launch();
        });
    }
    if (command == "deactivate" || command == "activate") {
        needProgram();
        bool on = command == "activate";
        return done([on](Run& r) {
            // After the program has ended, this and the input commands do nothing and report
            // nothing; a scenario that cares checks `running`.
            if (!r.alive()) return;
            if (on) r.rt().activate();
            else r.rt().deactivate();
        });
    }
    if (command == "back") {
        needProgram();
        return done([](Run& r) {
            if (!r.alive()) return;
            Stage& stage = r.rt().stage();
            bool cancelled = stage.keyDown(keys::Back);
            // The key is let go before the game may quit, so that a handled press and an unhandled
            // one both come as a complete pair.
            stage.keyUp(keys::Back);
            // Nobody kept the back key: it leaves the game, as on the phone.
            if (!cancelled) r.rt().quit();
        });
    }

    // ---- input
    if (command == "tap") {
        needProgram();
        Target t = parseTarget(w, "what to tap");
        int touch = parseTouch(w);
        return done([t, touch](Run& r) {
            if (!r.alive()) return;
            // The point is found once and used for both halves. If the press makes the node move
            // or vanish, the release still lands where the finger went down.
            auto p = r.point(t, "tap");
            if (!p) return;
            r.press(*p, touch);
            // One beat between press and release lets the game react to the press. It may also end
            // the program, which is why alive() is asked again before the release.
            r.beat();
            if (!r.alive()) return;
            r.release(*p, touch);
            r.beat();
        });
    }
    if (command == "press" || command == "move") {
        needProgram();
        Target t = parseTarget(w, "where");
        int touch = parseTouch(w);
        bool isPress = command == "press";
        return done([t, touch, isPress, command](Run& r) {
            if (!r.alive()) return;
            auto p = r.point(t, command);
            if (!p) return;
            if (isPress) r.press(*p, touch);
            else r.move(*p, touch);
        });
    }
    if (command == "release") {
        needProgram();
        std::optional<Target> t;
        if (!w.atEnd() && w.peek() != "touch") t = parseTarget(w, "where");
        int touch = parseTouch(w);
        return done([t, touch](Run& r) {
            if (!r.alive()) return;
            std::optional<Point> p;
            if (t) {
                p = r.point(*t, "release");
                // A target that was named but not found ends the command here, with the touch
                // still down. An absent target is different: p stays empty and release() picks the
                // position.
                if (!p) return;
            }
            r.release(p, touch);
        });
    }
    if (command == "drag") {
        needProgram();
        Target from = parseTarget(w, "where the drag starts");
        if (w.next() != "to") throw ScriptError{"drag: write \"drag A to B [N]\""};
        Target to = parseTarget(w, "where the drag ends");
        int64_t moves = 10;
        if (!w.atEnd() && w.peek() != "touch") moves = parseCount(w.next(), "the number of moves");
        int touch = parseTouch(w);
        return done([from, to, moves, touch](Run& r) {
            if (!r.alive()) return;
            // Both ends are looked up before the press, so the destination is where the node stood
            // at the start, even if the drag moves it. They are also looked up before either is
            // tested, so two missing nodes give two messages.
            auto a = r.point(from, "drag");
            auto b = r.point(to, "drag");
            if (!a || !b) return;
            r.press(*a, touch);
            for (int64_t i = 1; i <= moves && r.alive(); ++i) {
                // Evenly spaced points with a beat after each one. From (0, 0) to (100, 50) in 10
                // moves, the third is at (30, 15) and the last is on the end point. With 0 moves
                // the loop is not entered, so nothing is divided by zero and the release alone
                // goes to the end.
                double f = static_cast<double>(i) / static_cast<double>(moves);
                r.move({a->x + (b->x - a->x) * f, a->y + (b->y - a->y) * f}, touch);
                r.beat();
            }
            if (!r.alive()) return;
            r.release(*b, touch);
            r.beat();
        });
    }
    if (command == "key") {
        needProgram();
        std::string first = w.require("the key code");
        int mode = 0;  // 0: press, 1: down, 2: up
        if (first == "down" || first == "up") {
            mode = first == "down" ? 1 : 2;
            first = w.require("the key code");
        }
        auto code = parseInteger(first);
        if (!code || *code < 0 || *code > 0x7fffffff) throw ScriptError{"not a key code: \"" + first + "\""};
        int c = static_cast<int>(*code);
        int64_t times = 1;   // a press may be repeated: "key 37 10"
        // Just a full press takes a count. After `key down` or `key up` a further word is left
        // unread and refused by done().
        if (mode == 0 && !w.atEnd()) times = parseCount(w.next(), "the number of presses");
        return done([c, mode, times](Run& r) {
            for (int64_t i = 0; i < times; ++i) {
                if (!r.alive()) return;
                Stage& stage = r.rt().stage();
                if (mode != 2) stage.keyDown(c);
                // A full press holds the key for one beat, so `key 37 10` takes ten beats. `down`
                // and `up` send their half at once and leave the time to later commands.
                if (mode == 0) {
                    r.beat();
                    if (!r.alive()) return;
                }
                if (mode != 1) stage.keyUp(c);
            }
        });
    }

    // ---- the scripted outside services (settings may come before launch)
    if (command == "advert" || command == "leaderboard") {
        std::vector<std::string> words;
        while (!w.atEnd()) words.push_back(w.next());
        // Each setting with the values it accepts. An empty list marks an event, which takes no
        // value and needs the program; settings with values may stand before the launch.
        static const std::vector<std::pair<std::string, std::vector<std::string>>> advertWords = {
            {"supported", {"true", "false"}},
            {"fill", {"true", "false"}},
            {"consent", {"required", "notRequired", "error"}},
            {"tracking", {"authorised", "denied", "unsupported"}},
            {"reward", {}},
            {"close", {}},
            {"expire", {}}};
        static const std::vector<std::pair<std::string, std::vector<std::string>>> boardWords = {
            {"signedIn", {"true", "false"}}};
        const auto& table = command == "advert" ? advertWords : boardWords;
        if (words.empty()) throw ScriptError{command + ": what to set is missing"};
        auto it = std::find_if(table.begin(), table.end(), [&](const auto& e) { return e.first == words[0]; });
        if (it == table.end()) throw ScriptError{command + ": unknown setting \"" + words[0] + "\""};
        const bool event = it->second.empty();
        // An event must be the only word, and a setting must be exactly two words with a listed
        // value. The size is tested before words[1] is read, so `advert fill` is refused without
        // reaching past the end.
        if (event ? words.size() != 1
                  : words.size() != 2 ||
                        std::find(it->second.begin(), it->second.end(), words[1]) == it->second.end())
            throw ScriptError{command + " " + words[0] + ": expected " +
                              (event ? std::string("no value") : "one of its values")};
        if (event) needProgram();
        return [command, words](Run& r) {
            std::string failed = r.game.serviceCommand(command, words);
            // A refusal by the service counts as a failed check and the run goes on, whereas an
            // unknown word above stops the file before it starts.
            if (!failed.empty()) r.report(command + " " + words[0] + ": " + failed);
        };
    }

    // ---- the game
    if (command == "goto") {
        needProgram();
        std::string label = w.name("the label");
        return done([label](Run& r) {
            if (r.alive()) r.game.gotoLabel(label);
        });
    }
    if (command == "set") {
        needProgram();
        std::string field = w.require("the field");
        Json value = parseJson(w.rest());
        return [field, value](Run& r) {
            r.rt();
            std::string error;
            // The field name and the kind of value are judged by the game when the line runs, so a
            // refusal stops the run here with result 2.
            if (!r.game.setField(field, value, error))
                throw ScriptError{error.empty() ? "cannot set \"" + field + "\"" : error};
        };
    }
    if (command == "save") {
        needProgram();
        return done([](Run& r) {
            r.rt();
            r.game.save();
        });
    }

    // ---- checks and output
    if (command == "expect") return parseExpect(w, st);
    if (command == "dump") {
        needProgram();
        std::string path = w.atEnd() ? std::string() : w.name("the file");
        return done([path](Run& r) {
            r.rt();
            // The first dump() is the game's record as JSON, the second turns it into text
            // indented by two spaces.
            std::string text = r.game.dump().dump(2) + "\n";
            if (path.empty()) {
                r.out << text << std::flush;
            } else if (!r.writeFile(path, text)) {
                r.report("error: could not write " + path);
            }
        });
    }
    if (command == "screenshot") {
        needProgram();
        std::string path = w.name("the PNG file");
        return done([path](Run& r) { r.screenshot(path); });
    }
    if (command == "log") {
        // The comment has been cut off already, so a # appears in the output just when it stands
        // inside double quotes, and those quotes are printed too. Flushing keeps the text in order
        // with messages on the error stream.
        std::string text = w.rest();
        return [text](Run& r) { r.out << text << "\n" << std::flush; };
    }
    throw ScriptError{"unknown command \"" + command + "\""};
}

// Reads every line into steps. False with `error` ("LINE: message") at the
// first line that cannot be understood.
bool parseSteps(std::istream& in, std::vector<Step>& steps, ParseState& st, std::string& error) {
    std::string text;
    // The number counts physical lines from 1, blank ones and comments included, since the loop
    // advances it on `continue` as well. It matches what an editor shows.
    for (int number = 1; std::getline(in, text); ++number) {
        const std::string at = std::to_string(number) + ": ";
        // Checked before anything else, so that names and JSON values made from the line are
        // proper UTF-8 when they are later dumped into messages. The column counts bytes, not
        // characters.
        if (size_t good = log::utf8Prefix(text); good != text.size()) {
            char byte[8];
            std::snprintf(byte, sizeof byte, "0x%02x", static_cast<unsigned char>(text[good]));
            error = at + "the line is not UTF-8 text (byte " + byte + " at column " + std::to_string(good + 1) + ")";
            return false;
        }
        const std::string code = stripComment(text);
        Words w(code);
        if (w.atEnd()) continue;
        std::string command = w.next();
        try {
            // parseLine() also updates `st`, so the lines have to be read in file order. After a
            // failure the steps read so far remain in the vector, and both callers leave them
            // unrun.
            steps.push_back({number, parseLine(command, w, st)});
        } catch (const ScriptError& e) {
            error = at + e.message;
            // The text starts with the line number and has no file name; runScenario() puts the
            // name in front, which gives the same FILE:LINE: form as the messages of a run.
            return false;
        } catch (const std::exception& e) {
            error = at + "cannot read the line: " + e.what();
            return false;
        }
    }
    return true;
}

}  // namespace

fs::path makeTempDataDir(const std::string& purpose) {
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    if (ec) return {};
    std::string pattern = (tmp / ("brindlemoor-" + purpose + "-XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    // mkdtemp() writes the final name over the X's, so it needs a buffer it may change, ended by a
    // zero byte. An empty path is the sign of failure, and the caller is the one to delete the
    // folder.
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return {};
    return fs::path(buf.data());
}

// Runs nothing and needs no data folder or art. It finds what parsing can find; a wrong field name
// or a missing node shows up in a real run.
int checkScenario(std::istream& in, std::string& error) {
    std::vector<Step> steps;
    ParseState st;
    return parseSteps(in, steps, st, error) ? 0 : 2;
}

int runScenario(const fs::path& file, const ScenarioOptions& options, GameHooks& game) {
    std::ostream& out = options.out ? *options.out : std::cout;
    std::ostream& err = options.err ? *options.err : std::cerr;
    const std::string label = file.string();

    std::error_code fileError;
    std::ifstream in(file);
    // The file type is tested as well because opening a folder as a stream can succeed on some
    // systems, and it would then read as an empty scenario that passes.
    if (!fs::is_regular_file(file, fileError) || !in) {
        err << label << ": error: cannot open the scenario file\n";
        return 2;
    }

    // Parse the whole file before anything runs.
    std::vector<Step> steps;
    ParseState st;
    std::string error;
    if (!parseSteps(in, steps, st, error)) {
        err << label << ":" << error << "\n";
        return 2;
    }

    fs::path dataDir = options.dataDir;
    bool tempDir = dataDir.empty();
    std::error_code ec;
    if (tempDir) {
        dataDir = makeTempDataDir("scenario");
        if (dataDir.empty()) {
            err << label << ": error: cannot make a temporary data folder\n";
            return 2;
        }
    } else {
        fs::create_directories(dataDir, ec);
        if (ec) {
            err << label << ": error: cannot make the data folder " << dataDir.string() << ": " << ec.message() << "\n";
            return 2;
        }
    }

    AssetDirs assets = options.assets ? *options.assets : assetDirsFor(options.assetDir);
    Run run(label, game, out, err, dataDir, std::move(assets));
    int code = 0;
    try {
        // Runs before the first step, which is why `store keep` is a parser flag. A folder given
        // by the caller is wiped of its stores too, unless that flag is set.
        if (!st.keepStores) run.deleteStoreFiles();
        for (const Step& step : steps) {
            // Set before the step runs, because report() and the handlers below take the line from
            // here.
            run.line = step.line;
            step.run(run);
        }
    } catch (const ScriptError& e) {
        err << label << ":" << run.line << ": " << e.message << "\n";
        code = 2;
    } catch (const std::exception& e) {
        err << label << ":" << run.line << ": error: " << e.what() << "\n";
        code = 1;
    }
    try {
        // Done after a failed run too, in a try block of its own so that an error here neither
        // hides the first one nor skips the clean-up. The stores are closed by this call, before a
        // temporary folder is removed.
        run.shutdown();
    } catch (const std::exception& e) {
        err << label << ": error while the program ended: " << e.what() << "\n";
        // Takes the larger code, so a script error keeps its 2 and a run that was fine so far
        // becomes 1.
        code = std::max(code, 1);
    }
    if (tempDir) fs::remove_all(dataDir, ec);
    // Failed checks give 1 if nothing worse happened. The results are thus 0 for a pass, 1 for
    // failed checks or an error while running, and 2 for a scenario that could not be run as
    // written or set up.
    if (code == 0 && run.failed) code = 1;
    return code;
}

}  // namespace eng
