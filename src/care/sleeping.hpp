#pragma once
// The sleeping screen (`Sleeping`, linkage "Sleeping"): the care screen of
// energy (need 2). A lamp with a switch stands by the hub's horse; switching
// it off puts the horse to sleep and turns the whole game to night
// (`Data::sleeping`, which the needs clock and every other screen read), and
// switching it on wakes the horse. While the horse sleeps an energy potion is
// offered for diamonds.
//
// Art: "lamp", "lampSwitch", "lamp_state", "lamp_zone", "potion" (-> "text"),
// "z_anim" on the screen; "horse", "night_overlay", "background",
// "bula_calului", "music_handler", "need_2", "ind_2", "diamonds", "no_cheese"
// on the main timeline. The horse's labels: "idle", "gotosleep", "sleeping",
// "wakeup".
#include <string>

#include "core/leaving_screen.hpp"
#include "engine/behaviour.hpp"

namespace eng {
class Node;
class TextField;
}  // namespace eng
class MusicHandler;

class Sleeping : public eng::Behaviour, public LeavingScreen {
public:
    static constexpr double kLampOut = 1370, kLampIn = 1025;
    static constexpr double kSwitchOut = 1450, kSwitchIn = 1105;
    static constexpr double kPotionShown = 155, kPotionHidden = -180;
    static constexpr double kSlideSeconds = 0.3;    // lamp, switch and potion slides
    static constexpr double kLeaveSeconds = 0.4;    // switchFrame: the frame changes this much later
    static constexpr double kZDelaySeconds = 0.5;   // the Zs appear this long after the lamp goes off
    static constexpr double kNeedSeconds = 1;       // "need_2" filling up after a potion
    static constexpr double kPotionBelowEnergy = 50;
    static constexpr int kPotionItem = 19;          // the energy potion in the food tables
    static constexpr int kLampOn = 1, kLampOff = 2; // frames of "lamp" and "lamp_state"

    Sleeping(eng::Runtime& rt, eng::Clip& clip);
    void onRetire() override;

    // Slides the lamp and its switch out, then moves the main timeline to `label`.
    void switchFrame(const std::string& label) override;

    // A click on the lamp: to sleep from "idle", awake from "sleeping", else nothing.
    void lampClicked();
    // A click on the potion: energy to 100 for its price in diamonds, below 50 energy.
    void potionClicked();

    // The potion's price in diamonds (the absolute value of its food price).
    static int potionPrice();

private:
    void goToSleep(eng::Clip& horse);
    void wakeUp(eng::Clip& horse);
    void showLamp(int frame);
    void slidePotion(double x);
    eng::Node* hub(const char* name) const;
    MusicHandler* musicHandler() const;

    eng::Node& root_;    // the main timeline
    eng::Clip& lamp_;
    eng::Clip& lampSwitch_;
    eng::Clip& lampState_;
    eng::Node& lampZone_;
    eng::Node& potion_;
    eng::TextField& potionText_;
    eng::Node& zAnim_;
    bool leaving_ = false;
};
