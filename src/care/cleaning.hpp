#pragma once
// The cleaning screen (linkage "Cleaning", node "screen_6" on the main
// timeline's frame "need_3"). It works on the hub's own horse and stable.
//
// Two separate states:
//   the dirt on the horse (Data::dirtState): the sponge soaps the bubbles of
//     the horse's bubble loop ("bule"), the shower rinses them; rinsing at
//     least 80 % of what was soaped sets dirtState to 0.
//   the clean need and the dung (Data::clean, Data::kkt): while clean is
//     below 50 the horse drops dung behind the curtain; shovelling it into
//     the wheelbarrow fills clean to 100.
//
// Screen art: "bucket", "bucket2", "sponge" (2 frames, "hitbox"),
// "sponge_zone_1", "shower" (1 off, 2+ water running), "shovel" (2 frames:
// empty, loaded; "hitbox"), "shovel_shadow", "wheelbarrow" ("hitbox"),
// "curtain". Hub nodes: "horse", "stable" -> "kkt", "need_3", "ind_3",
// "music_handler".
#include <memory>
#include <string>

#include "core/leaving_screen.hpp"
#include "engine/behaviour.hpp"
#include "engine/geometry.hpp"

namespace eng {
class Node;
class SoundChannel;
struct PointerEvent;
}  // namespace eng

class Cleaning : public eng::Behaviour, public LeavingScreen {
public:
    // Where the tools rest on the screen and where they slide from.
    static constexpr double kBucketX = 1029, kBucketOutX = 1484;
    static constexpr double kBucket2X = 1043, kBucket2OutX = 1498;
    static constexpr double kSpongeX = 1043, kSpongeOutX = 1498;
    static constexpr double kShowerX = 1110, kShowerOutX = 1540;
    static constexpr double kShovelX = 130, kShovelOutX = -160;
    static constexpr double kSlideSeconds = 0.3;
    // The shower is held inside this rectangle (the screen's space).
    static constexpr eng::Rect kShowerArea{390, -500, 1050, 285};
    // The dung event: the curtain's stops and the clean value it leaves.
    static constexpr double kCurtainInX = 230, kCurtainOutX = -860;
    static constexpr double kCleanAfterDung = 40;
    static constexpr int kNeedFrameAfterDung = 60;
    // Below this the horse drops dung when the screen opens.
    static constexpr double kDungBelow = 50;
    // Emptying the shovel refills clean from this value up; below it the
    // horse drops new dung instead.
    static constexpr double kRefillFrom = 35;
    static constexpr double kWheelbarrowInX = 830, kWheelbarrowOutX = 1400;
    static constexpr double kShovelAwayX = -300;
    // Shares of the bubbles: soaped to wash the dirt off the picture, rinsed
    // (of those soaped) to make the horse clean.
    static constexpr double kSoapedShare = 0.5;
    static constexpr double kRinsedShare = 0.8;

    Cleaning(eng::Runtime& rt, eng::Clip& clip);
    void onRetire() override;

    // Leaves for `label`: the tools slide out, 0.4 s later the main timeline
    // moves on (if the screen is still shown).
    void switchFrame(const std::string& label) override;

    enum class Tool { None, Sponge, Shower, Shovel };
    Tool held() const { return held_; }
    bool scrubbing() const { return scrubbing_; }
    bool shovelLoaded() const { return loaded_; }

private:
    eng::Node* hub(const char* path) const;
    void slideIn();
    void slide(eng::Node& node, double from, double to);
    void startDungEvent();
    void dungArrived();

    void pressSponge(eng::PointerEvent& ev);
    void pressShower(eng::PointerEvent& ev);
    void pressShovel(eng::PointerEvent& ev);
    void release();
    void everyFrame();
    void spongeFrame();
    void shovelFrame();
    void spongeReleased();
    void showerReleased();
    void shovelReleased();
    void shovelEmptied();
    void washDirtOff();
    void setScrubbing(bool on);
    static void stopLoop(std::shared_ptr<eng::SoundChannel>& ch);

    eng::Node& root_;
    eng::Node& bucket_;
    eng::Node& bucket2_;
    eng::Clip& sponge_;
    eng::Node& spongeHitbox_;
    eng::Node& spongeZone_;
    eng::Clip& shower_;
    eng::Clip& shovel_;
    eng::Node& shovelHitbox_;
    eng::Node& shovelShadow_;
    eng::Node& wheelbarrow_;
    eng::Node& wheelbarrowHitbox_;
    eng::Node& curtain_;

    eng::Point spongeStart_, showerStart_, shovelStart_;
    Tool held_ = Tool::None;
    int grabTouch_ = 0;            // the touch point holding the tool
    bool scrubbing_ = false;
    bool loaded_ = false;          // the shovel carries the dung
    bool shovelEnabled_ = false;   // the shovel can be grabbed
    bool leaving_ = false;
    std::shared_ptr<eng::SoundChannel> bubbleLoop_, showerLoop_;
};
