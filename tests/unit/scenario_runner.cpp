// The scenario runner against a tiny fake game: its errors (exit 2), the
// failed-check messages (exit 1), comparisons, time, input and the program's life.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/scenario.hpp"
#include "engine/stage.hpp"
#include "engine/store.hpp"

namespace fs = std::filesystem;
using eng::Json;

namespace {

// A game with a few fields and a main timeline from the fixture art. Input on
// the "box" node and on the stage is recorded into fields so scenarios can
// check it with `expect`.
class FakeGame : public eng::GameHooks {
public:
    // The fields hold their defaults even before the first launch, but rt_ is still null then, so
    // the names that read the runtime work only between launch and shutdown.
    FakeGame() { resetFields(); }

    // These counters survive shutdown and resetFields. A test that runs several scenarios
    // therefore sees running totals and must compare differences.
    int launches = 0, shutdowns = 0;
    uint64_t seeded = 0;
    bool keepBack = false;
    std::vector<std::string> problems;  // what `expect invariants` is told
    std::vector<std::string> invariantProblems() override { return problems; }

    void registerClasses(eng::Registry&) override {}

    // Each launch begins from default fields, because the constructor or the previous shutdown has
    // reset them. Only the saved money is then laid over them, so anything else a scenario changed
    // is lost by a restart.
    eng::Clip& launch(eng::Runtime& r) override {
        ++launches;
        rt_ = &r;
        // With nothing stored, money keeps its default of 10.
        if (auto saved = r.store(eng::kSaveStoreName).get("money")) fields_["money"] = *saved;
        r.sound().setKnownSounds({{"click", 100}});
        auto node = r.instantiate("scn_main", "main");
        main_ = node;
        r.stage().addChild(node);
        eng::Node& box = node->require("box");
        // The handlers capture this and one of them uses rt_, so their connections are kept in
        // links_ to be dropped at shutdown.
        links_.push_back(box.onPress.connect([this](eng::PointerEvent& e) {
            bump("presses");
            fields_["pressX"] = e.stage.x;
            fields_["pressY"] = e.stage.y;
        }));
        links_.push_back(box.onClick.connect([this](eng::PointerEvent&) {
            bump("clicks");
            rt_->sound().play("click", 0.7);
        }));
        links_.push_back(r.stage().onMove.connect([this](eng::PointerEvent& e) {
            // Written only while still null, so it keeps the first move since launch while moveX
            // and moveY follow the latest. This lets a test check the size of a drag's first step.
            if (fields_["firstMoveX"].is_null()) fields_["firstMoveX"] = e.stage.x;
            fields_["moveX"] = e.stage.x;
            fields_["moveY"] = e.stage.y;
        }));
        links_.push_back(r.stage().onKeyDown.connect([this](eng::KeyEvent& e) {
            fields_["lastKey"] = e.code;
            // Cancelling the event is what keeps the program running after the back key. The code
            // is recorded in lastKey either way.
            if (e.code == eng::keys::Back && keepBack) e.preventDefault();
        }));
        return *node->asClip();
    }

    // The connections go first, while rt_ is still set, so no handler is left connected once the
    // pointer is null. Resetting the fields last makes a following launch start afresh.
    void shutdown() override {
        ++shutdowns;
        links_.clear();
        rt_ = nullptr;
        resetFields();
    }

    // The four computed names are answered before the map is searched. An unknown name returns
    // nullopt and fills error, which the runner reports with exit code 2.
    std::optional<Json> getField(const std::string& path, std::string& error) override {
        if (path == "frames") return Json(rt_->frameCount());
        if (path == "clock") return Json(rt_->wallMs());
        if (path == "seed") return Json(seeded);
        if (path == "launches") return Json(launches);
        auto it = fields_.find(path);
        if (it == fields_.end()) {
            error = "no field \"" + path + "\"";
            return std::nullopt;
        }
        return it->second;
    }
    // Only names already in the map can be set, so a misspelt name is an error instead of a new
    // field. "fps" goes straight to the runtime and cannot be read back through getField, and
    // computed names such as "frames" are refused here.
    bool setField(const std::string& path, const Json& value, std::string& error) override {
        if (path == "fps") {
            rt_->setFrameRate(value.get<double>());
            return true;
        }
        if (!fields_.count(path)) {
            error = "no field \"" + path + "\"";
            return false;
        }
        fields_[path] = value;
        return true;
    }
    Json dump() override { return Json(fields_); }
    // Money is the only field that outlives a restart. A value set after the last save is dropped
    // when shutdown resets the fields.
    void save() override {
        eng::Store& s = rt_->store(eng::kSaveStoreName);
        s.set("money", fields_["money"]);
        s.commit();
    }
    // The seed is kept outside fields_, so resetFields does not clear it.
    void seed(uint64_t s) override { seeded = s; }
    void gotoLabel(const std::string& label) override {
        // Gives scenarios a way to make the game throw in the middle of a command.
        if (label == "explode") throw std::runtime_error("kaboom");
        main_.lock()->asClip()->gotoAndStop(label);
    }
    std::string musicPlaying() override { return "theme"; }
    std::string ambiencePlaying() override { return ""; }

private:
    // The field must already hold a number, which is why presses and clicks start at 0 and not at
    // null.
    void bump(const std::string& f) { fields_[f] = fields_[f].get<int>() + 1; }
    void resetFields() {
        // Null stands for "has not happened yet" and can be tested with == null. The list mixes a
        // whole number and a real so that comparisons inside arrays can be checked too.
        fields_ = {{"money", 10}, {"ratio", 0.5}, {"list", {1, 2.5}}, {"name", "Bess"}, {"flag", true},
                   {"presses", 0}, {"clicks", 0}, {"pressX", nullptr}, {"pressY", nullptr},
                   {"firstMoveX", nullptr}, {"moveX", nullptr}, {"moveY", nullptr}, {"lastKey", nullptr}};
    }
    std::map<std::string, Json> fields_;
    eng::Runtime* rt_ = nullptr;
    // Weak, so the game does not keep the timeline alive by itself. gotoLabel locks it without a
    // check and so needs a launched program.
    std::weak_ptr<eng::Node> main_;
    std::vector<eng::Connection> links_;
};

struct Outcome {
    int code;
    std::string out, err;
};

// One game serves every run within a test, so its counters, keepBack and problems carry over from
// one scenario to the next. Each test gets a new fixture, and with it a new game and folder.
class ScenarioRunner : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "bm-scenario-test-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the string's own writable buffer, and
        // pattern holds the real folder name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    eng::ScenarioOptions options(const std::string& artFolder = "art") {
        eng::ScenarioOptions o;
        eng::AssetDirs assets;
        assets.art = {fs::path(BM_FIXTURES) / "scenario" / artFolder};
        o.assets = assets;
        return o;
    }

    // The options are taken by value because out and err are pointed at streams local to this
    // call. The caller's copy never sees those pointers and can be used for another run.
    Outcome run(const std::string& text, eng::ScenarioOptions o, const std::string& name = "t.scn") {
        fs::path file = dir / name;
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before the runner opens the file. A later run with the same name overwrites it.
        std::ofstream(file) << text;
        std::ostringstream out, err;
        o.out = &out;
        o.err = &err;
        int code = eng::runScenario(file, o, game);
        return {code, out.str(), err.str()};
    }
    Outcome run(const std::string& text) { return run(text, options()); }

    // Builds the prefix the runner puts before its messages, such as "<dir>/t.scn:2: ". Lines
    // count from 1, and comments and blank lines count too.
    std::string at(int line, const std::string& name = "t.scn") const {
        return (dir / name).string() + ":" + std::to_string(line) + ": ";
    }

    fs::path dir;
    FakeGame game;
};

// ------------------------------------------------------------------ exit 2

TEST_F(ScenarioRunner, FilesThatCannotRunExitTwoNamingTheLine) {
    struct Case {
        const char* text;
        int line;
        const char* message;
        bool runsFirst;  // found only while running: the lines above have run
    };
    // Most mistakes are found before anything runs, so launch is not reached even when it stands
    // above the bad line. An unknown field name is different: only the running game can tell, so
    // those two cases launch first. Byte columns count from 1: "expect sound " is 13 bytes long,
    // so the bad byte after it is at column 14. Comment lines must be UTF-8 as well.
    const Case cases[] = {
        {"launch\nfly away\n", 2, "unknown command \"fly\"", false},
        {"# comment\n\nframes 10\nlaunch\n", 3, "\"frames\" needs the program", false},
        {"expect money == 1\nlaunch\n", 1, "\"expect money\" needs the program", false},
        {"tap 10 20\n", 1, "\"tap\" needs the program", false},
        {"launch\ntap /box\n", 2, "bad path \"/box\"", false},
        {"launch\ntap box/\n", 2, "bad path \"box/\"", false},
        {"launch\nexpect node panel//knob x == 1\n", 2, "bad path \"panel//knob\"", false},
        {"launch\nexpect node panel/** exists == true\n", 2, "bad path", false},
        {"launch\nexpect name < \"Z\"\n", 2, "< compares numbers only", false},
        {"launch\nexpect money ~ 3\n", 2, "unknown operator \"~\"", false},
        {"launch\nexpect node box width == 3\n", 2, "unknown node property \"width\"", false},
        {"store set money {oops\n", 1, "not a JSON value", false},
        {"launch\nwait 10\n", 2, "not a duration", false},
        {"launch\nframes -3\n", 2, "frames must be a whole number", false},
        {"launch\nframes 3 4\n", 2, "unexpected \"4\"", false},
        {"launch\nlaunch\n", 2, "the program is already running", false},
        {"launch\nset nosuch 1\n", 2, "no field \"nosuch\"", true},
        {"launch\nexpect nosuch == 1\n", 2, "no field \"nosuch\"", true},
        {"launch\nexpect sound \x99 played == 0\n", 2, "the line is not UTF-8 text (byte 0x99 at column 14)", false},
        {"launch\n# caf\xe9\n", 2, "the line is not UTF-8 text (byte 0xe9 at column 6)", false},
        {"launch\nwait 1e57s\n", 2, "the duration \"1e57s\" is too long", false},
        {"away 1e300d\n", 1, "the duration \"1e300d\" is too long", false},
        {"store set k [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\n", 1, "the JSON value is nested deeper than 64", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The game is shared by all the cases, so only the difference shows whether this one
        // launched.
        int launchesBefore = game.launches;
        Outcome r = run(c.text);
        EXPECT_EQ(r.code, 2);
        // Position and message are searched for as one string, so the right message on the wrong
        // line still fails.
        EXPECT_NE(r.err.find(at(c.line) + c.message), std::string::npos) << r.err;
        EXPECT_EQ(game.launches - launchesBefore, c.runsFirst ? 1 : 0) << "a bad file must not run at all";
    }
}

TEST_F(ScenarioRunner, MissingFileAndBrokenArtExitTwo) {
    std::ostringstream err;
    eng::ScenarioOptions o = options();
    o.err = &err;
    // Calls the runner directly, because the run helper would create the file first.
    EXPECT_EQ(eng::runScenario(dir / "absent.scn", o, game), 2);
    EXPECT_NE(err.str().find("absent.scn"), std::string::npos);

    Outcome r = run("launch\n", options("broken_art"));
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(at(1) + "art error:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("broken.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("scn_nowhere"), std::string::npos) << r.err;
}

TEST_F(ScenarioRunner, GameExceptionStopsTheRunWithExitOne) {
    Outcome r = run("launch\ngoto explode\nlog not reached\n");
    // An exception from the game ends the run at once, unlike a failed check, yet gives exit code
    // 1 and not the 2 of a file that cannot run.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(at(2) + "error: kaboom"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("not reached"), std::string::npos);
    EXPECT_EQ(game.shutdowns, 1) << "the program is still shut down";
}

// ------------------------------------------------------------------ checks

TEST_F(ScenarioRunner, FailedChecksPrintTheActualValueAndTheRunGoesOn) {
    // Every check here fails on purpose, each for its own reason, and the final log shows that
    // none of them stopped the run. The trailing numbers are the scenario's line numbers and must
    // stay in step with the expected list when a line is added.
    const std::string text =
        "launch\n"
        "expect money == 11\n"                      // 2
        "expect node box x == 5\n"                  // 3
        "expect node nothing x == 1\n"              // 4
        "expect node box frame == 1\n"              // 5
        "expect node box text == \"a\"\n"           // 6
        "expect sound \"click\" volume == 1\n"      // 7
        "expect label == \"middle\"\n"              // 8
        "expect running == false\n"                 // 9
        "expect store money == 5\n"                 // 10
        "expect sound \"click\" played >= 1\n"      // 11
        "expect music == \"other\"  # a comment\n"  // 12
        "expect name == \"Bess # not a comment\"\n" // 13
        "log still running\n";
    Outcome r = run(text);
    EXPECT_EQ(r.code, 1);
    // Node positions are reals and print as 100.0, while money is a whole number and prints as 10.
    // The store gives null although the money field is 10, since nothing has been saved. A #
    // inside quotes belongs to the string, but outside them it starts a comment.
    const std::string expected[] = {
        at(2) + "expected money == 11, got 10",
        at(3) + "expected node box x == 5, got 100.0",
        at(4) + "expected node nothing x == 1, got no node at \"nothing\"",
        at(5) + "expected node box frame == 1, got \"box\" is not a clip",
        at(6) + "expected node box text == \"a\", got \"box\" is not a text field",
        at(7) + "expected sound \"click\" volume == 1, got never played",
        at(8) + "expected label == \"middle\", got \"start\"",
        at(9) + "expected running == false, got true",
        at(10) + "expected store money == 5, got null",
        at(11) + "expected sound \"click\" played >= 1, got 0",
        at(12) + "expected music == \"other\", got \"theme\"",
        at(13) + "expected name == \"Bess # not a comment\", got \"Bess\"",
    };
    // The added newline demands that the message ends there, so the comment after the music check
    // must not be echoed.
    for (const auto& line : expected) EXPECT_NE(r.err.find(line + "\n"), std::string::npos) << line << "\n" << r.err;
    EXPECT_NE(r.out.find("still running"), std::string::npos);
}

TEST_F(ScenarioRunner, InvariantsReportEachBrokenRule) {
    EXPECT_EQ(run("launch\nexpect invariants\n").code, 0);
    game.problems = {"money -1 is out of range", "happiness 101 is out of range"};
    Outcome r = run("launch\nexpect invariants\nlog after\n");
    EXPECT_EQ(r.code, 1);
    // Both problems are reported against the same scenario line, each in a message of its own.
    for (const auto& p : game.problems) EXPECT_NE(r.err.find(at(2) + "invariant broken: " + p), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("after"), std::string::npos);
}

TEST_F(ScenarioRunner, ComparisonsTreatRealsWithinOneMillionth) {
    struct Case {
        const char* check;
        bool holds;
    };
    // 0.5000001 is 1e-7 away from 0.5 and counts as equal, so != and < fail while <= holds;
    // 0.50001 is 1e-5 away and counts as different. The tolerance applies inside arrays too, but
    // their lengths must match. True is not equal to 1. Ordering a string field against a number
    // is a failed check with exit 1, since the field's type is known only while running.
    const Case cases[] = {
        {"ratio == 0.5000001", true},     {"ratio == 0.50001", false},   {"ratio != 0.5000001", false},
        {"ratio < 0.5000001", false},     {"ratio <= 0.5000001", true},  {"ratio > 0.4999999", false},
        {"ratio >= 0.4999999", true},     {"ratio < 0.6", true},         {"money == 10.0", true},
        {"money > 9.9999999", false},     {"money >= 10", true},         {"money < 10", false},
        {"list == [1, 2.5000001]", true}, {"list == [1, 2.6]", false},   {"list == [1]", false},
        {"flag == true", true},           {"flag == 1", false},          {"name == \"Bess\"", true},
        {"name != \"Bess\"", false},      {"name > 3", false},           {"pressX == null", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.check);
        Outcome r = run(std::string("launch\nexpect ") + c.check + "\n");
        EXPECT_EQ(r.code, c.holds ? 0 : 1) << r.err;
    }
}

TEST_F(ScenarioRunner, NodeChecksFollowPathsIntoTheTimeline) {
    Outcome r = run(
        "launch\n"
        "expect node title text == \"Hello\"\n"
        "expect node panel/holder/knob x == 20\n"
        "expect node **/knob scaleX == 0.5\n"
        "expect node panel/**/knob y == 30\n"
        "expect node panel totalFrames == 2\n"
        "expect node extra exists == false\n"
        "goto middle\n"
        "expect frame == 3\n"
        "expect label == \"middle\"\n"
        "expect node extra exists == true\n"
        "expect node box visible == true\n");
    // "**" stands for any depth, so the knob is found both from the root and from below panel. The
    // extra node is absent at the start and present on frame 3, which shows that paths are looked
    // up afresh after goto.
    EXPECT_EQ(r.code, 0) << r.err;
}

// ------------------------------------------------------------------ time

TEST_F(ScenarioRunner, TimeCommandsRunWholeBeatsAndMoveTheWallClock) {
    // Time moves in beats of 1/30 second, and a wait that is not a whole number of beats is
    // rounded up: 1 ms still costs one frame and moves the clock by 33.3 ms. The away command
    // moves the clock alone and steps no frames.
    struct Case {
        const char* command;
        int frames;
        double clockMs;  // after the command, from the default start
    };
    const double start = 1767225600000.0;
    const Case cases[] = {
        {"frames 3", 3, 100},    {"wait 1s", 30, 1000},    {"wait 200ms", 6, 200},
        {"wait 0.7s", 21, 700},  {"wait 1ms", 1, 1000.0 / 30}, {"wait 0s", 0, 0},
        {"away 3600s", 0, 3.6e6}, {"away 2h", 0, 7.2e6},    {"frames 0", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Outcome r = run(std::string("launch\n") + c.command + "\nexpect frames == " + std::to_string(c.frames) +
                        "\nexpect clock == " + Json(start + c.clockMs).dump() + "\n");
        EXPECT_EQ(r.code, 0) << r.err;
    }
    // At frame rate 0 nothing steps, but the wall clock still moves.
    Outcome r = run("clock 1000\nlaunch\nset fps 0\nframes 30\nexpect frames == 0\nexpect clock == 1001000\n");
    // The clock command takes seconds while the clock field gives milliseconds: 1000 becomes
    // 1000000, and 30 beats add 1000 more. A beat thus keeps its 1/30 second even at frame rate 0.
    EXPECT_EQ(r.code, 0) << r.err;
}

// ------------------------------------------------------------------ input

TEST_F(ScenarioRunner, TapAndDragReachTheNodeAtItsCentre) {
    // The box is 100 x 50 at (100, 200): its centre is (150, 225).
    Outcome r = run(
        "launch\n"
        "tap box\n"
        "expect presses == 1\n"
        "expect clicks == 1\n"
        "expect pressX == 150\n"
        "expect pressY == 225\n"
        "expect frames == 2\n"
        "expect sound \"click\" played == 1\n"
        "expect sound \"click\" volume == 0.7\n"
        "tap 5 5\n"
        "expect clicks == 1\n"
        "drag box to 250 425 4\n"
        "expect presses == 2\n"
        "expect firstMoveX == 175\n"
        "expect moveX == 250\n"
        "expect moveY == 425\n"
        "expect frames == 9\n"
        "tap nothing/here\n"
        "log after\n");
    // A tap takes two frames and the four-step drag five, so 2 + 2 + 5 gives 9. The drag goes from
    // x 150 to 250 in steps of 25, which puts its first move at 175. The tap at 5 5 misses the box
    // and leaves clicks at 1.
    EXPECT_EQ(r.code, 1) << r.err;
    // Compared whole, so this is the only check that failed. A tap on a missing node counts as a
    // failed check and the run goes on to the log.
    EXPECT_EQ(r.err, at(18) + "tap: no node at \"nothing/here\"\n");
    EXPECT_NE(r.out.find("after"), std::string::npos);
}

TEST_F(ScenarioRunner, KeysAndTheBackKey) {
    Outcome r = run(
        "launch\n"
        "key 69\n"
        "expect lastKey == 69\n"
        "expect frames == 1\n"
        "back\n"
        "expect lastKey == 16777238\n"
        "expect running == false\n"
        "frames 10\n"
        "expect frames == 1\n");
    // The back key stops the program, after which the frames command is accepted but steps
    // nothing. The fields can still be read, so shutdown has not run yet: it would have set
    // lastKey back to null.
    EXPECT_EQ(r.code, 0) << r.err;

    game.keepBack = true;  // a handler cancels the back key: the game stays
    r = run("launch\nback\nexpect running == true\nframes 2\nexpect frames == 2\n");
    EXPECT_EQ(r.code, 0) << r.err;
}

// ------------------------------------------------------------------ life and stores

TEST_F(ScenarioRunner, RestartKeepsStoresAndClockAndStartsAfresh) {
    Outcome r = run(
        "seed 42\n"
        "store set money 5\n"
        "launch\n"
        "expect money == 5\n"
        "expect seed == 42\n"
        "tap box\n"
        "set money 7\n"
        "save\n"
        "set money 9\n"  // not saved: lost by the restart
        "wait 1s\n"
        "restart\n"
        "expect launches == 2\n"
        "expect money == 7\n"
        "expect store money == 7\n"
        "expect seed == 42\n"
        "expect frames == 0\n"
        "expect clock > 1767225601066.66\n"  // 32 beats: the tap's two and a second
        "expect clock < 1767225601066.67\n"
        "expect sound \"click\" played == 0\n");
    // The restart resets money to 10 and the launch then reads the saved 7, so the unsaved 9 is
    // gone. Frame and sound counts begin again, but the clock runs on: 32 beats of 1000/30 ms make
    // 1066.67 ms.
    EXPECT_EQ(r.code, 0) << r.err;
    // One shutdown comes from the restart and one from the end of the run.
    EXPECT_EQ(game.shutdowns, 2);
}

TEST_F(ScenarioRunner, EachFileStartsWithEmptyStoresUnlessItKeepsThem) {
    eng::ScenarioOptions o = options();
    // A data folder shared by all the runs below, so that anything left on disk by one scenario
    // could be seen by the next.
    o.dataDir = dir / "data";
    EXPECT_EQ(run("store set money 5\nsettings set volume 0.5\nexpect settings volume == 0.5\n", o).code, 0);
    Outcome r = run("expect store money == null\nexpect settings volume == null\n", o);
    EXPECT_EQ(r.code, 0) << r.err;

    // Copies kept aside of unreadable stores are not store files: they stay.
    const fs::path kept = o.dataDir / "BrindlemoorAlpha2.db.corrupt-1";
    std::ofstream(kept) << "old";
    // Covers both ways of emptying the stores, the one at the start of a file and the explicit
    // clear. The copy put aside must survive both.
    EXPECT_EQ(run("store set money 5\nstore clear\n", o).code, 0);
    EXPECT_TRUE(fs::exists(kept));

    EXPECT_EQ(run("store set money 5\n", o).code, 0);
    // With "store keep" the value written by the run before is still there, and the launched game
    // picks it up as its money. The clear then works while the program is running.
    r = run("store keep\nexpect store money == 5\nlaunch\nexpect money == 5\nstore clear\nexpect store money == null\n", o);
    EXPECT_EQ(r.code, 0) << r.err;
}

// ------------------------------------------------------------------ output

TEST_F(ScenarioRunner, DumpLogAndScreenshotWriteTheirOutput) {
    // The shots folder does not exist yet, so the screenshot command has to create it.
    fs::path png = dir / "shots" / "main.png";
    fs::path json = dir / "state.json";
    Outcome r = run("launch\nlog hello world\ndump\ndump " + json.string() + "\nscreenshot " + png.string() + "\n");
    ASSERT_EQ(r.code, 0) << r.err;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // output begins with the logged line.
    EXPECT_EQ(r.out.rfind("hello world\n", 0), 0u);
    // Parsing runs from the first brace to the end of the output, so the dump must be the last
    // thing printed there. The second dump goes to its file instead.
    Json dumped = Json::parse(r.out.substr(r.out.find('{')));
    EXPECT_EQ(dumped["name"], "Bess");
    EXPECT_EQ(Json::parse(std::ifstream(json)), dumped);

    std::ifstream f(png, std::ios::binary);
    // Filled with zeros, so a missing or too short file fails the comparison instead of reading
    // stale bytes. A PNG file starts with one non-text byte and then the letters PNG, hence the
    // offset of 1 below.
    char sig[8] = {};
    f.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

}  // namespace
