#include "core/screen_support.hpp"

#include <stdexcept>

#include "engine/log.hpp"
#include "engine/node.hpp"

eng::Node& mainTimelineOf(eng::Clip& screen, const std::string& className) {
    eng::Node* parent = screen.parent();
    if (!parent) throw std::runtime_error(className + ": the screen is not on the main timeline");
    return *parent;
}

void warnMissingHubNodes(const eng::Node& root, const std::string& className,
                         std::initializer_list<const char*> paths) {
    for (const char* path : paths)
        if (!root.find(path)) eng::log::warn(className + ": the main timeline has no \"" + path + "\"");
}
