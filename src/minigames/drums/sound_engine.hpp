#pragma once
// Drum lessons (`SoundEngine`, minigame 1, linkage "SoundEngine"): listen and
// repeat on five drums "d_1".."d_5". The game takes one of two songs and cuts
// it into lessons, lesson k being the song's first k + 2 notes. In each lesson
// it first plays the notes itself ("listen_mc" shown), then the player taps
// the same drums in the same order ("repeat_mc" shown); the keys Z, S, X, D
// and C strike drums 1 to 5 as taps do. A completed lesson pays its number in
// coins and leads to the next; the first wrong strike ends the run, and so
// does completing the song's last lesson. "lesson_txt" and "level_txt" show
// the lesson, "txt" the notes struck of the lesson, "level_mc" (frames 1 to
// 100) the progress through it; "tutorial_mc" guides the very first run.
#include <array>
#include <memory>
#include <set>

#include "minigames/drums/drum_songs.hpp"
#include "minigames/minigame_run.hpp"

namespace eng {
class Clip;
class SoundChannel;
class TextField;
}  // namespace eng

class SoundEngine : public MinigameRun {
public:
    static constexpr int kNumber = 1;
    static constexpr int kDrums = DrumSong::kDrums;
    static constexpr double kFirstListenDelay = 1;   // from the start to lesson 1
    static constexpr double kNextLessonDelay = 1;    // after a completed lesson
    static constexpr double kEndAfterWrong = 1;      // after a wrong strike
    static constexpr int kBarFrames = 100;
    static constexpr int kPointsPerNote = 5;         // the p-th right note scores 5 x p
    // The keys that strike drums 1 to 5.
    static constexpr std::array<int, kDrums> kKeys = {'Z', 'S', 'X', 'D', 'C'};

    enum class Phase {
        Waiting,      // before the first lesson
        Listening,    // the game plays the lesson
        Repeating,    // the player's turn (`canPlay`)
        LessonDone,   // the second after a completed lesson
        Wrong,        // the second after a wrong strike
        Ended,
    };

    SoundEngine(eng::Runtime& rt, eng::Clip& clip);
    // With other songs (tests): any two songs that pass DrumSong::problem().
    SoundEngine(eng::Runtime& rt, eng::Clip& clip, std::array<DrumSong, 2> songs);

    Phase phase() const { return phase_; }
    bool canPlay() const { return phase_ == Phase::Repeating; }
    int level() const { return level_; }
    int lessonIndex() const { return level_ - 1; }
    int lessonLength() const { return level_ + 2; }
    int position() const { return p_; }
    int expectedDrum() const { return expected_; }
    int listenNote() const { return listenNote_; }
    int songIndex() const { return songIndex_; }
    const DrumSong& song() const { return songs_[static_cast<size_t>(songIndex_)]; }
    bool tutorial() const { return tutorial_; }
    const std::shared_ptr<eng::SoundChannel>& lastDrumChannel() const { return lastDrum_; }

    // A strike on drum N (1 to 5), by tap or key; ignored unless `canPlay`.
    void strike(int drum);

private:
    void chooseSong();
    void listen();
    void playNote(int i);
    void beginRepeat();
    void lessonComplete();
    void nextLesson();
    void hit(int drum, bool right);   // "sound_ok" or "Sound_wrong", and its sound
    void keyDown(int code);
    void showLesson();
    void muteMusic(bool muted);
    void onRunEnded() override;
    void onLeave() override;
    eng::Clip& drum(int k) { return *drums_[static_cast<size_t>(k)]; }

    std::array<DrumSong, 2> songs_;
    std::array<eng::Clip*, kDrums + 1> drums_{};   // index k for drum k (0 unused)
    eng::Node& listenSign_;
    eng::Node& repeatSign_;
    eng::TextField& lessonTxt_;
    eng::TextField& levelTxt_;
    eng::TextField& counterTxt_;
    eng::Clip& bar_;
    eng::Clip& tutorialMc_;

    int songIndex_ = 0;
    bool tutorial_ = false;
    int level_ = 1;
    int p_ = 0;
    int expected_ = 0;
    int listenNote_ = -1;
    Phase phase_ = Phase::Waiting;
    std::shared_ptr<eng::SoundChannel> lastDrum_;
    std::set<int> keysHeld_;   // a held key strikes once, not on every repeat
};
