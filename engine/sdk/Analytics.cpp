/*
 * Simulates analytics, remote configuration and messaging in memory, with a script deciding how
 * calls turn out. Many calls are noted in calls_ before they can throw, and a call that answers
 * later returns a task and queues its outcome in events_, which pump() drives; some outcomes then
 * hop to worker_. Remote values travel from the scripted server into fetched_ by fetch(), then
 * into active_ by activate(), and getValue() looks there before the defaults. mutex_ guards the
 * logs, value maps and counters, and is released before most callbacks because a continuation may
 * call back in.
 */
#include "engine/sdk/Analytics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/Json.h"

namespace sdk {

namespace {
// Without a precision, std::to_chars writes the fewest digits that read back to the same value of
// type T, so T matters: 0.1f gives "0.1", but the same float widened to double gives
// "0.10000000149011612".
template <class T>
std::string Shortest(T v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero, so the end of the text has to come from r.ptr.
    return std::string(buf, r.ptr);
}

// Changes ASCII letters alone, so the result does not depend on the locale.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}
}  // namespace

const char* ToString(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a number cast to the enum that matches none of the cases.
    return "?";
}

// Matches the exact, case-sensitive text of ToString. The loop relies on the enumerators running
// without gaps from 0 to UnavailableOther; one added after that would not be found until the bound
// is moved.
std::optional<DependencyStatus> ParseDependencyStatus(const std::string& name) {
    for (int i = 0; i <= static_cast<int>(DependencyStatus::UnavailableOther); ++i) {
        auto s = static_cast<DependencyStatus>(i);
        if (name == ToString(s)) return s;
    }
    return std::nullopt;
}

const char* ToString(ParameterKind k) {
    switch (k) {
        case ParameterKind::Double: return "double";
        case ParameterKind::Long: return "long";
        case ParameterKind::String: return "string";
    }
    return "?";
}

const char* ToString(ValueSource s) {
    switch (s) {
        case ValueSource::Static: return "Static";
        case ValueSource::Default: return "Default";
        case ValueSource::Remote: return "Remote";
    }
    return "?";
}

const char* ToString(LastFetchStatus s) {
    switch (s) {
        case LastFetchStatus::Success: return "Success";
        case LastFetchStatus::Failure: return "Failure";
        case LastFetchStatus::Pending: return "Pending";
        case LastFetchStatus::Other: return "Other";
    }
    return "?";
}

const char* ToString(FetchFailureReason r) {
    switch (r) {
        case FetchFailureReason::Invalid: return "Invalid";
        case FetchFailureReason::Throttled: return "Throttled";
        case FetchFailureReason::Error: return "Error";
    }
    return "?";
}

std::string Parameter::text() const {
    // The case numbers follow the order of the alternatives in the variant: double, int64_t, then
    // string. Reordering them there without changing this switch would make std::get throw.
    switch (value.index()) {
        case 0: return Shortest(std::get<double>(value));
        case 1: return std::to_string(std::get<int64_t>(value));
        default: return std::get<std::string>(value);
    }
}

RemoteDefault::RemoteDefault(int64_t v) : kind_(Kind::Long), text_(std::to_string(v)) {}
RemoteDefault::RemoteDefault(double v) : kind_(Kind::Double), text_(Shortest(v)) {}
// A separate float overload keeps the short text: 0.1f is stored as "0.1", which widening to
// double first would lose.
RemoteDefault::RemoteDefault(float v) : kind_(Kind::Double), text_(Shortest(v)) {}

// ---------------------------------------------------------------- typed reads

int64_t ConfigValue::longValue() const {
    // A Static value is answered with zero before its text is looked at, so it does not throw.
    if (source_ == ValueSource::Static) return 0;
    const char* b = text_.data();
    const char* e = b + text_.size();
    // from_chars rejects a leading plus, so it is stepped over here: "+5" reads as 5.
    if (b != e && *b == '+') ++b;
    int64_t v = 0;
    auto r = std::from_chars(b, e, v);
    // The whole text must be one number in range. "12abc" stops early at 'a', "3.0" stops at the
    // point, a lone "+" leaves nothing to read, and a number too large for int64_t sets r.ec; each
    // of them throws.
    if (b == e || r.ec != std::errc() || r.ptr != e) throw FormatError("\"" + text_ + "\" is not a whole number");
    return v;
}

double ConfigValue::doubleValue() const {
    if (source_ == ValueSource::Static) return 0;
    const char* b = text_.data();
    const char* e = b + text_.size();
    if (b != e && *b == '+') ++b;
    double v = 0;
    auto r = std::from_chars(b, e, v);
    // from_chars accepts "inf" and "nan", hence the extra test for a finite value. Exponents are
    // fine: "1e3" reads as 1000.
    if (b == e || r.ec != std::errc() || r.ptr != e || !std::isfinite(v))
        throw FormatError("\"" + text_ + "\" is not a number");
    return v;
}

bool ConfigValue::booleanValue() const {
    if (source_ == ValueSource::Static) return false;
    // Lowering first makes the words below match in any case, so "YES" is true and "Off" is false.
    // Text in neither list throws instead of counting as false.
    std::string t = Lower(text_);
    for (const char* y : {"1", "true", "t", "yes", "y", "on"})
        if (t == y) return true;
    for (const char* n : {"0", "false", "f", "no", "n", "off"})
        if (t == n) return false;
    throw FormatError("\"" + text_ + "\" is not a boolean");
}

// ---------------------------------------------------------------- the simulation

SimAnalyticsService& SimAnalyticsService::Instance() {
    static SimAnalyticsService s;
    detail::EnsurePump();
    return s;
}

void SimAnalyticsService::reset(const AnalyticsScript& s, const RemoteServerScript& srv) {
    worker_.stop();  // never while holding mutex_: a continuation may be calling in
    events_.clear();
    tokenHandlers_.disconnectAll();
    messageHandlers_.disconnectAll();
    calls_.clear();
    {
        std::lock_guard lock(mutex_);
        script = s;
        // The server script is copied, so fetch() can take entries off nextFetch without using up
        // the caller's.
        server = srv;
        events_log_.clear();
        properties_.clear();
        collection_.reset();
        defaults_.clear();
        fetched_.clear();
        active_.clear();
        fetchedPending_ = false;
        lastSuccess_.reset();
        info_ = ConfigInfo{};
        serverFetches_ = 0;
        permissionRequests_ = 0;
        ticks_ = 0;
    }
    // Set last, once the new script and the emptied state are in place, and outside the lock.
    worker_.setMode(s.worker);
}

void SimAnalyticsService::setWorkerMode(WorkerMode mode) {
    // The script is kept in step, so it goes on telling the mode the worker has.
    script.worker = mode;
    worker_.setMode(mode);
}

int SimAnalyticsService::pump() {
    // Counted before the events run, so code called from them already sees this tick in
    // instanceAvailable().
    ++ticks_;
    return events_.pump();
}

template <class T>
void SimAnalyticsService::Schedule(const Task<T>& task, const TaskScript& s, std::function<void()> onComplete,
                                   bool onWorker) {
    // Copied because s refers to a local of the caller, which is gone by the time a delayed event
    // runs.
    TaskOutcome outcome = s.outcome;
    auto finish = [task, outcome, onComplete = std::move(onComplete)] {
        switch (outcome.kind) {
            case TaskOutcome::Kind::Complete:
            case TaskOutcome::Kind::Throw:  // thrown by the call itself; never reaches a task
                // A given onComplete takes over completing the task as well, so it must do that
                // itself, as those of setDefaults() and activate() do.
                if (onComplete) onComplete();
                else task.complete();
                break;
            // Fault and Cancel skip onComplete, so a failed setDefaults() leaves the old defaults
            // and a failed activate() leaves the fetched values pending.
            case TaskOutcome::Kind::Fault: task.fault(outcome.errors); break;
            case TaskOutcome::Kind::Cancel: task.cancel(); break;
        }
    };
    // Waits for the scripted timing first; only then does the outcome run, either right in the
    // event or as a job posted to the worker.
    events_.push(s.timing, [this, finish, onWorker] {
        if (onWorker)
            worker_.post(finish);
        else
            finish();
    });
}

// App

Task<DependencyStatus> SimAnalyticsService::checkAndFixDependencies() {
    calls_.add("checkAndFixDependencies");
    DependencyScript s = script.dependency;
    // The caller gets a default-constructed task here, not one that is still waiting.
    if (s.noTask) return {};
    auto task = Task<DependencyStatus>::Make();
    events_.push(s.timing, [this, task, status = s.status] {
        // Completes on the worker, unlike setDefaults() and activate(), which finish inside the
        // event itself. A bad status is still a completed task, not a fault.
        worker_.post([task, status] { task.complete(status); });
    });
    return task;
}

// Analytics

void SimAnalyticsService::setAnalyticsCollectionEnabled(bool enabled) {
    calls_.add("setAnalyticsCollectionEnabled", {enabled ? "true" : "false"});
    // The call has been noted by now, but collection_ keeps its former value when this throws.
    if (script.collectionThrows) throw std::runtime_error(*script.collectionThrows);
    std::lock_guard lock(mutex_);
    collection_ = enabled;
}

void SimAnalyticsService::logEvent(const std::string& name) {
    calls_.add("logEvent", {name});
    // A throwing logEvent shows up in calls_ but not in events(), which lets the two be told
    // apart.
    if (script.logEventThrows) Throw(*script.logEventThrows);
    std::lock_guard lock(mutex_);
    // The false marks the overload without parameters; the other one stores true even for an empty
    // list.
    events_log_.push_back({name, {}, false});
    KeepWindow(events_log_);
}

void SimAnalyticsService::logEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    std::vector<std::string> args{name};
    // Noted as name=text, so a long parameter "score" of 10 becomes "score=10".
    for (auto& p : parameters) args.push_back(p.name + "=" + p.text());
    calls_.add("logEvent", std::move(args));
    if (script.logEventThrows) Throw(*script.logEventThrows);
    std::lock_guard lock(mutex_);
    events_log_.push_back({name, parameters, true});
    KeepWindow(events_log_);
}

void SimAnalyticsService::setUserProperty(const std::string& name, const std::string& value) {
    calls_.add("setUserProperty", {name, value});
    std::lock_guard lock(mutex_);
    // Appended, not replaced: setting one name twice leaves two entries in the order of the calls.
    properties_.push_back({name, value});
    KeepWindow(properties_);
}

// Remote configuration

bool SimAnalyticsService::instanceAvailable() {
    int after = script.remoteInstanceAfterFrames;
    // A negative setting means the instance does not become available, 0 means at once, and 3
    // means from the third pump() after a reset.
    return after >= 0 && ticks_ >= after;
}

Task<void> SimAnalyticsService::setDefaults(const std::map<std::string, RemoteDefault>& defaults) {
    std::vector<std::string> args;
    for (auto& [k, v] : defaults) args.push_back(k + "=" + v.text());
    calls_.add("setDefaults", std::move(args));
    if (!instanceAvailable()) throw std::runtime_error("remote configuration is not available yet");
    TaskScript s = script.setDefaults;
    // A scripted Throw with no errors listed is not thrown; it goes on to Schedule, which treats
    // it like Complete.
    if (s.outcome.kind == TaskOutcome::Kind::Throw && !s.outcome.errors.empty()) Throw(s.outcome.errors.front());
    // The values are turned to text now, since the caller's map may be gone when the event runs.
    std::map<std::string, std::string> texts;
    for (auto& [k, v] : defaults) texts[k] = v.text();
    auto task = Task<void>::Make();
    Schedule(task, s, [this, task, texts] {
        {
            std::lock_guard lock(mutex_);
            // Replaces the whole map, so a default missing from the new set is dropped, not
            // merged.
            defaults_ = texts;
        }
        task.complete();
    }, false);
    return task;
}

Task<void> SimAnalyticsService::fetch(TimeSpan cacheExpiry) {
    calls_.add("fetch", {Shortest(cacheExpiry.TotalSeconds())});
    auto task = Task<void>::Make();
    DateTime now = DateTime::Now();
    {
        std::lock_guard lock(mutex_);
        // A recent success answers without the server: with an expiry of one hour and a success
        // ten minutes ago, the task completes and nothing new is pending for activate(). An expiry
        // of zero or less skips this shortcut.
        if (lastSuccess_ && cacheExpiry.ticks > 0 && now - *lastSuccess_ < cacheExpiry) {
            events_.push(Timing::Immediate(), [task] { task.complete(); });
            return task;
        }
        // While throttled, the task faults without reaching the server. The status is tested too,
        // because a later success leaves failureReason and throttledEndTime as they were.
        if (info_.lastFetchStatus == LastFetchStatus::Failure && info_.failureReason == FetchFailureReason::Throttled &&
            now < info_.throttledEndTime) {
            events_.push(Timing::Immediate(), [task] {
                task.fault({TaskError::Service(2, "Throttled", "fetch throttled")});
            });
            return task;
        }
        // Counts the fetches that got past the cache and the throttle, whatever their outcome.
        ++serverFetches_;
    }
    FetchScript s = server.fetch;
    // Entries of nextFetch are used once each, in order, before falling back to the standing
    // server.fetch.
    if (!server.nextFetch.empty()) {
        s = server.nextFetch.front();
        server.nextFetch.pop_front();
    }
    // Being offline overrides the outcome but keeps the scripted timing, and an entry taken from
    // nextFetch stays used up.
    if (!Online()) s.outcome = FetchOutcome::Failure(FetchFailureReason::Error);
    // The outcome is fixed here, but the server's values are read when the event runs, so changes
    // made to them in between are fetched.
    events_.push(s.timing, [this, task, outcome = s.outcome] { FinishFetch(task, outcome); });
    return task;
}

void SimAnalyticsService::FinishFetch(const Task<void>& task, const FetchOutcome& outcome) {
    DateTime now = DateTime::Now();
    std::map<std::string, std::string> values;
    // Gathered before taking the lock, since this may read a file and log errors.
    if (outcome.kind == FetchOutcome::Kind::Success) values = ServerValues();
    {
        std::lock_guard lock(mutex_);
        switch (outcome.kind) {
            case FetchOutcome::Kind::Success:
                // active_ is left alone, so getValue() keeps its old answers until activate()
                // runs.
                fetched_ = std::move(values);
                fetchedPending_ = true;
                lastSuccess_ = now;
                info_.lastFetchStatus = LastFetchStatus::Success;
                info_.fetchTime = now;
                break;
            case FetchOutcome::Kind::Failure:
                info_.lastFetchStatus = LastFetchStatus::Failure;
                info_.failureReason = outcome.reason;
                // With throttleSeconds at 60 and a failure at 12:00:00, fetch() faults until
                // 12:01:00.
                if (outcome.reason == FetchFailureReason::Throttled)
                    info_.throttledEndTime = now.AddSeconds(outcome.throttleSeconds);
                break;
            case FetchOutcome::Kind::Pending: info_.lastFetchStatus = LastFetchStatus::Pending; break;
            case FetchOutcome::Kind::Other:
                info_.lastFetchStatus = LastFetchStatus::Other;
                info_.otherStatusName = outcome.name;
                break;
        }
    }
    // Only Failure faults the task. Pending and Other complete it although no values arrived, so a
    // caller has to check info() for the last fetch status.
    if (outcome.kind == FetchOutcome::Kind::Failure)
        task.fault({TaskError::Service(static_cast<int>(outcome.reason) + 1, ToString(outcome.reason), "fetch failed")});
    else
        task.complete();
}

std::map<std::string, std::string> SimAnalyticsService::ServerValues() const {
    // Starts from the scripted values; entries of the file are laid over them and win where a key
    // is in both.
    std::map<std::string, std::string> values = server.values;
    if (server.valuesFile.empty()) return values;
    // A path starting with '/' is used as it is, any other is taken from the persistent data
    // folder. A file that does not exist is no error.
    std::string path = server.valuesFile.front() == '/' ? server.valuesFile
                                                         : Paths::Combine(Paths::PersistentDataPath(), server.valuesFile);
    if (!Files::Exists(path)) return values;
    auto text = Files::ReadAll(path);
    std::string error = text ? "" : "cannot read it: " + Files::LastError();
    std::optional<Json> parsed = text ? ParseJson(*text, error) : std::nullopt;
    if (parsed && !parsed->is_object()) error = "expected an object of values, found " + parsed->dump().substr(0, 40);
    if (!parsed || !parsed->is_object()) {
        Log::Error("[sdk] " + path + ": not a JSON object of values (" + error + "); the server sends none of it");
        return values;
    }
    const Json& j = *parsed;
    for (auto& [key, v] : j.items()) {
        // Integers are tested before numbers in general because is_number() holds for them too,
        // and going through double would lose digits of large ones. Null, arrays and objects end
        // in the last branch: the key is logged and skipped, and the rest is still taken.
        if (v.is_string())
            values[key] = v.get<std::string>();
        else if (v.is_boolean())
            values[key] = v.get<bool>() ? "true" : "false";
        else if (v.is_number_integer())
            values[key] = v.dump();
        else if (v.is_number())
            values[key] = Shortest(v.get<double>());
        else
            Log::Error("[sdk] " + server.valuesFile + ": \"" + key + "\" is not a text, number or bool; skipped");
    }
    return values;
}

ConfigInfo SimAnalyticsService::info() {
    calls_.add("info");
    if (script.infoThrows) Throw(*script.infoThrows);
    std::lock_guard lock(mutex_);
    return info_;
}

Task<bool> SimAnalyticsService::activate() {
    calls_.add("activate");
    TaskScript s = script.activate;
    if (s.outcome.kind == TaskOutcome::Kind::Throw && !s.outcome.errors.empty()) Throw(s.outcome.errors.front());
    auto task = Task<bool>::Make();
    // The swap happens when the event runs, so a fetch finishing between the call and that moment
    // is included.
    Schedule(task, s, [this, task] {
        bool changed = false;
        {
            std::lock_guard lock(mutex_);
            if (fetchedPending_) {
                // Tells whether the values differ, not whether a fetch took place: fetching the
                // same map again completes with false, as does activating twice after one fetch.
                changed = active_ != fetched_;
                // Copied, not moved, so fetchedValues() still reports the last fetch afterwards.
                active_ = fetched_;
                fetchedPending_ = false;
            }
        }
        task.complete(changed);
    }, false);
    return task;
}

std::vector<std::string> SimAnalyticsService::keys() {
    std::lock_guard lock(mutex_);
    // The set sorts the keys and drops those present in both maps. Values fetched but not yet
    // activated are not listed.
    std::set<std::string> all;
    for (auto& [k, v] : defaults_) all.insert(k);
    for (auto& [k, v] : active_) all.insert(k);
    return {all.begin(), all.end()};
}

ConfigValue SimAnalyticsService::getValue(const std::string& key) {
    std::lock_guard lock(mutex_);
    // Active values hide defaults of the same key. If a later activation drops the key, the
    // default shows again.
    if (auto it = active_.find(key); it != active_.end()) return {it->second, ValueSource::Remote};
    if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, ValueSource::Default};
    return {};
}

// Messaging

Connection SimAnalyticsService::addTokenReceivedHandler(TokenReceivedHandler handler) {
    calls_.add("addTokenReceivedHandler");
    if (script.handlerRegistrationThrows) throw std::runtime_error(*script.handlerRegistrationThrows);
    // Shared so that the connection and the queued first delivery call the same handler object,
    // with one state between them.
    auto shared = std::make_shared<TokenReceivedHandler>(std::move(handler));
    Connection c = tokenHandlers_.connect([shared](const void* sender, std::string token) { (*shared)(sender, token); });
    if (!script.token.empty()) {
        // The token reaches each handler once, on the worker.
        events_.push(script.tokenTiming, [this, shared, c, token = script.token] {
            worker_.post([this, shared, c, token] {
                // Checked at the last moment, so a handler disconnected while the token was on its
                // way is not called.
                if (c.connected()) Engine::Guard("token handler", [&] { (*shared)(this, token); });
            });
        });
    }
    return c;
}

Connection SimAnalyticsService::addMessageReceivedHandler(MessageReceivedHandler handler) {
    calls_.add("addMessageReceivedHandler");
    if (script.handlerRegistrationThrows) throw std::runtime_error(*script.handlerRegistrationThrows);
    return messageHandlers_.connect([h = std::move(handler)](const void* sender, Message m) { h(sender, m); });
}

Task<void> SimAnalyticsService::requestPermission() {
    calls_.add("requestPermission");
    TaskScript s = script.permission;
    if (s.outcome.kind == TaskOutcome::Kind::Throw && !s.outcome.errors.empty()) Throw(s.outcome.errors.front());
    {
        std::lock_guard lock(mutex_);
        // Reached only when the call did not throw, so this can be lower than the number of
        // requests in calls_.
        ++permissionRequests_;
    }
    auto task = Task<void>::Make();
    // With no onComplete, Schedule completes the task itself; here the completion, fault or cancel
    // comes from the worker.
    Schedule(task, s, nullptr, true);
    return task;
}

void SimAnalyticsService::deliverToken(const std::string& token) {
    // The token is captured by copy and emitted when the worker gets to the job, not during this
    // call.
    worker_.post([this, token] { tokenHandlers_.emit("token handler", this, token); });
}

void SimAnalyticsService::deliverMessage(const Message& message) {
    worker_.post([this, message] { messageHandlers_.emit("message handler", this, message); });
}

// Observation

std::vector<LoggedEvent> SimAnalyticsService::events() const {
    std::lock_guard lock(mutex_);
    // A copy made under the lock, so the caller can walk it while other threads go on logging.
    return {events_log_.begin(), events_log_.end()};
}

std::vector<std::string> SimAnalyticsService::eventNames() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& e : events_log_) out.push_back(e.name);
    return out;
}

std::vector<UserProperty> SimAnalyticsService::userProperties() const {
    std::lock_guard lock(mutex_);
    return {properties_.begin(), properties_.end()};
}

std::optional<bool> SimAnalyticsService::collectionEnabled() const {
    std::lock_guard lock(mutex_);
    // Empty until a call sets it after a reset, which keeps "not set" apart from false.
    return collection_;
}

std::map<std::string, std::string> SimAnalyticsService::defaults() const {
    std::lock_guard lock(mutex_);
    return defaults_;
}

std::map<std::string, std::string> SimAnalyticsService::fetchedValues() const {
    std::lock_guard lock(mutex_);
    return fetched_;
}

std::map<std::string, std::string> SimAnalyticsService::activeValues() const {
    std::lock_guard lock(mutex_);
    return active_;
}

int SimAnalyticsService::serverFetchCount() const {
    std::lock_guard lock(mutex_);
    return serverFetches_;
}

int SimAnalyticsService::permissionRequests() const {
    std::lock_guard lock(mutex_);
    return permissionRequests_;
}

}  // namespace sdk
