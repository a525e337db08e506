/*
 * Connects the game to the engine's hooks. Launching clears process-wide state, installs the
 * scripted adverts and leaderboards if asked for, and then puts the main clip on the stage, which
 * loads the game state. Later calls reach that clip through a weak pointer and give a warning or
 * an empty result when it is gone. Field, save and seed calls pass straight on to the modules that
 * own the state.
 */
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
#include "services/adverts.hpp"
#include "services/highscores.hpp"
#include "utils/util.hpp"

namespace {

class Game : public eng::GameHooks {
public:
    explicit Game(bool scripted) : scripted_(scripted) {}
    ~Game() override {
        // Without scripted services launch() installs nothing, so there is nothing to withdraw.
        // With them, the installed pointers lead to members that are destroyed right after this
        // body, so they must be cleared first.
        if (!scripted_) return;
        adverts_.detach();
        installAdvertNetwork(nullptr);
        Highscores::install(nullptr);
    }

    void registerClasses(eng::Registry& registry) override {
        bindGameClasses(registry);
    }

    eng::Clip& launch(eng::Runtime& rt) override {
        resetProcessState();  // nothing of an earlier run in this process carries over
        if (scripted_) {
            // The fakes keep their settings; their counters start again.
            adverts_.attach(rt);
            installAdvertNetwork(&adverts_);
            boards_.reset();
            Highscores::install(&boards_);
        }
        auto node = rt.instantiate("main", "main");
        eng::Clip* clip = node->asClip();
        if (!clip) throw std::runtime_error("the symbol \"main\" is not a clip");
        // Set before addChild(), so a hook called during binding already finds the clip. Being
        // weak, it does not keep the node alive.
        main_ = node;
        rt.stage().addChild(node);  // binds MainClass, which loads the game state
        return *clip;
    }

    void shutdown() override {
        // From here on gotoLabel() warns and the music queries return empty text, even if
        // something still holds the node.
        main_.reset();
        if (scripted_) adverts_.detach();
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
        // Without a MainClass behaviour the clip is moved directly, bypassing the hub.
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

    // A non-empty return is a problem to report. `words` needs at least one entry, since at(0)
    // throws on an empty list. A missing second word counts as empty text, so {"fill"} acts like
    // {"fill", "false"}.
    std::string serviceCommand(const std::string& service, const std::vector<std::string>& words) override {
        if (!scripted_) return "this run has no scripted services";
        const std::string& what = words.at(0);
        const std::string value = words.size() > 1 ? words[1] : "";
        if (service == "leaderboard") {
            boards_.isSignedIn = value == "true";
            return {};
        }
        using A = ScriptedAdvertNetwork;
        // For consent and tracking, a value matching neither named choice selects the last one,
        // NotRequired or Unsupported.
        if (what == "supported") adverts_.isSupported = value == "true";
        else if (what == "fill") adverts_.fill = value == "true";
        else if (what == "consent")
            adverts_.consent = value == "required" ? A::Consent::Required
                               : value == "error"  ? A::Consent::Error
                                                   : A::Consent::NotRequired;
        else if (what == "tracking")
            adverts_.tracking = value == "authorised" ? A::Tracking::Authorised
                                : value == "denied"   ? A::Tracking::Denied
                                                      : A::Tracking::Unsupported;
        else if (what == "reward") return adverts_.reward() ? "" : "no video is being shown";
        else if (what == "close") return adverts_.close() ? "" : "no video is being shown";
        else if (what == "expire") adverts_.expire();
        return {};
    }

    std::optional<eng::Json> serviceValue(const std::string& service, const std::vector<std::string>& key,
                                          std::string& error) override {
        if (!scripted_) {
            error = "this run has no scripted services";
            return std::nullopt;
        }
        const std::string& what = key.at(0);
        if (service == "advert") {
            if (what == "loads") return adverts_.loads;
            if (what == "shows") return adverts_.shows;
            if (what == "consentForms") return adverts_.consentForms;
            if (what == "trackingRequests") return adverts_.trackingRequests;
            if (what == "loaded") return adverts_.rewardedLoaded();
        } else {
            if (what == "shows" && key.size() == 1) return boards_.shows;
            if (what == "submits") return boards_.submits;
            // Asks about one board: the first word is turned into its identifier, and the second
            // is not examined.
            if (key.size() == 2) {
                std::string id = Highscores::identifierOf(what);
                if (id.empty()) {
                    error = "no leaderboard named \"" + what + "\" (a Highscores constant)";
                    return std::nullopt;
                }
                auto it = boards_.showsOf.find(id);
                // A board that was not shown has no map entry and counts as 0, which keeps it
                // distinct from an unknown name, reported as an error above.
                return it == boards_.showsOf.end() ? 0 : it->second;
            }
        }
        error = "nothing to check in " + service + " " + what;
        return std::nullopt;
    }

private:
    bool scripted_ = false;
    // launch() hands out the addresses of both fakes, so the Game must stay at one place in memory
    // while they are installed.
    ScriptedAdvertNetwork adverts_;
    RecordingGameServices boards_;

    // Null before launch(), after shutdown() and once the node is gone. The raw pointer does not
    // keep the node alive, so fetch it anew for each call instead of storing it.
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

std::unique_ptr<eng::GameHooks> makeGame(bool scriptedServices) { return std::make_unique<Game>(scriptedServices); }
