#pragma once
// The permanent "music_handler" node: music, ambience and the flies' loop.
//
// One music and one ambience track play at a time (day, night or the zone of
// the level), each played once and started again when it ends. Switching pair
// cross-fades through silence: 0.3 s out, then the new pair 0.3 s in. The
// flies buzz in a loop while the stable is at its dirtiest (dirtState 3).
// While a story voice speaks, music and ambience are ducked (lowered) under it.
#include <memory>
#include <string>

#include "engine/behaviour.hpp"
#include "engine/signal.hpp"

namespace eng {
class SoundChannel;
}

class MusicHandler : public eng::Behaviour {
public:
    MusicHandler(eng::Runtime& rt, eng::Clip& clip);

    // Starts music and ambience once per run of the program (night pair when
    // the horse sleeps), and the flies if the stable is at its dirtiest.
    void init();
    // Cross-fades to the night, day or current zone pair.
    void dayToNight();
    void nightToDay();
    void startZoneMusic();
    void startFlies();
    void stopFlies();
    // Mutes / unmutes the music (the drum lessons).
    void setMusicVolumeToZero();
    void setMusicVolumeToNormal();
    // While the settings panel is open the music and ambience follow the sliders.
    void startUpdateVolume();
    void stopUpdateVolume();
    // Applies the current music and ambience volumes to their channels.
    void updateOnce();
    // Lowers music and ambience to kDuckLevel of their volumes under a voice
    // (over kDuckSeconds), and brings them back (over kUnduckSeconds).
    void duckForVoice();
    void endDuck();
    bool ducked() const { return duck_ < 1; }
    static constexpr double kDuckLevel = 0.3;
    static constexpr double kDuckSeconds = 0.4;
    static constexpr double kUnduckSeconds = 0.8;
    // The volumes the channels are brought to: the sliders' volumes, ducked
    // under a voice, and the music silent while muted.
    double musicLevel() const;
    double ambienceLevel() const;

    // Names of the music and ambience now playing ("" when none).
    std::string playingMusic() const;
    std::string playingAmbience() const;

    std::string currentMusic, currentAmbience;
    std::shared_ptr<eng::SoundChannel> musicChannel, ambienceChannel;
    std::string zoneMusic, zoneAmbience;
    int realZoneMusic = 0;
    std::shared_ptr<eng::SoundChannel> fliesSC;
    bool musicIsMuted = false;
    double currentVolume = 0, currentAmbienceVolume = 0, currentFliesVolume = 0;

private:
    void crossFade(const std::string& music, const std::string& ambience);
    void fadeOutDone();
    void startMusic(double volume);
    void startAmbience(double volume);
    void playFlies();
    void followVolumes();
    void glideToLevels(double seconds);

    // Listeners of the channels now in use. They are replaced with the
    // channels; every handler first checks that the scope is still open, so
    // nothing runs once the node has left the timeline.
    eng::Connection musicEnd_, ambienceEnd_, fliesEnd_;
    bool fadingOut_ = false;
    bool followingVolumes_ = false;
    double duck_ = 1;
};
