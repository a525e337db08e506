#include "core/needs.hpp"

#include <algorithm>
#include <cmath>

#include "core/data.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"

namespace needs {
namespace {

// A loss that reaches or passes the value empties the need.
double lose(double value, double loss) { return loss < value ? value - loss : 0; }

// Energy while asleep: the sum when it stays below 100, else 100.
double gainEnergy(double value, double gain) { return value + gain < 100 ? value + gain : 100; }

// Seconds to charge; a clock set back charges nothing.
double elapsed(double nowSec) { return std::max(0.0, nowSec - Data::lastRecordedTime); }

eng::Clip* findClip(eng::Node& root, const std::string& path) {
    eng::Clip* c = root.clip(path);
    if (!c) eng::log::debug("needs: no clip \"" + path + "\" under " + root.pathName());
    return c;
}

}  // namespace

double needValue(int n) {
    switch (n) {
        case 1: return Data::happiness;
        case 2: return Data::energy;
        case 3: return Data::clean;
        case 4: return Data::horseshoe;
        case 5: return Data::maxfood > 0 ? Data::food * 100 / Data::maxfood : 0;
        default: return 0;
    }
}

int needFrame(double v) {
    // Values outside 0..100 land on the first or last frame, as moving a clip
    // past its ends would; clamping here also keeps the conversion defined.
    double frame = 1 + std::floor(100 - v);
    return static_cast<int>(std::clamp(frame, 1.0, 101.0));
}

std::string needText(double v) {
    double rounded = std::floor(v + 0.5);
    if (!std::isfinite(rounded)) rounded = 0;
    return std::to_string(static_cast<long long>(std::clamp(rounded, -1e15, 1e15))) + "%";
}

void showNeedButton(eng::Node& root, int n) {
    if (auto* button = findClip(root, "need_" + std::to_string(n))) button->gotoAndStop(needFrame(needValue(n)));
}

void showNeedBubble(eng::Node& root, int n, bool play) {
    const std::string mcPath = "ind_" + std::to_string(n) + "/mc";
    eng::Clip* mc = findClip(root, mcPath);
    if (!mc) return;
    if (auto* text = mc->text("text"))
        text->text = needText(needValue(n));
    else
        eng::log::debug("needs: no text field \"" + mcPath + "/text\" under " + root.pathName());
    if (play) mc->play();
}

void updateNeedIndicators(eng::Node& root) {
    for (int n = 1; n <= 5; ++n) showNeedButton(root, n);
}

double nowSeconds(const eng::Runtime& rt) { return std::floor(rt.wallMs() / 1000); }

void tick(eng::Node& root, double nowSec, int dirtTicks) {
    // Dirt rises one level every `dirtTicks` ticks, up to 3.
    if (++Data::dirtStateCounter >= dirtTicks) {
        Data::dirtStateCounter = 0;
        if (Data::dirtState < 3) ++Data::dirtState;
    }
    // Happiness, left alone (bubble included) while the horse is brushed.
    if (!Data::beingBrushed) {
        Data::happiness = std::max(0.0, Data::happiness - Data::happinessLostPerSec * kTickSeconds);
        showNeedBubble(root, 1, true);
    }
    // Clean.
    Data::clean = std::max(0.0, Data::clean - Data::cleanLostPerSec * kTickSeconds);
    showNeedBubble(root, 3, true);
    // Food.
    Data::food = std::max(0.0, Data::food - Data::foodLostPerSec * kTickSeconds);
    showNeedBubble(root, 5, true);
    // Energy rises while asleep, falls while awake.
    if (Data::sleeping)
        Data::energy = std::min(100.0, Data::energy + Data::energyGainedPerSec * kTickSeconds);
    else
        Data::energy = std::max(0.0, Data::energy - Data::energyLostPerSec * kTickSeconds);
    showNeedBubble(root, 2, true);
    // The sleepy eye shows at 25 or less.
    if (eng::Node* eye = root.find("horse/holder_3/sleepy_eye"))
        eye->visible = Data::energy <= 25;
    else
        eng::log::debug("needs: no \"horse/holder_3/sleepy_eye\" under " + root.pathName());
    // Up to date now; save.
    Data::lastRecordedTime = nowSec;
    Data::setSharedObject();
    // The need buttons.
    updateNeedIndicators(root);
}

void restingCatchUp(double nowSec) {
    const double t = elapsed(nowSec);
    Data::clean = lose(Data::clean, t * Data::cleanLostPerSec);
    if (Data::sleeping)
        Data::energy = gainEnergy(Data::energy, t * Data::energyGainedPerSec);
    else
        Data::energy = lose(Data::energy, t * Data::energyLostPerSec);
    if (Data::exitFromMinigames)
        Data::happiness = std::min(100.0, Data::happiness + t * Data::happinessGainedPerSec);
    else
        Data::happiness = lose(Data::happiness, t * Data::happinessLostPerSec);
    Data::food = lose(Data::food, t * Data::foodLostPerSec);
    Data::lastRecordedTime = nowSec;
}

void adventureCatchUp(double nowSec) {
    const double t = elapsed(nowSec);
    Data::clean = lose(Data::clean, t * Data::cleanLostPerSec);
    if (Data::sleeping)
        Data::energy = gainEnergy(Data::energy, t * Data::energyGainedPerSec);
    else
        Data::energy = lose(Data::energy, t * Data::energyLostPerSecWhileRunning);
    Data::happiness = lose(Data::happiness, t * Data::happinessLostPerSec);
    Data::horseshoe = lose(Data::horseshoe, t * Data::horseshoeLostPerSecWhileRunning);
    Data::food = lose(Data::food, t * Data::foodLostPerSecWhileRunning);
    Data::lastRecordedTime = nowSec;
    Data::setSharedObject();
}

}  // namespace needs
