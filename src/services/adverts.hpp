#pragma once
// Rewarded adverts. The advertising network, its consent framework and the
// tracking authorisation are the platform's (`AdvertNetwork`); `Adverts` is
// the hub's side: it sets the network up at start-up, keeps one rewarded
// video loaded and runs the watch flow for the screens.
//
// Two networks ship: the desktop's, which has no rewarded videos (so no
// watch button ever shows), and a scripted one that headless runs drive
// from their `advert` commands.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/signal.hpp"

namespace eng {
class Runtime;
}

class AdvertNetwork {
public:
    virtual ~AdvertNetwork() = default;
    // The service on this device, with the rewarded-video network.
    virtual bool supported() = 0;
    virtual void initialise(std::function<void()> done) = 0;
    virtual bool rewardedSupported() = 0;
    // The rewarded video object: create it for a unit, load, show.
    virtual void createRewarded(const std::string& unit) = 0;
    virtual void loadRewarded() = 0;
    virtual bool rewardedLoaded() = 0;
    virtual void showRewarded() = 0;
    // Events of the rewarded video (set by the hub).
    std::function<void()> onLoaded, onLoadError, onReward, onDismissed;

    // Consent: update the information (ok or failed), whether a form is
    // available and consent still required, load and show the form.
    virtual void updateConsent(std::function<void(bool ok)> done) = 0;
    virtual bool consentFormAvailable() = 0;
    virtual void loadConsentForm(std::function<void(bool ok)> done) = 0;
    virtual bool consentRequired() = 0;
    virtual void showConsentForm(std::function<void()> dismissed) = 0;

    // Tracking authorisation.
    virtual bool trackingSupported() = 0;
    virtual void requestTracking(std::function<void(bool authorised)> done) = 0;
    virtual std::string advertisingId() = 0;
    // The rewarded unit the hub uses, given the configured one.
    virtual std::string rewardedUnit(const std::string& configured) { return configured; }
};

// The desktop: no advertising service at all.
class DesktopAdvertNetwork : public AdvertNetwork {
public:
    bool supported() override { return false; }
    void initialise(std::function<void()>) override {}
    bool rewardedSupported() override { return false; }
    void createRewarded(const std::string&) override {}
    void loadRewarded() override {}
    bool rewardedLoaded() override { return false; }
    void showRewarded() override {}
    void updateConsent(std::function<void(bool)> done) override { done(false); }
    bool consentFormAvailable() override { return false; }
    void loadConsentForm(std::function<void(bool)> done) override { done(false); }
    bool consentRequired() override { return false; }
    void showConsentForm(std::function<void()> dismissed) override { dismissed(); }
    bool trackingSupported() override { return false; }
    void requestTracking(std::function<void(bool)> done) override { done(false); }
    std::string advertisingId() override { return {}; }
};

// The scripted network of headless runs. Its settings hold across program
// restarts; its counters start again at each launch (`attach`).
class ScriptedAdvertNetwork : public AdvertNetwork {
public:
    enum class Consent { Required, NotRequired, Error };
    enum class Tracking { Authorised, Denied, Unsupported };
    // Settings.
    bool isSupported = false;  // supported, with rewarded videos and a unit configured
    bool fill = true;          // a load succeeds (reported on the next frame)
    Consent consent = Consent::NotRequired;
    Tracking tracking = Tracking::Unsupported;
    // Counters since launch.
    int loads = 0, shows = 0, consentForms = 0, trackingRequests = 0;

    // A new program: counters from zero, its scheduler for the next-frame reports.
    void attach(eng::Runtime& rt);
    void detach();
    // Script events: the shown video's reward / dismissal; the loaded one expires.
    // False when no video is shown.
    bool reward();
    bool close();
    void expire() { loaded_ = false; }
    bool showing() const { return showing_; }

    bool supported() override { return isSupported; }
    void initialise(std::function<void()> done) override;
    bool rewardedSupported() override { return isSupported; }
    void createRewarded(const std::string&) override {}
    void loadRewarded() override;
    bool rewardedLoaded() override { return loaded_; }
    void showRewarded() override;
    void updateConsent(std::function<void(bool)> done) override;
    bool consentFormAvailable() override { return consent != Consent::Error; }
    void loadConsentForm(std::function<void(bool)> done) override;
    bool consentRequired() override { return consent == Consent::Required; }
    void showConsentForm(std::function<void()> dismissed) override;
    bool trackingSupported() override { return tracking != Tracking::Unsupported; }
    void requestTracking(std::function<void(bool)> done) override;
    std::string advertisingId() override { return "00000000-scripted"; }
    // Supported counts as a unit configured.
    std::string rewardedUnit(const std::string& configured) override {
        return configured.empty() && isSupported ? "scripted-rewarded-unit" : configured;
    }

private:
    void later(std::function<void()> f);
    eng::Runtime* rt_ = nullptr;
    std::vector<eng::Connection> pending_;
    bool loaded_ = false, showing_ = false;
};

// The network the next hub uses: the scripted one when a headless run
// installed it, else the desktop's.
AdvertNetwork& advertNetwork();
void installAdvertNetwork(AdvertNetwork* network);

class Adverts {
public:
    // The hub's start-up: sets the service up with the configured rewarded
    // unit ("rewardedUnitId"; empty switches rewarded videos off).
    Adverts(eng::Runtime& rt, AdvertNetwork& network, std::string rewardedUnit);
    explicit Adverts(eng::Runtime& rt);
    ~Adverts();
    Adverts(const Adverts&) = delete;
    Adverts& operator=(const Adverts&) = delete;

    bool setupComplete = false;
    // `rewardedVideoAd` exists (created at set-up).
    bool hasRewardedVideo() const { return hasVideo_; }
    // A rewarded video is ready: the watch buttons show only then.
    bool rewardedVideoReady() const;
    // Requests a new rewarded video when one can exist; failures are ignored.
    void rewardVideoLoadNewOne();
    // The watch flow: shows the loaded video with the caller's handlers and
    // returns true, or requests a new one and returns false. `dismissed`
    // gets whether the reward was earned.
    bool watch(std::function<void(bool rewarded)> dismissed);
    // A video is on screen now (the background exit timer waits for it).
    bool videoShowing() const { return showing_; }

private:
    eng::Runtime& rt_;
    AdvertNetwork& net_;
    std::string unit_;
    bool hasVideo_ = false, showing_ = false, rewarded_ = false;
    std::function<void(bool)> dismissed_;
};
