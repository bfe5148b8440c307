/*
 * Splits an ad service into an abstract interface, whose outcomes are heard through signals, and a
 * simulated implementation driven by a script. The script holds load results and the ordered steps
 * of a show before they are asked for. The simulation keeps one state record for the rewarded ad
 * and one for the interstitial, holds banner state in fields of its own, and has a single event
 * queue for them all. A test fills the script, makes the calls, pumps the queue and then reads the
 * recorded calls and states.
 */
#pragma once
// The ad-mediation service: start-up, rewarded and interstitial ads with ready flags, the banner,
// impression data, consent and metadata. Every answer comes later, on the main thread, from the pump.
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/sdk/SdkCore.h"

namespace sdk {

// RewardedVideo and Interstitial share one load-and-show model in the simulation, while Banner has
// its own script and state types. Code that takes a unit has to treat Banner apart.
enum class MedAdUnit { RewardedVideo, Interstitial, Banner };
enum class MedBannerSize { Adaptive };
enum class MedBannerPos { Top, Bottom };
const char* ToString(MedAdUnit u);
const char* ToString(MedBannerPos p);

struct MedAdInfo {
    std::string adNetwork, adUnit, instanceName;
    bool operator==(const MedAdInfo&) const = default;
};

// The default, code 0 with an empty description, is what MedLoadResult carries for the kinds that
// are not failures.
struct MedError {
    int code = 0;
    std::string description;
    // "code: 520, description: ..."
    std::string toString() const;
    bool operator==(const MedError&) const = default;
};

struct MedPlacement {
    std::string name, rewardName;
    int rewardAmount = 0;
    // Compares the amount too, so the same placement with amounts 1 and 2 is unequal.
    bool operator==(const MedPlacement&) const = default;
};

struct MedImpression {
    std::string adNetwork, adUnit, instanceName, country;
    // Optional, so an unreported revenue stays distinct from a revenue of zero; test for a value
    // before reading.
    std::optional<double> revenue, lifetimeRevenue;
};

// Codes the simulation gives on its own.
inline constexpr int kMedErrorNotInitialised = 508;
inline constexpr int kMedErrorNoAdsToShow = 509;
inline constexpr int kMedErrorNoInternet = 520;

// Reward and close are separate signals with no fixed order between them. A listener that stops
// listening at onClosed would lose a reward scripted after it.
struct MedRewardedEvents {
    Signal<MedAdInfo> onReady;
    Signal<MedError> onLoadFailed;
    Signal<MedPlacement, MedAdInfo> onRewarded;
    Signal<MedError, MedAdInfo> onShowFailed;
    Signal<MedAdInfo> onClosed;
    Signal<MedAdInfo> onOpened;
    // Has to name each signal of the struct: one added above but left out here would keep its old
    // listeners.
    void disconnectAll() {
        onReady.disconnectAll(), onLoadFailed.disconnectAll(), onRewarded.disconnectAll();
        onShowFailed.disconnectAll(), onClosed.disconnectAll(), onOpened.disconnectAll();
    }
};

// Has onShowSucceeded where the rewarded set has onRewarded, and that signal carries no placement.
struct MedInterstitialEvents {
    Signal<MedAdInfo> onReady;
    Signal<MedError> onLoadFailed;
    Signal<MedAdInfo> onShowSucceeded;
    Signal<MedError, MedAdInfo> onShowFailed;
    Signal<MedAdInfo> onClosed;
    Signal<MedAdInfo> onOpened;
    void disconnectAll() {
        onReady.disconnectAll(), onLoadFailed.disconnectAll(), onShowSucceeded.disconnectAll();
        onShowFailed.disconnectAll(), onClosed.disconnectAll(), onOpened.disconnectAll();
    }
};

struct MedBannerEvents {
    Signal<MedAdInfo> onLoaded;
    Signal<MedError> onLoadFailed;
    Signal<MedAdInfo> onScreenPresented;
    void disconnectAll() { onLoaded.disconnectAll(), onLoadFailed.disconnectAll(), onScreenPresented.disconnectAll(); }
};

class IMediationSdk {
public:
    virtual ~IMediationSdk() = default;

    virtual void init(const std::string& appKey, const std::vector<MedAdUnit>& adUnits) = 0;
    virtual void validateIntegration() = 0;
    virtual void setAdaptersDebug(bool enabled) = 0;
    virtual void shouldTrackNetworkState(bool track) = 0;
    virtual void onApplicationPause(bool paused) = 0;
    virtual void setConsent(bool consent) = 0;
    virtual void setMetaData(const std::string& key, const std::string& value) = 0;
    virtual std::string advertiserId() = 0;

    virtual void loadRewardedVideo() = 0;
    virtual void loadInterstitial() = 0;
    virtual bool isRewardedVideoAvailable() = 0;
    virtual bool isInterstitialReady() = 0;
    virtual void showRewardedVideo(const std::string& placement) = 0;
    virtual void showInterstitial(const std::string& placement) = 0;

    virtual void loadBanner(MedBannerSize size, MedBannerPos position) = 0;
    virtual void displayBanner() = 0;
    virtual void hideBanner() = 0;
    virtual void destroyBanner() = 0;

    // The signals are members of the interface itself, so listeners connect the same way whichever
    // implementation is behind it.
    Signal<> onInitCompleted;
    Signal<MedImpression> onImpressionData;
    MedRewardedEvents rewardedEvents;
    MedInterstitialEvents interstitialEvents;
    MedBannerEvents bannerEvents;
};

// ---------------------------------------------------------------- the simulation

struct MedLoadResult {
    enum class Kind { Fill, NoFill, NeverAnswer };
    Kind kind = Kind::Fill;
    MedError error;  // NoFill

    // Relies on kind defaulting to Fill. The untouched `load` fallbacks rely on the same default,
    // so a script nobody changed fills its loads.
    static MedLoadResult Fill() { return {}; }
    static MedLoadResult NoFill(int code, std::string description) { return {Kind::NoFill, {code, std::move(description)}}; }
    static MedLoadResult NeverAnswer() { return {Kind::NeverAnswer, {}}; }
};

enum class MedShowStep { Opened, Rewarded, ShowSucceeded, Impression, Closed, ShowFailed };
const char* ToString(MedShowStep s);

// What one show does, step by step. Closed gives the ad back (Idle), but later steps still come (a
// reward after the close); ShowFailed ends the show.
struct MedShowScript {
    std::vector<MedShowStep> steps;
    MedError failure{kMedErrorNoInternet, "No internet connection"};  // ShowFailed

    MedShowScript() = default;
    // Not explicit, so a bare list such as {Opened, Closed} converts to a script. The defaults in
    // MediationScript need that conversion.
    MedShowScript(std::initializer_list<MedShowStep> s) : steps(s) {}
    // The way to give a failure along with the steps. A braced list alone picks the constructor
    // above, which leaves failure at its default.
    explicit MedShowScript(std::vector<MedShowStep> s, MedError f = {kMedErrorNoInternet, "No internet connection"})
        : steps(std::move(s)), failure(std::move(f)) {}
    // The second argument rules out the initializer_list constructor, so the braces become a
    // one-step vector. Failed({509, "none"}) gives steps [ShowFailed] and failure code 509 in
    // place of the default 520.
    static MedShowScript Failed(MedError e) { return MedShowScript({MedShowStep::ShowFailed}, std::move(e)); }
};

// One ad kind's script: loads and shows come from the queues first, then from the fallbacks.
struct MedKindScript {
    // MediationScript initialises this struct by position, so a field added or moved before `show`
    // shifts the values given there.
    std::deque<MedLoadResult> loads;
    MedLoadResult load;
    Timing loadTiming = Timing::AfterFrames(1);
    std::deque<MedShowScript> shows;
    MedShowScript show;
    Timing stepTiming = Timing::AfterFrames(1);  // before each step of a show
    bool impression = false;                     // an impression record after Opened

    // Appends, so a NoFill followed by a Fill scripts a failed first load and a filled second one.
    // The fallback `load` is not touched.
    void nextLoad(MedLoadResult r) { loads.push_back(std::move(r)); }
    void nextShow(MedShowScript s) { shows.push_back(std::move(s)); }
};

struct MedBannerScript {
    std::deque<MedLoadResult> loads;
    MedLoadResult load;
    Timing loadTiming = Timing::AfterFrames(1);
    bool presentOnDisplay = true;  // onScreenPresented once per loaded banner, when it is displayed
    void nextLoad(MedLoadResult r) { loads.push_back(std::move(r)); }
};

struct MediationScript {
    Timing initTiming;
    bool holdInit = false;     // keep onInitCompleted until completeInit()
    bool offlineFails = true;  // while offline, loads fail and shows fail with 520
    // By position: no queued loads, the default load (Fill), a one-frame load delay, no queued
    // shows, then the fallback show of three steps. stepTiming and impression are not listed and
    // keep their own defaults.
    MedKindScript rewarded{{}, {}, Timing::AfterFrames(1), {}, {MedShowStep::Opened, MedShowStep::Rewarded, MedShowStep::Closed}};
    MedKindScript interstitial{{}, {}, Timing::AfterFrames(1), {}, {MedShowStep::Opened, MedShowStep::ShowSucceeded, MedShowStep::Closed}};
    MedBannerScript banner;
    std::string rewardName = "Reward";
    int rewardAmount = 1;
    MedImpression impression{"sim", "", "sim", "US", 0.001, 0.001};
    std::string advertiserId = "sim-advertiser-id";
};

// A shown ad goes back to Idle at Closed, not to Ready, so one load serves one show.
enum class MedAdState { Idle, Loading, Ready, Showing };
const char* ToString(MedAdState s);

class SimMediationSdk : public IMediationSdk {
public:
    static SimMediationSdk& Instance();

    void init(const std::string& appKey, const std::vector<MedAdUnit>& adUnits) override;
    void validateIntegration() override;
    void setAdaptersDebug(bool enabled) override;
    void shouldTrackNetworkState(bool track) override;
    void onApplicationPause(bool paused) override;
    void setConsent(bool consent) override;
    void setMetaData(const std::string& key, const std::string& value) override;
    std::string advertiserId() override;
    void loadRewardedVideo() override;
    void loadInterstitial() override;
    bool isRewardedVideoAvailable() override;
    bool isInterstitialReady() override;
    void showRewardedVideo(const std::string& placement) override;
    void showInterstitial(const std::string& placement) override;
    void loadBanner(MedBannerSize size, MedBannerPos position) override;
    void displayBanner() override;
    void hideBanner() override;
    void destroyBanner() override;

    // Test control.
    MediationScript script;
    // Shorthands bound to parts of `script`. Assigning a whole new script overwrites those parts
    // in place, so the references stay valid. They must be declared after `script`, which has to
    // exist before they are used.
    MedKindScript& rewarded = script.rewarded;
    MedKindScript& interstitial = script.interstitial;
    MedBannerScript& banner = script.banner;
    void completeInit();
    int pump() { return events_.pump(); }
    bool deliverNext() { return events_.deliverNext(); }
    int deliverAll() { return events_.deliverAll(); }
    int pendingEvents() const { return events_.pending(); }

    // Observation.
    bool initialized() const { return initialized_; }
    MedAdState state(MedAdUnit kind) const;
    // A rewarded or interstitial ad covers the screen, from its show until it closes or fails.
    bool fullScreenShowing() const;
    int loadCount(MedAdUnit kind) const;
    // Returned by value, so a list a test holds does not grow with later shows.
    std::vector<std::string> showPlacements(MedAdUnit kind) const;
    bool bannerVisible() const { return bannerVisible_; }
    bool bannerLoaded() const { return bannerState_ == BannerState::Loaded; }
    std::optional<MedBannerPos> bannerPosition() const { return bannerPos_; }
    // The key given to init and the ad units asked for (the key is never logged).
    const std::string& initKey() const { return initKey_; }
    // A reference to the live member, unlike showPlacements: copy it to compare before and after
    // another call.
    const std::vector<MedAdUnit>& initUnits() const { return initUnits_; }
    const std::vector<bool>& pauseNotices() const { return pauses_; }
    std::optional<bool> consent() const { return consent_; }
    const std::vector<std::pair<std::string, std::string>>& metaData() const { return meta_; }
    std::vector<SdkCall> calls() const { return calls_.all(); }
    const CallLog& callLog() const { return calls_; }

    void reset(const MediationScript& s);

private:
    SimMediationSdk() = default;
    // Load and show have separate owner ids, so the events of one can be told from those of the
    // other for the same ad.
    struct Kind {
        MedAdState state = MedAdState::Idle;
        int loads = 0;
        std::vector<std::string> placements;
        uint64_t loadOwner = 0;  // the events of the current load
        uint64_t showOwner = 0;  // and of the current show
    };
    enum class BannerState { None, Loading, Loaded };
    // Anything but RewardedVideo maps to the interstitial record, Banner included, so handle
    // Banner before calling this.
    Kind& K(MedAdUnit u) { return u == MedAdUnit::RewardedVideo ? rewarded_ : interstitial_; }
    const Kind& K(MedAdUnit u) const { return u == MedAdUnit::RewardedVideo ? rewarded_ : interstitial_; }
    // The same mapping onto the script. The reference is mutable, so queued results can be taken
    // out through it.
    MedKindScript& S(MedAdUnit u) { return u == MedAdUnit::RewardedVideo ? script.rewarded : script.interstitial; }
    MedAdInfo Info(MedAdUnit u) const;
    void Load(MedAdUnit u);
    void Show(MedAdUnit u, const std::string& placement);
    // Steps, failure and placement come by value: the steps run later, when the caller's strings
    // may be gone or the script may have changed. index is the position in steps.
    void Step(MedAdUnit u, uint64_t owner, std::vector<MedShowStep> steps, size_t index, MedError failure,
              std::string placement);
    void EmitLoaded(MedAdUnit u);
    void EmitLoadFailed(MedAdUnit u, const MedError& e);
    void EmitShowFailed(MedAdUnit u, const MedError& e);

    EventQueue events_;
    CallLog calls_;
    bool initialized_ = false;
    bool initHeld_ = false;
    Kind rewarded_, interstitial_;
    BannerState bannerState_ = BannerState::None;
    uint64_t bannerOwner_ = 0;
    // Kept apart from bannerVisible_, because presentation is reported once per loaded banner
    // while one banner can be hidden and displayed again.
    bool bannerPresented_ = false;
    bool bannerVisible_ = false;
    std::optional<MedBannerPos> bannerPos_;
    int bannerLoads_ = 0;
    // Starts at 1 while the owner fields start at 0, so the first id differs from an owner that
    // was never set.
    uint64_t nextOwner_ = 1;
    std::string initKey_;
    std::vector<MedAdUnit> initUnits_;
    std::vector<bool> pauses_;
    // Empty at first, so "never told" differs from a refusal, which is false.
    std::optional<bool> consent_;
    // Pairs in a vector, not a map, so it can hold the order of the calls and repeated keys.
    std::vector<std::pair<std::string, std::string>> meta_;
};

}  // namespace sdk
