/*
 * Runs app-open ads from a script instead of a network. A load settles its result during the call
 * and queues the answer; a filled one creates an ad that the caller owns and this class tracks
 * only weakly. Showing the ad plays its scripted steps one event at a time, each step queuing the
 * next, until the ad's state leaves Showing. The ad's id marks its queued show events, so
 * destroying the ad can cancel them.
 */
#include "engine/sdk/MobileAds.h"

#include "engine/core/Time.h"

namespace sdk {

const char* ToString(MaOrientation o) {
    switch (o) {
        case MaOrientation::Portrait: return "Portrait";
        case MaOrientation::PortraitUpsideDown: return "PortraitUpsideDown";
        case MaOrientation::LandscapeLeft: return "LandscapeLeft";
        case MaOrientation::LandscapeRight: return "LandscapeRight";
        case MaOrientation::AutoRotation: return "AutoRotation";
    }
    return "?";
}

const char* ToString(MaAppState s) { return s == MaAppState::Foreground ? "Foreground" : "Background"; }

const char* ToString(MaShowStep s) {
    switch (s) {
        case MaShowStep::Opened: return "Opened";
        case MaShowStep::ImpressionRecorded: return "ImpressionRecorded";
        case MaShowStep::Paid: return "Paid";
        case MaShowStep::Closed: return "Closed";
        case MaShowStep::FailedToShow: return "FailedToShow";
    }
    return "?";
}

// Defined here and not in the class, because SimMobileAdsSdk is still an incomplete type at that
// point of the header.
void SimAppOpenAd::show() { sim_->Show(this); }
void SimAppOpenAd::destroy() { sim_->Destroy(this); }

SimMobileAdsSdk& SimMobileAdsSdk::Instance() {
    static SimMobileAdsSdk s;
    detail::EnsurePump();
    return s;
}

// The queue is emptied first, so no event of the old run meets the new script. Listeners of
// appStateChanged are dropped as well and must connect again.
void SimMobileAdsSdk::reset(const MobileAdsScript& s) {
    events_.clear();
    calls_.clear();
    appStateChanged.disconnectAll();
    // Ads still held by someone go dead: nothing more comes from them.
    for (auto& w : ads_)
        if (auto ad = w.lock()) ad->state_ = SimAppOpenAd::State::Destroyed;
    ads_.clear();
    script = s;
    initialized_ = false;
    heldInits_.clear();
    configuration_.reset();
    pauseOnBackground_.reset();
    loads_.clear();
    nextAd_ = 1;
    shows_ = 0;
}

// Only a call made before start-up has finished can be held. Once initialized_ is true, a repeated
// call is answered with Immediate timing, whatever holdInit says.
void SimMobileAdsSdk::initialize(std::function<void(const MaInitStatus&)> onComplete) {
    calls_.add("initialize");
    if (script.holdInit && !initialized_) {
        heldInits_.push_back(std::move(onComplete));
        return;
    }
    events_.push(initialized_ ? Timing::Immediate() : script.initTiming, [this, fn = std::move(onComplete)] {
        // Set before the callback runs, so a load started inside it is not refused. An empty
        // callback still completes the start-up.
        initialized_ = true;
        if (fn) Engine::Guard("mobile ads initialize", [&] { fn(MaInitStatus{script.initStatus}); });
    });
}

// Releases held callbacks in the order they were added, in one event. With none held it still
// marks the service as started. holdInit is switched off, so later calls take the normal path.
void SimMobileAdsSdk::completeInit() {
    auto held = std::move(heldInits_);
    heldInits_.clear();
    script.holdInit = false;
    events_.push(Timing::Immediate(), [this, held] {
        initialized_ = true;
        for (auto& fn : held)
            if (fn) Engine::Guard("mobile ads initialize", [&] { fn(MaInitStatus{script.initStatus}); });
    });
}

void SimMobileAdsSdk::setRequestConfiguration(const MaRequestConfiguration& configuration) {
    // Device ids are identifiers: recorded by count only.
    calls_.add("setRequestConfiguration", {configuration.tagForChildDirectedTreatment ? "child" : "general",
                                           std::to_string(configuration.testDeviceIds.size()) + " test devices"});
    // The full configuration is kept for requestConfiguration(); only the call log is reduced to a
    // count.
    configuration_ = configuration;
}

void SimMobileAdsSdk::setIosAppPauseOnBackground(bool pause) {
    calls_.add("setIosAppPauseOnBackground", {pause ? "true" : "false"});
    pauseOnBackground_ = pause;
}

MaAdRequest SimMobileAdsSdk::buildDefaultRequest() { return {}; }

// Picks the answer now and delivers it later, so going offline after the call does not change it.
// Later assignments win: general fallback, unit fallback, unit queue, then the forced failures.
void SimMobileAdsSdk::loadAppOpen(const std::string& unitId, MaOrientation orientation, const MaAdRequest&,
                                  AppOpenLoadCallback onLoaded) {
    calls_.add("loadAppOpen", {unitId, ToString(orientation)});
    loads_.push_back({unitId, orientation, Now()});
    KeepWindow(loads_);
    MaLoadResult r = script.load;
    if (auto f = script.unitFallback.find(unitId); f != script.unitFallback.end()) r = f->second;
    if (auto q = script.unitLoads.find(unitId); q != script.unitLoads.end() && !q->second.empty()) {
        // Taken from the queue even if a check below replaces it. With one Fill queued and the
        // device offline, the caller gets code 2 and the queue is empty afterwards.
        r = q->second.front();
        q->second.pop_front();
    }
    // The order decides which error is seen: an empty id before start-up gives code 1, not 0. A
    // forced failure also replaces a scripted NeverAnswer, so that load does get an answer.
    if (unitId.empty()) r = MaLoadResult::Fail("Invalid ad unit id", 1);
    else if (!initialized_) r = MaLoadResult::Fail("Mobile ads is not initialised", 0);
    else if (script.offlineFails && !Online()) r = MaLoadResult::Fail("Network error", 2);
    if (r.kind == MaLoadResult::Kind::NeverAnswer) return;
    events_.push(script.loadTiming, [this, unitId, r, fn = std::move(onLoaded)] {
        if (!fn) return;
        if (r.kind == MaLoadResult::Kind::Fill) {
            // Ids count filled loads only: fill, fail, fill gives ads 1 and 2. Without a callback
            // no ad is made. The ad must be owned by a shared_ptr, since Show relies on
            // weak_from_this.
            auto ad = std::make_shared<SimAppOpenAd>(this, nextAd_++, unitId);
            // Ads the game let go of are forgotten, so the list stays as long as the ads alive.
            std::erase_if(ads_, [](const std::weak_ptr<SimAppOpenAd>& w) { return w.expired(); });
            // Listed before the callback, so an ad shown from inside it is already seen by
            // fullScreenShowing().
            ads_.push_back(ad);
            Engine::Guard("app-open load", [&] { fn(ad, std::nullopt); });
        } else {
            Engine::Guard("app-open load", [&] { fn(nullptr, r.error); });
        }
    });
}

// Finished and destroyed ads are included for as long as someone holds them.
std::vector<std::shared_ptr<SimAppOpenAd>> SimMobileAdsSdk::ads() const {
    std::vector<std::shared_ptr<SimAppOpenAd>> out;
    for (auto& w : ads_)
        if (auto ad = w.lock()) out.push_back(ad);
    return out;
}

bool SimMobileAdsSdk::fullScreenShowing() const {
    for (const std::weak_ptr<SimAppOpenAd>& weak : ads_)
        if (auto ad = weak.lock(); ad && ad->state_ == SimAppOpenAd::State::Showing) return true;
    return false;
}

// Each call is logged, even on a destroyed ad, which gets no answer. Only an accepted show raises
// shows_ and uses up a queued script.
void SimMobileAdsSdk::Show(SimAppOpenAd* raw) {
    calls_.add("show", {std::to_string(raw->id_)});
    if (raw->state_ == SimAppOpenAd::State::Destroyed) return;
    // Queued events hold the ad weakly, so they do not keep it alive; if the game drops it, they
    // find nothing and do nothing.
    std::weak_ptr<SimAppOpenAd> ad = raw->weak_from_this();
    if (!raw->canShowAd()) {
        // At most one answer per show: a finished or showing ad still gets this one, then nothing.
        events_.push(Timing::Immediate(), [ad] {
            auto a = ad.lock();
            if (a && a->state_ != SimAppOpenAd::State::Destroyed)
                a->onFailedToShow.emit("app-open onFailedToShow", MaAdError{"The ad can not be shown now"});
        }, raw->id_);
        return;
    }
    ++shows_;
    MaShowScript s = script.show;
    if (!script.shows.empty()) {
        s = script.shows.front();
        script.shows.pop_front();
    }
    // Set at once, before Opened is sent, so a second show() in the same frame is turned down.
    raw->state_ = SimAppOpenAd::State::Showing;
    events_.push(script.stepTiming, [this, ad, steps = s.steps, failure = s.failure] { Step(ad, steps, 0, failure); },
                 raw->id_);
}

void SimMobileAdsSdk::Step(std::weak_ptr<SimAppOpenAd> weak, std::vector<MaShowStep> steps, size_t index,
                           MaAdError failure) {
    auto ad = weak.lock();
    if (!ad || ad->state_ != SimAppOpenAd::State::Showing) return;
    // Reached when a script has no closing step. With {Opened}, index 0 emits onOpened and index 1
    // finishes the ad without onClosed; until then it counts as covering the screen.
    if (index >= steps.size()) {
        ad->state_ = SimAppOpenAd::State::Finished;
        return;
    }
    switch (steps[index]) {
        case MaShowStep::Opened: ad->onOpened.emit("app-open onOpened"); break;
        case MaShowStep::ImpressionRecorded: ad->onImpressionRecorded.emit("app-open onImpressionRecorded"); break;
        case MaShowStep::Paid: {
            MaAdValue value = script.paid;
            if (script.paidOnMainThread) {
                ad->onPaid.emit("app-open onPaid", value);
            } else {
                // A real thread, joined here, so the order of events stays fixed.
                std::thread worker([ad, value] { ad->onPaid.emit("app-open onPaid", value); });
                worker.join();
            }
            break;
        }
        case MaShowStep::Closed:
            // Changed before the signal, so a handler already sees the ad as finished. Steps
            // listed after this one are not played.
            ad->state_ = SimAppOpenAd::State::Finished;
            ad->onClosed.emit("app-open onClosed");
            return;
        case MaShowStep::FailedToShow:
            ad->state_ = SimAppOpenAd::State::Finished;
            ad->onFailedToShow.emit("app-open onFailedToShow", failure);
            return;
    }
    // While a step runs, the next one is not queued yet, so Destroy has nothing to cancel; this
    // check is what ends the show.
    if (ad->state_ != SimAppOpenAd::State::Showing) return;  // destroyed by a handler
    events_.push(script.stepTiming, [this, weak, steps, index, failure] { Step(weak, steps, index + 1, failure); },
                 ad->id_);
}

// Needs both parts: cancelling removes the steps already queued, and the state stops a step now
// running and silences later show() calls.
void SimMobileAdsSdk::Destroy(SimAppOpenAd* ad) {
    calls_.add("destroy", {std::to_string(ad->id_)});
    ad->state_ = SimAppOpenAd::State::Destroyed;
    events_.cancelOwner(ad->id_);
}

void SimMobileAdsSdk::simulateBackground() {
    calls_.add("simulateBackground");
    Application::NotifyFocus(false);
    Application::NotifyPause(true);
    appStateChanged.emit("appStateChanged", MaAppState::Background);
}

// Mirrors simulateBackground: pause is lifted before focus returns, where leaving drops focus
// before pausing.
void SimMobileAdsSdk::simulateForeground() {
    calls_.add("simulateForeground");
    Application::NotifyPause(false);
    Application::NotifyFocus(true);
    appStateChanged.emit("appStateChanged", MaAppState::Foreground);
}

}  // namespace sdk
