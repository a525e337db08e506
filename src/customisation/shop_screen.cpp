/*
 * Turns a screen's item tables into what the action button offers, and writes purchases, unlocks
 * and equipped items back into them. The tables are references to fields of Data, so a change made
 * here is at once the game's state. An arrow or a purchase moves the cursor or changes an entry,
 * and refreshItemDisplay then redraws buttons, badge and name from the tables. actionPressed goes
 * by the frame which that redraw left on the button, so the display must be refreshed after a
 * change of cursor or table. A locked item leads to the unlock panel, which remembers its own
 * item.
 */
#include "customisation/shop_screen.hpp"

#include <cstdlib>
#include <stdexcept>

#include "audio/sounds.hpp"
#include "core/currency.hpp"
#include "core/main_class.hpp"
#include "core/screen_support.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"

namespace {

// Gives a pointer into the table, or null when either index is out of range, so each caller picks
// its own default. Indexes are used as they come: in a row of 3 entries, item 2 is the last one
// found and item 3 gives null.
template <class Table>
const auto* entry(const Table& t, int cat, int item) {
    using Row = typename Table::value_type;
    // A typed null, because the deduced return type has to be the same in every return statement;
    // a bare nullptr would not compile beside the last one.
    const typename Row::value_type* none = nullptr;
    if (cat < 0 || item < 0 || static_cast<size_t>(cat) >= t.size()) return none;
    const Row& row = t[static_cast<size_t>(cat)];
    if (static_cast<size_t>(item) >= row.size()) return none;
    return &row[static_cast<size_t>(item)];
}

}  // namespace

// ---------------------------------------------------------------- table rules

std::optional<int> ShopScreen::priceOf(const ShopTables& t, int cat, int item) {
    if (const int* p = entry(t.prices, cat, item)) return *p;
    return std::nullopt;
}

// A missing entry means not owned. Since 0 is the owned value, the pointer has to be tested before
// the number.
bool ShopScreen::ownedIn(const ShopTables& t, int cat, int item) {
    const int* o = entry(t.owned, cat, item);
    return o && *o == 0;
}

int ShopScreen::lockOf(const ShopTables& t, int cat, int item) {
    const int* l = entry(t.locked, cat, item);
    return l ? *l : 0;
}

std::string ShopScreen::nameOf(const ShopTables& t, int cat, int item) {
    const std::string* n = entry(t.names, cat, item);
    return n ? *n : std::string();
}

// Adding 9 before the whole division rounds up: a price of 250 gives 25, -45 gives 54 / 10 = 5,
// and 0 stays 0.
int ShopScreen::unlockPrice(int price) { return (std::abs(price) + 9) / 10; }

// Ownership is asked first, so an owned item without a price entry can still be equipped. Locks
// play no part here; actionPressed checks them when the button is pressed.
std::optional<int> ShopScreen::actionFrameFor(const ShopTables& t, int cat, int item) {
    if (ownedIn(t, cat, item)) {
        const bool equipped = cat >= 0 && static_cast<size_t>(cat) < t.equipped.size() &&
                              t.equipped[static_cast<size_t>(cat)] == item;
        return equipped ? Unequip : Equip;
    }
    const auto price = priceOf(t, cat, item);
    if (!price) return std::nullopt;
    if (*price > 0) return BuyCoins;
    if (*price < 0) return BuyDiamonds;
    return TakeFree;
}

// ---------------------------------------------------------------- the screen

ShopScreen::ShopScreen(eng::Runtime& rt, eng::Clip& clip, ShopTables tables, int categories,
                       const char* className)
    : eng::Behaviour(rt, clip),
      root_(mainTimelineOf(clip, className)),
      tables_(tables),
      categories_(categories),
      className_(className),
      actionButton_(clip.requireClip("action_button")),
      itemName_(clip.requireText("item_name")),
      locked_(clip.require("locked")),
      lockedText_(locked_.requireText("text")),
      unlockNow_(clip.require("unlock_now")),
      puzzleOrLevel_(unlockNow_.requireClip("puzzleOrLevel")),
      levelText_(unlockNow_.requireText("level_text")),
      panelText_(unlockNow_.requireText("text")),
      unlockText_(unlockNow_.requireText("unlock/text")) {
    warnMissingHubNodes(root_, className_, {"coins", "diamonds", "no_cheese"});
    unlockNow_.visible = false;

    auto click = [this](eng::Node& node, auto f) {
        scope += node.onClick.connect(scope.guard([f](eng::PointerEvent&) { f(); }));
    };
    // The number is captured by value, so each button keeps its own; a reference to the loop
    // variable would dangle once the loop ends.
    for (int c = 1; c <= categories_; ++c)
        click(clip.require("cat_" + std::to_string(c)), [this, c] { categoryPressed(c); });
    click(clip.require("item_left"), [this] { leftPressed(); });
    click(clip.require("item_right"), [this] { rightPressed(); });
    click(actionButton_, [this] { actionPressed(); });
    click(unlockNow_.require("unlock"), [this] { unlockPressed(); });
    click(unlockNow_.require("exit"), [this] { exitPressed(); });
}

void ShopScreen::onRetire() {
    settleHubNodes(rt, root_, {"coins", "diamonds"});
}

eng::Node* ShopScreen::hub(const char* name) const { return root_.child(name); }

bool ShopScreen::unlockPanelShown() const { return unlockNow_.visible; }

// Grows a short list up to the index, filling the gap with 1, which means "to be bought" in an
// owned row and the first item in the equipped list. Writing index 5 of a 3-entry list makes it 6
// long, with 1 in slots 3 and 4.
void ShopScreen::setAt(Data::IntList& list, int index, int value) {
    if (index < 0) return;
    if (static_cast<size_t>(index) >= list.size()) list.resize(static_cast<size_t>(index) + 1, 1);
    list[static_cast<size_t>(index)] = value;
}

// Only a missing category row is refused; a row too short for the item is grown by setAt.
void ShopScreen::setOwned(int cat, int item) {
    if (cat < 0 || static_cast<size_t>(cat) >= tables_.owned.size()) {
        eng::log::warn(className_ + ": no owned list for category " + std::to_string(cat));
        return;
    }
    setAt(tables_.owned[static_cast<size_t>(cat)], item, 0);
}

void ShopScreen::showSelectedCategory(int selected) {
    for (int c = 1; c <= categories_; ++c)
        clip.requireClip("cat_" + std::to_string(c)).gotoAndStop(c == selected ? kSelected : kNotSelected);
}

void ShopScreen::showAction(int frame, const std::string* text) {
    actionButton_.visible = true;
    actionButton_.gotoAndStop(frame);
    if (!text) return;
    // The text may sit on some frames only: looked up on the frame now shown.
    if (eng::TextField* t = actionButton_.text("text"))
        t->text = *text;
    else
        eng::log::warn(className_ + ": \"action_button\" has no \"text\" on frame " + std::to_string(frame));
}

// Badge and button are worked out separately: a locked item still shows its buying frame, and the
// lock takes effect when that button is pressed.
void ShopScreen::refreshItemDisplay() {
    showSelectedCategory(selectedCategory_);
    const int cat = selectedCategory_, item = cursorItem_;
    const int lock = lockOf(tables_, cat, item);
    if (!isLocked(lock, lockLevel())) {
        locked_.visible = false;
    } else {
        locked_.visible = true;
        if (lock > 0)
            lockedText_.text = std::to_string(lock);
        else
            showPuzzleBadge(lockedText_);
    }
    if (const auto frame = actionFrameFor(tables_, cat, item)) {
        // An owned item may have no price, hence the default. The amount is handed on only for the
        // two buying frames, and those imply a price entry.
        const int price = priceOf(tables_, cat, item).value_or(0);
        const std::string amount = std::to_string(std::abs(price));
        showAction(*frame, *frame == BuyCoins || *frame == BuyDiamonds ? &amount : nullptr);
    } else {
        // No price entry: nothing to buy, and the button is not offered.
        actionButton_.visible = false;
    }
    itemName_.text = nameOf(tables_, cat, item);
}

// A category beyond the end of the equipped list falls back to item 1.
void ShopScreen::showAllEquipped() {
    for (int c = 1; c <= categories_; ++c) {
        const size_t i = static_cast<size_t>(c);
        showItem(c, i < tables_.equipped.size() ? tables_.equipped[i] : 1);
    }
}

// Wraps by jumping to the other end and not by remainder, which fits steps of one: with 5 items, 5
// + 1 becomes 1 and 1 - 1 becomes 5.
void ShopScreen::moveCursor(int step) {
    const int count = itemCount(selectedCategory_);
    cursorItem_ += step;
    if (cursorItem_ > count) cursorItem_ = 1;
    if (cursorItem_ < 1) cursorItem_ = count;
}

void ShopScreen::leftPressed() {
    if (arrowOutsideItems(-1)) return;
    moveCursor(-1);
    showItem(selectedCategory_, cursorItem_);
    refreshItemDisplay();
}

void ShopScreen::rightPressed() {
    if (arrowOutsideItems(1)) return;
    moveCursor(1);
    showItem(selectedCategory_, cursorItem_);
    refreshItemDisplay();
}

// The balance in Data changes at once and only the counter on the hub runs behind it, so a second
// purchase is checked against the true amount. A price equal to the balance is accepted, and 0
// goes through the coin branch.
bool ShopScreen::pay(int price) {
    if (price >= 0) {
        if (price <= Data::money) {
            Data::money -= price;
            if (eng::Node* c = hub("coins")) currency::countTo(rt, *c, Data::money, scope);
            return true;
        }
        Sounds::buttonSound();
        currency::showNotEnough(root_, currency::Missing::Coins);
        return false;
    }
    if (-price <= Data::diamonds) {
        Data::diamonds -= -price;
        if (eng::Node* d = hub("diamonds")) currency::countTo(rt, *d, Data::diamonds, scope);
        return true;
    }
    Sounds::buttonSound();
    currency::showNotEnough(root_, currency::Missing::Diamonds);
    return false;
}

void ShopScreen::actionPressed() {
    if (actionOutsideItems()) return;
    const int cat = selectedCategory_, item = cursorItem_;
    const int lock = lockOf(tables_, cat, item);
    const bool locked = isLocked(lock, lockLevel());
    const int price = priceOf(tables_, cat, item).value_or(0);
    switch (actionButton_.currentFrame()) {
        case BuyCoins:
        case BuyDiamonds:
            if (locked) {
                openUnlockPanel(lock);
            } else if (pay(actionButton_.currentFrame() == BuyCoins ? std::abs(price) : -std::abs(price))) {
                setOwned(cat, item);
                equip(cat, item);
                Sounds::buyFood();
            }
            break;
        case Equip:
            equip(cat, item);
            showItem(cat, item);
            break;
        case Unequip:
            // Taking an item off means wearing item 1. The cursor stays where it was, so for any
            // other item the refresh below turns the button to Equip.
            equip(cat, 1);
            showItem(cat, 1);
            break;
        case TakeFree:
            if (locked) {
                openUnlockPanel(lock);
            } else {
                setOwned(cat, item);
                equip(cat, item);
            }
            break;
        default:
            eng::log::warn(className_ + ": \"action_button\" is on frame " +
                           std::to_string(actionButton_.currentFrame()) + ", which has no action");
            return;
    }
    Data::setSharedObject();
    refreshItemDisplay();
}

// ---------------------------------------------------------------- unlock panel

void ShopScreen::openUnlockPanel(int lock) {
    // Kept apart from the cursor, so the unlock button acts on the item the panel was opened for
    // even if the cursor changes meanwhile.
    panelCategory_ = selectedCategory_;
    panelItem_ = cursorItem_;
    if (lock < 0) {
        puzzleOrLevel_.gotoAndStop(kPuzzleLock);
        levelText_.text.clear();
        panelText_.text = "FIND ALL THE PUZZLE PIECES TO UNLOCK!";
    } else {
        puzzleOrLevel_.gotoAndStop(kLevelLock);
        levelText_.text = std::to_string(lock);
        panelText_.text = "GET 5 STARS ON LEVEL " + std::to_string(lock) + " TO UNLOCK!";
    }
    unlockText_.text = std::to_string(unlockPrice(priceOf(tables_, panelCategory_, panelItem_).value_or(0)));
    unlockNow_.visible = true;
}

// Unlocking also gives the item: an item priced at 300 coins costs 30 diamonds here, and no coins
// are taken. With too few diamonds the tables stay as they are and the panel stays open.
void ShopScreen::unlockPressed() {
    if (!unlockNow_.visible) return;
    const int cat = panelCategory_, item = panelItem_;
    const int amount = unlockPrice(priceOf(tables_, cat, item).value_or(0));
    if (amount <= Data::diamonds) {
        if (cat >= 0 && static_cast<size_t>(cat) < tables_.locked.size()) {
            auto& row = tables_.locked[static_cast<size_t>(cat)];
            // A row without this entry is not grown, since lockOf already reads a missing entry as
            // 0, which is unlocked.
            if (item >= 0 && static_cast<size_t>(item) < row.size()) row[static_cast<size_t>(item)] = 0;
        }
        setOwned(cat, item);
        Data::diamonds -= amount;
        if (eng::Node* d = hub("diamonds")) currency::countTo(rt, *d, Data::diamonds, scope);
        equip(cat, item);
        refreshItemDisplay();
        unlockNow_.visible = false;
        Sounds::buyFood();
    } else {
        Sounds::buttonSound();
        currency::showNotEnough(root_, currency::Missing::Diamonds);
    }
    Data::setSharedObject();
}

void ShopScreen::exitPressed() { unlockNow_.visible = false; }

// ---------------------------------------------------------------- leaving

void ShopScreen::gotoLabel(const std::string& label) {
    // The timeline is moved directly only when no MainClass is found for the root.
    if (MainClass* main = MainClass::of(root_))
        main->gotoLabel(label);
    else if (eng::Clip* timeline = root_.asClip())
        timeline->gotoAndStop(label);
}
