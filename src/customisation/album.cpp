/*
 * Draws one puzzle page at a time from the found and seen counts in Data, and slides between
 * pages. The constructor draws page 1 at once; after that a press on either arrow goes through
 * turn, which slides the old page out, redraws it out there and slides the new one in. currentPos_
 * changes as the slide begins, so until the page is out it names the page to come. Drawing a
 * complete puzzle also changes Data, by clearing a horse's lock.
 */
#include "customisation/album.hpp"

#include <cmath>
#include <string>

#include "core/data.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"

namespace {

// Where the sliding parts rest and where they go while a page turns.
constexpr double kPuzzlesIn = 500;
constexpr double kPuzzlesOutLeft = -685;
constexpr double kPuzzlesOutRight = 1700;
constexpr double kNameIn = 193.8;
constexpr double kNameOut = 22.4;
constexpr double kZoneIn = 770;
constexpr double kZoneOut = 905;
constexpr double kSlideSeconds = 0.3;

// p is used as the index unshifted: page 1 reads entry 1, so ten pages need a list of eleven
// entries, and entry 0 is not used by the pages.
int entryOf(const std::vector<int>& list, int p, const char* listName) {
    if (p < 0 || static_cast<size_t>(p) >= list.size()) {
        eng::log::warn(std::string("Album: ") + listName + " has no entry " + std::to_string(p) + "; counting 0");
        return 0;
    }
    return list[static_cast<size_t>(p)];
}

}  // namespace

Album::Album(eng::Runtime& rt, eng::Clip& clip)
    : eng::Behaviour(rt, clip),
      puzzles_(clip.requireClip("puzzles")),
      horseName_(clip.requireText("horse_name/text")),
      horseNameClip_(clip.require("horse_name")),
      buline_(clip.requireClip("buline")),
      zoneText_(clip.requireClip("zone_text")),
      left_(clip.require("left")),
      right_(clip.require("right")) {
    scope += left_.onClick.connect(scope.guard([this](eng::PointerEvent&) { left(); }));
    scope += right_.onClick.connect(scope.guard([this](eng::PointerEvent&) { right(); }));
    showPuzzle(currentPos_);
}

// The strict comparison keeps the earlier value on a tie: on kGridX, 445 lies 158 from both 287
// and 603 and gives 287, while 150 lies 150 from 0 but 137 from 287 and gives 287.
double Album::nearestOf(const std::array<double, 3>& grid, double v) {
    double best = grid[0];
    for (double g : grid)
        if (std::abs(g - v) < std::abs(best - v)) best = g;
    return best;
}

int Album::countOf(int p) { return entryOf(Data::puzzleCompletionArray, p, "puzzleCompletionArray"); }
int Album::seenOf(int p) { return entryOf(Data::oldPuzzleCompletionArray, p, "oldPuzzleCompletionArray"); }

// Found by position among the children of the frame "puzzles" stands on, so showPuzzle must move
// it to the page before asking.
eng::Node* Album::piecesHolder() const {
    eng::Node* holder = puzzles_.childAt(2);
    if (!holder) eng::log::warn("Album: page " + std::to_string(puzzles_.currentFrame()) + " of \"puzzles\" has no pieces");
    return holder;
}

eng::Node* Album::picture() const {
    eng::Node* pic = puzzles_.childAt(3);
    if (!pic)
        eng::log::warn("Album: page " + std::to_string(puzzles_.currentFrame()) +
                       " of \"puzzles\" has no finished picture");
    return pic;
}

void Album::showPuzzle(int p) {
    puzzles_.gotoAndStop(p);
    // A row too short for p gives an empty name, but a name table without rows makes at(0) throw.
    horseName_.text = Data::dressupNameArray.at(0).size() > static_cast<size_t>(p)
                          ? Data::dressupNameArray[0][static_cast<size_t>(p)]
                          : std::string();
    buline_.gotoAndStop(p);

    const int count = countOf(p);
    const int seen = seenOf(p);
    eng::Node* holder = piecesHolder();
    eng::Node* marker = holder ? holder->child("new_ind") : nullptr;
    eng::Node* scoci = puzzles_.child("scoci");
    eng::Node* doneMarker = scoci ? scoci->child("new_ind") : nullptr;
    if (holder && !marker) eng::log::warn("Album: the pieces of page " + std::to_string(p) + " have no \"new_ind\"");
    if (!doneMarker) eng::log::warn("Album: page " + std::to_string(p) + " has no \"scoci/new_ind\"");

    // Piece i shows once i pieces are found.
    eng::Node* newest = nullptr;
    // With a count of 4, p_1 to p_4 show and p_4 is the newest; with a count of 0, newest stays
    // null.
    for (int i = 1; i <= kPieces; ++i) {
        eng::Node* piece = holder ? holder->child("p_" + std::to_string(i)) : nullptr;
        if (!piece) {
            if (holder) eng::log::warn("Album: page " + std::to_string(p) + " has no \"p_" + std::to_string(i) + "\"");
            continue;
        }
        piece->visible = count >= i;
        if (i == count) newest = piece;
    }

    const bool complete = count >= kPieces;
    if (eng::Node* pic = picture()) pic->visible = complete;
    // Frame 1 serves every complete puzzle as well as page 1 while it is unfinished.
    zoneText_.gotoAndStop(complete ? 1 : p);

    if (seen < count) {
        // A new piece: the marker goes to the grid point nearest the newest piece.
        if (marker) {
            // If the art lacks the newest piece, the marker still shows, at the place it already
            // has.
            if (newest) {
                marker->x = nearestOf(kGridX, newest->x);
                marker->y = nearestOf(kGridY, newest->y);
            }
            marker->visible = true;
        }
    } else if (marker) {
        marker->visible = false;
    }
    if (doneMarker) doneMarker->visible = complete;

    if (complete) {
        // Showing the finished puzzle frees its horse in the dress-up tables.
        auto& locks = Data::dressupLockedArray;
        // The page number doubles as the horse's index in row 0. This runs each time a complete
        // page is drawn, and later runs write the same 0 again.
        if (!locks.empty() && static_cast<size_t>(p) < locks[0].size())
            locks[0][static_cast<size_t>(p)] = 0;
        else
            eng::log::warn("Album: dressupLockedArray has no horse " + std::to_string(p));
        Data::setSharedObject();
    }
}

void Album::slide(double puzzlesX, double nameY, double zoneY, eng::TweenOptions whenDone) {
    auto& s = rt.scheduler;
    // Only this tween carries whenDone, so it runs once per slide; the other two last equally
    // long.
    scope += s.tween(puzzles_.shared_from_this(), kSlideSeconds, {{eng::TweenProp::X, puzzlesX}}, std::move(whenDone));
    scope += s.tween(horseNameClip_.shared_from_this(), kSlideSeconds, {{eng::TweenProp::Y, nameY}});
    scope += s.tween(zoneText_.shared_from_this(), kSlideSeconds, {{eng::TweenProp::Y, zoneY}});
}

// Going right, the page leaves from 500 to -685 and the next one enters from 1700 back to 500;
// going left swaps the two ends.
void Album::right() { turn(1, kPuzzlesOutLeft, kPuzzlesOutRight); }
void Album::left() { turn(-1, kPuzzlesOutRight, kPuzzlesOutLeft); }

void Album::turn(int step, double outX, double inX) {
    // Covers the slide out and the slide in; without it a second press would move currentPos_
    // again and start tweens against the running ones.
    if (rt.scheduler.isTweening(&puzzles_)) return;
    currentPos_ += step;
    // Wraps at both ends: 10 + 1 gives 1, and 1 - 1 gives 10.
    if (currentPos_ > totalPuzzles) currentPos_ = 1;
    if (currentPos_ < 1) currentPos_ = totalPuzzles;

    // When the page is out, the next one comes in from the other side.
    eng::TweenOptions out;
    // inX is captured by value because turn has returned by the time this runs.
    out.onComplete = scope.guard([this, inX] {
        showPuzzle(currentPos_);
        puzzles_.x = inX;
        slide(kPuzzlesIn, kNameIn, kZoneIn);
    });
    slide(outX, kNameOut, kZoneOut, std::move(out));
}
