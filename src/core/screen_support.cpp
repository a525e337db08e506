/*
 * Checks and cleanup for screens that sit on the main timeline. A missing parent stops the screen
 * with an exception, while a missing hub node is skipped or logged.
 */
#include "core/screen_support.hpp"

#include <stdexcept>

#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"

eng::Node& mainTimelineOf(eng::Clip& screen, const std::string& className) {
    eng::Node* parent = screen.parent();
    if (!parent) throw std::runtime_error(className + ": the screen is not on the main timeline");
    return *parent;
}

void settleHubNodes(eng::Runtime& rt, const eng::Node& root, std::initializer_list<const char*> paths) {
    // Ending a tween with complete set leaves its node at the final values instead of frozen part
    // way.
    for (const char* path : paths)
        if (eng::Node* node = root.find(path)) rt.scheduler.killTweensOf(node, /*complete=*/true);
}

void warnMissingHubNodes(const eng::Node& root, const std::string& className,
                         std::initializer_list<const char*> paths) {
    for (const char* path : paths)
        if (!root.find(path)) eng::log::warn(className + ": the main timeline has no \"" + path + "\"");
}
