#include "audio/music_handler.hpp"

#include "audio/sound_names.hpp"
#include "audio/sounds.hpp"
#include "core/data.hpp"
#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/sound.hpp"

namespace {
constexpr double kFadeSeconds = 0.3;
}

MusicHandler::MusicHandler(eng::Runtime& rt, eng::Clip& clip) : eng::Behaviour(rt, clip) {
    currentFliesVolume = Sounds::effectVolume();
    updateOnce();
    // One per-frame handler for the whole life of the node; it works only
    // between startUpdateVolume and stopUpdateVolume.
    scope += rt.scheduler.onFrame([this] {
        if (followingVolumes_) followVolumes();
    });
}

void MusicHandler::init() {
    if (!Data::musicAndAmbienceStarted) {
        currentMusic = Data::sleeping ? SoundNames::MusicNight : SoundNames::MusicDay;
        currentAmbience = Data::sleeping ? SoundNames::AmbienceNight : SoundNames::AmbienceDay;
        startAmbience(ambienceLevel());
        startMusic(musicLevel());
        Data::musicAndAmbienceStarted = true;
    }
    if (Data::dirtState == 3 && !Data::fliesStarted) playFlies();
}

void MusicHandler::dayToNight() { crossFade(SoundNames::MusicNight, SoundNames::AmbienceNight); }

void MusicHandler::nightToDay() { crossFade(SoundNames::MusicDay, SoundNames::AmbienceDay); }

void MusicHandler::startZoneMusic() {
    const int zone = Data::currentZone;
    zoneMusic = SoundNames::indexed(SoundNames::ZoneMusic, zone);
    zoneAmbience = SoundNames::indexed(SoundNames::ZoneAmbience, zone);
    realZoneMusic = zone;
    if (!rt.sound().knows(zoneMusic) || !rt.sound().knows(zoneAmbience)) {
        eng::log::warn("MusicHandler: no sounds \"" + zoneMusic + "\"/\"" + zoneAmbience +
                       "\" for zone " + std::to_string(zone) + "; playing the day sounds");
        nightToDay();
        return;
    }
    crossFade(zoneMusic, zoneAmbience);
}

// Fades the pair now playing out and makes the new pair current at once; the
// new pair starts when the fade-out ends. A cross-fade that comes while an
// earlier one still fades out stops that fade where it is and fades on from
// there, so only the latest pair is ever started.
void MusicHandler::crossFade(const std::string& music, const std::string& ambience) {
    currentMusic = music;
    currentAmbience = ambience;
    auto& s = rt.scheduler;
    bool fading = false;
    auto fade = [&](const std::shared_ptr<eng::SoundChannel>& ch) {
        if (!ch) return;
        // An earlier fade of this channel is killed even when its track has
        // ended meanwhile: its hand-over must not cut the new fade-out short.
        s.killTweensOf(ch.get());
        if (!ch->playing()) return;
        eng::TweenOptions opts;
        opts.ease = eng::Ease::QuadOut;
        if (!fading) {
            // The first channel faded carries the hand-over (both take 0.3 s).
            opts.onComplete = [this] {
                if (scope.open()) fadeOutDone();
            };
        }
        scope += s.tweenVolume(ch, 0, kFadeSeconds, std::move(opts));
        fading = true;
    };
    fade(musicChannel);
    fade(ambienceChannel);
    fadingOut_ = fading;
    // Nothing audible to fade (no channel could start): bring the new pair in
    // at once, unless music has not been started at all yet.
    if (!fading && Data::musicAndAmbienceStarted) fadeOutDone();
    scope.compact();
}

void MusicHandler::fadeOutDone() {
    fadingOut_ = false;
    auto& s = rt.scheduler;
    for (auto* ch : {&musicChannel, &ambienceChannel}) {
        if (!*ch) continue;
        s.killTweensOf(ch->get());
        (*ch)->stop();
    }
    eng::TweenOptions opts;
    opts.ease = eng::Ease::QuadOut;
    startMusic(0);
    if (musicChannel) scope += s.tweenVolume(musicChannel, musicLevel(), kFadeSeconds, opts);
    startAmbience(0);
    if (ambienceChannel) scope += s.tweenVolume(ambienceChannel, ambienceLevel(), kFadeSeconds, opts);
}

void MusicHandler::startMusic(double volume) {
    musicEnd_.disconnect();
    if (musicChannel) rt.scheduler.killTweensOf(musicChannel.get());
    musicChannel = rt.sound().play(currentMusic, volume);
    if (!musicChannel) return;
    musicChannel->carryOnAtEnd();  // started again on its end, so the song joins without a gap
    musicEnd_ = musicChannel->onComplete.connect([this] {
        if (!scope.open()) return;
        // Ending during a fade-out: the new pair starts when the fade ends.
        if (fadingOut_) return;
        startMusic(musicLevel());
    });
}

void MusicHandler::startAmbience(double volume) {
    ambienceEnd_.disconnect();
    if (ambienceChannel) rt.scheduler.killTweensOf(ambienceChannel.get());
    ambienceChannel = rt.sound().play(currentAmbience, volume);
    if (!ambienceChannel) return;
    ambienceChannel->carryOnAtEnd();
    ambienceEnd_ = ambienceChannel->onComplete.connect([this] {
        if (!scope.open()) return;
        if (fadingOut_) return;
        startAmbience(ambienceLevel());
    });
}

void MusicHandler::playFlies() {
    fliesEnd_.disconnect();
    fliesSC = rt.sound().play(SoundNames::FliesSound, Sounds::effectVolume());
    // With no channel the flies are silent, and a later start may try again.
    Data::fliesStarted = fliesSC != nullptr;
    if (!fliesSC) return;
    fliesSC->carryOnAtEnd();
    fliesEnd_ = fliesSC->onComplete.connect([this] {
        if (!scope.open()) return;
        if (Data::dirtState == 3) {
            playFlies();
        } else {
            fliesEnd_.disconnect();
            Data::fliesStarted = false;
        }
    });
}

void MusicHandler::startFlies() {
    if (Data::dirtState != 3) return;
    if (fliesSC && fliesSC->playing()) return;   // never two flies loops at once
    playFlies();
}

void MusicHandler::stopFlies() {
    fliesEnd_.disconnect();
    if (fliesSC) fliesSC->stop();
    Data::fliesStarted = false;
}

void MusicHandler::setMusicVolumeToZero() {
    musicIsMuted = true;
    if (musicChannel) musicChannel->setVolume(0);
}

void MusicHandler::setMusicVolumeToNormal() {
    musicIsMuted = false;
    if (musicChannel) musicChannel->setVolume(musicLevel());
}

void MusicHandler::startUpdateVolume() { followingVolumes_ = true; }

void MusicHandler::stopUpdateVolume() { followingVolumes_ = false; }

void MusicHandler::followVolumes() {
    if (Sounds::musicVolume != currentVolume) {
        currentVolume = Sounds::musicVolume;
        if (musicChannel && !musicIsMuted) musicChannel->setVolume(musicLevel());
    }
    if (Sounds::ambienceVolume != currentAmbienceVolume) {
        currentAmbienceVolume = Sounds::ambienceVolume;
        if (ambienceChannel) ambienceChannel->setVolume(ambienceLevel());
    }
}

void MusicHandler::updateOnce() {
    currentVolume = Sounds::musicVolume;
    currentAmbienceVolume = Sounds::ambienceVolume;
    if (musicChannel) musicChannel->setVolume(musicLevel());
    if (ambienceChannel) ambienceChannel->setVolume(ambienceLevel());
}

double MusicHandler::musicLevel() const { return musicIsMuted ? 0 : Sounds::musicVolume * duck_; }

double MusicHandler::ambienceLevel() const { return Sounds::ambienceVolume * duck_; }

void MusicHandler::duckForVoice() {
    if (duck_ == kDuckLevel) return;
    duck_ = kDuckLevel;
    glideToLevels(kDuckSeconds);
}

void MusicHandler::endDuck() {
    if (duck_ == 1) return;
    duck_ = 1;
    glideToLevels(kUnduckSeconds);
}

// Moves the playing channels to their levels. During a cross-fade's fade-out
// nothing changes: the new pair fades in to the levels of that moment.
void MusicHandler::glideToLevels(double seconds) {
    if (fadingOut_) return;
    auto& s = rt.scheduler;
    eng::TweenOptions opts;
    opts.ease = eng::Ease::QuadOut;
    for (auto [ch, level] : {std::pair{musicChannel, musicLevel()}, std::pair{ambienceChannel, ambienceLevel()}}) {
        if (!ch || !ch->playing()) continue;
        s.killTweensOf(ch.get());
        scope += s.tweenVolume(ch, level, seconds, opts);
    }
    scope.compact();
}

std::string MusicHandler::playingMusic() const {
    return musicChannel && musicChannel->playing() ? musicChannel->sound() : std::string();
}

std::string MusicHandler::playingAmbience() const {
    return ambienceChannel && ambienceChannel->playing() ? ambienceChannel->sound()
                                                         : std::string();
}
