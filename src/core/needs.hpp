#pragma once
// The needs clock: how the five needs fall (and energy rises while asleep, and
// happiness after minigames), and how a need value is shown on a need button
// and a percentage bubble.
//
// Need numbers, used in every node name: 1 happiness, 2 energy, 3 clean,
// 4 horseshoe, 5 food.
#include <string>

namespace eng {
class Node;
class Runtime;
}  // namespace eng

namespace needs {

// Period of the needs clock and the ticks after which the dirt level rises.
constexpr double kTickMs = 5000;
constexpr double kTickSeconds = kTickMs / 1000;
constexpr int kDirtTicks = 120;

// The value shown for need n (1 to 5): the field itself, and for food its
// percentage of maxfood. 0 for any other n.
double needValue(int n);
// A need button's frame: 1 + floor(100 - v), within the button's 101 frames.
int needFrame(double v);
// A percentage bubble's text: v rounded to the nearest whole, halves upward, then "%".
std::string needText(double v);

// Moves "need_<n>" under `root` to the frame of need n, without animation.
void showNeedButton(eng::Node& root, int n);
// Writes need n's text into "ind_<n>" -> "mc" -> "text" and, with `play`,
// plays "ind_<n>" -> "mc" from its current frame.
void showNeedBubble(eng::Node& root, int n, bool play);
// All five need buttons (the hub's updateNeedIndicators).
void updateNeedIndicators(eng::Node& root);

// Now in whole seconds since 1970, from the runtime's wall clock.
double nowSeconds(const eng::Runtime& rt);

// One tick of the needs clock, in this order: dirt, happiness (unless being
// brushed), clean, food, energy, the sleepy eye, lastRecordedTime and the save,
// the need buttons. `dirtTicks` is the hub's threshold for the dirt level.
// The need bubble's refresh is the hub's own step after this.
void tick(eng::Node& root, double nowSec, int dirtTicks = kDirtTicks);

// Catch-ups charge the time t = now - lastRecordedTime at the given rates.
// When the device clock was set back (now < lastRecordedTime), t counts as 0:
// nothing changes and lastRecordedTime becomes now, so once the clock moves on
// only the real time from then is charged; a negative t never gains or loses.

// The resting catch-up, when the hub is (re)entered. Does not save.
void restingCatchUp(double nowSec);
// The adventure catch-up, when a platform level is started from the map, at
// the running rates; saves at the end.
void adventureCatchUp(double nowSec);

}  // namespace needs
