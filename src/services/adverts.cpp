/*
 * Sets up rewarded videos and runs their watch cycle over an exchangeable network. The Adverts
 * constructor starts the service and, from its answer, hooks the video events, requests the first
 * load and goes through tracking and consent. watch stores the caller's handler and shows the
 * video; onReward marks it as earned, and onDismissed passes that mark to the handler and requests
 * the next video. The scripted network imitates this by giving its answers through the scheduler.
 */
#include "services/adverts.hpp"

#include "core/config.hpp"
#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/sound.hpp"

namespace {

AdvertNetwork* installed = nullptr;

std::string configuredUnit() {
    auto v = config::value("rewardedUnitId");
    return v && v->is_string() ? v->get<std::string>() : std::string();
}

}  // namespace

AdvertNetwork& advertNetwork() {
    static DesktopAdvertNetwork desktop;
    return installed ? *installed : desktop;
}

// The pointer is not owned, so the network must outlive its use; null brings the desktop one back.
// An Adverts that already exists keeps the network it was built with.
void installAdvertNetwork(AdvertNetwork* network) { installed = network; }

// ---------------------------------------------------------------- the scripted network

void ScriptedAdvertNetwork::attach(eng::Runtime& rt) {
    detach();
    rt_ = &rt;
    loads = shows = consentForms = trackingRequests = 0;
    loaded_ = showing_ = false;
}

void ScriptedAdvertNetwork::detach() {
    pending_.clear();
    rt_ = nullptr;
    onLoaded = onLoadError = onReward = onDismissed = nullptr;
}

void ScriptedAdvertNetwork::later(std::function<void()> f) {
    // Without a runtime the request is dropped and its handler is not called.
    if (!rt_) return;
    std::erase_if(pending_, [](const eng::Connection& c) { return !c.connected(); });
    pending_.push_back(rt_->scheduler.delayedCall(0, std::move(f)));
}

void ScriptedAdvertNetwork::initialise(std::function<void()> done) { later(std::move(done)); }

void ScriptedAdvertNetwork::loadRewarded() {
    ++loads;
    if (!isSupported) return;
    later([this] {
        // `fill` is read when the answer is delivered, so a script can still change it after the
        // request; the consent and tracking answers are fixed at the request.
        if (fill) {
            loaded_ = true;
            if (onLoaded) onLoaded();
        } else if (onLoadError) {
            onLoadError();
        }
    });
}

void ScriptedAdvertNetwork::showRewarded() {
    if (!loaded_) return;
    ++shows;
    loaded_ = false;
    showing_ = true;
}

bool ScriptedAdvertNetwork::reward() {
    if (!showing_) return false;
    if (onReward) onReward();
    return true;
}

bool ScriptedAdvertNetwork::close() {
    if (!showing_) return false;
    showing_ = false;
    if (onDismissed) onDismissed();
    return true;
}

void ScriptedAdvertNetwork::updateConsent(std::function<void(bool)> done) {
    const bool ok = consent != Consent::Error;
    later([done, ok] { done(ok); });
}

void ScriptedAdvertNetwork::loadConsentForm(std::function<void(bool)> done) {
    later([done] { done(true); });
}

void ScriptedAdvertNetwork::showConsentForm(std::function<void()> dismissed) {
    ++consentForms;
    later(std::move(dismissed));
}

void ScriptedAdvertNetwork::requestTracking(std::function<void(bool)> done) {
    ++trackingRequests;
    const bool ok = tracking == Tracking::Authorised;
    later([done, ok] { done(ok); });
}

// ---------------------------------------------------------------- the hub's side

Adverts::Adverts(eng::Runtime& rt) : Adverts(rt, advertNetwork(), configuredUnit()) {}

Adverts::Adverts(eng::Runtime& rt, AdvertNetwork& network, std::string rewardedUnit)
    : rt_(rt), net_(network), unit_(network.rewardedUnit(rewardedUnit)) {
    if (!net_.supported()) {
        eng::log::info("adverts: rewarded videos are not supported on this platform; none will be offered");
        return;
    }
    net_.initialise([this] {
        setupComplete = true;
        if (!unit_.empty() && net_.rewardedSupported()) {
            hasVideo_ = true;
            net_.createRewarded(unit_);
            net_.onLoaded = [] { eng::log::debug("adverts: a rewarded video is loaded"); };
            net_.onLoadError = [] { eng::log::info("adverts: no rewarded video could be loaded"); };
            net_.onReward = [this] { rewarded_ = true; };
            net_.onDismissed = [this] {
                showing_ = false;
                rt_.sound().setMasterVolume(1);
                const bool earned = rewarded_;
                rewarded_ = false;
                // Moved out and cleared before the call, so the handler may call watch() again and
                // store a new one without losing it. The explicit null is needed because a
                // moved-from std::function has no specified content.
                auto done = std::move(dismissed_);
                dismissed_ = nullptr;
                // The shown video is spent: ask for the next one at once.
                rewardVideoLoadNewOne();
                if (done) done(earned);
            };
            // Requested after the handlers are in place, so that even an immediate answer finds
            // them.
            net_.loadRewarded();
        } else if (unit_.empty()) {
            eng::log::info("adverts: no rewarded unit configured; rewarded videos are off");
        }
        if (net_.trackingSupported())
            net_.requestTracking([this](bool authorised) {
                if (authorised) eng::log::debug("adverts: tracking authorised (" + net_.advertisingId() + ")");
            });
        // The form appears only when the update succeeded, a form is available, it loaded and
        // consent is still required.
        net_.updateConsent([this](bool ok) {
            if (!ok || !net_.consentFormAvailable()) return;
            net_.loadConsentForm([this](bool loaded) {
                if (loaded && net_.consentRequired()) net_.showConsentForm([] {});
            });
        });
    });
}

// The handlers capture `this` and the network can outlive this object, so they must not stay
// behind.
Adverts::~Adverts() { net_.onLoaded = net_.onLoadError = net_.onReward = net_.onDismissed = nullptr; }

bool Adverts::rewardedVideoReady() const { return hasVideo_ && net_.rewardedLoaded(); }

void Adverts::rewardVideoLoadNewOne() {
    if (unit_.empty()) return;
    net_.loadRewarded();
}

bool Adverts::watch(std::function<void(bool)> dismissed) {
    if (net_.supported() && rewardedVideoReady()) {
        // State is set before showRewarded, so an event fired inside that call meets the new
        // handler and a cleared mark.
        dismissed_ = std::move(dismissed);
        rewarded_ = false;
        showing_ = true;
        net_.showRewarded();
        return true;
    }
    // `dismissed` is dropped uncalled here; the load gives a later attempt a chance.
    rewardVideoLoadNewOne();
    return false;
}
