#pragma once
// The settings panel, bound to the clip "settings" of the main timeline
// (linkage "Settings"): three volume sliders, three render qualities, the
// notification and vibration switches and the social button.
//
// The volumes and the quality live in the settings store "Brindlemoor1"; the
// switches in the main save store. The panel exists for the whole run; when
// it is created it applies the stored volumes and quality. The hub menu
// slides it in and out.
#include <string>

#include "engine/behaviour.hpp"

namespace eng {
class Clip;
class Node;
class Store;
}  // namespace eng

class Settings : public eng::Behaviour {
public:
    Settings(eng::Runtime& rt, eng::Clip& clip);

    static constexpr double sliderLength = 410;  // a knob's travel: at x it shows x / 410
    static constexpr const char* kStoreName = "Brindlemoor1";
    bool dragging = false;

    // A press on a knob starts its drag; a release ends it.
    void startDragging(int slider);
    void stopDragging();
    // Quality button 1 to 3.
    void chooseQuality(int quality);
    // A tap on "notifButton" or "vibrateButton".
    void toggleSwitch(const std::string& name);
    // The social button: opens the game's page and closes the panel.
    void pressSocial();

private:
    struct Slider {
        const char* node;      // "musicSlider", ...
        const char* key;       // settings store key
        double* volume;        // the field of Sounds it sets
        double fallback;       // the default of that field
    };
    static const Slider kSliders[3];

    void loadValues();
    void placeKnob(const Slider& s);
    void showQuality();
    void showSwitches();
    void follow();             // every frame while a knob is dragged
    eng::Node* knob(const Slider& s) const;
    eng::Store& store();

    int draggedSlider_ = -1;
};
