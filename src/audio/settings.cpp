/*
 * Restores the sound volumes and render quality from the settings store, shows them on the panel
 * and writes the player's changes back. The constructor loads and repairs the stored values, then
 * wires the controls it finds in the art, so a missing child costs only that control and a
 * warning. A knob drag runs from startDragging through follow, once a frame, to stopDragging,
 * sharing dragging and draggedSlider_. Volumes and quality are saved through store(), while the
 * switch flags are saved by Data::setSharedObject.
 */
#include "audio/settings.hpp"

#include <algorithm>
#include <cmath>

#include "audio/sounds.hpp"
#include "core/config.hpp"
#include "core/data.hpp"
#include "core/overlays.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/render.hpp"
#include "engine/runtime.hpp"
#include "engine/stage.hpp"
#include "engine/store.hpp"

namespace {

constexpr const char* kQualityKey = "quality";
constexpr const char* kSwitches[2] = {"notifButton", "vibrateButton"};

// Only "notifButton" is tested, so every other name gets the vibration flag and a third switch
// would need its own branch. The result is a reference: toggleSwitch changes the Data field
// through it.
bool& switchFlag(const std::string& name) {
    return name == "notifButton" ? Data::notificationsStatus : Data::vibrationStatus;
}

void warn(const std::string& message) { eng::log::warn("settings: " + message); }

}  // namespace

// The row number is the index that startDragging takes and draggedSlider_ keeps. The volume
// pointers lead to the live Sounds fields, so a write through the effects row is heard from the
// next effect on.
const Settings::Slider Settings::kSliders[3] = {
    {"musicSlider", "musicVolume", &Sounds::musicVolume, Sounds::defaultMusicVolume},
    {"effectsSlider", "effectsVolume", &Sounds::effectsVolume, Sounds::defaultEffectsVolume},
    {"ambienceSlider", "ambienceVolume", &Sounds::ambienceVolume, Sounds::defaultAmbienceVolume},
};

Settings::Settings(eng::Runtime& rt_, eng::Clip& clip_) : eng::Behaviour(rt_, clip_) {
    // The stored values come first: they apply even if the panel's art is incomplete.
    loadValues();
    showQuality();

    auto missing = [this](const std::string& child) {
        warn("the panel (linkage \"Settings\", clip \"" + clip.pathName() + "\") has no \"" + child + "\"");
    };
    for (int i = 0; i < 3; ++i) {
        const Slider& s = kSliders[i];
        eng::Node* k = knob(s);
        if (!k) {
            missing(std::string(s.node) + "/slider");
            continue;
        }
        // Reads the volume that loadValues has just set, so it must not run before it.
        placeKnob(s);
        scope += k->onPress.connect(scope.guard([this, i](eng::PointerEvent&) { startDragging(i); }));
    }
    // A release over the panel ends a drag; so does one anywhere else, so that
    // a knob never keeps following a pointer that was let go off the panel.
    scope += clip.onRelease.connect(scope.guard([this](eng::PointerEvent&) { stopDragging(); }));
    scope += rt.stage().onRelease.connect(scope.guard([this](eng::PointerEvent&) {
        if (dragging) stopDragging();
    }));

    for (int q = 1; q <= 3; ++q) {
        std::string name = "quality_" + std::to_string(q);
        if (eng::Node* b = clip.child(name))
            scope += b->onClick.connect(scope.guard([this, q](eng::PointerEvent&) { chooseQuality(q); }));
        else
            missing(name);
    }
    for (const char* name : kSwitches) {
        if (eng::Node* b = clip.child(name))
            scope += b->onClick.connect(
                scope.guard([this, n = std::string(name)](eng::PointerEvent&) { toggleSwitch(n); }));
        else
            missing(name);
    }
    showSwitches();
    if (eng::Node* b = clip.child("facebook"))
        scope += b->onClick.connect(scope.guard([this](eng::PointerEvent&) { pressSocial(); }));
    else
        missing("facebook");

    scope += rt.scheduler.onFrame(scope.guard([this] {
        if (dragging) follow();
        // The save store is read after the panel is made: the switches show
        // its flags as soon as they are known (and whenever they change).
        showSwitches();
    }));
}

eng::Store& Settings::store() { return rt.store(kStoreName); }

eng::Node* Settings::knob(const Slider& s) const {
    eng::Node* slider = clip.child(s.node);
    return slider ? slider->child("slider") : nullptr;
}

void Settings::loadValues() {
    eng::Store& st = store();
    // Gathers every repair below, so the store is committed once at most, and not at all when the
    // stored values were good.
    bool changed = false;
    for (const Slider& s : kSliders) {
        auto stored = st.get(s.key);
        if (!stored) {
            st.set(s.key, *s.volume);
            changed = true;
            continue;
        }
        // Finiteness is tested before the range because NaN compares false with both bounds and
        // would slip through the clamp below.
        if (!stored->is_number() || !std::isfinite(stored->get<double>())) {
            warn(std::string("\"") + s.key + "\" holds " + stored->dump() + ", not a volume; using " +
                 std::to_string(*s.volume));
            st.set(s.key, *s.volume);
            changed = true;
            continue;
        }
        double v = stored->get<double>();
        // A stored 1.4 becomes 1 and a stored -0.2 becomes 0, and the clamped value is written
        // back so that the warning does not return on the next load.
        if (v < 0 || v > 1) {
            warn(std::string("\"") + s.key + "\" holds " + stored->dump() + ", outside 0 to 1; clamped");
            v = std::clamp(v, 0.0, 1.0);
            st.set(s.key, v);
            changed = true;
        }
        *s.volume = v;
    }
    // Only exactly 1, 2 or 3 is accepted. A stored 2.5 or a string leaves Data::quality as it was
    // and is overwritten with it.
    auto q = st.get(kQualityKey);
    if (!q) {
        st.set(kQualityKey, Data::quality);
        changed = true;
    } else if (q->is_number() && (q->get<double>() == 1 || q->get<double>() == 2 || q->get<double>() == 3)) {
        Data::quality = q->get<double>();
    } else {
        warn("\"quality\" holds " + q->dump() + ", not 1, 2 or 3; using " + std::to_string(int(Data::quality)));
        st.set(kQualityKey, Data::quality);
        changed = true;
    }
    if (changed) st.commit();
}

// Turns a volume into a position: 0.25 puts the knob at 410 x 0.25 = 102.5. follow does the
// reverse. Once knob() has found the knob, its parent slider must exist, so the fill lookup needs
// no null check of its own.
void Settings::placeKnob(const Slider& s) {
    eng::Node* k = knob(s);
    if (!k) return;
    k->x = sliderLength * *s.volume;
    k->y = 0;
    // The filled part of the track, where the art has one.
    if (eng::Node* fill = clip.child(s.node)->child("fill")) fill->scaleX = *s.volume;
}

// Frame 2 marks the chosen button and frame 1 the other two. The renderer is told only when the
// value is in 1 to 3, which keeps the cast to RenderQuality in range.
void Settings::showQuality() {
    int q = static_cast<int>(Data::quality);
    for (int i = 1; i <= 3; ++i)
        if (eng::Clip* b = clip.clip("quality_" + std::to_string(i))) b->gotoAndStop(i == q ? 2 : 1);
    if (q >= 1 && q <= 3) rt.renderer().setQuality(static_cast<eng::RenderQuality>(q));
}

// Frame 1 means on and frame 2 off. Since this runs every frame, a clip is moved only when it
// shows the wrong one.
void Settings::showSwitches() {
    for (const char* name : kSwitches) {
        eng::Clip* b = clip.clip(name);
        int want = switchFlag(name) ? 1 : 2;
        if (b && b->currentFrame() != want) b->gotoAndStop(want);
    }
}

void Settings::startDragging(int slider) {
    if (slider < 0 || slider >= 3) return;
    eng::Node* k = knob(kSliders[slider]);
    if (!k) return;
    // The zero-height rectangle holds the knob on its track: x can go from 0 to 410 while y stays
    // 0.
    rt.stage().startDrag(*k, false, eng::Rect{0, 0, sliderLength, 0});
    dragging = true;
    draggedSlider_ = slider;
}

// A release over the panel may arrive through both the clip and the stage; the dragging flag makes
// the second call do nothing. follow must run before draggedSlider_ is cleared, since it returns
// at once on -1.
void Settings::stopDragging() {
    if (!dragging) return;
    follow();  // where the knob was let go counts
    if (draggedSlider_ >= 0)
        if (eng::Node* k = knob(kSliders[draggedSlider_]); k && rt.stage().dragged() == k) rt.stage().stopDrag();
    dragging = false;
    draggedSlider_ = -1;
}

void Settings::follow() {
    if (draggedSlider_ < 0) return;
    const Slider& s = kSliders[draggedSlider_];
    eng::Node* k = knob(s);
    if (!k) return;
    // A knob at x = 205 gives 205 / 410 = 0.5; positions beyond either end count as 0 or 1.
    double v = std::clamp(k->x / sliderLength, 0.0, 1.0);
    if (eng::Node* fill = clip.child(s.node)->child("fill")) fill->scaleX = v;
    // A knob held still would otherwise write and commit the store on every frame. A key that is
    // absent is still written, even when the volume has not changed.
    if (v == *s.volume && store().has(s.key)) return;
    *s.volume = v;
    store().set(s.key, v);
    store().commit();
}

// Data::quality has to be set before showQuality, which reads it to pick the lit button and the
// renderer's quality.
void Settings::chooseQuality(int quality) {
    if (quality < 1 || quality > 3) return;
    Data::quality = quality;
    store().set(kQualityKey, quality);
    store().commit();
    showQuality();
}

// The new state comes from the frame on show, not from the flag: a tap on frame 1 turns the switch
// off. The frame and the flag must change together, or showSwitches would move the clip back on
// the next frame.
void Settings::toggleSwitch(const std::string& name) {
    eng::Clip* b = clip.clip(name);
    if (!b) return;
    bool& flag = switchFlag(name);
    if (b->currentFrame() == 1) {
        b->gotoAndStop(2);
        flag = false;
    } else {
        b->gotoAndStop(1);
        flag = true;
    }
    Data::setSharedObject();
}

void Settings::pressSocial() {
    Sounds::buttonSound();
    rt.links.open(config::link("socialURL", ""));  // an empty link is refused and logged
    eng::Node* root = clip.parent();
    eng::Node* menu = root ? root->child("settingsButton") : nullptr;
    if (auto* hub = menu ? menu->behaviourAs<HubMenu>() : nullptr)
        hub->closeSettings();
    else
        warn("no hub menu on \"settingsButton\" to close the panel");
}
