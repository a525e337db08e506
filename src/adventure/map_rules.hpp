#pragma once
// The adventure map's rules, apart from its nodes: what the level markers and
// the star card show, how far the map may be dragged and zoomed, which zoom
// anchor a zoom-in goes to, the potions of the needs panel, the rate prompt's
// decision and what closing a story unlocks.
//
// The save may hold anything (a hand-edited or damaged store): every read of
// the adventure records here treats an out-of-range value as the nearest
// sound one and logs it, so the map never indexes outside a list.
#include <functional>
#include <string>
#include <vector>

#include "engine/render.hpp"

namespace map_rules {

constexpr int kTotalLevels = 98;
constexpr int kTotalStories = 5;
// The highest value latestLevelUnlocked can soundly hold: every level won.
constexpr int kMaxUnlockedLevel = kTotalLevels + 1;
// Stories the game knows (the story tables run to 7; the map shows five).
constexpr int kMaxUnlockedStory = 7;

// The visible stage and the level panel's places.
constexpr double kViewLeft = eng::kScreenLeft;
constexpr double kViewRight = eng::kScreenLeft + eng::kScreenWidth;
constexpr double kViewHeight = eng::kScreenHeight;
constexpr double kPanelOpenX = 0;
constexpr double kPanelClosedX = 1500;
constexpr double kCardRestX = 667;
constexpr double kCardLeftX = 85;
constexpr double kCardRightX = 1500;
// Zoom anchors count only closer than this to the screen's centre.
constexpr double kAnchorReach = 1000;

// A new visit to the map: each problem of the save is logged once per visit.
void newVisit();

// latestLevelUnlocked within 1..99 and latestStoryUnlocked within 1..7,
// logged when the save held something else.
int unlockedLevel();
int unlockedStory();
// Entry `level` of a star record within 0..2 (0 when the list is too short).
int recordOf(const std::vector<int>& record, int level, const char* name);
// The five records of a level, in the order of the card's check marks:
// coins, secret, crowns (no damage), enemies, time.
std::vector<int> recordsOf(int level);
// The sum of the five entries, 0 to 10.
int starPoints(int level);

// What a level marker shows.
enum class Marker { Hidden, Current, Completed };
Marker markerState(int level);
// The marker's "stars" frame (1..11) and its "bulina" frame (1 current, 3 completed).
int markerStarsFrame(int level);
constexpr int kBulinaCurrent = 1;
constexpr int kBulinaCompleted = 3;

// The card's "stars" frame on normal (points + 1) or hard (points - 4; a
// frame below 1 shows the first), and a check mark's frame: 2 when the
// record is met on the difficulty shown (>= 1 normal, == 2 hard), else 1.
int cardStarsFrame(int level, bool hard);
int checkFrame(int record, bool hard);

// One axis of a drag: pos + d within [lo, hi]; a step that reaches or passes
// a bound stops on that bound.
double dragAxis(double pos, double d, double lo, double hi);
// A map position clamped to the bounds that keep a picture of the given
// displayed size over the whole view.
double clampX(double x, double width);
double clampY(double y, double height);

// Zooming out to half size: the x the map goes to, from its x now and its
// width at scale 1.
double zoomOutX(double mapX, double fullWidth);
// The zoom anchor a zoom-in goes to: of anchor x's (map coordinates, anchor
// 1 first) the one with the smallest |x / 2 + mapX - 640| below the reach;
// the first of equals wins. 0 when none is close enough.
int chooseAnchor(const std::vector<double>& anchorXs, double mapX);

// The level's shown zone name: "" for a zone without a name (zone 0 too).
std::string zoneName(int zone);

// The rate prompt: shown when not rated and the level just left is 3, or is
// above 3 and `roll` (a whole number from 1 to 5) gives 1. `roll` is called
// only for a level above 3.
bool showRatePrompt(bool rated, int levelLeft, const std::function<int()>& roll);

// The potions of the needs panel.
enum class Potion { Energy, Food, All };
// Its price in diamonds (the negated food price table entries 19, 17, 18).
int potionPrice(Potion p);
enum class PotionOutcome { Bought, NotNeeded, TooFewDiamonds };
// Charges and applies a potion when the diamonds suffice and the potion's
// condition holds; changes nothing otherwise. Does not save.
PotionOutcome buyPotion(Potion p);
// The gauges ("need_1".."need_5" numbers) a bought potion fills.
std::vector<int> potionGauges(Potion p);

// Any need below 10 keeps the horse from riding.
bool needsSatisfied();

// Closing story `story` with "skip" or "ok": latestLevelUnlocked rises to
// the level the story opens when it is lower. Returns whether it rose.
bool unlockAfterStory(int story);

}  // namespace map_rules
