// The music handler on a small runtime: starting day or night sound, looping,
// cross-fades through silence, muting, following the sliders, and the flies.
#include "audio_support.hpp"
#include "engine/sound.hpp"

using audio_test::AudioTest;

namespace {

// Quadratic ease-out volume of a fade from `from` to `to` after `frames` of 0.3 s.
double faded(double from, double to, int frames) {
    double p = frames * (1000.0 / 30) / 300.0;
    double e = 1 - (1 - p) * (1 - p);
    return from + (to - from) * e;
}

}  // namespace

TEST_F(AudioTest, InitStartsAmbienceThenMusicOfTheTimeOfDayOncePerRun) {
    struct Case {
        bool sleeping;
        const char* ambience;
        const char* music;
    };
    Data::dirtState = 0;   // no flies in this one
    auto& h = handler();
    for (auto c : {Case{true, "AmbienceNight", "MusicNight"}, Case{false, "AmbienceDay", "MusicDay"}}) {
        SCOPED_TRACE(c.music);
        Data::musicAndAmbienceStarted = false;   // a new run of the program
        Data::sleeping = c.sleeping;
        size_t start = history().size();
        h.init();
        EXPECT_EQ(namesFrom(start), (std::vector<std::string>{c.ambience, c.music}));
        EXPECT_EQ(last(c.music).volume, 0.25);
        EXPECT_EQ(last(c.ambience).volume, 1);
        EXPECT_EQ(h.playingMusic(), c.music);
        EXPECT_EQ(h.playingAmbience(), c.ambience);
        EXPECT_TRUE(Data::musicAndAmbienceStarted);

        h.init();   // the title frame shown again
        EXPECT_EQ(history().size(), start + 2);
    }
}

TEST_F(AudioTest, ZoneCrossFadeGoesThroughSilenceAndBringsTheZonePairIn) {
    Data::dirtState = 0;
    auto& h = handler();
    h.init();
    auto oldMusic = h.musicChannel, oldAmbience = h.ambienceChannel;
    Data::currentZone = 3;
    h.startZoneMusic();
    EXPECT_EQ(h.currentMusic, "ZoneMusic3");
    EXPECT_EQ(h.currentAmbience, "ZoneAmbience3");
    EXPECT_EQ(h.realZoneMusic, 3);

    frames(3);
    EXPECT_NEAR(oldMusic->volume(), faded(0.25, 0, 3), 1e-6);
    EXPECT_NEAR(oldAmbience->volume(), faded(1, 0, 3), 1e-6);

    frames(5);   // 8 frames: still fading out
    EXPECT_EQ(played("ZoneMusic3"), 0);
    EXPECT_EQ(h.playingMusic(), "MusicDay");

    frames(1);   // 9 frames = 0.3 s: silence, the old pair stops, the zone pair starts at 0
    EXPECT_FALSE(oldMusic->playing());
    EXPECT_FALSE(oldAmbience->playing());
    EXPECT_EQ(played("ZoneMusic3"), 1);
    EXPECT_EQ(played("ZoneAmbience3"), 1);
    EXPECT_EQ(last("ZoneMusic3").volume, 0);
    EXPECT_EQ(last("ZoneAmbience3").volume, 0);
    EXPECT_EQ(last("ZoneMusic3").frame, last("ZoneAmbience3").frame) << "together";
    EXPECT_EQ(h.playingMusic(), "ZoneMusic3");
    EXPECT_EQ(h.playingAmbience(), "ZoneAmbience3");

    frames(3);
    EXPECT_NEAR(h.musicChannel->volume(), faded(0, 0.25, 3), 1e-6);
    frames(6);   // 0.3 s in
    EXPECT_NEAR(h.musicChannel->volume(), 0.25, 1e-9);
    EXPECT_NEAR(h.ambienceChannel->volume(), 1, 1e-9);
    frames(30);
    EXPECT_NEAR(h.musicChannel->volume(), 0.25, 1e-9) << "the fade-in ended there";
}

TEST_F(AudioTest, ANewCrossFadeDuringAFadeOutStartsOnlyTheLatestPair) {
    auto& h = handler();
    h.init();
    auto dayMusic = h.musicChannel;
    h.dayToNight();
    frames(4);
    const double reached = dayMusic->volume();
    ASSERT_GT(reached, 0);
    ASSERT_LT(reached, 0.25);

    h.nightToDay();   // within 0.3 s of dayToNight
    EXPECT_EQ(dayMusic->volume(), reached) << "the earlier fade-out stops where it is";
    frames(1);
    EXPECT_LT(dayMusic->volume(), reached) << "and the new fade-out goes on from there";
    frames(8);
    EXPECT_EQ(played("MusicNight"), 0);
    EXPECT_EQ(played("AmbienceNight"), 0);
    EXPECT_EQ(played("MusicDay"), 2);
    EXPECT_EQ(played("AmbienceDay"), 2);
    frames(20);
    EXPECT_EQ(h.playingMusic(), "MusicDay");
    EXPECT_EQ(h.playingAmbience(), "AmbienceDay");
    EXPECT_NEAR(h.musicChannel->volume(), 0.25, 1e-9);
}

TEST_F(AudioTest, ACrossFadeAfterTheOldMusicEndedMidFadeWaitsForItsOwnFadeOut) {
    setDurations({{"MusicDay", 1000}});
    auto& h = handler();
    h.init();
    frames(25);
    h.dayToNight();
    frames(6);   // the day music ends inside the fade-out and is not restarted
    ASSERT_EQ(h.playingMusic(), "");
    auto oldAmbience = h.ambienceChannel;
    h.nightToDay();
    frames(6);   // the first fade-out would have ended here; the new one has not
    EXPECT_EQ(played("MusicDay"), 1);
    EXPECT_GT(oldAmbience->volume(), 0);
    EXPECT_TRUE(oldAmbience->playing());
    frames(3);   // 0.3 s after nightToDay: the day pair comes in, once
    EXPECT_EQ(played("MusicNight"), 0);
    EXPECT_EQ(played("MusicDay"), 2);
    EXPECT_EQ(played("AmbienceDay"), 2);
    frames(10);
    EXPECT_EQ(played("MusicDay"), 2);
    EXPECT_EQ(h.playingMusic(), "MusicDay");
}

TEST_F(AudioTest, TracksLoopByRestartingAndMutedMusicRestartsSilent) {
    setDurations({{"MusicDay", 1000}, {"AmbienceDay", 1500}});
    auto& h = handler();
    h.init();
    h.setMusicVolumeToZero();
    EXPECT_EQ(h.musicChannel->volume(), 0);

    frames(35);   // the music ended once, the ambience not yet
    EXPECT_EQ(played("MusicDay"), 2);
    EXPECT_EQ(last("MusicDay").volume, 0) << "a track ending while muted starts again silent";
    EXPECT_EQ(played("AmbienceDay"), 1);
    frames(15);
    EXPECT_EQ(played("AmbienceDay"), 2);
    EXPECT_EQ(last("AmbienceDay").volume, 1);

    h.setMusicVolumeToNormal();
    EXPECT_EQ(h.musicChannel->volume(), 0.25);
    frames(20);
    EXPECT_EQ(played("MusicDay"), 3);
    EXPECT_EQ(last("MusicDay").volume, 0.25);
    EXPECT_EQ(h.playingMusic(), "MusicDay");
}

TEST_F(AudioTest, SlidersReachTheMusicAtOnceOnlyWhileFollowed) {
    setDurations({{"MusicDay", 1000}});
    auto& h = handler();
    h.init();
    h.startUpdateVolume();
    Sounds::musicVolume = 0.6;
    Sounds::ambienceVolume = 0.3;
    frames(1);
    EXPECT_EQ(h.musicChannel->volume(), 0.6);
    EXPECT_EQ(h.ambienceChannel->volume(), 0.3);

    h.stopUpdateVolume();
    Sounds::musicVolume = 0.1;
    frames(1);
    EXPECT_EQ(h.musicChannel->volume(), 0.6) << "the panel is closed";
    frames(30);   // the track starts again with the new value
    EXPECT_EQ(last("MusicDay").volume, 0.1);
}

TEST_F(AudioTest, FliesLoopWhileTheStableIsDirtiestAndStopAtALoopEndOtherwise) {
    auto& h = handler();
    Data::dirtState = 3;
    h.init();
    EXPECT_EQ(played("FliesSound"), 1);
    EXPECT_NEAR(last("FliesSound").volume, 1.32, 1e-9);
    EXPECT_TRUE(Data::fliesStarted);
    h.startFlies();
    EXPECT_EQ(played("FliesSound"), 1) << "never two flies loops at once";

    Sounds::effectsVolume = 0.5;   // the flies keep their volume until they loop
    frames(1);
    EXPECT_NEAR(h.fliesSC->volume(), 1.32, 1e-9);
    frames(15);   // 500 ms: the loop ended and started again at this moment's volume
    EXPECT_EQ(played("FliesSound"), 2);
    EXPECT_NEAR(last("FliesSound").volume, 1.0, 1e-9);

    Data::dirtState = 2;
    frames(16);
    EXPECT_EQ(played("FliesSound"), 2);
    EXPECT_FALSE(Data::fliesStarted);
    h.stopFlies();   // still harmless
    h.startFlies();  // not dirty enough
    frames(20);
    EXPECT_EQ(played("FliesSound"), 2);
    EXPECT_FALSE(Data::fliesStarted);
}

TEST_F(AudioTest, StoppedFliesStaySilentAndAZeroEffectsSliderSilencesThem) {
    auto& h = handler();
    Data::dirtState = 3;
    h.startFlies();
    h.stopFlies();
    EXPECT_FALSE(h.fliesSC->playing());
    EXPECT_FALSE(Data::fliesStarted);
    frames(40);
    EXPECT_EQ(played("FliesSound"), 1);

    Sounds::effectsVolume = 0;
    h.startFlies();
    EXPECT_EQ(last("FliesSound").volume, 0);
    EXPECT_TRUE(Data::fliesStarted);
}

TEST_F(AudioTest, AZoneWithoutSoundsFallsBackToTheDayPair) {
    auto& h = handler();
    Data::sleeping = true;
    h.init();
    audio_test::LogCapture log;
    Data::currentZone = 0;
    h.startZoneMusic();
    EXPECT_TRUE(log.has("zone 0"));
    frames(20);
    EXPECT_EQ(h.playingMusic(), "MusicDay");
    EXPECT_EQ(h.playingAmbience(), "AmbienceDay");
}

TEST_F(AudioTest, NothingRunsForTheHandlerOnceItsNodeHasLeft) {
    setDurations({{"MusicDay", 1000}, {"FliesSound", 1000}});
    auto& h = handler();
    Data::dirtState = 3;
    h.init();
    h.dayToNight();
    node->retireBehaviour();
    frames(40);   // the fade, the music's and the flies' ends all pass
    EXPECT_EQ(played("MusicDay"), 1);
    EXPECT_EQ(played("MusicNight"), 0);
    EXPECT_EQ(played("FliesSound"), 1);
}
