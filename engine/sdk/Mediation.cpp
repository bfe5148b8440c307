/*
 * Plays out ad loads and shows from a script, answering through queued events instead of inside
 * the call. A rewarded or interstitial ad goes from Idle through Loading and Ready to Showing and
 * back to Idle, and the banner has a smaller state machine of its own. Each load or show takes a
 * number from nextOwner_, which tags its queued events. Callbacks recheck the state or the owner
 * when they run, because either may have changed since they were queued. Loads fail until the
 * queued init event has been delivered.
 */
#include "engine/sdk/Mediation.h"

namespace sdk {

const char* ToString(MedAdUnit u) {
    switch (u) {
        case MedAdUnit::RewardedVideo: return "RewardedVideo";
        case MedAdUnit::Interstitial: return "Interstitial";
        case MedAdUnit::Banner: return "Banner";
    }
    return "?";
}

const char* ToString(MedBannerPos p) { return p == MedBannerPos::Top ? "Top" : "Bottom"; }

const char* ToString(MedShowStep s) {
    switch (s) {
        case MedShowStep::Opened: return "Opened";
        case MedShowStep::Rewarded: return "Rewarded";
        case MedShowStep::ShowSucceeded: return "ShowSucceeded";
        case MedShowStep::Impression: return "Impression";
        case MedShowStep::Closed: return "Closed";
        case MedShowStep::ShowFailed: return "ShowFailed";
    }
    return "?";
}

const char* ToString(MedAdState s) {
    switch (s) {
        case MedAdState::Idle: return "Idle";
        case MedAdState::Loading: return "Loading";
        case MedAdState::Ready: return "Ready";
        case MedAdState::Showing: return "Showing";
    }
    return "?";
}

std::string MedError::toString() const { return "code: " + std::to_string(code) + ", description: " + description; }

SimMediationSdk& SimMediationSdk::Instance() {
    static SimMediationSdk s;
    detail::EnsurePump();
    return s;
}

// Signals are disconnected too, so listeners must subscribe again after a reset. nextOwner_ is
// left running, so a number given to an earlier show is not handed out again.
void SimMediationSdk::reset(const MediationScript& s) {
    events_.clear();
    calls_.clear();
    onInitCompleted.disconnectAll();
    onImpressionData.disconnectAll();
    rewardedEvents.disconnectAll();
    interstitialEvents.disconnectAll();
    bannerEvents.disconnectAll();
    script = s;
    initialized_ = initHeld_ = false;
    rewarded_ = interstitial_ = Kind{};
    bannerState_ = BannerState::None;
    bannerOwner_ = 0;
    bannerPresented_ = bannerVisible_ = false;
    bannerPos_.reset();
    bannerLoads_ = 0;
    initKey_.clear();
    initUnits_.clear();
    pauses_.clear();
    consent_.reset();
    meta_.clear();
}

MedAdInfo SimMediationSdk::Info(MedAdUnit u) const {
    const char* unit = u == MedAdUnit::RewardedVideo ? "rewarded_video" : u == MedAdUnit::Interstitial ? "interstitial" : "banner";
    return {"sim", unit, "sim"};
}

// ---------------------------------------------------------------- start-up and settings

void SimMediationSdk::init(const std::string& appKey, const std::vector<MedAdUnit>& adUnits) {
    // The log gets a fixed placeholder for the key; the real one is kept in initKey_.
    std::vector<std::string> args{"<key>"};
    for (auto u : adUnits) args.push_back(ToString(u));
    calls_.add("init", std::move(args));
    initKey_ = appKey;
    initUnits_ = adUnits;
    // A repeated call still replaces the recorded key and units, but starts nothing once init is
    // done or held.
    if (initialized_ || initHeld_) return;
    if (script.holdInit) {
        initHeld_ = true;
        return;
    }
    events_.push(script.initTiming, [this] {
        // initialized_ is set on delivery, so two init calls made before that both queue an event.
        // The second to arrive stops here, and onInitCompleted is emitted once.
        if (initialized_) return;
        initialized_ = true;
        onInitCompleted.emit("onInitCompleted");
    });
}

// Ends a held init. The completion still goes through the queue, so listeners are not called from
// inside this function.
void SimMediationSdk::completeInit() {
    if (initialized_) return;
    initHeld_ = false;
    events_.push(Timing::Immediate(), [this] {
        if (initialized_) return;
        initialized_ = true;
        onInitCompleted.emit("onInitCompleted");
    });
}

void SimMediationSdk::validateIntegration() { calls_.add("validateIntegration"); }
void SimMediationSdk::setAdaptersDebug(bool enabled) { calls_.add("setAdaptersDebug", {enabled ? "true" : "false"}); }
void SimMediationSdk::shouldTrackNetworkState(bool track) {
    calls_.add("shouldTrackNetworkState", {track ? "true" : "false"});
}

void SimMediationSdk::onApplicationPause(bool paused) {
    calls_.add("onApplicationPause", {paused ? "true" : "false"});
    pauses_.push_back(paused);
    KeepWindow(pauses_);
}

void SimMediationSdk::setConsent(bool consent) {
    calls_.add("setConsent", {consent ? "true" : "false"});
    consent_ = consent;
}

void SimMediationSdk::setMetaData(const std::string& key, const std::string& value) {
    calls_.add("setMetaData", {key, value});
    // Pairs are appended, not merged: setting the same key twice leaves two entries in call order.
    meta_.emplace_back(key, value);
    KeepWindow(meta_);
}

std::string SimMediationSdk::advertiserId() {
    calls_.add("advertiserId");
    return script.advertiserId;
}

// ---------------------------------------------------------------- rewarded and interstitial

void SimMediationSdk::loadRewardedVideo() { Load(MedAdUnit::RewardedVideo); }
void SimMediationSdk::loadInterstitial() { Load(MedAdUnit::Interstitial); }
bool SimMediationSdk::isRewardedVideoAvailable() { return rewarded_.state == MedAdState::Ready; }
bool SimMediationSdk::isInterstitialReady() { return interstitial_.state == MedAdState::Ready; }
void SimMediationSdk::showRewardedVideo(const std::string& placement) { Show(MedAdUnit::RewardedVideo, placement); }
void SimMediationSdk::showInterstitial(const std::string& placement) { Show(MedAdUnit::Interstitial, placement); }

bool SimMediationSdk::fullScreenShowing() const {
    return rewarded_.state == MedAdState::Showing || interstitial_.state == MedAdState::Showing;
}

// The banner's state is translated to the shared enum: None becomes Idle, and a displayed banner
// still reads as Ready, never Showing.
MedAdState SimMediationSdk::state(MedAdUnit kind) const {
    if (kind == MedAdUnit::Banner)
        return bannerState_ == BannerState::Loaded ? MedAdState::Ready
               : bannerState_ == BannerState::Loading ? MedAdState::Loading
                                                      : MedAdState::Idle;
    return K(kind).state;
}

int SimMediationSdk::loadCount(MedAdUnit kind) const { return kind == MedAdUnit::Banner ? bannerLoads_ : K(kind).loads; }

// Holds placements of accepted shows; a show refused because no ad was ready is not in it. Banners
// have no placements, so they give an empty list.
std::vector<std::string> SimMediationSdk::showPlacements(MedAdUnit kind) const {
    return kind == MedAdUnit::Banner ? std::vector<std::string>{} : K(kind).placements;
}

void SimMediationSdk::EmitLoaded(MedAdUnit u) {
    if (u == MedAdUnit::RewardedVideo)
        rewardedEvents.onReady.emit("rewarded onReady", Info(u));
    else
        interstitialEvents.onReady.emit("interstitial onReady", Info(u));
}

void SimMediationSdk::EmitLoadFailed(MedAdUnit u, const MedError& e) {
    if (u == MedAdUnit::RewardedVideo)
        rewardedEvents.onLoadFailed.emit("rewarded onLoadFailed", e);
    else
        interstitialEvents.onLoadFailed.emit("interstitial onLoadFailed", e);
}

void SimMediationSdk::EmitShowFailed(MedAdUnit u, const MedError& e) {
    if (u == MedAdUnit::RewardedVideo)
        rewardedEvents.onShowFailed.emit("rewarded onShowFailed", e, Info(u));
    else
        interstitialEvents.onShowFailed.emit("interstitial onShowFailed", e, Info(u));
}

void SimMediationSdk::Load(MedAdUnit u) {
    calls_.add(u == MedAdUnit::RewardedVideo ? "loadRewardedVideo" : "loadInterstitial");
    Kind& k = K(u);
    // Counted before the state check, so refused requests are included.
    ++k.loads;
    // One load at a time, and none over an ad that is ready or on screen.
    if (k.state != MedAdState::Idle) return;
    MedKindScript& s = S(u);
    MedLoadResult r = s.load;
    // A queued result is used up before the checks below, so a load that fails for want of init or
    // network still consumes its entry. With the queue empty, the standing result s.load applies.
    if (!s.loads.empty()) {
        r = s.loads.front();
        s.loads.pop_front();
    }
    // Missing init takes precedence over being offline, and both override the scripted result,
    // even NeverAnswer.
    if (!initialized_) r = MedLoadResult::NoFill(kMedErrorNotInitialised, "Mediation is not initialised");
    else if (script.offlineFails && !Online()) r = MedLoadResult::NoFill(kMedErrorNoInternet, "No internet connection");
    k.state = MedAdState::Loading;
    k.loadOwner = nextOwner_++;
    // The kind stays in Loading, so further loads of it are counted but do nothing until a reset.
    if (r.kind == MedLoadResult::Kind::NeverAnswer) return;
    events_.push(s.loadTiming, [this, u, r] {
        Kind& kk = K(u);
        if (kk.state != MedAdState::Loading) return;
        if (r.kind == MedLoadResult::Kind::Fill) {
            kk.state = MedAdState::Ready;
            EmitLoaded(u);
        } else {
            // The state changes before the signal, so a handler that calls load again from the
            // failure finds Idle and is not refused.
            kk.state = MedAdState::Idle;
            EmitLoadFailed(u, r.error);
        }
    }, k.loadOwner);
}

void SimMediationSdk::Show(MedAdUnit u, const std::string& placement) {
    calls_.add(u == MedAdUnit::RewardedVideo ? "showRewardedVideo" : "showInterstitial", {placement});
    Kind& k = K(u);
    // Without a ready ad the failure is queued, not emitted here. State, scripted shows and
    // recorded placements stay untouched.
    if (k.state != MedAdState::Ready) {
        events_.push(Timing::Immediate(), [this, u] {
            EmitShowFailed(u, {kMedErrorNoAdsToShow, "No ads to show"});
        });
        return;
    }
    MedKindScript& s = S(u);
    MedShowScript show = s.show;
    if (!s.shows.empty()) {
        show = s.shows.front();
        s.shows.pop_front();
    }
    // Applied after the queued show has been taken, so an offline attempt uses up its script entry
    // as well.
    if (script.offlineFails && !Online()) show = MedShowScript::Failed({kMedErrorNoInternet, "No internet connection"});
    std::vector<MedShowStep> steps = show.steps;
    // The impression goes right after the first Opened: Opened, Rewarded, Closed becomes Opened,
    // Impression, Rewarded, Closed. Steps without an Opened get none.
    if (s.impression)
        for (size_t i = 0; i < steps.size(); ++i)
            if (steps[i] == MedShowStep::Opened) {
                steps.insert(steps.begin() + static_cast<std::ptrdiff_t>(i) + 1, MedShowStep::Impression);
                break;
            }
    // Set at once, before the first step is delivered, so a second show in the meantime is
    // answered with "No ads to show". A show scripted to fail also holds this state until its
    // ShowFailed step.
    k.state = MedAdState::Showing;
    k.placements.push_back(placement);
    KeepWindow(k.placements);
    k.showOwner = nextOwner_++;
    uint64_t owner = k.showOwner;
    events_.push(s.stepTiming, [this, u, owner, steps, failure = show.failure, placement] {
        Step(u, owner, steps, 0, failure, placement);
    }, owner);
}

// Delivers one step, then queues itself for the next index. stepTiming is applied before every
// step, including the first, so the step at index 2 comes after three waits.
void SimMediationSdk::Step(MedAdUnit u, uint64_t owner, std::vector<MedShowStep> steps, size_t index, MedError failure,
                           std::string placement) {
    Kind& k = K(u);
    // A newer show of the same kind has another owner, so the remaining steps of the old one are
    // dropped here.
    if (k.showOwner != owner || index >= steps.size()) return;
    bool rewardedKind = u == MedAdUnit::RewardedVideo;
    MedAdInfo info = Info(u);
    switch (steps[index]) {
        case MedShowStep::Opened:
            if (rewardedKind) rewardedEvents.onOpened.emit("rewarded onOpened", info);
            else interstitialEvents.onOpened.emit("interstitial onOpened", info);
            break;
        // Interstitials have no reward signal, so the step passes silently but still takes its
        // turn in the timing. ShowSucceeded is the mirror case for rewarded ads. The reward name
        // and amount are read at delivery, not when the show began.
        case MedShowStep::Rewarded:
            if (rewardedKind)
                rewardedEvents.onRewarded.emit("rewarded onRewarded",
                                               MedPlacement{placement, script.rewardName, script.rewardAmount}, info);
            break;
        case MedShowStep::ShowSucceeded:
            if (!rewardedKind) interstitialEvents.onShowSucceeded.emit("interstitial onShowSucceeded", info);
            break;
        case MedShowStep::Impression: {
            MedImpression imp = script.impression;
            imp.adUnit = info.adUnit;
            onImpressionData.emit("onImpressionData", imp);
            break;
        }
        case MedShowStep::Closed:
            // Idle is set before onClosed so that a handler can load the next ad at once. The
            // owner stays, so steps scripted after Closed, such as a late Rewarded, still arrive
            // unless a new show starts first.
            if (k.state == MedAdState::Showing) k.state = MedAdState::Idle;
            if (rewardedKind) rewardedEvents.onClosed.emit("rewarded onClosed", info);
            else interstitialEvents.onClosed.emit("interstitial onClosed", info);
            break;
        case MedShowStep::ShowFailed:
            if (k.state == MedAdState::Showing) k.state = MedAdState::Idle;
            // Clearing the owner and returning ends the sequence: steps after ShowFailed are not
            // delivered.
            k.showOwner = 0;
            EmitShowFailed(u, failure);
            return;
    }
    // The owner is compared again below because a handler called above may have begun another
    // show, whose Showing state must not be cleared.
    if (index + 1 >= steps.size()) {
        // A script without a close still gives the ad back.
        if (K(u).showOwner == owner && K(u).state == MedAdState::Showing) K(u).state = MedAdState::Idle;
        return;
    }
    events_.push(S(u).stepTiming, [this, u, owner, steps, index, failure, placement] {
        Step(u, owner, steps, index + 1, failure, placement);
    }, owner);
}

// ---------------------------------------------------------------- banner

void SimMediationSdk::loadBanner(MedBannerSize, MedBannerPos position) {
    // The size argument is ignored and logged as "Adaptive". The count and position are updated
    // even when a banner already exists and no new load starts.
    calls_.add("loadBanner", {"Adaptive", ToString(position)});
    ++bannerLoads_;
    bannerPos_ = position;
    if (bannerState_ != BannerState::None) return;
    MedLoadResult r = script.banner.load;
    if (!script.banner.loads.empty()) {
        r = script.banner.loads.front();
        script.banner.loads.pop_front();
    }
    if (!initialized_) r = MedLoadResult::NoFill(kMedErrorNotInitialised, "Mediation is not initialised");
    else if (script.offlineFails && !Online()) r = MedLoadResult::NoFill(kMedErrorNoInternet, "No internet connection");
    bannerState_ = BannerState::Loading;
    bannerOwner_ = nextOwner_++;
    bannerPresented_ = false;
    if (r.kind == MedLoadResult::Kind::NeverAnswer) return;
    events_.push(script.banner.loadTiming, [this, r] {
        // Only the state is checked here, not the owner, so destroyBanner has to cancel a pending
        // answer itself.
        if (bannerState_ != BannerState::Loading) return;
        if (r.kind == MedLoadResult::Kind::Fill) {
            bannerState_ = BannerState::Loaded;
            bannerEvents.onLoaded.emit("banner onLoaded", Info(MedAdUnit::Banner));
        } else {
            bannerState_ = BannerState::None;
            bannerEvents.onLoadFailed.emit("banner onLoadFailed", r.error);
        }
    }, bannerOwner_);
}

void SimMediationSdk::displayBanner() {
    calls_.add("displayBanner");
    bannerVisible_ = true;
    // Presentation is announced only when the banner is already loaded at this call. Displaying
    // during a load just sets the visible flag, and the load's completion does not look at it.
    // bannerPresented_ limits the event to one per load, so hiding and displaying again does not
    // repeat it.
    if (bannerState_ != BannerState::Loaded || bannerPresented_ || !script.banner.presentOnDisplay) return;
    bannerPresented_ = true;
    events_.push(Timing::Immediate(), [this] {
        if (bannerState_ == BannerState::Loaded)
            bannerEvents.onScreenPresented.emit("banner onScreenPresented", Info(MedAdUnit::Banner));
    }, bannerOwner_);
}

void SimMediationSdk::hideBanner() {
    calls_.add("hideBanner");
    bannerVisible_ = false;
}

void SimMediationSdk::destroyBanner() {
    calls_.add("destroyBanner");
    // Cancels the queued load answer or presentation. Otherwise an old answer could arrive during
    // a later load, find the state Loading and be taken for the new result.
    events_.cancelOwner(bannerOwner_);
    bannerState_ = BannerState::None;
    bannerVisible_ = false;
    bannerPresented_ = false;
    bannerOwner_ = 0;
}

}  // namespace sdk
