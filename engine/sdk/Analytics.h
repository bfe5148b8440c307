#pragma once
// The analytics service with its remote configuration and push messaging, as the game's facade sees it
// (AnalyticsBackend), and the simulated one behind it (SimAnalyticsService).
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/sdk/SdkCore.h"
#include "engine/sdk/Task.h"
#include "engine/storage/DateTime.h"

namespace sdk {

// ---------------------------------------------------------------- app

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* ToString(DependencyStatus s);
std::optional<DependencyStatus> ParseDependencyStatus(const std::string& name);

// ---------------------------------------------------------------- analytics

enum class ParameterKind { Double, Long, String };
const char* ToString(ParameterKind k);

struct Parameter {
    std::string name;
    std::variant<double, int64_t, std::string> value;

    Parameter(std::string n, double v) : name(std::move(n)), value(v) {}
    Parameter(std::string n, int64_t v) : name(std::move(n)), value(v) {}
    Parameter(std::string n, int v) : name(std::move(n)), value(static_cast<int64_t>(v)) {}
    Parameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    Parameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}

    ParameterKind kind() const { return static_cast<ParameterKind>(value.index()); }
    // The value as text: shortest round-trip for reals.
    std::string text() const;
    bool operator==(const Parameter&) const = default;
};

// One event as the service received it.
struct LoggedEvent {
    std::string name;
    std::vector<Parameter> parameters;
    bool hadList = false;  // a parameter list was given (possibly empty)
};

struct UserProperty {
    std::string name;
    std::string value;
    bool operator==(const UserProperty&) const = default;
};

// Names of the predefined events and parameters.
namespace events {
inline constexpr const char* kLevelStart = "level_start";
inline constexpr const char* kLevelEnd = "level_end";
inline constexpr const char* kLevelUp = "level_up";
inline constexpr const char* kEarnVirtualCurrency = "earn_virtual_currency";
inline constexpr const char* kSpendVirtualCurrency = "spend_virtual_currency";
inline constexpr const char* kTutorialBegin = "tutorial_begin";
inline constexpr const char* kTutorialComplete = "tutorial_complete";
inline constexpr const char* kParameterLevel = "level";
inline constexpr const char* kParameterLevelName = "level_name";
inline constexpr const char* kParameterCharacter = "character";
inline constexpr const char* kParameterValue = "value";
inline constexpr const char* kParameterVirtualCurrencyName = "virtual_currency_name";
}  // namespace events

// ---------------------------------------------------------------- remote configuration

// A default to register: kept as the text the service stores ("15", "3.5", "-5", "true").
class RemoteDefault {
public:
    enum class Kind { Long, Double, String, Bool };
    RemoteDefault(int v) : RemoteDefault(static_cast<int64_t>(v)) {}
    RemoteDefault(int64_t v);
    RemoteDefault(double v);
    // Written in its own shortest form, so 0.1f registers "0.1".
    RemoteDefault(float v);
    RemoteDefault(bool v) : kind_(Kind::Bool), text_(v ? "true" : "false") {}
    RemoteDefault(std::string v) : kind_(Kind::String), text_(std::move(v)) {}
    RemoteDefault(const char* v) : kind_(Kind::String), text_(v) {}
    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }

private:
    Kind kind_;
    std::string text_;
};

// A typed read of text that is not of that type.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ValueSource { Static, Default, Remote };
const char* ToString(ValueSource s);

class ConfigValue {
public:
    ConfigValue() = default;
    ConfigValue(std::string text, ValueSource source) : text_(std::move(text)), source_(source) {}

    const std::string& stringValue() const { return text_; }
    // An optional sign and digits within 64 bits; anything else ("3.5", " 3") throws FormatError.
    int64_t longValue() const;
    // A finite decimal number (sign, point and exponent allowed); anything else throws FormatError.
    double doubleValue() const;
    // 1/true/t/yes/y/on or 0/false/f/no/n/off, any case; anything else throws FormatError.
    bool booleanValue() const;
    std::vector<uint8_t> bytes() const { return {text_.begin(), text_.end()}; }
    ValueSource source() const { return source_; }

private:
    std::string text_;
    ValueSource source_ = ValueSource::Static;
};

enum class LastFetchStatus { Success, Failure, Pending, Other };
enum class FetchFailureReason { Invalid, Throttled, Error };
const char* ToString(LastFetchStatus s);
const char* ToString(FetchFailureReason r);

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Other;
    std::string otherStatusName = "NoFetchYet";  // the name of an Other status
    FetchFailureReason failureReason = FetchFailureReason::Error;
    DateTime throttledEndTime;
    DateTime fetchTime;  // of the last successful server fetch
};

// ---------------------------------------------------------------- messaging

struct Message {
    std::string title, body, channelId, from, link;
    std::map<std::string, std::string> data;
};

// sender is the service itself.
using TokenReceivedHandler = std::function<void(const void* sender, const std::string& token)>;
using MessageReceivedHandler = std::function<void(const void* sender, const Message& message)>;

// ---------------------------------------------------------------- the interface

class AnalyticsBackend {
public:
    virtual ~AnalyticsBackend() = default;

    // App. May give a null task. The continuation of the check belongs on the worker (continueWith).
    virtual Task<DependencyStatus> checkAndFixDependencies() = 0;

    // Analytics.
    virtual void setAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void logEvent(const std::string& name) = 0;
    virtual void logEvent(const std::string& name, const std::vector<Parameter>& parameters) = 0;
    virtual void setUserProperty(const std::string& name, const std::string& value) = 0;

    // Remote configuration.
    virtual bool instanceAvailable() = 0;
    // Replaces the whole default set.
    virtual Task<void> setDefaults(const std::map<std::string, RemoteDefault>& defaults) = 0;
    // Completes from the cache, without a server call, after a success younger than cacheExpiry.
    virtual Task<void> fetch(TimeSpan cacheExpiry) = 0;
    virtual ConfigInfo info() = 0;
    // Fetched values become the active ones; true when something changed.
    virtual Task<bool> activate() = 0;
    // The default keys and the active keys, sorted.
    virtual std::vector<std::string> keys() = 0;
    // The active value over the default; a static empty value for an unknown key.
    virtual ConfigValue getValue(const std::string& key) = 0;

    // Messaging. Handlers accumulate; they are called on the service's worker.
    virtual Connection addTokenReceivedHandler(TokenReceivedHandler handler) = 0;
    virtual Connection addMessageReceivedHandler(MessageReceivedHandler handler) = 0;
    virtual Task<void> requestPermission() = 0;
};

// ---------------------------------------------------------------- the simulation

// What a scripted task does once its latency has run out; Timing::Never keeps it pending for good.
struct TaskOutcome {
    enum class Kind { Complete, Fault, Cancel, Throw };
    Kind kind = Kind::Complete;
    std::vector<TaskError> errors;  // Fault: the inner errors; Throw: the first is thrown by the call

    static TaskOutcome Complete() { return {}; }
    static TaskOutcome Fault(std::vector<TaskError> e) { return {Kind::Fault, std::move(e)}; }
    static TaskOutcome Fault(TaskError e) { return {Kind::Fault, {std::move(e)}}; }
    static TaskOutcome Cancel() { return {Kind::Cancel, {}}; }
    static TaskOutcome Throw(TaskError e) { return {Kind::Throw, {std::move(e)}}; }
};

struct TaskScript {
    TaskOutcome outcome;
    Timing timing;
};

struct DependencyScript {
    DependencyStatus status = DependencyStatus::Available;
    Timing timing;
    bool noTask = false;  // the check gives a null task
};

struct FetchOutcome {
    enum class Kind { Success, Failure, Pending, Other };
    Kind kind = Kind::Success;
    FetchFailureReason reason = FetchFailureReason::Error;
    double throttleSeconds = 0;  // Throttled: how long the service refuses further fetches
    std::string name;            // Other: the status name

    static FetchOutcome Success() { return {}; }
    static FetchOutcome Failure(FetchFailureReason r) { return {Kind::Failure, r, 0, {}}; }
    static FetchOutcome Throttled(double seconds) { return {Kind::Failure, FetchFailureReason::Throttled, seconds, {}}; }
    static FetchOutcome Pending() { return {Kind::Pending, FetchFailureReason::Error, 0, {}}; }
    static FetchOutcome Other(std::string n) { return {Kind::Other, FetchFailureReason::Error, 0, std::move(n)}; }
};

struct FetchScript {
    FetchOutcome outcome;
    Timing timing = Timing::AfterSeconds(0.2);
};

struct AnalyticsScript {
    WorkerMode worker = WorkerMode::Inline;
    DependencyScript dependency;
    std::optional<std::string> collectionThrows;  // setAnalyticsCollectionEnabled throws this message
    std::optional<TaskError> logEventThrows;      // logEvent throws this
    int remoteInstanceAfterFrames = 0;            // pump ticks before the remote configuration exists; -1 never
    TaskScript setDefaults;
    TaskScript activate;
    TaskScript permission;
    std::optional<TaskError> infoThrows;
    std::optional<std::string> handlerRegistrationThrows;
    // A token given to each token handler after it is added; empty gives none.
    std::string token;
    Timing tokenTiming;
};

struct RemoteServerScript {
    std::map<std::string, std::string> values;  // the server's values, as text
    // Read at every server call from the data folder and laid over `values`; empty for none.
    std::string valuesFile;
    std::deque<FetchScript> nextFetch;  // consumed one per server call, then `fetch`
    FetchScript fetch;
};

class SimAnalyticsService : public AnalyticsBackend {
public:
    static SimAnalyticsService& Instance();

    // AnalyticsBackend
    Task<DependencyStatus> checkAndFixDependencies() override;
    void setAnalyticsCollectionEnabled(bool enabled) override;
    void logEvent(const std::string& name) override;
    void logEvent(const std::string& name, const std::vector<Parameter>& parameters) override;
    void setUserProperty(const std::string& name, const std::string& value) override;
    bool instanceAvailable() override;
    Task<void> setDefaults(const std::map<std::string, RemoteDefault>& defaults) override;
    Task<void> fetch(TimeSpan cacheExpiry) override;
    ConfigInfo info() override;
    Task<bool> activate() override;
    std::vector<std::string> keys() override;
    ConfigValue getValue(const std::string& key) override;
    Connection addTokenReceivedHandler(TokenReceivedHandler handler) override;
    Connection addMessageReceivedHandler(MessageReceivedHandler handler) override;
    Task<void> requestPermission() override;

    // Test control. Changes to `script` and `server` apply to the calls made after them.
    AnalyticsScript script;
    RemoteServerScript server;
    void setWorkerMode(WorkerMode mode);
    WorkerMode workerMode() const { return worker_.mode(); }
    void waitForWorker() { worker_.waitIdle(); }
    bool onWorkerThread() const { return worker_.onWorkerThread(); }
    // Call the handlers on the worker, as the service does when a token or a message arrives.
    void deliverToken(const std::string& token);
    void deliverMessage(const Message& message);
    int pump();
    bool deliverNext() { return events_.deliverNext(); }
    int deliverAll() { return events_.deliverAll(); }
    int pendingEvents() const { return events_.pending(); }

    // Observation.
    std::vector<LoggedEvent> events() const;
    std::vector<std::string> eventNames() const;
    std::vector<UserProperty> userProperties() const;
    std::optional<bool> collectionEnabled() const;
    std::map<std::string, std::string> defaults() const;
    std::map<std::string, std::string> fetchedValues() const;
    std::map<std::string, std::string> activeValues() const;
    int serverFetchCount() const;
    int permissionRequests() const;
    int tokenHandlerCount() const { return tokenHandlers_.count(); }
    int messageHandlerCount() const { return messageHandlers_.count(); }
    std::vector<SdkCall> calls() const { return calls_.all(); }
    const CallLog& callLog() const { return calls_; }

    // Back to the settings' script with nothing recorded.
    void reset(const AnalyticsScript& s, const RemoteServerScript& server);

private:
    SimAnalyticsService() = default;
    template <class T>
    void Schedule(const Task<T>& task, const TaskScript& s, std::function<void()> onComplete, bool onWorker);
    void FinishFetch(const Task<void>& task, const FetchOutcome& outcome);
    std::map<std::string, std::string> ServerValues() const;

    mutable std::mutex mutex_;  // the records and the configuration state
    EventQueue events_;
    Worker worker_;
    CallLog calls_;
    Signal<const void*, std::string> tokenHandlers_;
    Signal<const void*, Message> messageHandlers_;
    // The record window of each (see RecordWindow).
    std::deque<LoggedEvent> events_log_;
    std::deque<UserProperty> properties_;
    std::optional<bool> collection_;
    std::map<std::string, std::string> defaults_, fetched_, active_;
    bool fetchedPending_ = false;  // fetched values not yet activated
    std::optional<DateTime> lastSuccess_;
    ConfigInfo info_;
    int serverFetches_ = 0;
    int permissionRequests_ = 0;
    int64_t ticks_ = 0;
};

}  // namespace sdk
