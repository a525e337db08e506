#include "core/game.hpp"

#include <stdexcept>

#include "audio/music_handler.hpp"
#include "core/bindings.hpp"
#include "core/data.hpp"
#include "core/fields.hpp"
#include "core/main_class.hpp"
#include "core/overlays.hpp"
#include "core/process_state.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "utils/util.hpp"

namespace {

class Game : public eng::GameHooks {
public:
    void registerClasses(eng::Registry& registry) override {
        bindGameClasses(registry);
    }

    eng::Clip& launch(eng::Runtime& rt) override {
        resetProcessState();  // nothing of an earlier run in this process carries over
        auto node = rt.instantiate("main", "main");
        eng::Clip* clip = node->asClip();
        if (!clip) throw std::runtime_error("the symbol \"main\" is not a clip");
        main_ = node;
        rt.stage().addChild(node);  // binds MainClass, which loads the game state
        return *clip;
    }

    void shutdown() override {
        main_.reset();
        // No channel or output pointer may outlive the runtime.
        resetProcessState();
    }

    std::optional<eng::Json> getField(const std::string& path, std::string& error) override {
        return fields::get(path, error);
    }
    bool setField(const std::string& path, const eng::Json& value, std::string& error) override {
        return fields::set(path, value, error);
    }
    eng::Json dump() override { return fields::dump(); }
    void save() override { Data::setSharedObject(); }
    std::vector<std::string> invariantProblems() override { return Data::outOfRange(); }
    void seed(uint64_t seed) override { Util::seed(seed); }

    // Through the hub's own frame change, as a screen of the game would.
    void gotoLabel(const std::string& label) override {
        eng::Clip* clip = mainClip();
        if (!clip) {
            eng::log::warn("goto " + label + ": the main timeline is not running");
            return;
        }
        if (auto* hub = clip->behaviourAs<MainClass>())
            hub->gotoLabel(label);
        else
            clip->gotoAndStop(label);
    }

    std::string musicPlaying() override {
        auto* handler = musicHandler();
        return handler ? handler->playingMusic() : "";
    }
    std::string ambiencePlaying() override {
        auto* handler = musicHandler();
        return handler ? handler->playingAmbience() : "";
    }

private:
    eng::Clip* mainClip() const {
        auto node = main_.lock();
        return node ? node->asClip() : nullptr;
    }
    MusicHandler* musicHandler() const {
        eng::Clip* clip = mainClip();
        eng::Node* node = clip ? clip->child("music_handler") : nullptr;
        return node ? node->behaviourAs<MusicHandler>() : nullptr;
    }

    std::weak_ptr<eng::Node> main_;
};

}  // namespace

std::unique_ptr<eng::GameHooks> makeGame() { return std::make_unique<Game>(); }
