#pragma once
// The brushing screen (`Home`, linkage "Home"): the care screen of happiness
// (need 1) and the screen the hub shows by default. A brush rests on a wooden
// shelf beside the hub's horse; dragging it over the horse ("zone") raises
// happiness by 8 for every 2 s of brushing, shows the hub's floating hearts
// and purrs. While the brush is over the horse `Data::beingBrushed` is set, so
// the needs clock does not lower happiness.
//
// Art: "wood" (the shelf), "brush", "zone" (the horse's brushable area) on the
// screen; "hearts", "need_1", "ind_1" on the main timeline.
#include <memory>
#include <string>

#include "core/leaving_screen.hpp"
#include "engine/behaviour.hpp"

namespace eng {
class Node;
class SoundChannel;
struct PointerEvent;
}  // namespace eng

class Home : public eng::Behaviour, public LeavingScreen {
public:
    // Where the shelf and the brush slide in from and rest.
    static constexpr double kWoodOut = 1379, kWoodIn = 1085;
    static constexpr double kBrushOut = 1414, kBrushIn = 1120, kBrushRestY = 300;
    static constexpr double kSlideSeconds = 0.3;     // entry and leaving slides
    static constexpr double kReturnSeconds = 0.5;    // the released brush back to its rest
    static constexpr double kLeaveSeconds = 0.4;     // switchFrame: the frame changes this much later
    static constexpr double kHeartsSeconds = 0.7;    // hearts fading in and out
    static constexpr double kPurrOffSeconds = 1;     // purrOn clears this long after leaving the horse
    static constexpr double kHiddenAboveY = 250;     // the brush is hidden above this height
    static constexpr int kFramesPerGain = 60;        // 2 s of brushing at 30 frames per second
    static constexpr double kGain = 8;               // happiness per gain

    Home(eng::Runtime& rt, eng::Clip& clip);
    void onRetire() override;

    // Slides the shelf and the brush out, then moves the main timeline to `label`.
    void switchFrame(const std::string& label) override;

    // Screen state, fresh on every visit.
    int fill = 0;          // frames brushed since the last gain; survives releases
    bool brushOn = false;  // the brush is over the horse
    bool purrOn = false;   // a purr was started and not yet cleared

    bool held() const { return held_; }
    // The purr now playing (nullptr when none was started or it could not play).
    const std::shared_ptr<eng::SoundChannel>& purr() const { return purr_; }

private:
    void grab();
    void release();
    void everyFrame();
    bool brushOverHorse() const;
    void onHorse();
    void offHorse();
    void gain();
    void fadeHearts(double alpha);
    void keepHeartsFloating();
    void startPurr();
    void purrEnded(const eng::SoundChannel* channel);
    void applyVisibility();
    eng::Node* hub(const char* name) const;

    eng::Node& root_;    // the main timeline
    eng::Node& wood_;
    eng::Node& brush_;
    eng::Node& zone_;
    double purrVolume_;  // the effect volume when the screen was created
    bool held_ = false;
    bool leaving_ = false;
    bool purrRepeats_ = false;        // the playing purr starts again when it ends
    int purrOffCall_ = 0;             // identifies the pending "purrOn false" call; 0 when none
    int purrOffSeq_ = 0;
    std::shared_ptr<eng::SoundChannel> purr_;
};
