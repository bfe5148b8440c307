#pragma once
// The game's one facade over the analytics service, its remote configuration and its push messaging.
// Start-up, remote values and the statuses live in FirebaseManager.cpp; the event gate, user properties
// and messaging handlers in FirebaseAnalytics.cpp.
//
// Threads: the dependency check and the messaging permission continue on the service's worker and only
// write a status; the token and message handlers run there too and only store a field. Everything else
// runs on the main thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Core.h"
#include "engine/sdk/Sdk.h"
#include "engine/storage/EnumNames.h"

class GameConfig;
class ItemData;

enum class FirebaseStatus {
    UnAvailable = 0,
    Checking = 1,
    Available = 2,
    Initialing = 3,
    Initialized = 4,
    Getting = 5,
    Completed = 6,
    Faulted = 7,
    Canceled = 8,
    TimeOut = 9,
    NoInternet = 10,
    UnkownError = 11,
    Success = 12,
    Fetching = 13,
    Pending = 14,
};

inline std::span<const EnumEntry<FirebaseStatus>> EnumEntries(FirebaseStatus) {
    static constexpr EnumEntry<FirebaseStatus> table[] = {
        {FirebaseStatus::UnAvailable, "UnAvailable"}, {FirebaseStatus::Checking, "Checking"},
        {FirebaseStatus::Available, "Available"},     {FirebaseStatus::Initialing, "Initialing"},
        {FirebaseStatus::Initialized, "Initialized"}, {FirebaseStatus::Getting, "Getting"},
        {FirebaseStatus::Completed, "Completed"},     {FirebaseStatus::Faulted, "Faulted"},
        {FirebaseStatus::Canceled, "Canceled"},       {FirebaseStatus::TimeOut, "TimeOut"},
        {FirebaseStatus::NoInternet, "NoInternet"},   {FirebaseStatus::UnkownError, "UnkownError"},
        {FirebaseStatus::Success, "Success"},         {FirebaseStatus::Fetching, "Fetching"},
        {FirebaseStatus::Pending, "Pending"},
    };
    return table;
}

enum class IAPEvent { Show = 0, Click = 1, Success = 2, Failed = 3 };

inline std::span<const EnumEntry<IAPEvent>> EnumEntries(IAPEvent) {
    static constexpr EnumEntry<IAPEvent> table[] = {
        {IAPEvent::Show, "Show"}, {IAPEvent::Click, "Click"}, {IAPEvent::Success, "Success"},
        {IAPEvent::Failed, "Failed"}};
    return table;
}

// One value of a gated event's parameter, keeping the kind the caller passed: 32-bit numbers are widened,
// text is rewritten, and anything else (bool, enumeration value, record) is sent as its text unchanged.
class EventValue {
public:
    struct Verbatim {
        std::string text;
    };
    using Value = std::variant<std::monostate, float, double, int32_t, int64_t, std::string, Verbatim>;

    EventValue() = default;  // no value: the pair is left out
    EventValue(std::nullopt_t) {}
    EventValue(float v) : value_(v) {}
    EventValue(double v) : value_(v) {}
    EventValue(int32_t v) : value_(v) {}
    EventValue(int64_t v) : value_(v) {}
    EventValue(std::string v) : value_(std::move(v)) {}
    EventValue(const char* v) : value_(std::string(v)) {}
    EventValue(bool v) : value_(Verbatim{v ? "True" : "False"}) {}
    template <NamedEnum E>
    EventValue(E v) : value_(Verbatim{EnumToString(v)}) {}
    // Any other value, by its text form.
    static EventValue Text(std::string text) {
        EventValue v;
        v.value_ = Verbatim{std::move(text)};
        return v;
    }
    const Value& value() const { return value_; }

private:
    Value value_;
};

// Parameters in the order given; an empty key counts as no key.
using EventParams = std::vector<std::pair<std::string, EventValue>>;
using RemoteDefaults = std::map<std::string, sdk::RemoteDefault>;
using FetchStatusCallback = std::function<void(FirebaseStatus)>;

class FirebaseManager : public MonoBehaviour {
public:
    using UserPropertyService = std::function<void(const std::string& title, const std::string& value)>;

    // Start one check with no defaults (2.5 s time-out) before the object's first frame.
    bool initAtStart = true;

    // The first manager created; later ones destroy their own object.
    static FirebaseManager* instance() { return instance_.get(); }

    // ------------------------------------------------------------ statuses
    // The manager's overall status; Faulted without a manager, and writing it then does nothing.
    static FirebaseStatus Status();
    static void SetStatus(FirebaseStatus s);
    static FirebaseStatus AnalyticStatus() { return analyticStatus_.load(); }
    static void SetAnalyticStatus(FirebaseStatus s) { analyticStatus_.store(s); }
    static FirebaseStatus RemoteStatus() { return remoteStatus_.load(); }
    static void SetRemoteStatus(FirebaseStatus s) { remoteStatus_.store(s); }
    static FirebaseStatus MessageStatus() { return messageStatus_.load(); }
    static void SetMessageStatus(FirebaseStatus s) { messageStatus_.store(s); }
    // The defaults registered by the last run that brought any.
    static const RemoteDefaults& DefaultRemoteConfig();

    // ------------------------------------------------------------ start-up and remote configuration
    // Dependency check, analytics, remote defaults (only when given at least one), messaging; each wait
    // polls once a frame and gives up after timeOut seconds of real time.
    static Routine DoCheckStatus(std::optional<RemoteDefaults> defaults, float timeOut);
    // Fetches and activates remote values; onStatus hears one status at most.
    static Routine DoFetchRemoteData(FetchStatusCallback onStatus, double cacheExpirationHours, float timeOut);
    // Starts the service's fetch; the outcome reaches onStatus on the main thread.
    static void FetchAsync(FetchStatusCallback onStatus, double cacheExpirationHours);

    // The defaults the splash registers (six keys) and the ones the game scene's boot registers (two).
    static RemoteDefaults SplashRemoteDefaults(const GameConfig& config);
    static RemoteDefaults BootRemoteDefaults(const GameConfig& config);

    // Typed reads of the remote values; an unknown key or a bad value gives the default.
    static std::string RemoteGetValueString(const std::string& key);
    static int RemoteGetValueInt(const std::string& key, int defaultValue);
    static bool RemoteGetValueBoolean(const std::string& key);
    static float RemoteGetValueFloat(const std::string& key, float defaultValue);
    static std::optional<std::vector<uint8_t>> RemoteGetValueArray(const std::string& key);
    // Digits with at most one decimal point, finite; anything else is none.
    static std::optional<float> ParseStrictFloat(const std::string& text);

    // The device reaches the network through carrier data or a local network.
    static bool IsConnected();

    // A service task as a status, logged under the operation's name.
    template <class T>
    static FirebaseStatus LogTaskCompletion(const sdk::Task<T>& task, const std::string& operation) {
        if (!task.valid()) return LogTaskOutcome(std::nullopt, {}, operation);
        return LogTaskOutcome(task.status(), task.errors(), operation);
    }
    // The statuses and the configuration, in one line.
    static void LogStatus();

    // ------------------------------------------------------------ the event gate and user properties
    // The game's own events: dropped until analytics is ready; names and text values rewritten.
    static void LogEvent(const std::string& eventName, const std::optional<EventParams>& parameters = std::nullopt);
    // The rewritten forms, as the gate sends them.
    static std::string EventNameOf(const std::string& eventName);
    static std::optional<sdk::Parameter> ParameterOf(const std::string& key, const EventValue& value);

    // Sets one user property to the value's text. Dropped with a warning without a manager, without a
    // value, or before analytics is initialised; a failure of the service is logged and swallowed.
    static void SetUser(const std::string& title, const std::optional<std::string>& value);
    // Replaces the analytics service as the receiver of user properties (tests watch them this way).
    static void BindUserPropertyService(UserPropertyService service);
    // Every property accepted in this run, by title, with its last value.
    static const std::map<std::string, std::string>& UserProperties();

    // The service's predefined events, sent directly.
    static void LogLevelStart(int level, const std::string& levelName);
    static void LogLevelEnd(int level, const std::string& levelName);
    static void LogLevelUp(int level, const std::string& character);
    static void LogEarnVirtualCurrency(int amount, const std::string& currencyName);
    static void LogSpendVirtualCurrency(int amount, const std::string& currencyName);
    static void LogTutorial(int step, bool complete, int totalSteps);
    static void LogItem(const std::string& eventName, const ItemData& item);
    static void LogIAP(const std::string& productId, IAPEvent e);
    static void SetUserId();
    static void LogATTrackingStatus() {}

    // ------------------------------------------------------------ messaging
    static std::string FirebaseToken();
    static std::optional<sdk::Message> FirebaseMessage();
    static void OnTokenReceived(const void* sender, const std::string& token);
    static void OnMessageReceived(const void* sender, const sdk::Message& message);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static FirebaseStatus LogTaskOutcome(std::optional<sdk::TaskStatus> status, const std::vector<sdk::TaskError>& errors,
                                         const std::string& operation);
    static void HandleFetchResult(const FetchStatusCallback& onStatus);
    static void SetUserProperty(const std::string& title, const std::string& value);
    static void Hook();
    static void HookAnalytics();

    // Shared with the worker's continuation, so a write never reaches a destroyed manager.
    std::shared_ptr<std::atomic<FirebaseStatus>> status_ =
        std::make_shared<std::atomic<FirebaseStatus>>(FirebaseStatus::UnAvailable);

    static inline Handle<FirebaseManager> instance_;
    static inline std::atomic<FirebaseStatus> analyticStatus_{FirebaseStatus::Initialing};
    static inline std::atomic<FirebaseStatus> remoteStatus_{FirebaseStatus::Initialing};
    static inline std::atomic<FirebaseStatus> messageStatus_{FirebaseStatus::Initialing};
};
