#pragma once
// The stable decoration screen (`StableDeco`, linkage "StableDeco", on the
// main timeline's frame "deco", where the hub hides the horse): the five
// parts of the hub's stable, each with the same themes, are tried on, bought,
// equipped and unequipped. Unlike the dress-up screen it has one mode, a
// second press on the selected part's button stops at the last theme instead
// of wrapping, level locks compare with `xpLevel`, and a puzzle lock leaves
// the badge's text as it is.
//
// Art of the screen: ShopScreen's, with five categories ("cat_1".."cat_5").
// Of the main timeline: "stable" (its "holder_1".."holder_5").
#include <string>

#include "customisation/shop_screen.hpp"

class StableDeco : public ShopScreen {
public:
    static constexpr int kParts = 5;

    StableDeco(eng::Runtime& rt, eng::Clip& clip);

    // The stable shows the equipped themes and the hub's horse is shown again;
    // the main timeline moves to `label` at once.
    void switchFrame(const std::string& label) override;

    void categoryPressed(int cat) override;

    static ShopTables tables();

protected:
    double lockLevel() const override;
    int itemCount(int cat) const override;
    void showItem(int cat, int item) override;
    void showPuzzleBadge(eng::TextField& badgeText) override;

private:
    eng::Clip* holder(int part) const;
};
