#pragma once
// The mobile ads service, app-open format: start-up, request configuration, loads by unit id, the held
// ad with its show events, and the application's foreground and background notices. Events come from
// the pump on the main thread, except the paid event, which by default comes from a worker thread.
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/sdk/SdkCore.h"

namespace sdk {

struct MaInitStatus {
    std::string text;
};

struct MaRequestConfiguration {
    bool tagForChildDirectedTreatment = false;
    std::vector<std::string> testDeviceIds;
};

// Opaque.
struct MaAdRequest {};

struct MaLoadError {
    std::string message;
    int code = 0;
    bool operator==(const MaLoadError&) const = default;
};

struct MaAdError {
    std::string message;
    bool operator==(const MaAdError&) const = default;
};

struct MaAdValue {
    int64_t valueMicros = 0;
    std::string currencyCode;
    int precision = 0;
    bool operator==(const MaAdValue&) const = default;
};

enum class MaOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };
enum class MaAppState { Foreground, Background };
const char* ToString(MaOrientation o);
const char* ToString(MaAppState s);

// The simulation's own test unit ids.
inline constexpr const char* kTestAppOpenUnitIdAndroid = "sim-test/app-open/android";
inline constexpr const char* kTestAppOpenUnitIdIos = "sim-test/app-open/ios";

class IAppOpenAd {
public:
    virtual ~IAppOpenAd() = default;
    // True after the load until the ad is shown or destroyed.
    virtual bool canShowAd() const = 0;
    virtual void show() = 0;
    // No event of this ad comes after this, not even one already on its way.
    virtual void destroy() = 0;

    Signal<> onClosed;
    Signal<MaAdError> onFailedToShow;
    Signal<> onOpened;
    Signal<> onImpressionRecorded;
    Signal<MaAdValue> onPaid;
};

using AppOpenLoadCallback = std::function<void(std::shared_ptr<IAppOpenAd> ad, std::optional<MaLoadError> error)>;

class IMobileAdsSdk {
public:
    virtual ~IMobileAdsSdk() = default;
    virtual void initialize(std::function<void(const MaInitStatus&)> onComplete) = 0;
    virtual void setRequestConfiguration(const MaRequestConfiguration& configuration) = 0;
    virtual void setIosAppPauseOnBackground(bool pause) = 0;
    virtual MaAdRequest buildDefaultRequest() = 0;
    virtual void loadAppOpen(const std::string& unitId, MaOrientation orientation, const MaAdRequest& request,
                             AppOpenLoadCallback onLoaded) = 0;

    Signal<MaAppState> appStateChanged;
};

// ---------------------------------------------------------------- the simulation

struct MaLoadResult {
    enum class Kind { Fill, Fail, NeverAnswer };
    Kind kind = Kind::Fill;
    MaLoadError error;

    static MaLoadResult Fill() { return {}; }
    static MaLoadResult Fail(std::string message, int code) { return {Kind::Fail, {std::move(message), code}}; }
    static MaLoadResult NeverAnswer() { return {Kind::NeverAnswer, {}}; }
};

enum class MaShowStep { Opened, ImpressionRecorded, Paid, Closed, FailedToShow };
const char* ToString(MaShowStep s);

// The show ends at Closed or FailedToShow.
struct MaShowScript {
    std::vector<MaShowStep> steps;
    MaAdError failure{"The ad failed to show"};

    MaShowScript() = default;
    MaShowScript(std::initializer_list<MaShowStep> s) : steps(s) {}
    static MaShowScript Failed(std::string message) {
        MaShowScript s{MaShowStep::FailedToShow};
        s.failure = {std::move(message)};
        return s;
    }
};

struct MobileAdsScript {
    Timing initTiming;
    bool holdInit = false;     // keep the start-up completions until completeInit()
    bool offlineFails = true;  // loads fail while offline
    std::string initStatus = "ready";
    // Loads: a unit's own queue, then its own fallback, then `load`.
    std::map<std::string, std::deque<MaLoadResult>> unitLoads;
    std::map<std::string, MaLoadResult> unitFallback;
    MaLoadResult load;
    Timing loadTiming = Timing::AfterFrames(1);
    std::deque<MaShowScript> shows;
    MaShowScript show{MaShowStep::Opened, MaShowStep::ImpressionRecorded, MaShowStep::Paid, MaShowStep::Closed};
    Timing stepTiming = Timing::AfterFrames(1);
    MaAdValue paid{1500, "USD", 1};
    bool paidOnMainThread = false;

    void nextLoad(const std::string& unitId, MaLoadResult r) { unitLoads[unitId].push_back(std::move(r)); }
    void nextShow(MaShowScript s) { shows.push_back(std::move(s)); }
};

struct MaLoadRecord {
    std::string unitId;
    MaOrientation orientation;
    double time;  // Now() when asked
};

class SimMobileAdsSdk;

class SimAppOpenAd : public IAppOpenAd, public std::enable_shared_from_this<SimAppOpenAd> {
public:
    enum class State { Loaded, Showing, Finished, Destroyed };
    SimAppOpenAd(SimMobileAdsSdk* sim, uint64_t id, std::string unitId) : sim_(sim), id_(id), unitId_(std::move(unitId)) {}

    bool canShowAd() const override { return state_ == State::Loaded && !unshowable_; }
    void show() override;
    void destroy() override;

    State state() const { return state_; }
    uint64_t id() const { return id_; }
    const std::string& unitId() const { return unitId_; }
    // Test control: the ad refuses to be shown from now on.
    void markUnshowable() { unshowable_ = true; }

private:
    friend class SimMobileAdsSdk;
    SimMobileAdsSdk* sim_;
    uint64_t id_;
    std::string unitId_;
    State state_ = State::Loaded;
    bool unshowable_ = false;
};

class SimMobileAdsSdk : public IMobileAdsSdk {
public:
    static SimMobileAdsSdk& Instance();

    void initialize(std::function<void(const MaInitStatus&)> onComplete) override;
    void setRequestConfiguration(const MaRequestConfiguration& configuration) override;
    void setIosAppPauseOnBackground(bool pause) override;
    MaAdRequest buildDefaultRequest() override;
    void loadAppOpen(const std::string& unitId, MaOrientation orientation, const MaAdRequest& request,
                     AppOpenLoadCallback onLoaded) override;

    // Test control.
    MobileAdsScript script;
    void completeInit();
    // The application leaves or returns: focus and pause notices to every behaviour, then appStateChanged.
    void simulateBackground();
    void simulateForeground();
    int pump() { return events_.pump(); }
    bool deliverNext() { return events_.deliverNext(); }
    int deliverAll() { return events_.deliverAll(); }
    int pendingEvents() const { return events_.pending(); }

    // Observation.
    bool initialized() const { return initialized_; }
    const std::vector<MaLoadRecord>& loads() const { return loads_; }
    const std::optional<MaRequestConfiguration>& requestConfiguration() const { return configuration_; }
    std::optional<bool> iosAppPauseOnBackground() const { return pauseOnBackground_; }
    // Every ad handed out and still referenced, oldest first.
    std::vector<std::shared_ptr<SimAppOpenAd>> ads() const;
    int shows() const { return shows_; }
    // An app-open ad covers the screen, from its show until it closes or fails.
    bool fullScreenShowing() const;
    std::vector<SdkCall> calls() const { return calls_.all(); }
    const CallLog& callLog() const { return calls_; }

    void reset(const MobileAdsScript& s);

private:
    friend class SimAppOpenAd;
    SimMobileAdsSdk() = default;
    void Show(SimAppOpenAd* ad);
    void Destroy(SimAppOpenAd* ad);
    void Step(std::weak_ptr<SimAppOpenAd> ad, std::vector<MaShowStep> steps, size_t index, MaAdError failure);

    EventQueue events_;
    CallLog calls_;
    bool initialized_ = false;
    std::vector<std::function<void(const MaInitStatus&)>> heldInits_;
    std::optional<MaRequestConfiguration> configuration_;
    std::optional<bool> pauseOnBackground_;
    std::vector<MaLoadRecord> loads_;
    std::vector<std::weak_ptr<SimAppOpenAd>> ads_;
    uint64_t nextAd_ = 1;
    int shows_ = 0;
};

}  // namespace sdk
