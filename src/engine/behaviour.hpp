#pragma once
// Screen objects bound to clips by linkage name, and the registry that makes them.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "signal.hpp"

namespace eng {

class Runtime;
class Clip;

// Base of every class bound to a clip of the art. It is created when its clip
// is created (the clip's first frame is already built and the clip is already
// in its parent) and ends when the clip leaves the timeline. Everything it
// starts goes into `scope`, which closes the moment the clip is dropped.
class Behaviour {
public:
    Behaviour(Runtime& rt, Clip& clip) : rt(rt), clip(clip) {}
    virtual ~Behaviour() = default;
    // Called once when the clip leaves the timeline, just before `scope`
    // closes: the place to hand back shared state the screen holds (a flag of
    // the game state), since destructors run no game logic.
    virtual void onRetire() {}
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;

    Runtime& rt;
    Clip& clip;
    Scope scope;
};

class Registry {
public:
    using Factory = std::function<std::unique_ptr<Behaviour>(Runtime&, Clip&)>;

    template <class T>
    void bind(const std::string& linkage) {
        factories_[linkage] = [](Runtime& rt, Clip& c) { return std::make_unique<T>(rt, c); };
    }
    void bind(const std::string& linkage, Factory f) { factories_[linkage] = std::move(f); }
    const Factory* find(const std::string& linkage) const {
        auto it = factories_.find(linkage);
        return it == factories_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Factory> factories_;
};

}  // namespace eng
