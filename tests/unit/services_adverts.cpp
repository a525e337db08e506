// Rewarded adverts and leaderboards against the scripted and recording
// services: the hub's set-up states, the watch flow and score submission.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/data.hpp"
#include "core/process_state.hpp"
#include "engine/app.hpp"
#include "engine/node.hpp"
#include "engine/stage.hpp"
#include "engine/runtime.hpp"
#include "services/adverts.hpp"
#include "services/highscores.hpp"
#include "services/records_panel.hpp"
#include "test_support.hpp"

namespace {

// The runtime is declared first and so destroyed last, after the network attached to it; TearDown
// detaches before either is destroyed.
struct AdvertsTest : ::testing::Test {
    std::unique_ptr<eng::Runtime> rt = test_support::makeRuntime();
    ScriptedAdvertNetwork net;
    void SetUp() override { net.attach(*rt); }
    void TearDown() override { net.detach(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt->step();
    }
};

}  // namespace

TEST_F(AdvertsTest, SetUpStates) {
    struct Case {
        const char* what;
        bool supported;
        std::string unit;
        ScriptedAdvertNetwork::Consent consent;
        ScriptedAdvertNetwork::Tracking tracking;
        bool video;
        // Counts expected after four frames. Only the unsupported row loads nothing: a consent
        // error still ends with a loaded video, and denied tracking costs one request but not the
        // video.
        int loads, consentForms, trackingRequests;
    } cases[] = {
        {"unsupported", false, "unit", ScriptedAdvertNetwork::Consent::Required,
         ScriptedAdvertNetwork::Tracking::Authorised, false, 0, 0, 0},
        {"consent required", true, "unit", ScriptedAdvertNetwork::Consent::Required,
         ScriptedAdvertNetwork::Tracking::Unsupported, true, 1, 1, 0},
        {"consent not required", true, "unit", ScriptedAdvertNetwork::Consent::NotRequired,
         ScriptedAdvertNetwork::Tracking::Denied, true, 1, 0, 1},
        {"consent error", true, "unit", ScriptedAdvertNetwork::Consent::Error,
         ScriptedAdvertNetwork::Tracking::Authorised, true, 1, 0, 1},
    };
    // The rows share one network object, yet the counts are per row and not running totals: loads
    // is 1 in three rows in succession. Each pass needs counters that begin again at zero.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        net.attach(*rt);
        net.isSupported = c.supported;
        net.consent = c.consent;
        net.tracking = c.tracking;
        // The script is filled in before the hub is constructed, so set-up finds this row's
        // answers from its first step. The hub is local to the pass and is gone before the next
        // attach.
        Adverts ads(*rt, net, c.unit);
        frames(4);
        EXPECT_EQ(ads.setupComplete, c.supported);
        EXPECT_EQ(ads.rewardedVideoReady(), c.video);
        EXPECT_EQ(net.loads, c.loads);
        EXPECT_EQ(net.consentForms, c.consentForms);
        EXPECT_EQ(net.trackingRequests, c.trackingRequests);
    }
}

TEST_F(AdvertsTest, NoUnitConfiguredMeansNoVideoAndNoLoads) {
    struct Quiet : ScriptedAdvertNetwork {
        std::string rewardedUnit(const std::string& configured) override { return configured; }
    } quiet;
    quiet.attach(*rt);
    quiet.isSupported = true;
    Adverts ads(*rt, quiet, "");
    frames(3);
    EXPECT_TRUE(ads.setupComplete);
    EXPECT_FALSE(ads.hasRewardedVideo());
    // This refusal asks for no load, unlike the refused watches in TheWatchFlow, which add one
    // each.
    EXPECT_FALSE(ads.watch([](bool) {}));
    EXPECT_EQ(quiet.loads, 0);
    // TearDown detaches only the fixture's net, so this local network is detached by hand while
    // the runtime still exists.
    quiet.detach();
}

TEST_F(AdvertsTest, TheWatchFlow) {
    net.isSupported = true;
    Adverts ads(*rt, net, "unit");
    frames(3);
    ASSERT_TRUE(ads.rewardedVideoReady());
    std::vector<bool> results;
    auto record = [&results](bool rewarded) { results.push_back(rewarded); };

    // Reward, then close: the reward is granted; a new video is asked for at once.
    ASSERT_TRUE(ads.watch(record));
    EXPECT_TRUE(ads.videoShowing());
    EXPECT_TRUE(net.reward());
    EXPECT_TRUE(net.close());
    // One entry after both calls shows that the callback runs once per video, not once for the
    // reward and again for the close.
    EXPECT_EQ(results, (std::vector<bool>{true}));
    EXPECT_EQ(net.loads, 2);
    frames(2);
    ASSERT_TRUE(ads.rewardedVideoReady());

    // Closed before the reward: not granted.
    ASSERT_TRUE(ads.watch(record));
    EXPECT_TRUE(net.close());
    EXPECT_EQ(results, (std::vector<bool>{true, false}));

    // Nothing loaded: each watch asks for a load and shows nothing.
    net.fill = false;
    frames(2);
    net.expire();
    EXPECT_FALSE(ads.watch(record));
    EXPECT_FALSE(ads.watch(record));
    EXPECT_EQ(net.shows, 2);
    // One load at set-up, one after each of the two closes and one for each refused watch: 1 + 2 +
    // 2 = 5. The expiry asks for none by itself.
    EXPECT_EQ(net.loads, 5);
    EXPECT_FALSE(net.close());  // nothing is shown
}

TEST(Leaderboards, SignInThenSubmitWithoutWaiting) {
    RecordingGameServices boards;
    Highscores::install(&boards);
    // Signed out, this call starts a sign-in and still submits at once, so both counters reach 1
    // before any sign-in has succeeded.
    Highscores::submitScore(Highscores::HIGHEST_LEVEL_HS, 12);
    EXPECT_EQ(boards.signIns, 1);
    EXPECT_EQ(boards.submits, 1);
    boards.isSignedIn = true;
    Highscores::submitScore(Highscores::STARS_COLLECTED_HS, 40);
    EXPECT_EQ(boards.signIns, 1);
    EXPECT_EQ(boards.submits, 2);
    Highscores::showLeaderBoard(Highscores::HIGHEST_LEVEL_HS);
    EXPECT_EQ(boards.showsOf[Highscores::HIGHEST_LEVEL_HS], 1);
    EXPECT_EQ(Highscores::nameOf(Highscores::HIGHEST_LEVEL_HS), "HIGHEST_LEVEL_HS");
    // Replaces the pointer to the local recorder before the recorder goes out of scope.
    Highscores::install(nullptr);
}

TEST(RecordsPanel, TheDesktopShowsThePlayersBestsAndClosesOnBack) {
    resetProcessState();
    auto rt = test_support::makeRuntime();
    rt->assets.loadArtFile(test_support::srcArt("palette.json"));
    rt->assets.loadArtFile(test_support::genArt("results.json"));
    records_panel::attach(*rt);
    // The level text is one less than the level unlocked, 13 - 1 = 12, and the star text adds up
    // the two arrays, 2 + 1 = 3.
    Data::latestLevelUnlocked = 13;
    Data::coinsCollectedArray[2] = 2;
    Data::noDamageArray[3] = 1;
    Data::highscores[3] = 42;
    Highscores::showLeaderBoard(Highscores::HIGHEST_LEVEL_HS);
    eng::Node* panel = rt->stage().child("records_panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->text("board/level/text")->text, "12");
    EXPECT_EQ(panel->text("board/stars/text")->text, "3");
    EXPECT_EQ(panel->text("board/game_3/text")->text, "42");
    if (const char* shot = std::getenv("BM_RECORDS_SHOT")) eng::renderScreenshot(*rt, shot);
    // The back key closes it and reaches no one else.
    EXPECT_TRUE(rt->stage().keyDown(eng::keys::Back));
    // No frame is stepped after the key, so the panel has to leave the stage within the key call
    // itself.
    EXPECT_EQ(rt->stage().child("records_panel"), nullptr);
    records_panel::detach();
    resetProcessState();
}
