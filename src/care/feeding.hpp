#pragma once
// The feeding screen (frame "need_5", linkage "Feeding"): food is dragged
// from three plates to the close-up of the horse's head, and the food shop
// drops down from above to refill the plates.
#include <memory>
#include <string>
#include <vector>

#include "core/head_appearance.hpp"
#include "core/leaving_screen.hpp"
#include "engine/behaviour.hpp"
#include "engine/geometry.hpp"
#include "engine/signal.hpp"

namespace eng {
class Node;
class SoundChannel;
struct PointerEvent;
}  // namespace eng

class Feeding : public eng::Behaviour, public FoodShopScreen {
public:
    Feeding(eng::Runtime& rt, eng::Clip& clip);
    void onRetire() override;
    // Drops the food shop down (its "buy" buttons, the plus button and the
    // hub's shop menu); nothing while it is down or moving.
    void openShop() override;

    // True from the moment a food is picked up until its return or refill
    // animation has ended; the head's eyes follow the pointer meanwhile.
    static inline bool dragging = false;

    static constexpr int kPlates = 3;
    static constexpr int kFoods = 19;
    static constexpr int kFoodPotion = 17;
    static constexpr int kAllNeedsPotion = 18;
    static constexpr int kEnergyPotion = 19;
    // A potion is taken only while the need it fills is below this.
    static constexpr double kPotionBelow = 90;

    // Shop: vertical positions up (closed) and down (open); shelf pages.
    static constexpr double kShopUp = -850;
    static constexpr double kShopDown = 0;
    static constexpr double kShopSeconds = 0.5;
    static constexpr double kPageWidth = 1200;
    static constexpr double kFirstPageX = 197;
    static constexpr double kLastPageX = kFirstPageX - 3 * kPageWidth;   // -3403
    static constexpr double kFlightSeconds = 0.5;
    static constexpr double kReturnSeconds = 0.5;

    // Drag rules: the dragged food hides above this height, the neck leans
    // and stretches towards the pointer.
    static constexpr double kHideAboveY = 250;
    static constexpr double kNeckCentreX = 640;
    static constexpr double kNeckLeanPerDegree = 160;
    static constexpr double kNeckBaseScale = 1.16;
    static constexpr double kNeckCentreY = 400;
    static constexpr double kNeckStretch = 4450;

    // The plate a bought food N goes to: the first empty plate, unless a
    // plate already holds N (the first such). 0 when there is none.
    static int targetPlate(int food);
    // Portions on plate p (0 for an empty plate or one holding no known food).
    static int portions(int plate);
    // The food number on plate p, 0 when it holds nothing known.
    static int foodOn(int plate);
    // The eating sound of food N.
    static const char* eatingSound(int food);

    bool shopOpened() const { return shopOpened_; }
    bool purchaseInFlight() const { return flying_; }

private:
    enum class DragState { Idle, Dragging, Settling };

    eng::Node& hub() const;                  // the main timeline (the screen's parent)
    eng::Node& part(const std::string& name) const;
    void layPlates();
    void fillPriceLabels();

    void pickUp(int plate, eng::PointerEvent& ev);
    void dragFrame();
    void release(eng::PointerEvent& ev);
    bool takeFood(int food);                  // applies the food; false: it goes back
    void returnFood();
    void eaten();
    void finishDrag();

    void closeShop();
    void page(double by);
    void buy(int food);
    void pressShelfItem(eng::Node& item);

    void animateNeed(int n, int frame);
    void writeNeedBubble(int n, const std::string& text);
    void playEatingSound(int food);

    head::Gaze gaze_;
    head::Idle idle_;
    bool shopOpened_ = false;
    bool flying_ = false;
    bool collided_ = false;
    DragState drag_ = DragState::Idle;
    int dragPlate_ = 0;
    std::weak_ptr<eng::Node> dragged_;
    eng::Point dragStart_;
    eng::Connection dragFrame_;
    std::vector<std::shared_ptr<eng::SoundChannel>> eating_;   // eating sounds waiting for their end
};
