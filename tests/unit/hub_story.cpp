// The story player: the cover stands still a while, pages turn, voices play in
// between with the music ducked under them, and every ending leaves the story
// ready to be played again.
#include <string>
#include <vector>

#include "audio/music_handler.hpp"
#include "core/story_player.hpp"
#include "engine/sound.hpp"
#include "hub_support.hpp"

namespace {

using hub_test::HubTest;

// Frames the cover stands still before it starts to turn.
const int kCoverFrames = int(StoryPlayer::kCoverSeconds * 30);

// Three pages (0, 1, 2): each turns in 3 frames after its still frame. With
// `pagesHide` the pages hide themselves by frame actions, as the story art
// does; without, they only signal and the player has to hide them.
std::string storyArt(bool pagesHide) {
    const std::string turning = pagesHide ? R"(["stop", {"signal": "playNextSound"}, "hide", {"goto": 1}])"
                                          : R"(["stop", {"signal": "playNextSound"}])";
    const std::string final = pagesHide ? R"(["stop", "hideParent", {"signal": "finished"}])"
                                        : R"(["stop", {"signal": "finished"}])";
    return R"({"symbols": {
      "turning": {"frames": 4, "autoplay": false, "actions": {"4": )" + turning + R"(}},
      "final": {"frames": 4, "autoplay": false, "actions": {"4": )" + final + R"(}},
      "loop": {"frames": 4},
      "skip_button": {"kind": "shape", "paths": [{"rect": [0, 0, 60, 60], "fill": "#ffffff"}]},
      "story": {"frames": 1, "children": [
          {"symbol": "final", "name": "page_2", "visible": false},
          {"symbol": "turning", "name": "page_1"},
          {"symbol": "turning", "name": "page_0"},
          {"symbol": "skip_button", "name": "skip", "x": 1200, "y": 20}]},
      "music": {"frames": 1, "linkage": "MusicHandler"},
      "hub": {"frames": 1, "children": [
          {"symbol": "music", "name": "music_handler"}, {"symbol": "story", "name": "playableStory"}]}
    }})";
}

class Story : public HubTest, public ::testing::WithParamInterface<bool> {
public:
    void SetUp() override {
        HubTest::SetUp();
        art(storyArt(GetParam()));
        sounds({{"Voice_1_1", 500}, {"Voice_1_2", 500}});
        root = &onStage("hub");
        clip = root->clip("playableStory");
        StoryEndings endings;
        endings.skipped = [this] { endingsSeen.push_back("skipped"); };
        endings.finished = [this] { endingsSeen.push_back("finished"); };
        player = std::make_unique<StoryPlayer>(*rt, *root, *clip, "1", std::move(endings));
    }
    void TearDown() override {
        player.reset();
        HubTest::TearDown();
    }

    eng::Clip& page(int n) { return clip->requireClip("page_" + std::to_string(n)); }
    // What the story does frame by frame, repeats left out: the page turning
    // or the voice playing.
    std::vector<std::string> run(int frameCount) {
        std::vector<std::string> trace;
        auto note = [&](const std::string& s) {
            if (trace.empty() || trace.back() != s) trace.push_back(s);
        };
        for (int f = 0; f < frameCount; ++f) {
            for (int n = 0; n <= 2; ++n)
                if (page(n).isPlaying()) note("page_" + std::to_string(n));
            if (player->voice && player->voice->playing()) note(player->voice->sound());
            for (auto& e : endingsSeen) note(e);
            frames(1);
        }
        return trace;
    }
    // The idle state: every page at frame 1, pages 0 and 1 shown, page 2 hidden.
    void expectIdle() {
        EXPECT_EQ(player->currentPage, 0);
        for (int n = 0; n <= 2; ++n) {
            EXPECT_EQ(page(n).currentFrame(), 1) << n;
            EXPECT_FALSE(page(n).isPlaying()) << n;
            EXPECT_EQ(page(n).visible, n <= 1) << n;
        }
    }

    eng::Clip* root = nullptr;
    eng::Clip* clip = nullptr;
    std::unique_ptr<StoryPlayer> player;
    std::vector<std::string> endingsSeen;
};

TEST_P(Story, PagesAndVoicesAlternateUntilTheFinalPage) {
    player->showStory();
    EXPECT_EQ(player->currentPage, 1);
    const std::vector<std::string> expected = {"page_0", "Voice_1_1", "page_1", "Voice_1_2", "page_2", "finished"};
    EXPECT_EQ(run(kCoverFrames + 90), expected);
    EXPECT_FALSE(clip->visible);  // the final page closes the story
    expectIdle();
    // Each voice at the effect volume.
    for (const auto& r : rt->sound().history())
        if (r.sound.rfind("Voice_", 0) == 0) {
            EXPECT_DOUBLE_EQ(r.volume, Sounds::effectVolume());
        }

    // Played again, it starts at page 0 and asks for the voice of page 1 next.
    endingsSeen.clear();
    player->showStory();
    EXPECT_TRUE(clip->visible);
    auto again = run(kCoverFrames + 12);
    ASSERT_GE(again.size(), 2u);
    EXPECT_EQ(again[0], "page_0");
    EXPECT_EQ(again[1], "Voice_1_1");
}

TEST_P(Story, TheCoverStandsStillBeforeItTurns) {
    player->showStory();
    frames(kCoverFrames - 2);
    EXPECT_TRUE(page(0).visible);
    EXPECT_FALSE(page(0).isPlaying());
    EXPECT_EQ(page(0).currentFrame(), 1);
    frames(4);
    EXPECT_TRUE(page(0).isPlaying());
}

// A turning page's inner loops hold still (it turns as one picture) and play
// again once the story is reset; a clip stopped before stays stopped.
TEST_P(Story, InnerLoopsHoldStillWhileTheirPageTurns) {
    auto loop = rt->instantiate("loop", "butterfly");
    auto still = rt->instantiate("loop", "still");
    ASSERT_TRUE(loop && still);
    page(0).addChild(loop);
    page(0).addChild(still);
    eng::Clip& butterfly = *loop->asClip();
    still->asClip()->stop();
    ASSERT_TRUE(butterfly.isPlaying());
    player->showStory();
    frames(kCoverFrames + 2);
    ASSERT_TRUE(page(0).isPlaying());
    EXPECT_FALSE(butterfly.isPlaying());
    const int heldAt = butterfly.currentFrame();
    frames(2);
    EXPECT_EQ(butterfly.currentFrame(), heldAt);
    player->skipStory();
    EXPECT_TRUE(butterfly.isPlaying());
    EXPECT_FALSE(still->asClip()->isPlaying());
}

TEST_P(Story, SkipDuringTheCoverResetsThePages) {
    // Skipped while the cover stands and while it turns.
    for (int wait : {1, kCoverFrames + 1}) {
        SCOPED_TRACE(wait);
        endingsSeen.clear();
        player->showStory();
        frames(wait);
        ASSERT_EQ(page(0).isPlaying(), wait > kCoverFrames);
        // The skip button takes the press.
        const eng::Point at = clip->require("skip").bounds().centre();
        rt->stage().pointerDown(at);
        rt->stage().pointerUp(at);
        EXPECT_EQ(endingsSeen, std::vector<std::string>{"skipped"});
        expectIdle();
        frames(kCoverFrames + 5);  // a skipped cover never turns later
        expectIdle();
        EXPECT_EQ(played("Voice_1_1"), 0);
    }
}

TEST_P(Story, SkipWhileAVoicePlaysStopsIt) {
    player->showStory();
    run(kCoverFrames + 6);  // page 0 turned, voice 1 plays
    ASSERT_TRUE(player->voice && player->voice->playing());
    auto voice = player->voice;
    player->skipStory();
    EXPECT_FALSE(voice->playing());
    EXPECT_EQ(player->voice, nullptr);
    expectIdle();
    // The stopped voice never turns a page.
    frames(40);
    expectIdle();
}

TEST_P(Story, APageWithoutVoiceWaitsUntilSkipped) {
    sounds({{"Voice_1_1", 500}});  // no voice for page 2
    player->showStory();
    run(kCoverFrames + 60);
    EXPECT_EQ(player->currentPage, 2);
    EXPECT_FALSE(page(2).isPlaying());
    EXPECT_TRUE(clip->visible);
    EXPECT_TRUE(endingsSeen.empty());
    player->skipStory();
    expectIdle();
}

// Music and ambience go down while a voice reads, stay down through the page
// turns between voices, and come back up when the story ends or is skipped.
TEST_P(Story, MusicAndAmbienceDuckUnderTheVoices) {
    sounds({{"Voice_1_1", 2000}, {"Voice_1_2", 2000}, {"MusicDay", 60000}, {"AmbienceDay", 60000},
            {"MusicNight", 60000}, {"AmbienceNight", 60000}});
    Data::dirtState = 0;  // no flies
    auto& music = *root->require("music_handler").behaviourAs<MusicHandler>();
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipped" : "read to the end");
        Data::musicAndAmbienceStarted = false;
        music.init();
        player->showStory();
        frames(kCoverFrames + 4 + 20);  // the cover turned; voice 1 plays, the duck done
        ASSERT_TRUE(player->voice && player->voice->playing());
        ASSERT_TRUE(music.musicChannel && music.ambienceChannel);
        EXPECT_NEAR(music.musicChannel->volume(), Sounds::musicVolume * MusicHandler::kDuckLevel, 1e-9);
        EXPECT_NEAR(music.ambienceChannel->volume(), Sounds::ambienceVolume * MusicHandler::kDuckLevel, 1e-9);
        if (skip) {
            player->skipStory();
        } else {
            // Between the voices, while page 1 turns, the music stays down.
            while (player->voice) frames(1);
            frames(2);
            EXPECT_TRUE(music.ducked());
            EXPECT_NEAR(music.musicChannel->volume(), Sounds::musicVolume * MusicHandler::kDuckLevel, 1e-9);
            while (endingsSeen.empty()) frames(1);
        }
        EXPECT_FALSE(music.ducked());
        frames(40);  // the way back up (and the cross-fade of an ending, if any)
        EXPECT_NEAR(music.musicChannel->volume(), Sounds::musicVolume, 1e-9);
        EXPECT_NEAR(music.ambienceChannel->volume(), Sounds::ambienceVolume, 1e-9);
        endingsSeen.clear();
    }
    // A player dropped while its voice reads gives the music back too.
    player->showStory();
    frames(kCoverFrames + 4 + 20);
    ASSERT_TRUE(music.ducked());
    player.reset();
    EXPECT_FALSE(music.ducked());
}

INSTANTIATE_TEST_SUITE_P(PageArt, Story, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "PagesHideThemselves" : "PagesOnlySignal";
                         });

}  // namespace
