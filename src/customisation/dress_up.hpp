#pragma once
// The dress-up screen (`HorseDressUp`, linkage "HorseDressUp", on the main
// timeline's frame "dressup"): the player chooses the horse's coat (11
// horses) and six kinds of worn items, tries them on the hub's horse, buys,
// equips and unequips them. Two modes: horse mode ("cat_horse": the arrows
// slide the horse out and a new coat in) and item mode ("cat_1".."cat_6":
// the arrows move through the category's items on the horse's holders).
// Leaving restores the equipped look.
//
// Art of the screen: ShopScreen's, with six categories, and "cat_horse".
// Of the main timeline: "horse" (its "horse_1".."horse_17", "holder_1"..
// "holder_6", "extra_<c>_<1..3>", "holder_3" -> "sleepy_eye").
#include <memory>
#include <string>

#include "customisation/shop_screen.hpp"

class HorseDressUp : public ShopScreen {
public:
    static constexpr int kCategories = 6;
    static constexpr int kHorses = 11;           // coats browsed, 1 to 11
    static constexpr double kSlideSeconds = 0.4;
    static constexpr double kOutLeftX = -444;    // where "item_right" slides the horse out
    static constexpr double kOutRightX = 1725;   // where "item_left" slides it out
    static constexpr double kHomeX = 666;        // where it slides back in

    HorseDressUp(eng::Runtime& rt, eng::Clip& clip);
    void onRetire() override;

    // Restores the equipped look and moves the main timeline to `label` at once.
    void switchFrame(const std::string& label) override;

    void categoryPressed(int cat) override;
    void horsePressed();     // "cat_horse"

    bool horseMode() const { return horseMode_; }
    int cursorHorse() const { return cursorHorse_; }
    bool horseMoving() const { return moving_; }

    static ShopTables tables();

protected:
    double lockLevel() const override;
    int itemCount(int cat) const override;
    void showItem(int cat, int item) override;
    void showPuzzleBadge(eng::TextField& badgeText) override;
    bool arrowOutsideItems(int step) override;
    bool actionOutsideItems() override;
    // "cat_horse" as well: selected for category 0.
    void showSelectedCategory(int selected) override;

private:
    void refreshHorseDisplay();
    // The coat parts and the sleepy eye on `coat`.
    void showCoat(int coat);
    void slideHorse(int step);
    eng::Clip* horse() const;

    std::weak_ptr<eng::Node> horse_;
    bool horseMode_ = true;
    int cursorHorse_ = 1;
    bool moving_ = false;
};
