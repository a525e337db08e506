#pragma once
// The puzzle album (`Album`, linkage "Album", the main timeline's node "album"
// on the frame "album"): ten horse puzzles of nine pieces, one page at a time.
// Pieces of puzzle n are found in the levels of zone n; a piece above the
// count already seen in the album is marked new, and a complete puzzle clears
// its horse's lock in the dress-up tables. The hub copies the counts into the
// seen counts when the player leaves the album.
//
// Art of the screen: "puzzles" (a frame per puzzle; its third child holds
// "p_1".."p_9" and the marker "new_ind", its fourth child is the finished
// picture, its child "scoci" holds the finished puzzle's "new_ind"),
// "horse_name" (with "text"), "buline" and "zone_text" (a frame per puzzle),
// "left" and "right".
#include <array>

#include "engine/behaviour.hpp"
#include "engine/scheduler.hpp"

namespace eng {
class Node;
class TextField;
}  // namespace eng

class Album : public eng::Behaviour {
public:
    static constexpr int totalPuzzles = 10;
    static constexpr int kPieces = 9;
    static constexpr std::array<double, 3> kGridX = {0, 287, 603};
    static constexpr std::array<double, 3> kGridY = {0, 173, 323};

    Album(eng::Runtime& rt, eng::Clip& clip);

    // Page turns; ignored while "puzzles" is sliding.
    void right();
    void left();
    int currentPos() const { return currentPos_; }

    // The grid value nearest to v; the first of equally near values wins.
    static double nearestOf(const std::array<double, 3>& grid, double v);
    // Pieces found of puzzle p and pieces of it already seen (0 when the list has no entry).
    static int countOf(int p);
    static int seenOf(int p);

private:
    void showPuzzle(int p);
    void turn(int step, double outX, double inX);
    void slide(double puzzlesX, double nameY, double zoneY, eng::TweenOptions whenDone = {});
    eng::Node* piecesHolder() const;
    eng::Node* picture() const;

    eng::Clip& puzzles_;
    eng::TextField& horseName_;
    eng::Node& horseNameClip_;
    eng::Clip& buline_;
    eng::Clip& zoneText_;
    eng::Node& left_;
    eng::Node& right_;
    int currentPos_ = 1;
};
