#include "customisation/stable_deco.hpp"

#include "audio/sounds.hpp"
#include "core/data.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"

ShopTables StableDeco::tables() {
    return {Data::decoEquippedArray, Data::decoOwnedArray, Data::decoLockedArray, Data::decoPriceArray,
            Data::decoNameArray};
}

StableDeco::StableDeco(eng::Runtime& rt, eng::Clip& clip) : ShopScreen(rt, clip, tables(), kParts, "StableDeco") {
    if (!root_.child("stable"))
        eng::log::warn("StableDeco: the main timeline has no \"stable\"; nothing can be tried on");
    // Entry: part 1 with its equipped theme under the cursor.
    selectedCategory_ = 1;
    cursorItem_ = Data::decoEquippedArray.at(1);
    refreshItemDisplay();
}

eng::Clip* StableDeco::holder(int part) const {
    eng::Node* stable = root_.child("stable");
    eng::Clip* h = stable ? stable->clip("holder_" + std::to_string(part)) : nullptr;
    if (stable && !h) eng::log::warn("StableDeco: the stable has no \"holder_" + std::to_string(part) + "\"");
    return h;
}

double StableDeco::lockLevel() const { return Data::xpLevel; }

int StableDeco::itemCount(int cat) const {
    eng::Clip* h = holder(cat);
    return h ? h->totalFrames() : 1;
}

void StableDeco::showItem(int cat, int item) {
    if (eng::Clip* h = holder(cat)) h->gotoAndStop(item);
}

// The badge shows, with whatever text it had.
void StableDeco::showPuzzleBadge(eng::TextField&) {}

void StableDeco::categoryPressed(int cat) {
    Sounds::buttonSound();
    if (cat == selectedCategory_) {
        // A second press moves on to the next theme and stops at the last.
        if (cursorItem_ < itemCount(cat)) {
            ++cursorItem_;
            showItem(cat, cursorItem_);
            refreshItemDisplay();
        }
        return;
    }
    selectedCategory_ = cat;
    cursorItem_ = Data::decoEquippedArray.at(static_cast<size_t>(cat));
    refreshItemDisplay();
    showAllEquipped();
}

void StableDeco::switchFrame(const std::string& label) {
    showAllEquipped();
    // The hub hid the horse for this screen, and every screen the hub leaves
    // for through here is a care screen that needs it back.
    if (eng::Node* horse = root_.child("horse")) horse->visible = true;
    gotoLabel(label);
}
