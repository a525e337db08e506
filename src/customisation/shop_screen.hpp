#pragma once
// What the dress-up screen and the stable decoration screen share: a row of
// category buttons, a cursor moved by two arrows over the items of the
// selected category (tried on at once), an action button whose frame is the
// item's state (buy with coins, buy with diamonds, equip, unequip, take for
// free), a lock badge and an unlock panel paid in diamonds.
//
// Art of the screen: "cat_1".."cat_N" (frame 2 = selected), "item_left",
// "item_right", "action_button" (frames 1-5, text "text"), "item_name",
// "locked" (text "text"), "unlock_now" ("puzzleOrLevel", "level_text",
// "text", button "unlock" with "text", "exit"). Of the main timeline: "coins",
// "diamonds", "no_cheese".
//
// Each screen says where its tables are, what a lock is compared with, how
// many items a category has and how an item is tried on.
#include <optional>
#include <string>

#include "core/data.hpp"
#include "core/leaving_screen.hpp"
#include "engine/behaviour.hpp"

namespace eng {
class Node;
class TextField;
}  // namespace eng

// The item tables of one screen (fields of Data).
struct ShopTables {
    Data::IntList& equipped;          // per category
    Data::IntTable& owned;            // 0 owned, 1 still to be bought
    Data::IntTable& locked;           // 0 available, > 0 level lock, < 0 puzzle lock
    const Data::IntTable& prices;     // > 0 coins, < 0 diamonds, 0 free
    const Data::TextTable& names;
};

class ShopScreen : public eng::Behaviour, public LeavingScreen {
public:
    // Frames of "action_button": the state of the item under the cursor.
    enum ActionFrame { BuyCoins = 1, BuyDiamonds = 2, Equip = 3, Unequip = 4, TakeFree = 5 };
    // Frames of the category buttons and of the panel's "puzzleOrLevel".
    static constexpr int kNotSelected = 1, kSelected = 2;
    static constexpr int kLevelLock = 1, kPuzzleLock = 2;

    // ---- Table rules (no screen needed) ------------------------------------
    // The price of an item; nullopt when the table has no entry for it (such
    // an item has no purchase state).
    static std::optional<int> priceOf(const ShopTables& t, int cat, int item);
    static bool ownedIn(const ShopTables& t, int cat, int item);
    static int lockOf(const ShopTables& t, int cat, int item);   // 0 when the table has no entry
    static std::string nameOf(const ShopTables& t, int cat, int item);
    // Locked: a puzzle lock, or a level lock above `level`.
    static bool isLocked(int lock, double level) { return lock < 0 || lock > level; }
    // Diamonds that unlock an item: a tenth of its price. A diamond price
    // counts by its absolute value, and a tenth that is not whole is rounded
    // up (diamonds are whole).
    static int unlockPrice(int price);
    // The action button's frame for an item, nullopt for an item without a
    // purchase state.
    static std::optional<int> actionFrameFor(const ShopTables& t, int cat, int item);

    // ---- The screen ----------------------------------------------------------
    int selectedCategory() const { return selectedCategory_; }
    int cursorItem() const { return cursorItem_; }
    bool unlockPanelShown() const;

    // The hub's counters end on the new amounts when the screen goes in the
    // middle of their count (leaving happens at once).
    void onRetire() override;

    // Clicks, as the player makes them (the screens wire them to the art).
    void actionPressed();     // by the action button's current frame
    void unlockPressed();     // the panel's "unlock"
    void exitPressed();       // the panel's "exit"
    void leftPressed();
    void rightPressed();
    // A press on "cat_<c>".
    virtual void categoryPressed(int cat) = 0;

protected:
    // `categories`: how many "cat_N" buttons the screen has (1 to N).
    ShopScreen(eng::Runtime& rt, eng::Clip& clip, ShopTables tables, int categories, const char* className);

    // ---- What each screen decides -------------------------------------------
    // The level against which level locks are compared.
    virtual double lockLevel() const = 0;
    // Items of a category: the frame count of its holder in the art.
    virtual int itemCount(int cat) const = 0;
    // Shows `item` of `cat` where the screen shows it (try-on or equipped).
    virtual void showItem(int cat, int item) = 0;
    // The badge of a puzzle lock.
    virtual void showPuzzleBadge(eng::TextField& badgeText) = 0;
    // The arrows while the screen is not browsing items (dress-up's horses);
    // return false to let the items move.
    virtual bool arrowOutsideItems(int /*step*/) { return false; }
    // The action button while the screen is not on items; false: items.
    virtual bool actionOutsideItems() { return false; }

    // ---- Shared steps ------------------------------------------------------------
    // Category buttons, lock badge, action button and name for the cursor item.
    void refreshItemDisplay();
    // The category buttons: `selected` on frame 2, every other on frame 1.
    virtual void showSelectedCategory(int selected);
    // The action button on `frame`, with `text` when given.
    void showAction(int frame, const std::string* text = nullptr);
    // Every category shows its equipped item.
    void showAllEquipped();
    // Moves the cursor by `step` through the category's items, wrapping at both ends.
    void moveCursor(int step);
    // Pays `price` (> 0 coins, < 0 diamonds): true when paid (the counter
    // animates); otherwise the button sound and the notice, false.
    bool pay(int price);
    void setOwned(int cat, int item);
    void equip(int cat, int item) { setAt(tables_.equipped, cat, item); }
    // Moves the main timeline to `label` through the hub.
    void gotoLabel(const std::string& label);
    eng::Node* hub(const char* name) const;

    eng::Node& root_;            // the main timeline
    ShopTables tables_;
    const int categories_;
    const std::string className_;
    int selectedCategory_ = 1;
    int cursorItem_ = 1;

    eng::Clip& actionButton_;
    eng::TextField& itemName_;
    eng::Node& locked_;
    eng::TextField& lockedText_;
    eng::Node& unlockNow_;

private:
    void openUnlockPanel(int lock);
    static void setAt(Data::IntList& list, int index, int value);

    eng::Clip& puzzleOrLevel_;
    eng::TextField& levelText_;
    eng::TextField& panelText_;
    eng::TextField& unlockText_;
    // The item the open panel offers.
    int panelCategory_ = 0, panelItem_ = 0;
};
