/*
 * Adds a horse mode to the item shop of ShopScreen and shows both on the main timeline's own horse
 * clip, held weakly. In horse mode the arrows slide the horse away and back in another coat; in
 * item mode the category buttons choose and step through items. The cursors hold what is being
 * tried on, while the equipped table in Data holds what is really worn. Since the horse outlasts
 * this screen's use of it, switchFrame puts the worn look and the resting position back before
 * changing frame.
 */
#include "customisation/dress_up.hpp"

#include <cstdlib>

#include "audio/sounds.hpp"
#include "core/data.hpp"
#include "core/main_class.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"

namespace {

// A part of the horse: a direct child first, else the first at any depth.
eng::Clip* partOf(const eng::Node& horse, const std::string& name) {
    // A direct child of this name settles the search even if it is not a clip; the deeper search
    // runs only when there is no such child.
    if (eng::Node* n = horse.child(name)) return n->asClip();
    return horse.clip("**/" + name);
}

constexpr int kCoat = 0;  // the coat's category in the tables

}  // namespace

ShopTables HorseDressUp::tables() {
    return {Data::dressupEquippedArray, Data::dressupOwnedArray, Data::dressupLockedArray, Data::dressupPriceArray,
            Data::dressupNameArray};
}

HorseDressUp::HorseDressUp(eng::Runtime& rt, eng::Clip& clip)
    : ShopScreen(rt, clip, tables(), kCategories, "HorseDressUp") {
    if (eng::Clip* h = root_.clip("horse"))
        horse_ = h->weak_from_this();
    else
        eng::log::warn("HorseDressUp: the main timeline has no \"horse\" clip; nothing can be tried on");
    scope += clip.require("cat_horse").onClick.connect(scope.guard([this](eng::PointerEvent&) { horsePressed(); }));

    // Entry: the story is over for this run; horse mode on the equipped horse.
    MainClass::firstTimeInGame = true;
    selectedCategory_ = 1;
    cursorItem_ = Data::dressupEquippedArray.at(1);
    cursorHorse_ = Data::dressupEquippedArray.at(kCoat);
    horseMode_ = true;
    refreshHorseDisplay();
}

void HorseDressUp::onRetire() {
    ShopScreen::onRetire();
    // Dropped in the middle of a slide (the shop's entries leave without
    // switchFrame): the hub's horse must not stay off the stage.
    if (!moving_) return;
    if (auto h = horse_.lock()) h->x = kHomeX;
}

// The lock ends on return, so the pointer is good only while something else owns the horse. Fetch
// it again in each callback instead of keeping it.
eng::Clip* HorseDressUp::horse() const {
    auto h = horse_.lock();
    return h ? h->asClip() : nullptr;
}

double HorseDressUp::lockLevel() const { return Data::latestLevelUnlocked; }

// An item's number is its frame in the holder, so the holder's frame count is the number of items.
// The fallback of 1 keeps a valid first item to show.
int HorseDressUp::itemCount(int cat) const {
    eng::Clip* h = horse();
    eng::Clip* holder = h ? partOf(*h, "holder_" + std::to_string(cat)) : nullptr;
    if (!holder) {
        eng::log::warn("HorseDressUp: the horse has no \"holder_" + std::to_string(cat) + "\"; one item offered");
        return 1;
    }
    return holder->totalFrames();
}

void HorseDressUp::showItem(int cat, int item) {
    eng::Clip* h = horse();
    if (!h) return;
    const std::string c = std::to_string(cat);
    if (eng::Clip* holder = partOf(*h, "holder_" + c))
        holder->gotoAndStop(item);
    else
        eng::log::warn("HorseDressUp: the horse has no \"holder_" + c + "\"");
    // The extras are optional art that follows the holder's frame, so a missing one gives no
    // warning: item 5 of category 2 also sets extra_2_1 to extra_2_3 to frame 5.
    for (int k = 1; k <= 3; ++k)
        if (eng::Clip* extra = partOf(*h, "extra_" + c + "_" + std::to_string(k))) extra->gotoAndStop(item);
}

void HorseDressUp::showPuzzleBadge(eng::TextField& badgeText) { badgeText.text = "P"; }

// The coat number is a frame number shared by horse_1 to horse_17. The "sleepy_eye" part sits
// inside holder_3, an item holder, so it has to be set to the coat separately.
void HorseDressUp::showCoat(int coat) {
    eng::Clip* h = horse();
    if (!h) return;
    for (int i = 1; i <= 17; ++i)
        if (eng::Clip* part = partOf(*h, "horse_" + std::to_string(i))) part->gotoAndStop(coat);
    eng::Clip* eyes = partOf(*h, "holder_3");
    if (eng::Clip* eye = eyes ? partOf(*eyes, "sleepy_eye") : nullptr) eye->gotoAndStop(coat);
}

// Category 0 is the coat, and its button is cat_horse; any other number shows that button as not
// selected.
void HorseDressUp::showSelectedCategory(int selected) {
    ShopScreen::showSelectedCategory(selected);
    clip.requireClip("cat_horse").gotoAndStop(selected == 0 ? kSelected : kNotSelected);
}

// ---------------------------------------------------------------- horse mode

void HorseDressUp::refreshHorseDisplay() {
    showSelectedCategory(0);
    locked_.visible = false;  // horses are never shown as locked
    const ShopTables t = tables();
    // Ownership is tested before price, so an owned horse never shows a price. The sign of the
    // price picks the currency: 500 shows BuyCoins with "500", and -20 shows BuyDiamonds with
    // "20".
    if (ownedIn(t, kCoat, cursorHorse_)) {
        showAction(Data::dressupEquippedArray.at(kCoat) == cursorHorse_ ? Unequip : Equip);
    } else if (const auto price = priceOf(t, kCoat, cursorHorse_); price && *price != 0) {
        const std::string amount = std::to_string(std::abs(*price));
        showAction(*price > 0 ? BuyCoins : BuyDiamonds, &amount);
    }
    // A free horse that is not owned leaves the button as it is.
    itemName_.text = nameOf(t, kCoat, cursorHorse_);
}

void HorseDressUp::horsePressed() {
    Sounds::buttonSound();
    // 0 differs from the item categories, so the next category press starts from its equipped item
    // instead of stepping on.
    selectedCategory_ = 0;
    horseMode_ = true;
    refreshHorseDisplay();
    showAllEquipped();
}

// Returns true throughout horse mode, even for a press dropped during a slide, so that press does
// not count as one for the items.
bool HorseDressUp::arrowOutsideItems(int step) {
    if (!horseMode_) return false;
    if (!moving_) slideHorse(step);  // a press while the horse slides is ignored
    return true;
}

void HorseDressUp::slideHorse(int step) {
    eng::Clip* h = horse();
    if (!h) return;
    // The cursor moves at once, but the name and button follow only when the horse is back at
    // kHomeX.
    cursorHorse_ += step;
    if (cursorHorse_ > kHorses) cursorHorse_ = 1;
    if (cursorHorse_ < 1) cursorHorse_ = kHorses;
    moving_ = true;
    // A step forward leaves to the left and enters from the right; a step back does the reverse.
    const double out = step > 0 ? kOutLeftX : kOutRightX;
    const double from = step > 0 ? kOutRightX : kOutLeftX;
    eng::TweenOptions outOpts;
    outOpts.onComplete = scope.guard([this, from] {
        eng::Clip* hh = horse();
        if (!hh) {
            // With the horse gone no second slide will clear the flag, and arrow presses would
            // stay ignored.
            moving_ = false;
            return;
        }
        // The coat changes while the horse stands at its exit position, before it jumps to the
        // other side.
        showCoat(cursorHorse_);
        Data::setSharedObject();
        hh->x = from;
        eng::TweenOptions inOpts;
        inOpts.onComplete = scope.guard([this] {
            moving_ = false;
            // A category press during the slide ends horse mode, and its item display must not be
            // overwritten here.
            if (horseMode_) refreshHorseDisplay();
        });
        scope += rt.scheduler.tween(hh->shared_from_this(), kSlideSeconds, {{eng::TweenProp::X, kHomeX}},
                                    std::move(inOpts));
    });
    scope += rt.scheduler.tween(h->shared_from_this(), kSlideSeconds, {{eng::TweenProp::X, out}}, std::move(outOpts));
    scope.compact();
}

bool HorseDressUp::actionOutsideItems() {
    if (!horseMode_) return false;
    const ShopTables t = tables();
    const int horse = cursorHorse_;
    const int price = priceOf(t, kCoat, horse).value_or(0);
    // The button's frame decides the action, so it relies on refreshHorseDisplay having set it for
    // the horse under the cursor.
    switch (actionButton_.currentFrame()) {
        case BuyCoins:
        case BuyDiamonds:
            // pay takes the currency as a sign, positive for coins and negative for diamonds.
            // Owning and equipping follow only when it returns true.
            if (pay(actionButton_.currentFrame() == BuyCoins ? std::abs(price) : -std::abs(price))) {
                setOwned(kCoat, horse);
                equip(kCoat, horse);
                Sounds::buyFood();
            }
            break;
        case Equip:
            equip(kCoat, horse);
            break;
        case Unequip:
            // The screen keeps showing the horse under the cursor.
            equip(kCoat, 1);
            break;
        default:
            break;
    }
    Data::setSharedObject();
    refreshHorseDisplay();
    return true;
}

// ---------------------------------------------------------------- item mode

void HorseDressUp::categoryPressed(int cat) {
    Sounds::buttonSound();
    horseMode_ = false;
    if (cat == selectedCategory_) {
        // A second press moves on to the next item, wrapping after the last.
        moveCursor(1);
        // This only tries the item on; the equipped table is left alone.
        showItem(cat, cursorItem_);
        refreshItemDisplay();
        return;
    }
    selectedCategory_ = cat;
    cursorItem_ = Data::dressupEquippedArray.at(static_cast<size_t>(cat));
    refreshItemDisplay();
    // Going to another category drops whatever was tried on, and the next line does the same for a
    // coat that was only being looked at.
    showAllEquipped();
    showCoat(Data::dressupEquippedArray.at(kCoat));
}

// ---------------------------------------------------------------- leaving

void HorseDressUp::switchFrame(const std::string& label) {
    if (moving_) {
        if (auto h = horse_.lock()) {
            // The tween must go before x is set, or it would keep moving the horse. moving_ is
            // cleared by hand because the slide's own ending is cut off.
            rt.scheduler.killTweensOf(h.get());
            h->x = kHomeX;
        }
        moving_ = false;
    }
    showAllEquipped();
    showCoat(Data::dressupEquippedArray.at(kCoat));
    gotoLabel(label);
}
