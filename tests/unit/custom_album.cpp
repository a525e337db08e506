// The puzzle album on its generated art: pieces, the new-piece marker, the
// finished picture and the horse's lock, and paging with the slides.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/data.hpp"
#include "customisation/album.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/stage.hpp"
#include "engine/store.hpp"
#include "test_support.hpp"

namespace {

// Puts the album under a bare hub node and compares two lists that it reads on entry: pieces found
// per horse in puzzleCompletionArray and pieces already seen in oldPuzzleCompletionArray. Tests
// set the lists first, then enter, then page by clicks or by calling the album. Since Data is
// static, state is reset both before and after each test.
class AlbumTest : public ::testing::Test {
public:
    // The process state is reset before anything is built, and initData comes last because it
    // needs the runtime. Binding Album has to precede enter(), which instantiates the symbol that
    // uses it.
    void SetUp() override {
        resetProcessState();
        rt = test_support::makeRuntime(dir);
        rt->assets.loadArtFile(test_support::srcArt("palette.json"));
        rt->assets.loadArtFile(test_support::genArt("album.json"));
        rt->assets.loadArtText(R"({ "symbols": { "t_hub": { "autoplay": false } } })", "album test hub");
        rt->assets.validate();
        rt->registry.bind<Album>("Album");
        Data::initData(*rt);
    }
    // Nodes go before the runtime that made them, and the directory is wiped last, when no store
    // is left that could use it.
    void TearDown() override {
        hub.reset();
        rt.reset();
        resetProcessState();
        dir.wipe();
    }

    // Enters the album, as the hub's frame "album" does.
    Album& enter() {
        hub = rt->instantiate("t_hub", "main");
        rt->stage().addChild(hub);
        auto node = rt->instantiate("AlbumScreen", "album");
        screen = node.get();
        // The hub is already on the stage, so adding the node here brings the album on stage too;
        // the behaviour is asked for after that.
        hub->addChild(node);
        auto* a = node->behaviourAs<Album>();
        EXPECT_NE(a, nullptr);
        return *a;
    }
    // Leaves it, as the hub's home button does, and comes back.
    Album& leaveAndReturn() {
        // This copy is what makes the present pieces count as seen. The album does not do it by
        // itself: taking the screen away without it leaves the new pieces marked.
        Data::oldPuzzleCompletionArray = Data::puzzleCompletionArray;
        hub->removeChild(screen);
        rt->step();
        return enter();
    }
    eng::Clip& puzzles() { return screen->requireClip("puzzles"); }
    // Reached by position, as is the picture below, so the order of the children in the album art
    // matters here. The accessors look their node up on every call and so stay right after a page
    // change.
    eng::Node& pieces() { return *puzzles().childAt(2); }
    eng::Node& picture() { return *puzzles().childAt(3); }
    eng::Node& marker() { return pieces().require("new_ind"); }
    // A different node from marker() despite the shared name: this one belongs to the finished
    // puzzle, the other to the newest piece.
    eng::Node& doneMarker() { return puzzles().require("scoci/new_ind"); }
    int shownPieces() {
        int n = 0;
        for (int i = 1; i <= 9; ++i) n += pieces().require("p_" + std::to_string(i)).visible;
        return n;
    }
    int frameOf(const std::string& path) { return screen->requireClip(path).currentFrame(); }
    void click(const std::string& path) {
        eng::Point p = screen->require(path).bounds().centre();
        rt->stage().pointerDown(p);
        rt->stage().pointerUp(p);
        rt->step();
    }
    // Turns seconds into frames at 30 a second. Adding a half rounds to the nearest, so 0.7 s
    // gives 21 frames even if the product comes out slightly below 21.
    void wait(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 30 + 0.5); ++i) rt->step();
    }
    // An absent key gives an empty Json, which then fails the comparison in the test.
    eng::Json stored(const std::string& key) { return rt->store(Data::kStoreName).get(key).value_or(eng::Json()); }

    // Declared before the runtime, so it is destroyed after it.
    test_support::TempDir dir{"bm_album"};
    std::unique_ptr<eng::Runtime> rt;
    std::shared_ptr<eng::Node> hub;
    // Borrowed from the hub and set by enter(); stale once the screen has been removed, until the
    // next entry.
    eng::Node* screen = nullptr;
};

TEST(AlbumGrid, NearestValueFirstOfEquallyNearWins) {
    struct Case {
        double v, x, y;
    };
    // 143.5 and 445 lie exactly between two columns, 86.5 and 248 exactly between two rows; the
    // smaller value wins each time. Just past a midpoint, as with 143.6, the next one is taken,
    // and values outside the grid fall to its nearest end.
    const Case cases[] = {{0, 0, 0},         {143.5, 0, 173},   {143.6, 287, 173}, {300, 287, 323},
                          {445, 287, 323},   {445.1, 603, 323}, {-50, 0, 0},       {2000, 603, 323},
                          {86.5, 0, 0},      {248, 287, 173}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(Album::nearestOf(Album::kGridX, c.v), c.x);
        EXPECT_EQ(Album::nearestOf(Album::kGridY, c.v), c.y);
    }
}

// With nothing found, entering must leave the puzzle lock of -1 alone; only a finished puzzle may
// clear it.
TEST_F(AlbumTest, NoPieceFound) {
    Data::dressupLockedArray[0][1] = -1;
    Album& album = enter();
    EXPECT_EQ(album.currentPos(), 1);
    EXPECT_EQ(puzzles().currentFrame(), 1);
    EXPECT_EQ(screen->requireText("horse_name/text").text, "Flea Bitten");
    EXPECT_EQ(frameOf("buline"), 1);
    EXPECT_EQ(shownPieces(), 0);
    EXPECT_FALSE(marker().visible);
    EXPECT_FALSE(doneMarker().visible);
    EXPECT_FALSE(picture().visible);
    EXPECT_EQ(frameOf("zone_text"), 1);
    EXPECT_EQ(Data::dressupLockedArray[0][1], -1);
}

TEST_F(AlbumTest, NewPieceIsMarkedOnTheGridPointNearestIt) {
    // Each count's newest piece is marked where its cell lies on the grid.
    const double xs[] = {0, 287, 603}, ys[] = {0, 173, 323};
    // Stops at eight because the ninth piece finishes the picture. Pieces fill the grid by rows:
    // count 8 gives column 7 % 3 = 1 and row 7 / 3 = 2, so x is 287 and y is 323.
    for (int count = 1; count <= 8; ++count) {
        SCOPED_TRACE(count);
        Data::puzzleCompletionArray[1] = count;
        Data::oldPuzzleCompletionArray[1] = count - 1;
        enter();
        EXPECT_EQ(shownPieces(), count);
        EXPECT_TRUE(pieces().require("p_" + std::to_string(count)).visible);
        EXPECT_FALSE(pieces().require("p_" + std::to_string(count + 1)).visible);
        EXPECT_TRUE(marker().visible);
        EXPECT_EQ(marker().x, xs[(count - 1) % 3]);
        EXPECT_EQ(marker().y, ys[(count - 1) / 3]);
        EXPECT_FALSE(picture().visible);
        EXPECT_FALSE(doneMarker().visible);
        // The lists are read on entry, so the screen is dropped before the next count is set.
        hub->removeChild(screen);
        rt->step();
    }
}

// One case of the same layout with its coordinates written out: piece 4 is the first of the second
// row.
TEST_F(AlbumTest, CountFourSeenThree) {
    Data::puzzleCompletionArray[1] = 4;
    Data::oldPuzzleCompletionArray[1] = 3;
    enter();
    EXPECT_EQ(shownPieces(), 4);
    EXPECT_TRUE(marker().visible);
    EXPECT_EQ(marker().x, 0);
    EXPECT_EQ(marker().y, 173);
    EXPECT_EQ(frameOf("zone_text"), 1);
}

// The two markers are independent. The finished one shows whenever there are nine pieces, the
// piece marker only if fewer than nine had been seen. With none seen before, it still marks just
// the last piece, at the bottom right.
TEST_F(AlbumTest, CompletePuzzleClearsTheHorsesLockAndSaves) {
    struct Case {
        int seen;
        bool marked;
    };
    for (Case c : {Case{9, false}, Case{8, true}, Case{0, true}}) {
        SCOPED_TRACE(c.seen);
        Data::puzzleCompletionArray[3] = 9;
        Data::oldPuzzleCompletionArray[3] = c.seen;
        Data::dressupLockedArray[0][3] = -1;
        Album& album = enter();
        album.right();
        // A page turn is ignored while another is running, so each one is given time to end before
        // the next call.
        wait(0.7);
        album.right();
        wait(0.7);
        ASSERT_EQ(album.currentPos(), 3);
        EXPECT_EQ(screen->requireText("horse_name/text").text, "Sabino");
        EXPECT_EQ(shownPieces(), 9);
        EXPECT_TRUE(picture().visible);
        // Stays at 1 although this is page 3; an unfinished page 10 shows frame 10 instead.
        EXPECT_EQ(frameOf("zone_text"), 1);
        EXPECT_TRUE(doneMarker().visible);
        EXPECT_EQ(marker().visible, c.marked);
        if (c.marked) {
            EXPECT_EQ(marker().x, 603);
            EXPECT_EQ(marker().y, 323);
        }
        EXPECT_EQ(Data::dressupLockedArray[0][3], 0);
        // The cleared lock must reach the store as well, or the horse would be locked again on the
        // next start.
        EXPECT_EQ(stored("dressupLockedArray")[0][3], 0);
        hub->removeChild(screen);
        rt->step();
    }
}

TEST_F(AlbumTest, LeavingAndComingBackMarksOnlyLaterPieces) {
    Data::puzzleCompletionArray[1] = 2;
    enter();
    EXPECT_TRUE(marker().visible);
    leaveAndReturn();
    EXPECT_EQ(shownPieces(), 2);
    EXPECT_FALSE(marker().visible);
    Data::puzzleCompletionArray[1] = 3;  // a level hands out another piece
    // Removed directly, without the copy in leaveAndReturn(), so the seen count stays at 2 and
    // piece 3 is new.
    hub->removeChild(screen);
    rt->step();
    enter();
    EXPECT_TRUE(marker().visible);
    EXPECT_EQ(marker().x, 603);
    EXPECT_EQ(marker().y, 0);
}

// The position changes at the click, but the art, name and dots change only when the old page is
// out. Between the two, further clicks are dropped, so the position and the page shown cannot
// drift apart.
TEST_F(AlbumTest, PagesSlideOutAndInAndWrap) {
    Data::puzzleCompletionArray[10] = 5;
    Data::puzzleCompletionArray[2] = 1;
    Album& album = enter();
    click("left");  // 1 wraps to 10
    EXPECT_EQ(album.currentPos(), 10);
    EXPECT_EQ(puzzles().currentFrame(), 1);  // the old page leaves first
    click("right");                          // ignored while sliding
    EXPECT_EQ(album.currentPos(), 10);
    // With the frames stepped by the two clicks this is enough for the way out, so the new page
    // has been filled in.
    wait(0.3);
    EXPECT_EQ(puzzles().currentFrame(), 10);
    EXPECT_EQ(screen->requireText("horse_name/text").text, "Ocean");
    EXPECT_EQ(frameOf("buline"), 10);
    EXPECT_EQ(frameOf("zone_text"), 10);
    EXPECT_EQ(shownPieces(), 5);
    wait(0.4);
    EXPECT_DOUBLE_EQ(puzzles().x, 500);
    EXPECT_DOUBLE_EQ(screen->require("horse_name").y, 193.8);
    EXPECT_DOUBLE_EQ(screen->require("zone_text").y, 770);

    click("right");  // 10 wraps to 1, going out to the left
    // Early enough to catch the old page leaving: the puzzle goes left of the stage, the name
    // upwards and the zone text downwards from their resting places.
    wait(0.15);
    EXPECT_LT(puzzles().x, 0);
    EXPECT_LT(screen->require("horse_name").y, 193.8);
    EXPECT_GT(screen->require("zone_text").y, 770);
    wait(0.2);
    EXPECT_EQ(album.currentPos(), 1);
    EXPECT_GT(puzzles().x, 500);  // coming in from the right
    wait(0.4);
    EXPECT_DOUBLE_EQ(puzzles().x, 500);
    click("right");
    wait(0.7);
    EXPECT_EQ(album.currentPos(), 2);
    EXPECT_EQ(screen->requireText("horse_name/text").text, "Bay Horse");
    EXPECT_EQ(shownPieces(), 1);
}

// The slide ends in a callback that fills in the next page. If it outlived the screen it would
// work on nodes that are gone, so leaving has to cancel the tweens too.
TEST_F(AlbumTest, LeavingMidSlideRunsNothingLater) {
    Album& album = enter();
    album.right();
    hub->removeChild(screen);
    wait(1);  // the slide's completion must not run for the dropped screen
    EXPECT_EQ(rt->scheduler.tweenCount(), 0u);
}

TEST_F(AlbumTest, ShortListsCountAsNothingFound) {
    // Index 0 is a filler, so this list covers horse 1 only. Horse 2 lies past its end and counts
    // as zero pieces, and the empty list of seen pieces is read the same way.
    Data::puzzleCompletionArray = {0, 9};
    Data::oldPuzzleCompletionArray = {};
    Data::dressupLockedArray[0] = {0};
    Album& album = enter();
    EXPECT_EQ(shownPieces(), 9);  // horse 1's lock has no entry: logged, nothing breaks
    album.right();
    wait(0.7);
    EXPECT_EQ(album.currentPos(), 2);
    EXPECT_EQ(shownPieces(), 0);
    EXPECT_FALSE(marker().visible);
}

}  // namespace
