#pragma once
// Easing curves of tweens and keyframe interpolation; t in [0, 1].
#include <optional>
#include <string_view>

namespace eng {

enum class Ease { Linear, QuadIn, QuadOut, QuadInOut, ExpoOut, BackOut, SineInOut };

double applyEase(Ease e, double t);
std::optional<Ease> easeByName(std::string_view name);  // "linear", "quadIn", ... as in the asset format; "none" is linear
std::string_view easeName(Ease e);                      // the name easeByName reads, for messages

}  // namespace eng
