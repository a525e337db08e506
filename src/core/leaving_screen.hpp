#pragma once
// What the hub asks of the screens it moves away from or opens into.
#include <string>

// A screen that leaves with an animation (brushing, dress-up, decoration,
// cleaning, sleeping): switchFrame plays its leaving animation and then moves
// the main timeline to `label` (through MainClass::gotoLabel). Screens
// implement it next to eng::Behaviour.
struct LeavingScreen {
    virtual ~LeavingScreen() = default;
    virtual void switchFrame(const std::string& label) = 0;
};

// The horseshoe screen: its per-frame tool check must stop before the main
// timeline leaves "need_4".
struct RemoveCheck {
    virtual ~RemoveCheck() = default;
    virtual void removeCheck() = 0;
};

// The feeding screen: the hub's shop menu opens its food shop when the
// player is already feeding.
struct FoodShopScreen {
    virtual ~FoodShopScreen() = default;
    virtual void openShop() = 0;
};
