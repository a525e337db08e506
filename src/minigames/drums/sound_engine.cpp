#include "minigames/drums/sound_engine.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/music_handler.hpp"
#include "audio/sounds.hpp"
#include "core/data.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/sound.hpp"
#include "engine/stage.hpp"
#include "utils/util.hpp"

namespace {

constexpr const char* kNormal = "Normal";
constexpr const char* kRight = "sound_ok";
constexpr const char* kWrong = "Sound_wrong";

// A song that cannot be played is replaced by the game's own, with a log line.
std::array<DrumSong, 2> playable(std::array<DrumSong, 2> songs) {
    for (size_t i = 0; i < songs.size(); ++i) {
        const std::string why = songs[i].problem();
        if (why.empty()) continue;
        eng::log::error("SoundEngine: song " + std::to_string(i) + " cannot be played (" + why +
                        "); the game's own song " + std::to_string(i) + " is used");
        songs[i] = DrumSongs::builtIn()[i];
    }
    return songs;
}

}  // namespace

SoundEngine::SoundEngine(eng::Runtime& rt, eng::Clip& clip) : SoundEngine(rt, clip, DrumSongs::builtIn()) {}

SoundEngine::SoundEngine(eng::Runtime& rt, eng::Clip& clip, std::array<DrumSong, 2> songs)
    : MinigameRun(rt, clip, kNumber),
      songs_(playable(std::move(songs))),
      listenSign_(clip.require("listen_mc")),
      repeatSign_(clip.require("repeat_mc")),
      lessonTxt_(clip.requireText("lesson_txt")),
      levelTxt_(clip.requireText("level_txt")),
      counterTxt_(clip.requireText("txt")),
      bar_(clip.requireClip("level_mc")),
      tutorialMc_(clip.requireClip("tutorial_mc")) {
    for (int k = 1; k <= kDrums; ++k) drums_[static_cast<size_t>(k)] = &clip.requireClip("d_" + std::to_string(k));
    eng::Node& close = clip.require("close_button");
    muteMusic(true);

    tutorialMc_.gotoAndStop(1);
    tutorialMc_.visible = false;
    runScope() += close.onClick.connect(scope.guard([this](eng::PointerEvent&) {
        if (lastDrum_) lastDrum_->stop();
        endRun(EndedBy::QuitButton);
    }));
    bar_.gotoAndStop(1);
    chooseSong();
    // A drum sounds as the finger comes down.
    for (int k = 1; k <= kDrums; ++k) {
        runScope() += drum(k).onPress.connect(scope.guard([this, k](eng::PointerEvent&) { strike(k); }));
        drum(k).gotoAndStop(kNormal);
    }
    // The keys are the screen's for as long as it is shown; every other key
    // (the back key among them) still reaches the hub.
    scope += rt.stage().claimKeys(std::vector<int>(kKeys.begin(), kKeys.end()),
                                  [this](eng::KeyEvent& e) { keyDown(e.code); },
                                  [this](eng::KeyEvent& e) { keysHeld_.erase(e.code); });

    showLesson();
    counterTxt_.text = "0/" + std::to_string(lessonLength());
    expected_ = song().notes.front();
    play.after(kFirstListenDelay, [this] { listen(); });
}

void SoundEngine::chooseSong() {
    songIndex_ = Util::randInt(0, 1);
    tutorial_ = Data::flowerFirstTime;
    if (Data::flowerFirstTime) {
        // The very first lessons are on the first song, with the tutorial.
        songIndex_ = 0;
        Data::flowerFirstTime = false;
        Data::setSharedObject();
    }
}

void SoundEngine::showLesson() {
    listenSign_.visible = true;
    repeatSign_.visible = false;
    lessonTxt_.text = "Lesson: " + std::to_string(level_);
    levelTxt_.text = std::to_string(level_);
}

void SoundEngine::listen() {
    phase_ = Phase::Listening;
    // Every onset is counted from the start of the lesson, so the notes keep
    // the song's time however the waits fall on the frames.
    const int length = lessonLength();
    double onset = 0;
    playNote(0);
    for (int i = 1; i < length; ++i) {
        onset += song().waits[static_cast<size_t>(i - 1)];
        play.after(onset, [this, i] { playNote(i); });
    }
    onset += song().waits[static_cast<size_t>(length - 1)];
    play.after(onset, [this] { beginRepeat(); });
}

void SoundEngine::playNote(int i) {
    listenNote_ = i;
    hit(song().notes[static_cast<size_t>(i)], true);
}

void SoundEngine::beginRepeat() {
    phase_ = Phase::Repeating;
    listenNote_ = -1;
    repeatSign_.visible = true;
    listenSign_.visible = false;
    if (tutorial_) tutorialMc_.visible = true;
}

void SoundEngine::hit(int drumNumber, bool right) {
    eng::Clip& d = drum(drumNumber);
    if (right)
        d.gotoAndPlay(kRight);   // the drum bounces and settles back on "Normal"
    else
        d.gotoAndStop(kWrong);
    // Each hit on a channel of its own; the last is kept so closing can stop it.
    lastDrum_ = Sounds::playAtFullVolume(song().soundOf(drumNumber));
}

void SoundEngine::strike(int drumNumber) {
    if (!canPlay() || ended() || drumNumber < 1 || drumNumber > kDrums) return;
    const int length = lessonLength();
    if (drumNumber != expected_) {
        hit(drumNumber, false);
        phase_ = Phase::Wrong;
        play.after(kEndAfterWrong, [this] { endRun(EndedBy::Play); });
        return;
    }
    hit(drumNumber, true);
    tutorialMc_.gotoAndStop(tutorialMc_.currentFrame() + 1);
    bar_.gotoAndStop(bar_.currentFrame() + static_cast<int>(std::lround(static_cast<double>(kBarFrames) / length)));
    ++p_;
    addScore(kPointsPerNote * p_);
    if (p_ < length) {
        expected_ = song().notes[static_cast<size_t>(p_)];
        counterTxt_.text = std::to_string(p_) + "/" + std::to_string(length);
        return;
    }
    tutorialMc_.visible = false;
    phase_ = Phase::LessonDone;
    play.after(kNextLessonDelay, [this] { lessonComplete(); });
}

void SoundEngine::lessonComplete() {
    addCoins(level_);
    if (level_ >= song().lessonCount()) {
        // The song has no longer lesson: the run ends as after a wrong strike.
        endRun(EndedBy::Play);
        return;
    }
    nextLesson();
}

void SoundEngine::nextLesson() {
    // "txt" keeps the last count until the first right note of the new lesson.
    bar_.gotoAndStop(1);
    ++level_;
    showLesson();
    p_ = 0;
    expected_ = song().notes.front();
    listen();
}

void SoundEngine::keyDown(int code) {
    if (!keysHeld_.insert(code).second) return;   // the key's own repeat
    const auto it = std::find(kKeys.begin(), kKeys.end(), code);
    if (it != kKeys.end()) strike(static_cast<int>(it - kKeys.begin()) + 1);
}

void SoundEngine::muteMusic(bool muted) {
    eng::Node* node = mainTimeline().child("music_handler");
    MusicHandler* music = node ? node->behaviourAs<MusicHandler>() : nullptr;
    if (!music) {
        eng::log::warn("SoundEngine: no music handler on the main timeline; the music is left as it is");
        return;
    }
    if (muted)
        music->setMusicVolumeToZero();
    else
        music->setMusicVolumeToNormal();
}

void SoundEngine::onRunEnded() {
    phase_ = Phase::Ended;
    listenNote_ = -1;
}

void SoundEngine::onLeave() {
    if (lastDrum_) lastDrum_->stop();
    // The lessons play over silence; the music comes back with the screen
    // that follows (a replay mutes it again at once).
    muteMusic(false);
}
