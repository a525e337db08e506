#pragma once
// What every screen bound to a frame of the main timeline does when it binds.
#include <initializer_list>
#include <string>

namespace eng {
class Clip;
class Node;
class Runtime;
}  // namespace eng

// The main timeline the screen's clip sits on. Throws (the binding logs it
// and the screen does not start) when the clip is not on one.
eng::Node& mainTimelineOf(eng::Clip& screen, const std::string& className);

// Finishes the animations running on these hub nodes (need gauges, currency
// counters): a screen left without its leaving animation calls it as it goes,
// so the hub never stays half way through an animation the screen started.
void settleHubNodes(eng::Runtime& rt, const eng::Node& root, std::initializer_list<const char*> paths);

// Logs a warning for each hub node the screen uses that the main timeline
// lacks; the screen still starts and skips what is missing.
void warnMissingHubNodes(const eng::Node& root, const std::string& className,
                         std::initializer_list<const char*> paths);
