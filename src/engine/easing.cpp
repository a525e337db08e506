/*
 * Turns tween progress into eased progress and converts curves to and from their names. The curve
 * switch and both name tables list the curves separately, so a new curve goes into all three.
 */
#include "easing.hpp"

#include <algorithm>
#include <cmath>

#include "geometry.hpp"

namespace eng {

double applyEase(Ease e, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (e) {
        case Ease::Linear: return t;
        case Ease::QuadIn: return t * t;
        case Ease::QuadOut: return t * (2 - t);
        case Ease::QuadInOut: {
            if (t < 0.5) return 2 * t * t;
            // Mirrors the first half: t = 0.75 gives u = 0.5 and returns 0.875, against 0.125 at t
            // = 0.25.
            double u = -2 * t + 2;
            return 1 - u * u / 2;
        }
        // The formula alone ends at 1 - 2^-10, about 0.999, so the end is pinned to exactly 1.
        case Ease::ExpoOut: return t >= 1 ? 1.0 : 1 - std::pow(2.0, -10 * t);
        case Ease::BackOut: {
            // The result overshoots to about 1.1 near t = 0.58 before settling at 1.
            constexpr double s = 1.70158;
            double u = t - 1;
            return 1 + (s + 1) * u * u * u + s * u * u;
        }
        case Ease::SineInOut: return -(std::cos(kPi * t) - 1) / 2;
    }
    return t;
}

std::optional<Ease> easeByName(std::string_view name) {
    if (name == "linear" || name == "none") return Ease::Linear;
    if (name == "quadIn") return Ease::QuadIn;
    if (name == "quadOut") return Ease::QuadOut;
    if (name == "quadInOut") return Ease::QuadInOut;
    if (name == "expoOut") return Ease::ExpoOut;
    if (name == "backOut") return Ease::BackOut;
    if (name == "sineInOut") return Ease::SineInOut;
    return std::nullopt;
}

std::string_view easeName(Ease e) {
    switch (e) {
        case Ease::Linear: return "linear";
        case Ease::QuadIn: return "quadIn";
        case Ease::QuadOut: return "quadOut";
        case Ease::QuadInOut: return "quadInOut";
        case Ease::ExpoOut: return "expoOut";
        case Ease::BackOut: return "backOut";
        case Ease::SineInOut: return "sineInOut";
    }
    return "linear";
}

}  // namespace eng
