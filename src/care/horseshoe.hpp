#pragma once
// Horseshoe care (need 4): a close-up of one hoof and six fixed steps, one
// frame of the screen's clip per step: pull the old nails (carry tool), two
// scraping steps and a brushing step (scrub tools), fit the new shoe (drag
// item), hammer in the new nails (reveal tool). The last step pays 5 coins and
// sets the horseshoe need to 100. Each step's tool and items are found by the
// names of the children present on its frame.
#include <memory>
#include <string>

#include "care/scrub.hpp"
#include "core/leaving_screen.hpp"
#include "engine/behaviour.hpp"
#include "engine/geometry.hpp"

namespace eng {
class Node;
class SoundChannel;
struct PointerEvent;
}  // namespace eng

class PotcoavaEngine : public eng::Behaviour, public RemoveCheck {
public:
    PotcoavaEngine(eng::Runtime& rt, eng::Clip& clip);
    ~PotcoavaEngine() override;

    // Stops the per-frame check that hides the tool and the cursor near the top.
    void removeCheck() override;
    // Left at any moment (the hub changes frames without asking): the hub's
    // gauge and coin counter end on the reward's values.
    void onRetire() override;

    // Share of a scrub step's target that may stay uncovered, by step.
    static constexpr double percentVar[14] = {0, 0, 2, 2, 8, 8, 2, 2, 2, 2, 2, 2, 2, 2};
    static constexpr int kSteps = 6;
    static constexpr double kHideAboveY = 175;
    static constexpr double kPickDistance = 50;
    static constexpr double kDropDistance = 30;
    static constexpr double kFacingX = 490;

    // State, public for the tests.
    int step = 1;
    int moveIteration = 0;
    int currentIteration = 0;
    int totalIteration = 0;
    int currentMoveNr = 1;
    bool canSelectTool = false;
    bool stroking = false;
    scrub::ScrubLayer scrubLayer;
    size_t diffVal = 0;

private:
    eng::Node* root() const;
    eng::Node* here(const std::string& name) const;
    eng::Point pointerLocal() const;
    void setupStep();
    void nextStep();
    void slideIn(eng::Node& tool);
    void startPointer();
    void endPointer();
    void followPointer(eng::Point local);
    void flyAway(eng::Node& tool);
    void returnTool(eng::Node& tool);
    void hideCheck();

    // Step 1
    void pressCarry();
    void carryCheck();
    void releaseCarry();
    // Steps 2 to 4
    void setupScrub();
    void pressScrub();
    void strokeFrame();
    void zoneCheck();
    void playToolSound();
    void finishScrub();
    void releaseScrub();
    // Step 5
    void pressDrag(eng::PointerEvent& ev);
    void placementCheck();
    void releaseDrag();
    // Step 6
    void pressHammer();
    void hammerFrame();
    void moveOverNails(eng::Point stage);
    void reward();
    void releaseHammer();

    std::shared_ptr<eng::Node> tool_;      // the step's tool
    eng::Point toolStart_;
    std::shared_ptr<eng::Node> held_;      // the old nail held by the carry tool
    eng::Point heldStart_;
    std::shared_ptr<eng::Node> stroke_;    // the stroke shape of a scrub step
    std::shared_ptr<eng::Node> holder_;
    std::shared_ptr<eng::SoundChannel> toolSound_;
    eng::Point prev_;
    bool inZone_ = false;
    bool nailsLive_ = false;
    bool dragging_ = false;
    int strokeFrames_ = 0;
    bool pointerOn_ = false;

    eng::Connection hideCheck_, pointerMove_, release_, toolPress_, perFrame_, zoneFrame_;
    eng::Connection slide_;
};
