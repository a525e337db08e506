// The story player: pages turn, voices play in between, and every ending
// leaves the story ready to be played again.
#include <string>
#include <vector>

#include "core/story_player.hpp"
#include "engine/sound.hpp"
#include "hub_support.hpp"

namespace {

using hub_test::HubTest;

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
    EXPECT_EQ(run(90), expected);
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
    auto again = run(12);
    ASSERT_GE(again.size(), 2u);
    EXPECT_EQ(again[0], "page_0");
    EXPECT_EQ(again[1], "Voice_1_1");
}

TEST_P(Story, SkipDuringTheCoverResetsThePages) {
    player->showStory();
    frames(1);
    ASSERT_TRUE(page(0).isPlaying());
    // The skip button takes the press.
    const eng::Point at = clip->require("skip").bounds().centre();
    rt->stage().pointerDown(at);
    rt->stage().pointerUp(at);
    EXPECT_EQ(endingsSeen, std::vector<std::string>{"skipped"});
    expectIdle();
    EXPECT_EQ(played("Voice_1_1"), 0);
}

TEST_P(Story, SkipWhileAVoicePlaysStopsIt) {
    player->showStory();
    run(6);  // page 0 turned, voice 1 plays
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
    run(60);
    EXPECT_EQ(player->currentPage, 2);
    EXPECT_FALSE(page(2).isPlaying());
    EXPECT_TRUE(clip->visible);
    EXPECT_TRUE(endingsSeen.empty());
    player->skipStory();
    expectIdle();
}

INSTANTIATE_TEST_SUITE_P(PageArt, Story, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "PagesHideThemselves" : "PagesOnlySignal";
                         });

}  // namespace
