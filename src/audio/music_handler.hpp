#pragma once
// The permanent "music_handler" node: music, ambience and the flies' loop.
//
// One music and one ambience track play at a time (day, night or the zone of
// the level), each played once and started again when it ends. Switching pair
// cross-fades through silence: 0.3 s out, then the new pair 0.3 s in. The
// flies buzz in a loop while the stable is at its dirtiest (dirtState 3).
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

    // Listeners of the channels now in use. They are replaced with the
    // channels; every handler first checks that the scope is still open, so
    // nothing runs once the node has left the timeline.
    eng::Connection musicEnd_, ambienceEnd_, fliesEnd_;
    bool fadingOut_ = false;
    bool followingVolumes_ = false;
};
