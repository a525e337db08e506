#pragma once
// How the horse and the stable look, drawn from the game state. The rules
// take the clip they work on, so the hub's horse, the feeding screen's
// close-up and the platform level's running horse share them.
//
// Horse clip (node names): "horse_1".."horse_17" (body, coat frame),
// "holder_1".."holder_6" (worn items of categories 1-6), "extra_<cat>_<1..3>"
// (further pieces of a category, where the art has them), "holder_3" ->
// "sleepy_eye", "jeg_1"/"jeg_2" dirt layers inside "horse_7", "horse_12",
// "horse_15", "horse_16", and on the hub horse "flies_1"/"flies_2". Parts may
// sit at any depth of the horse clip.
namespace eng {
class Clip;
class Node;
}  // namespace eng

namespace appearance {

// Energy at or below which the sleepy eye shows when the horse is loaded.
constexpr double kSleepyEyeOnLoad = 40;
// The bubble loop ("bule") is the standing loop this many frames further on.
constexpr int kBubbleLoopOffset = 441;

// ---- Rules on any horse clip ----------------------------------------------
// Worn items, extra pieces, coat and the sleepy eye (threshold 40).
void dressHorse(eng::Node& horse);
// The dirt layers "jeg_1"/"jeg_2" for dirtState (0 none, 1 jeg_1, 2-3 both).
void showDirtLayers(eng::Node& horse);
// "flies_1"/"flies_2" shown at dirtState 3; returns whether they are shown.
bool showFlies(eng::Node& horse);

// ---- The hub (root = the main timeline) -------------------------------------
// dressHorse on "horse", then loadDirt.
void loadHorse(eng::Node& root);
// Dirt layers and flies on "horse"; starts the flies' buzzing when they show
// and it is not started, stops it when they are hidden and it is started
// (through "music_handler"; nothing is asked when that node is absent).
void loadDirt(eng::Node& root);
// The stable's five parts from decoEquippedArray and its droppings "kkt".
void loadStable(eng::Node& root);
// Night when the horse sleeps: horse at "sleeping", "background" frame 2,
// "night_overlay" shown; otherwise the horse plays "idle", frame 1, hidden.
void loadTimeOfDay(eng::Node& root);
// The background and the overlay as loadTimeOfDay, the horse left alone.
void setNightState(eng::Node& root);

// ---- The bubble loop --------------------------------------------------------
// The horse's current label is "bule".
bool inBubbleLoop(const eng::Node& root);
// Out of the bubble loop: 441 frames back, playing on (the same pose).
void leaveBubbleLoop(eng::Node& root);
// Out of the bubble loop to "idle" (the shop's food and decoration entries).
void bubbleLoopToIdle(eng::Node& root);

}  // namespace appearance
