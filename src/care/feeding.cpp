/*
 * Lets the player carry food from three plates to the horse's mouth and buy more in a shop that
 * slides down over the screen. The plates are drawn from two lists in Data, and both eating and
 * buying write those lists, save, and have the plates laid again. A carried item goes from idle to
 * dragging to settling: the release decides whether the food is taken, and finishDrag brings the
 * state back to idle. Needs filled by food or potions are shown on the hub's gauges and bubbles,
 * reached through the screen's parent.
 */
#include "care/feeding.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "audio/sound_names.hpp"
#include "audio/sounds.hpp"
#include "core/currency.hpp"
#include "core/data.hpp"
#include "core/needs.hpp"
#include "core/screen_support.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/sound.hpp"
#include "engine/stage.hpp"

namespace {

const std::string num(int n) { return std::to_string(n); }

bool validFood(int food) { return food >= 1 && food <= Feeding::kFoods; }

// An index outside the list, negative ones included, reads as 0, which stands for an empty plate
// or no food. The sign is tested before the cast, since a negative int would turn into a huge
// size.
int at(const Data::IntList& list, int i) { return i >= 0 && static_cast<size_t>(i) < list.size() ? list[i] : 0; }

// Counts n itself as within. A null n, when nothing lies under the pointer, gives false.
bool isWithin(const eng::Node* n, const eng::Node* ancestor) {
    for (; n; n = n->parent())
        if (n == ancestor) return true;
    return false;
}

// The food percentage as the feeding screen writes it: cut down to a whole number.
std::string foodText() {
    // Rounds down, so 50 of 75 is written as 66%. A maxfood of 0 gives 0% instead of a division by
    // zero.
    double pct = Data::maxfood > 0 ? Data::food * 100 / Data::maxfood : 0;
    return std::to_string(static_cast<long long>(std::floor(pct))) + "%";
}

// The plate lists hold index 0 and plates 1 to 3; a save of another shape is
// padded so that the plates can be read and written.
void ensurePlateLists() {
    // Reading goes through at(), but eaten() and buy() write with plain indexing, which needs
    // these entries to exist. Padding keeps the values already there, and a longer list is left as
    // it is.
    for (Data::IntList* list : {&Data::foodsTypeArray, &Data::foodsQuantityArray}) {
        if (list->size() < Feeding::kPlates + 1) {
            eng::log::warn("feeding: a plate list has " + std::to_string(list->size()) +
                           " entries, padding it to 4 with empty plates");
            list->resize(Feeding::kPlates + 1, 0);
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- rules

int Feeding::foodOn(int plate) {
    // An unknown food code counts as no food, so the plate is treated as empty.
    int food = at(Data::foodsTypeArray, plate);
    return validFood(food) ? food : 0;
}

// A plate counts as filled only with a known food and a positive quantity; a leftover quantity
// beside type 0 reads as 0.
int Feeding::portions(int plate) {
    if (!foodOn(plate)) return 0;
    int q = at(Data::foodsQuantityArray, plate);
    return q > 0 ? q : 0;
}

// A plate that already holds this food wins over an empty one, and 0 means there is no room. With
// food 3 on plate 1, nothing on plate 2 and food 5 on plate 3, buying 5 gives plate 3, buying 7
// gives plate 2.
int Feeding::targetPlate(int food) {
    int target = 0;
    for (int p = 1; p <= kPlates && !target; ++p)
        if (portions(p) == 0) target = p;
    for (int p = 1; p <= kPlates; ++p)
        if (portions(p) > 0 && foodOn(p) == food) return p;
    return target;
}

const char* Feeding::eatingSound(int food) {
    switch (food) {
        case 3: case 6: case 7: return "ChewSound1";
        case 13: case 14: case 15: case 16: return "ChewSound2";
        case 8: return "ChewSound4";
        case 5: return "BiteSound2";
        case 9: case 10: return "BiteSound1";
        default: return "ChewSound3";
    }
}

// ---------------------------------------------------------------- entry

Feeding::Feeding(eng::Runtime& runtime, eng::Clip& screen)
    : eng::Behaviour(runtime, screen), gaze_(screen.find("horse/face/eyes")), idle_(screen.find("horse")) {
    // Check the art first: a miss names the screen's symbol and the part.
    for (const char* name : {"table", "nightbg", "horse", "horse/face", "horse/face/eyes", "neck", "neck/origin",
                             "mouth_zone", "feed_zone", "plus_button", "tweenitem", "shop", "shop/shelves",
                             "shop/left", "shop/right", "shop/close_shop"})
        clip.require(name);
    // Checking the numbered parts here makes a gap in the art show on entry rather than in the
    // middle of a drag or a purchase.
    for (int p = 1; p <= kPlates; ++p)
        for (const char* prefix : {"plateitem_", "shadow_", "counter_", "dragitem_", "buy_"})
            clip.require(prefix + num(p));
    for (int n = 1; n <= kFoods; ++n) {
        clip.require("shop/shelves/food_" + num(n));
        clip.require("shop/shelves/price_" + num(n));
    }
    dragging = false;
    ensurePlateLists();

    // Time of day.
    eng::Clip& table = clip.requireClip("table");
    table.mouseEnabled = false;
    table.mouseChildren = false;
    table.gotoAndStop(Data::sleeping ? 2 : 1);
    part("nightbg").visible = Data::sleeping;
    // The sleeping horse's close-up is dimmed too, under the lamp's glow.
    if (eng::Node* dim = clip.child("night_dim")) dim->visible = Data::sleeping;

    // The head.
    head::drawHead(&part("horse"), &part("neck"));

    // Straight from the hub's shop menu: the shop is already down.
    if (Data::sentFromShopMenu) {
        // Position and flag are set together: closeShop acts only at exactly kShopDown, and pickUp
        // refuses food while shopOpened_ is set. Clearing the request keeps the next visit from
        // opening the shop again.
        part("shop").y = kShopDown;
        shopOpened_ = true;
        Data::sentFromShopMenu = false;
    }

    // Input.
    for (int p = 1; p <= kPlates; ++p) {
        scope += part("dragitem_" + num(p)).onPress.connect(
            scope.guard([this, p](eng::PointerEvent& ev) { pickUp(p, ev); }));
        scope += part("buy_" + num(p)).onClick.connect(scope.guard([this](eng::PointerEvent&) { openShop(); }));
    }
    // Connected to the stage, not to the items, because the finger can be lifted anywhere.
    scope += rt.stage().onRelease.connect(scope.guard([this](eng::PointerEvent& ev) { release(ev); }));
    eng::Node& shelves = part("shop/shelves");
    for (int n = 1; n <= kFoods; ++n)
        scope += shelves.require("food_" + num(n)).onClick.connect(scope.guard([this, n](eng::PointerEvent&) { buy(n); }));
    scope += part("shop/left").onClick.connect(scope.guard([this](eng::PointerEvent&) { page(-kPageWidth); }));
    scope += part("shop/right").onClick.connect(scope.guard([this](eng::PointerEvent&) { page(kPageWidth); }));
    scope += part("shop/close_shop").onClick.connect(scope.guard([this](eng::PointerEvent&) { closeShop(); }));
    // The head breathes and blinks; the eyes follow the pointer while food is carried.
    scope += rt.scheduler.onFrame(scope.guard([this] {
        idle_.step();
        if (dragging) gaze_.look(rt.stage().pointer());
    }));

    // Plates and prices.
    part("tweenitem").visible = false;
    layPlates();
    fillPriceLabels();
}

void Feeding::onRetire() {
    // The hub changes frames without asking this screen: nothing is carried
    // any more, and the hub's gauges and counters end on the values this
    // screen gave them rather than half way through their animations.
    dragging = false;
    // Stops the stage's drag only if it is this screen's item; a drag started elsewhere goes on.
    if (auto drag = dragged_.lock(); drag && rt.stage().dragged() == drag.get()) rt.stage().stopDrag();
    settleHubNodes(rt, hub(), {"need_1", "need_2", "need_3", "need_4", "need_5", "coins", "diamonds"});
}

// Falls back to the screen itself when it has no parent, so callers get a valid node and their
// lookups of hub parts simply find nothing.
eng::Node& Feeding::hub() const {
    eng::Node* p = clip.parent();
    return p ? *p : static_cast<eng::Node&>(clip);
}

eng::Node& Feeding::part(const std::string& name) const { return clip.require(name); }

// Redraws the three plates from Data alone, so it can be called after any change. It also resets
// the drag items, which is why it must wait while one of them is being carried.
void Feeding::layPlates() {
    bool allEmpty = true;
    for (int p = 1; p <= kPlates; ++p) {
        eng::Node& drag = part("dragitem_" + num(p));
        eng::Node& food = part("plateitem_" + num(p));
        eng::Node& counter = part("counter_" + num(p));
        eng::Node& shadow = part("shadow_" + num(p));
        eng::Node& buyButton = part("buy_" + num(p));
        drag.visible = false;
        int q = portions(p);
        if (q == 0) {
            food.visible = counter.visible = shadow.visible = false;
            buyButton.visible = true;
            continue;
        }
        allEmpty = false;
        food.visible = counter.visible = shadow.visible = drag.visible = true;
        // The drag item stays visible but fully transparent: it lies over the plate to receive the
        // press, and pickUp makes it opaque.
        drag.alpha = 0;
        buyButton.visible = false;
        if (eng::Clip* c = food.asClip()) c->gotoAndStop(foodOn(p));
        if (eng::TextField* t = counter.text("text")) t->text = num(q);
    }
    part("plus_button").visible = allEmpty;
}

void Feeding::fillPriceLabels() {
    eng::Node& shelves = part("shop/shelves");
    for (int n = 1; n <= kFoods; ++n) {
        eng::Node& label = shelves.require("price_" + num(n));
        // The sign of a price selects the currency: -3 shows frame 2 with the text 3, and 5 shows
        // frame 1 with the text 5.
        int price = at(Data::foodPriceArray, n);
        if (eng::Clip* c = label.clip("currency"))
            c->gotoAndStop(price < 0 ? 2 : 1);
        else
            eng::log::warn("feeding: price label " + label.pathName() + " has no \"currency\" clip");
        if (eng::TextField* t = label.text("text"))
            t->text = num(std::abs(price));
        else
            eng::log::warn("feeding: price label " + label.pathName() + " has no \"text\" field");
    }
}

// ---------------------------------------------------------------- dragging

void Feeding::pickUp(int plate, eng::PointerEvent& ev) {
    // Requiring Idle also refuses a new grab while the last item is still settling, since both
    // would share dragged_, dragPlate_ and dragStart_.
    if (shopOpened_ || Data::sleeping || drag_ != DragState::Idle) return;
    int food = foodOn(plate);
    if (!food || portions(plate) == 0) return;
    eng::Node& drag = part("dragitem_" + num(plate));
    dragging = true;
    drag_ = DragState::Dragging;
    dragPlate_ = plate;
    // Held weakly, so the drag does not keep the item alive; each later step locks it and copes
    // with its absence.
    dragged_ = drag.weak_from_this();
    dragStart_ = {drag.x, drag.y};
    collided_ = false;
    drag.alpha = 1;
    drag.visible = true;
    if (eng::Clip* c = drag.asClip()) c->gotoAndStop(food);
    part("plateitem_" + num(plate)).visible = false;
    part("shadow_" + num(plate)).visible = false;
    rt.stage().startDrag(drag);
    // Runs only for the length of this drag; eaten() or finishDrag() disconnects it.
    dragFrame_ = scope.tie(rt.scheduler.onFrame(scope.guard([this] { dragFrame(); })));
}

void Feeding::dragFrame() {
    auto drag = dragged_.lock();
    if (!drag) return;
    // Out of sight while lifted high over the head.
    drag->visible = !(drag->y < kHideAboveY);

    // The neck leans and stretches after the pointer; the head stays on it.
    eng::Point pointer = rt.stage().pointer();
    eng::Node& neck = part("neck");
    // The lean grows with the pointer's distance from kNeckCentreX, one degree for each
    // kNeckLeanPerDegree. A pointer above kNeckCentreY has a smaller y and so stretches the neck.
    neck.rotation = (pointer.x - kNeckCentreX) / kNeckLeanPerDegree;
    neck.scaleY = kNeckBaseScale - (pointer.y - kNeckCentreY) / kNeckStretch;
    eng::Node& headClip = part("horse");
    // Read after the neck has its new rotation and scale, or the head would trail one frame
    // behind. The joint goes through global space into that of the head's parent, where x and y
    // are set.
    eng::Point joint = part("neck/origin").localToGlobal({0, 0});
    if (eng::Node* parent = headClip.parent()) joint = parent->globalToLocal(joint);
    headClip.x = joint.x;
    headClip.y = joint.y;

    // The mouth opens while the food touches it.
    bool touching = drag->hitTestObject(part("mouth_zone"));
    // Acts only when the touch begins or ends; starting the animation on each frame would hold it
    // at its beginning.
    if (touching != collided_ && dragging) {
        collided_ = touching;
        part("horse/face").asClip()->gotoAndPlay(touching ? "Eat" : "Close");
    }
}

void Feeding::release(eng::PointerEvent& ev) {
    if (drag_ != DragState::Dragging) return;
    auto drag = dragged_.lock();
    if (!drag) return;
    rt.stage().stopDrag();
    // The drop counts when the object under the food is part of the feed zone.
    bool wasVisible = drag->visible;
    // The carried item lies under the pointer and would be hit itself, so it is hidden for the
    // test. Its earlier state is restored because dragFrame may already have hidden it.
    drag->visible = false;
    eng::Node* under = rt.stage().hitTest(ev.stage);
    drag->visible = wasVisible;
    bool onHorse = isWithin(under, &part("feed_zone"));
    drag_ = DragState::Settling;

    int food = foodOn(dragPlate_);
    // takeFood changes the needs, so it runs only for a drop on the horse. A potion it refuses
    // goes back to the plate like a missed drop, with no portion used.
    if (!onHorse || !takeFood(food)) {
        returnFood();
        return;
    }
    eaten();
    playEatingSound(food);
}

bool Feeding::takeFood(int food) {
    eng::Clip* face = part("horse/face").asClip();
    const double full = Data::maxfood;
    if (food >= 1 && food < kFoodPotion) {
        // Ordinary food is accepted even by a full horse and capped: with a maximum of 100, 95
        // plus a filling of 10 gives 100.
        Data::food = std::min(Data::food + at(Data::foodFillAmount, food), full);
        animateNeed(5, needs::needFrame(Data::maxfood > 0 ? Data::food * 100 / Data::maxfood : 0));
        writeNeedBubble(5, foodText());
        face->gotoAndPlay("Chewing");
        return true;
    }
    // Every potion closes the mouth, taken or not.
    face->gotoAndPlay("Close");
    if (food == kFoodPotion) {
        if (!(Data::food < full)) return false;
        Data::food = full;
        animateNeed(5, needs::needFrame(100));
        writeNeedBubble(5, foodText());
        return true;
    }
    if (food == kAllNeedsPotion) {
        // One need below kPotionBelow is enough to use the potion, and it then fills all five.
        bool someLow = Data::food < kPotionBelow || Data::energy < kPotionBelow || Data::clean < kPotionBelow ||
                       Data::happiness < kPotionBelow || Data::horseshoe < kPotionBelow;
        if (!someLow) return false;
        Data::food = full;
        Data::energy = Data::clean = Data::happiness = Data::horseshoe = 100;
        for (int n = 5; n >= 1; --n) {
            animateNeed(n, 1);
            writeNeedBubble(n, "100%");
        }
        if (eng::Clip* lids = part("horse").clip("face/eyes/eyelids")) lids->gotoAndStop(1);
        return true;
    }
    if (food == kEnergyPotion) {
        if (!(Data::energy < kPotionBelow)) return false;
        Data::energy = 100;
        animateNeed(2, 1);
        writeNeedBubble(2, needs::needText(Data::energy));
        // Both potions that refill energy put the eyelids back on their first frame; the food
        // potion leaves them alone.
        if (eng::Clip* lids = part("horse").clip("face/eyes/eyelids")) lids->gotoAndStop(1);
        return true;
    }
    eng::log::warn("feeding: plate " + num(dragPlate_) + " holds no known food");
    return false;
}

// The item glides back with the state still Settling, and the neck keeps following the pointer
// until finishDrag. The plate's picture returns only on arrival, so the food is not seen twice.
void Feeding::returnFood() {
    auto drag = dragged_.lock();
    if (!drag) return finishDrag();
    eng::TweenOptions opts;
    opts.onComplete = scope.guard([this] {
        int p = dragPlate_;
        if (portions(p) > 0) {
            part("plateitem_" + num(p)).visible = true;
            part("shadow_" + num(p)).visible = true;
        }
        finishDrag();
    });
    scope += rt.scheduler.tween(drag, kReturnSeconds, {{eng::TweenProp::X, dragStart_.x}, {eng::TweenProp::Y, dragStart_.y}},
                                std::move(opts));
}

void Feeding::eaten() {
    // Disconnected before the item jumps back to the plate; otherwise the frame handler would see
    // the touch end and play "Close" over "Chewing".
    dragFrame_.disconnect();
    int p = dragPlate_;
    // pickUp required at least one portion and only this line takes one away, so the result is not
    // negative.
    Data::foodsQuantityArray[p] = portions(p) - 1;
    collided_ = false;
    Data::setSharedObject();
    auto drag = dragged_.lock();
    if (!drag) return finishDrag();
    drag->x = dragStart_.x;
    drag->y = dragStart_.y;
    if (portions(p) == 0) {
        finishDrag();
        return;
    }
    // The next portion grows out of the plate.
    drag->visible = true;
    // The item is still opaque from pickUp. It waits 0.1 s, then grows from nothing to full size
    // in 0.2 s, and the plate's own picture takes over.
    drag->scaleX = drag->scaleY = 0;
    eng::TweenOptions opts;
    opts.delay = 0.1;
    opts.onComplete = scope.guard([this, p] {
        part("plateitem_" + num(p)).visible = true;
        part("shadow_" + num(p)).visible = true;
        finishDrag();
    });
    scope += rt.scheduler.tween(drag, 0.2, {{eng::TweenProp::ScaleX, 1}, {eng::TweenProp::ScaleY, 1}}, std::move(opts));
}

// The common end of both outcomes. Laying the plates here also shows a purchase that landed during
// the drag, which buy() had left undrawn.
void Feeding::finishDrag() {
    dragFrame_.disconnect();
    if (auto drag = dragged_.lock()) {
        drag->alpha = 0;
        drag->scaleX = drag->scaleY = 1;
    }
    dragging = false;
    drag_ = DragState::Idle;
    dragged_.reset();
    layPlates();
}

void Feeding::playEatingSound(int food) {
    auto ch = Sounds::play(eatingSound(food), Sounds::effectVolume() * 3);
    if (!ch) return;
    // The screen keeps the channel until it ends, so that its end arrives.
    eating_.push_back(ch);
    // The callback is stored in the channel itself, so a shared pointer captured in it would keep
    // the channel alive through its own handler.
    std::weak_ptr<eng::SoundChannel> weak = ch;
    scope += ch->onComplete.connect(scope.guard([this, weak] {
        Sounds::swallow();
        auto done = weak.lock();
        std::erase_if(eating_, [&](const auto& c) { return c == done || !c->playing(); });
    }));
}

// ---------------------------------------------------------------- hub indicators

void Feeding::animateNeed(int n, int frame) {
    eng::Node* button = hub().child("need_" + num(n));
    if (!button || !button->asClip()) {
        eng::log::debug("feeding: no need button need_" + num(n) + " on " + hub().pathName());
        return;
    }
    auto node = button->shared_from_this();
    // A second change within the 1 s animation replaces the first, so that two tweens do not pull
    // the frame towards different values.
    rt.scheduler.killTweensOf(node.get());
    scope += rt.scheduler.tween(node, 1, {{eng::TweenProp::Frame, static_cast<double>(frame)}});
}

void Feeding::writeNeedBubble(int n, const std::string& text) {
    eng::Clip* mc = hub().clip("ind_" + num(n) + "/mc");
    if (!mc) {
        eng::log::debug("feeding: no ind_" + num(n) + "/mc on " + hub().pathName());
        return;
    }
    if (eng::TextField* t = mc->text("text")) t->text = text;
    mc->play();
}

// ---------------------------------------------------------------- shop

void Feeding::openShop() {
    eng::Node& shop = part("shop");
    // Opens only from rest at the top, so repeated taps during the slide are ignored. The flag is
    // set as the slide starts, which blocks picking up food while the shop comes down.
    if (rt.scheduler.isTweening(&shop) || shop.y != kShopUp) return;
    Sounds::openShop();
    if (eng::Clip* plus = part("plus_button").asClip()) plus->play();
    scope += rt.scheduler.tween(shop.shared_from_this(), kShopSeconds, {{eng::TweenProp::Y, kShopDown}});
    shopOpened_ = true;
}

void Feeding::closeShop() {
    eng::Node& shop = part("shop");
    if (rt.scheduler.isTweening(&shop) || shop.y != kShopDown) return;
    if (eng::Clip* button = part("shop/close_shop").asClip()) button->play();
    scope += rt.scheduler.tween(shop.shared_from_this(), kShopSeconds, {{eng::TweenProp::Y, kShopUp}});
    Sounds::openShop();
    shopOpened_ = false;
}

void Feeding::page(double by) {
    eng::Node& shelves = part("shop/shelves");
    if (rt.scheduler.isTweening(&shelves)) return;
    // A positive step moves the shelves right, towards the first page, and a negative one towards
    // the last; at either end the tap does nothing.
    if (by > 0 && !(shelves.x < kFirstPageX)) return;
    if (by < 0 && !(shelves.x > kLastPageX)) return;
    Sounds::scrollShop();
    scope += rt.scheduler.tween(shelves.shared_from_this(), kShopSeconds, {{eng::TweenProp::X, shelves.x + by}});
}

void Feeding::buy(int food) {
    eng::Node& item = part("shop/shelves/food_" + num(food));
    int plate = targetPlate(food);
    // There is one flying picture, so one purchase is under way at a time. This also keeps the
    // chosen plate valid, as no second purchase can claim it before the food lands.
    if (plate && !flying_) {
        int price = at(Data::foodPriceArray, food);
        bool diamonds = price < 0;
        double cost = std::abs(price);
        // A reference, so the subtraction below changes the balance in Data directly. A price of
        // -3 with 10 diamonds leaves 7.
        double& purse = diamonds ? Data::diamonds : Data::money;
        if (purse >= cost) {
            purse -= cost;
            if (eng::Node* counter = hub().child(diamonds ? "diamonds" : "coins"))
                currency::countTo(rt, *counter, purse, scope);
            Sounds::buyFood();
            Sounds::foodFly();
            flying_ = true;
            eng::Node& flyer = part("tweenitem");
            eng::Node* space = flyer.parent();
            // The shelf item, the plate and the flying picture can have different parents, so both
            // ends of the flight are converted through global space into the space of the flyer's
            // parent.
            eng::Point from = space->globalToLocal(item.localToGlobal({0, 0}));
            eng::Node& dest = part("plateitem_" + num(plate));
            eng::Point to = space->globalToLocal(dest.localToGlobal({0, 0}));
            if (eng::Clip* c = flyer.asClip()) c->gotoAndStop(food);
            flyer.x = from.x;
            flyer.y = from.y;
            flyer.visible = true;
            eng::TweenOptions opts;
            opts.onComplete = scope.guard([this, food, plate] {
                part("tweenitem").visible = false;
                // Counted again on landing, because a portion may have been eaten from this plate
                // during the flight.
                int before = portions(plate);
                Data::foodsTypeArray[plate] = food;
                Data::foodsQuantityArray[plate] = before + 1;
                flying_ = false;
                // A plate being carried from keeps its drag until the drag settles.
                if (drag_ == DragState::Idle) layPlates();
                Data::setSharedObject();
                Sounds::plate();
            });
            scope += rt.scheduler.tween(flyer.shared_from_this(), kFlightSeconds,
                                        {{eng::TweenProp::X, to.x}, {eng::TweenProp::Y, to.y}}, std::move(opts));
        } else {
            currency::showNotEnough(hub(), diamonds ? currency::Missing::Diamonds : currency::Missing::Coins);
        }
    }
    // The item gives way under the finger whatever the outcome: bought, too expensive, no free
    // plate or another purchase in flight.
    pressShelfItem(item);
}

void Feeding::pressShelfItem(eng::Node& item) {
    // A tap during the animation is ignored. The item shrinks to 0.95 and returns to 1, 0.2 s each
    // way.
    if (rt.scheduler.isTweening(&item)) return;
    auto node = item.shared_from_this();
    eng::TweenOptions opts;
    opts.onComplete = scope.guard([this, weak = std::weak_ptr<eng::Node>(node)] {
        if (auto n = weak.lock())
            scope += rt.scheduler.tween(n, 0.2, {{eng::TweenProp::ScaleX, 1}, {eng::TweenProp::ScaleY, 1}});
    });
    scope += rt.scheduler.tween(node, 0.2, {{eng::TweenProp::ScaleX, 0.95}, {eng::TweenProp::ScaleY, 0.95}},
                                std::move(opts));
}
