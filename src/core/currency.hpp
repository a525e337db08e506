#pragma once
// The coin and diamond counters of the hub ("coins", "diamonds": texts "text"
// and "text2", animation "anim") and the not-enough-currency notice
// ("no_cheese"). Every screen that spends or pays currency uses these.
namespace eng {
class Node;
class Runtime;
class Scope;
}  // namespace eng

namespace currency {

// Duration of the animated count, in seconds.
constexpr double kCountSeconds = 0.2;

// Both counters at once: money and diamonds as plain whole numbers
// (`root` is the main timeline, or any node holding "coins"/"diamonds").
void updateMoney(eng::Node& root);

// Animated form on one counter: plays its "anim", reads the number its "text"
// shows and counts from it to `value` over 0.2 s, linearly, writing the
// running value rounded up into "text" and "text2". A count still running on
// the counter is dropped in favour of the new one. The tween belongs to
// `owner` (the calling screen's scope).
void countTo(eng::Runtime& rt, eng::Node& counter, double value, eng::Scope& owner);
// Both counters of `root` counted to money and diamonds.
void animateMoney(eng::Runtime& rt, eng::Node& root, eng::Scope& owner);

enum class Missing { Diamonds = 1, Coins = 2 };
// Shows "no_cheese" on frame 1 (diamonds) or 2 (coins).
void showNotEnough(eng::Node& root, Missing what);
// Hides it (its "close_button").
void hideNotEnough(eng::Node& root);

}  // namespace currency
