// Drum lessons: the songs, the listen and repeat phases, taps and key strikes,
// the bar and the counter, pay, the last lesson, closing, the first run and
// the music, on the game's own main timeline with a small injected song.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "audio/music_handler.hpp"
#include "engine/sound.hpp"
#include "minigame_support.hpp"
#include "minigames/drums/sound_engine.hpp"

namespace {

using minigame_test::GameTest;
using Phase = SoundEngine::Phase;

// Pins the two built-in songs to a table. In both rows the lesson count is the note count less
// three: 62 notes give 59 lessons and 59 notes give 56. Lesson one plays three notes and the last
// lesson plays all but the song's final note.
TEST(DrumSongs, TheGamesTwoSongs) {
    struct Case {
        size_t notes;
        // Exact lookup of doubles works here because quarters and halves have exact binary forms.
        // A wait such as 0.1 would make these comparisons fragile.
        std::set<double> waits;
        const char* fourth;
        int lessons;
    };
    const Case cases[] = {{62, {0.25, 0.5, 0.75, 1}, "Sound4", 59}, {59, {0.25, 0.5, 1, 1.5}, "Sound6", 56}};
    for (size_t i = 0; i < 2; ++i) {
        const DrumSong& s = DrumSongs::builtIn()[i];
        const Case& c = cases[i];
        EXPECT_EQ(s.problem(), "") << "song " << i;
        EXPECT_EQ(s.notes.size(), c.notes) << "song " << i;
        EXPECT_EQ(s.lessonCount(), c.lessons) << "song " << i;
        std::map<double, int> count;
        for (double w : s.waits) {
            EXPECT_TRUE(c.waits.count(w)) << "song " << i << " wait " << w;
            ++count[w];
        }
        // Doubling the count before comparing demands a strict majority without dividing. A song
        // where exactly half the waits are 0.5 would fail.
        EXPECT_GT(count[0.5] * 2, static_cast<int>(s.waits.size())) << "most waits are half a second, song " << i;
        // Collapsing the notes into a set checks two things at once: a drum that is not played and
        // a number outside 1 to 5 both break the equality.
        std::set<int> drums(s.notes.begin(), s.notes.end());
        EXPECT_EQ(drums, (std::set<int>{1, 2, 3, 4, 5})) << "every drum is played, song " << i;
        EXPECT_EQ(s.soundOf(1), "Sound1");
        EXPECT_EQ(s.soundOf(4), c.fourth);
        EXPECT_EQ(s.soundOf(5), "Sound5");
    }
}

// Breaks a valid song in three separate ways and expects a non-empty message for each. The wording
// of the message is left open.
TEST(DrumSongs, ProblemsAreNamed) {
    DrumSong s = DrumSongs::builtIn()[0];
    // One wait fewer than there are notes, so the two lists no longer pair up.
    s.waits.pop_back();
    EXPECT_NE(s.problem(), "");
    // Starts again from an intact song. Otherwise the missing wait would still be reported and the
    // bad drum number below would go untested.
    s = DrumSongs::builtIn()[0];
    s.notes[3] = 6;
    EXPECT_NE(s.problem(), "");
    // Three notes with three waits are consistent with each other, so the length itself is the
    // fault: by the notes-less-three rule such a song has no lesson.
    s.notes = {1, 2, 3};
    s.waits = {0.5, 0.5, 0.5};
    EXPECT_NE(s.problem(), "");
}

// Two five-note songs (two lessons each: 3 and 4 notes) that open on drum 4,
// with the sounds of the game's own songs.
std::array<DrumSong, 2> smallSongs() {
    std::array<DrumSong, 2> songs;
    for (size_t i = 0; i < 2; ++i) {
        songs[i].notes = {4, 1, 2, 3, 5};
        songs[i].waits = {0.5, 0.25, 0.75, 0.5, 1};
        // The sounds differ between the songs on drum 4, which is also the opening note, so the
        // first sound of a run tells which song was chosen.
        songs[i].sounds = DrumSongs::builtIn()[i].sounds;
    }
    return songs;
}

// Runs SoundEngine inside the game's timeline. A test opens the minigame, steps frames until a
// phase is reached, strikes drums by tap or key, then reads the result from the screen texts and
// the engine's accessors.
class DrumLessons : public GameTest {
public:
    void SetUp() override {
        GameTest::SetUp();
        // A known best score: runs that end below 12 must leave it alone, and the two-lesson run
        // must replace it.
        Data::highscores[1] = 12;
        MainClass::firstTimeInGame = true;
        // Replaces the factory behind the "SoundEngine" linkage, so every build of the screen,
        // replays included, gets the small songs. The flag is read when the clip is built, not
        // here, so a test may still set it after SetUp but must do so before open().
        rt->registry.bind("SoundEngine", [this](eng::Runtime& r, eng::Clip& c) -> std::unique_ptr<eng::Behaviour> {
            if (builtInSongs) return std::make_unique<SoundEngine>(r, c);
            return std::make_unique<SoundEngine>(r, c, smallSongs());
        });
    }
    void open() {
        openMinigame(1);
        attach();
    }
    // Looks the engine up again from the current screen. It must be called after a restart or
    // replay, because the screen is then rebuilt and the old pointer belongs to the previous run.
    // A failed ASSERT leaves only this helper, not the calling test.
    void attach() {
        engine = node("minigame").behaviourAs<SoundEngine>();
        ASSERT_NE(engine, nullptr);
    }
    // Steps one frame at a time and checks before each step, so it returns at once, without moving
    // time, if the phase already holds. The default limit of 3000 frames is 100 seconds at 30
    // frames a second and keeps a stuck engine from hanging the test.
    bool until(Phase phase, int limit = 3000) {
        for (int i = 0; i < limit && engine->phase() != phase; ++i) frames(1);
        return engine->phase() == phase;
    }
    std::string drumPath(int k) { return "minigame/d_" + std::to_string(k); }
    eng::Clip& drum(int k) { return *node(drumPath(k)).asClip(); }
    // The position counts from 0 at the start of the song. It serves for any lesson, since each
    // lesson begins again at the first note.
    int expectedAt(int i) { return engine->song().notes[static_cast<size_t>(i)]; }
    // Gives some drum other than the expected one: 2 when 1 is due, otherwise 1.
    int wrongFor(int drumNumber) { return drumNumber == 1 ? 2 : 1; }
    std::string text(const std::string& path) { return main->text("minigame/" + path)->text; }
    int barFrame() { return node("minigame/level_mc").asClip()->currentFrame(); }
    bool visible(const std::string& path) { return node("minigame/" + path).visible; }
    // Releases the key straight away, so striking the same drum twice in a row is two strikes and
    // not the repeat of a held key.
    void key(int code) {
        rt->stage().keyDown(code);
        rt->stage().keyUp(code);
    }
    // Strikes the whole lesson right by keys, without frames between.
    void playLessonByKeys() {
        // Drums are numbered from 1 and kKeys from 0, hence the subtraction. With drum 4 due, the
        // key is kKeys[3].
        for (int i = 0; i < engine->lessonLength(); ++i) key(SoundEngine::kKeys[static_cast<size_t>(expectedAt(i) - 1)]);
    }
    // The drum hits so far ("Sound1".."Sound6" at full volume; the hub's
    // silent "Sound6" loop is not one).
    std::vector<eng::PlayRecord> drumHits() const {
        std::vector<eng::PlayRecord> hits;
        // The prefix test and the length of six together admit "Sound" plus one character, which
        // shuts out longer names that share the prefix.
        for (const auto& r : rt->sound().history())
            if (r.sound.rfind("Sound", 0) == 0 && r.sound.size() == 6 && r.volume == 1) hits.push_back(r);
        return hits;
    }
    int plays() const { return static_cast<int>(drumHits().size()); }

    // Chooses the full songs instead of the small ones. It takes effect at the next build of the
    // screen.
    bool builtInSongs = false;
    // Not owned: the behaviour belongs to the minigame node, and attach() refreshes this pointer.
    SoundEngine* engine = nullptr;
};

TEST_F(DrumLessons, StartShowsLessonOneThenListensAfterASecond) {
    open();
    EXPECT_EQ(text("lesson_txt"), "Lesson: 1");
    EXPECT_EQ(text("level_txt"), "1");
    EXPECT_EQ(text("txt"), "0/3");
    EXPECT_EQ(text("hudMc/highScoreMc/highScoreTxt"), "12");
    EXPECT_EQ(barFrame(), 1);
    EXPECT_TRUE(visible("listen_mc"));
    EXPECT_FALSE(visible("repeat_mc"));
    EXPECT_FALSE(visible("tutorial_mc"));
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(drum(k).currentLabel(), "Normal");
    // Drum k is labelled with the k-th letter of the string, so drum 1 shows Z and drum 5 shows C.
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(text("key_" + std::to_string(k)), std::string(1, "ZSXDC"[k - 1]));
    EXPECT_EQ(engine->phase(), Phase::Waiting);
    // Checking at 0.9 s and again at 1.1 s brackets the one-second delay without depending on the
    // exact frame.
    wait(0.9);
    EXPECT_EQ(played("Sound4"), 0);
    wait(0.2);
    // The first note, drum 4, bounces and sounds; the rest follow on their waits.
    EXPECT_EQ(engine->phase(), Phase::Listening);
    EXPECT_EQ(played("Sound4"), 1);
    EXPECT_EQ(drum(4).currentLabel(), "sound_ok");
    ASSERT_TRUE(until(Phase::Repeating));
    // Lesson one is the opening 4, 1, 2 of the small song, so drums 1 and 2 have sounded once each
    // by the time the player's turn comes.
    EXPECT_EQ(played("Sound1"), 1);
    EXPECT_EQ(played("Sound2"), 1);
    EXPECT_EQ(played("Sound3"), 0);   // lesson 1 is three notes
    EXPECT_TRUE(visible("repeat_mc"));
    EXPECT_FALSE(visible("listen_mc"));
    EXPECT_EQ(drum(4).currentLabel(), "Normal");   // the bounce settled
}

// Follows the score, bar, counter and coins across a lesson change. The coin is paid when the next
// lesson starts, not on the last right note, so the coin text is read on both sides of the pause.
TEST_F(DrumLessons, LessonOneScoresThirtyAndPaysOneCoinWhenLessonTwoStarts) {
    open();
    ASSERT_TRUE(until(Phase::Repeating));
    // The n-th right note of a lesson adds 5 x n points: 5, then 10 more for 15, then 15 more for
    // 30.
    const int scores[] = {5, 15, 30};
    // The bar starts on frame 1 and gains a truncated share of 100: 1 + 33 = 34, then 1 + 66 = 67.
    // The last note would give 101 and is held at 100.
    const int bars[] = {34, 67, 100};
    // The final right note finishes the lesson without rewriting the counter, so "2/3" appears
    // twice.
    const char* counts[] = {"1/3", "2/3", "2/3"};
    for (int i = 0; i < 3; ++i) {
        tap(drumPath(expectedAt(i)));
        EXPECT_EQ(text("hudMc/scoreMc/scoreTxt"), std::to_string(scores[i])) << "tap " << i;
        EXPECT_EQ(barFrame(), bars[i]) << "tap " << i;
        EXPECT_EQ(text("txt"), counts[i]) << "tap " << i;
    }
    EXPECT_EQ(engine->phase(), Phase::LessonDone);
    EXPECT_EQ(text("hudMc/coinsMc/coinsTxt"), "0");
    ASSERT_TRUE(until(Phase::Listening));
    EXPECT_EQ(text("hudMc/coinsMc/coinsTxt"), "1");
    EXPECT_EQ(Data::coins, 1);
    EXPECT_EQ(text("lesson_txt"), "Lesson: 2");
    EXPECT_EQ(text("level_txt"), "2");
    EXPECT_EQ(barFrame(), 1);
    EXPECT_EQ(text("txt"), "2/3");   // kept until the first right note of lesson 2
    EXPECT_TRUE(visible("listen_mc"));
    ASSERT_TRUE(until(Phase::Repeating));
    tap(drumPath(expectedAt(0)));
    EXPECT_EQ(text("txt"), "1/4");
    EXPECT_EQ(barFrame(), 26);       // 100 / 4 frames a note
    // The score carries over from lesson one, while the points per note start again at 5: 30 + 5.
    EXPECT_EQ(text("hudMc/scoreMc/scoreTxt"), "35");
}

TEST_F(DrumLessons, AWrongFirstTapEndsTheRunASecondLaterWithNothing) {
    open();
    ASSERT_TRUE(until(Phase::Repeating));
    // The drum is remembered because the same one must show the wrong-hit label after the tap.
    const int wrong = wrongFor(expectedAt(0));
    tap(drumPath(wrong));
    EXPECT_EQ(drum(wrong).currentLabel(), "Sound_wrong");
    EXPECT_EQ(engine->phase(), Phase::Wrong);
    wait(0.9);
    EXPECT_FALSE(node("minigame/endScreenMc").visible);
    wait(0.2);
    EXPECT_TRUE(engine->ended());
    EXPECT_TRUE(node("minigame/endScreenMc").visible);
    EXPECT_EQ(text("endScreenMc/endGameMc/scoreTxt"), "0");
    EXPECT_EQ(text("endScreenMc/endGameMc/coinsTxt"), "0");
    // A final score of 0 is below the stored 12, so the best score stays.
    EXPECT_EQ(Data::highscores[1], 12);
}

// Visits the three phases in which a tap must be ignored. Right and wrong drums are both tried,
// because a wrong tap wrongly accepted would end the run and a right one would score.
TEST_F(DrumLessons, TapsCountOnlyInTheRepeatPhase) {
    open();
    // While listening.
    ASSERT_TRUE(until(Phase::Listening));
    const int before = plays();
    tap(drumPath(expectedAt(0)));
    tap(drumPath(wrongFor(expectedAt(0))));
    EXPECT_EQ(engine->position(), 0);
    EXPECT_EQ(text("hudMc/scoreMc/scoreTxt"), "0");
    EXPECT_FALSE(engine->ended());
    // In the second after a completed lesson.
    ASSERT_TRUE(until(Phase::Repeating));
    // Only a lower bound is possible here, since the engine itself goes on sounding the rest of
    // the lesson after the count was taken.
    EXPECT_GE(plays(), before);
    for (int i = 0; i < 3; ++i) tap(drumPath(expectedAt(i)));
    ASSERT_EQ(engine->phase(), Phase::LessonDone);
    const int afterLesson = plays();
    tap(drumPath(wrongFor(expectedAt(0))));
    EXPECT_EQ(plays(), afterLesson);   // not even a sound
    EXPECT_EQ(text("hudMc/scoreMc/scoreTxt"), "30");
    // After a wrong tap.
    ASSERT_TRUE(until(Phase::Repeating));
    tap(drumPath(wrongFor(expectedAt(0))));
    tap(drumPath(expectedAt(0)));
    EXPECT_EQ(text("hudMc/scoreMc/scoreTxt"), "30");
    // The second lesson's first strike was wrong, so no note of it was accepted and the position
    // is still at its start.
    EXPECT_EQ(engine->position(), 0);
}

TEST_F(DrumLessons, KeysStrikeTheDrumsAsTapsDo) {
    open();
    auto& stage = rt->stage();
    for (int code : SoundEngine::kKeys) EXPECT_TRUE(stage.keyClaimed(code));
    EXPECT_FALSE(stage.keyClaimed('F'));
    // The back key must stay unclaimed, or the hub would not receive it while the drums are on
    // screen.
    EXPECT_FALSE(stage.keyClaimed(eng::keys::Back));
    ASSERT_TRUE(until(Phase::Repeating));
    // A held key strikes once: its repeats do nothing.
    const int first = SoundEngine::kKeys[static_cast<size_t>(expectedAt(0) - 1)];
    // Two key-downs with no key-up between them imitate a held key. If the second counted, drum 4
    // would be struck when drum 1 is due and the run would end.
    stage.keyDown(first);
    stage.keyDown(first);
    stage.keyUp(first);
    EXPECT_EQ(engine->position(), 1);
    EXPECT_EQ(text("hudMc/scoreMc/scoreTxt"), "5");
    EXPECT_EQ(barFrame(), 34);
    for (int i = 1; i < 3; ++i) key(SoundEngine::kKeys[static_cast<size_t>(expectedAt(i) - 1)]);
    EXPECT_EQ(engine->phase(), Phase::LessonDone);
    EXPECT_EQ(text("hudMc/scoreMc/scoreTxt"), "30");
    ASSERT_TRUE(until(Phase::Listening));
    EXPECT_EQ(text("hudMc/coinsMc/coinsTxt"), "1");
    // A wrong key ends the run as a wrong tap does.
    ASSERT_TRUE(until(Phase::Repeating));
    key(SoundEngine::kKeys[static_cast<size_t>(wrongFor(expectedAt(0)) - 1)]);
    EXPECT_EQ(engine->phase(), Phase::Wrong);
    wait(1.1);
    EXPECT_TRUE(node("minigame/endScreenMc").visible);
}

TEST_F(DrumLessons, OtherKeysStrikeNothingAndTheBackKeyReachesTheHub) {
    open();
    ASSERT_TRUE(until(Phase::Repeating));
    // F and the rest strike nothing; unclaimed, they reach the hub as on
    // every screen.
    const int before = plays();
    key('F');
    key(eng::keys::Space);
    EXPECT_EQ(plays(), before);
    EXPECT_EQ(engine->phase(), Phase::Repeating);
    EXPECT_EQ(engine->position(), 0);
    // Hidden first, so that finding it visible afterwards can only come from the back key.
    node("exit_panel").visible = false;
    EXPECT_TRUE(rt->stage().keyDown(eng::keys::Back));   // the hub takes it
    rt->stage().keyUp(eng::keys::Back);
    EXPECT_TRUE(node("exit_panel").visible);
    // The claim ends with the screen.
    gotoLabel("minigames");
    EXPECT_FALSE(rt->stage().keyClaimed('Z'));
}

TEST_F(DrumLessons, TheLastLessonPaysAndEndsTheRun) {
    open();
    for (int lesson = 1; lesson <= 2; ++lesson) {
        ASSERT_TRUE(until(Phase::Repeating)) << "lesson " << lesson;
        playLessonByKeys();
    }
    EXPECT_EQ(text("hudMc/scoreMc/scoreTxt"), "80");   // 5 x (1+2+3) + 5 x (1+2+3+4)
    // The last lesson also waits out its second before paying and ending, so right after the final
    // strike the run is still alive.
    EXPECT_FALSE(engine->ended());
    wait(1.1);
    EXPECT_TRUE(engine->ended());
    EXPECT_TRUE(node("minigame/endScreenMc").visible);
    // Lesson n pays n coins, so two lessons give 1 + 2 = 3.
    EXPECT_EQ(text("endScreenMc/endGameMc/coinsTxt"), "3");
    EXPECT_EQ(Data::highscores[1], 80);
    // With no third lesson to start, the level stays at the last one played.
    EXPECT_EQ(engine->level(), 2);
}

TEST_F(DrumLessons, ClosingWhileListeningStopsTheDrumAndEveryNextStep) {
    open();
    ASSERT_TRUE(until(Phase::Listening));
    frames(1);
    // The handle is kept from before the close, so the same channel can be asked afterwards
    // whether it stopped.
    auto channel = engine->lastDrumChannel();
    ASSERT_TRUE(channel);
    const int before = plays();
    tap("minigame/close_button");
    EXPECT_TRUE(engine->ended());
    EXPECT_FALSE(channel->playing());
    // Five seconds is far longer than the 1.5 s of waits in this lesson, so any step still pending
    // would show up as an extra hit.
    wait(5);
    EXPECT_EQ(plays(), before);
    EXPECT_TRUE(node("minigame/endScreenMc").visible);
    EXPECT_EQ(engine->phase(), Phase::Ended);
}

TEST_F(DrumLessons, TheFirstRunTakesSongZeroWithTheTutorialLaterRunsChoose) {
    ASSERT_TRUE(Data::flowerFirstTime);
    open();
    EXPECT_EQ(engine->songIndex(), 0);
    EXPECT_TRUE(engine->tutorial());
    EXPECT_FALSE(Data::flowerFirstTime);
    // Reads the committed store rather than the variable, which proves that the flag was saved and
    // not merely changed in memory.
    auto saved = rt->store(Data::kStoreName).committed("flowerFirstTime");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(*saved, false);
    // The tutorial shows in the repeat phase and moves on with each right note.
    ASSERT_TRUE(until(Phase::Repeating));
    EXPECT_TRUE(visible("tutorial_mc"));
    eng::Clip& tut = *node("minigame/tutorial_mc").asClip();
    EXPECT_EQ(tut.currentFrame(), 1);
    tap(drumPath(expectedAt(0)));
    EXPECT_EQ(tut.currentFrame(), 2);
    tap(drumPath(expectedAt(1)));
    tap(drumPath(expectedAt(2)));
    EXPECT_FALSE(visible("tutorial_mc"));
    ASSERT_TRUE(until(Phase::Repeating));
    EXPECT_TRUE(visible("tutorial_mc"));
    EXPECT_EQ(tut.currentFrame(), tut.totalFrames());   // the last frame is held

    // Later runs: both songs come up, song 1's drum 4 is the bongo, no tutorial.
    std::set<int> songs;
    // Twelve runs make a miss unlikely: if the songs were drawn evenly, all twelve would agree
    // once in 2048 tries.
    for (int run = 0; run < 12; ++run) {
        gotoLabel("restart");
        attach();
        EXPECT_FALSE(engine->tutorial());
        songs.insert(engine->songIndex());
        // The sound history runs on across restarts and can hold the hub's "Sound6" loop, so the
        // counts are taken before the first note and compared as differences.
        const int bongo = played("Sound6"), tom = played("Sound4");
        ASSERT_TRUE(until(Phase::Repeating));
        EXPECT_FALSE(visible("tutorial_mc"));
        // Both small songs open on drum 4.
        const bool onBongo = engine->songIndex() == 1;
        EXPECT_EQ(played("Sound6"), bongo + (onBongo ? 1 : 0));
        EXPECT_EQ(played("Sound4"), tom + (onBongo ? 0 : 1));
    }
    EXPECT_EQ(songs, (std::set<int>{0, 1}));
}

// Enters through the real menu and its buttons instead of open(), so the muting is tested along
// the path a player takes, from menu to replay and back.
TEST_F(DrumLessons, TheMusicStaysMutedAcrossAReplayAndReturnsOnTheMenu) {
    MusicHandler* music = node("music_handler").behaviourAs<MusicHandler>();
    ASSERT_NE(music, nullptr);
    openMenu();
    tap("minigame_menu/buttons_mc/game_1");
    ASSERT_EQ(label(), "minigame_1");
    attach();
    EXPECT_TRUE(music->musicIsMuted);
    ASSERT_TRUE(until(Phase::Repeating));
    tap(drumPath(wrongFor(expectedAt(0))));
    // Covers the second before the run ends and the growth of the end panel that holds the replay
    // button.
    wait(2);
    tap("minigame/endScreenMc/endGameMc/replayButton");
    ASSERT_EQ(label(), "minigame_1");
    attach();
    EXPECT_FALSE(engine->ended());
    EXPECT_TRUE(music->musicIsMuted);
    // The channel may be null while muted. If there is one, it must be silent.
    if (music->musicChannel) {
        EXPECT_EQ(music->musicChannel->volume(), 0);
    }
    tap("minigame/close_button");
    wait(1);
    tap("minigame/endScreenMc/endGameMc/exitButton");
    for (int i = 0; i < 300 && label() != "minigames"; ++i) frames(1);
    EXPECT_EQ(label(), "minigames");
    EXPECT_FALSE(music->musicIsMuted);
}

// The whole of song 0 played right by keys: every lesson pays, the last one
// (61 notes) keeps the song's time to the frame, and the run ends after it.
TEST_F(DrumLessons, TheFirstSongPlayedThroughKeepsItsTime) {
    // Has to be set before open(), because the factory reads it as the screen is built.
    builtInSongs = true;
    open();
    const DrumSong& song = engine->song();
    const int lessons = song.lessonCount();
    for (int lesson = 1; lesson <= lessons; ++lesson) {
        ASSERT_TRUE(until(Phase::Listening, 200)) << "lesson " << lesson;
        if (lesson == lessons) {
            // Onsets of the 61 notes against the song's waits, counted from the first.
            const size_t first = drumHits().size() - 1;
            ASSERT_TRUE(until(Phase::Repeating));
            const auto h = drumHits();
            // An ASSERT, since the loop below indexes 61 entries from this point and would run
            // past the end of a shorter list.
            ASSERT_EQ(h.size() - first, 61u);
            double onset = 0;
            for (int i = 0; i < 61; ++i) {
                const auto& rec = h[first + static_cast<size_t>(i)];
                EXPECT_EQ(rec.sound, song.soundOf(song.notes[static_cast<size_t>(i)])) << "note " << i;
                // Lateness in frames against the ideal time at 30 frames a second. A 0.25 s wait
                // is 7.5 frames, so its note can land on frame 8, half a frame late. Comparing
                // with the running total, not with the previous note, catches lateness that adds
                // up over the song.
                const double late = static_cast<double>(rec.frame - h[first].frame) - onset * 30;
                EXPECT_GE(late, 0) << "note " << i;
                EXPECT_LT(late, 1.01) << "note " << i;
                onset += song.waits[static_cast<size_t>(i)];
            }
        }
        ASSERT_TRUE(until(Phase::Repeating, 2000)) << "lesson " << lesson;
        playLessonByKeys();
        ASSERT_EQ(engine->phase(), Phase::LessonDone) << "lesson " << lesson;
    }
    wait(1.1);
    EXPECT_TRUE(engine->ended());
    // The sum 1 + 2 + ... + 59 is 59 x 60 / 2 = 1770, the figure expected on the end screen below.
    EXPECT_EQ(engine->coins(), lessons * (lessons + 1) / 2);
    EXPECT_EQ(text("endScreenMc/endGameMc/coinsTxt"), "1770");
}

}  // namespace
