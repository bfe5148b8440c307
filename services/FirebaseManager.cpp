/*
 * Starts the Firebase services one after another, fetches the remote configuration and reads its
 * values with a fallback. DoCheckStatus and DoFetchRemoteData are coroutines that start a service
 * task and then poll a status once a frame until it changes or time runs out; the tasks'
 * continuations move that status on. The two meet in the remote status: the first brings it to
 * Completed once the defaults are registered, and the second waits for that before it fetches.
 * Both need a live manager, while the analytics, remote and message statuses are static and
 * outlast it.
 */
#include "services/FirebaseManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <exception>

#include "engine/device/Network.h"
#include "game/data/AnalyticsCalls.h"
#include "game/data/DataManager.h"
#include "game/data/GameConfig.h"

namespace {

// C++ exceptions carry no stack; the line says where the phase was caught instead.
std::string Trace(const std::exception& e, const char* phase) {
    return std::string(e.what()) + "\n  at FirebaseManager::DoCheckStatus (" + phase + ")";
}

struct StartupState {
    RemoteDefaults defaultRemoteConfig;
};
// A function-local static is built on first use, so this can be called during static
// initialisation whatever the order of the files.
StartupState& State() {
    static StartupState state;
    return state;
}

const char* Name(FirebaseStatus s) { return EnumName(s); }

}  // namespace

// The static local registers the reset handler once, however often this runs. Methods call it
// before they touch the shared state, so that their changes are put back at the next reset.
void FirebaseManager::Hook() {
    static bool hooked = [] {
        Engine::AddResetHandler("FirebaseManager", [] {
            instance_.reset();
            analyticStatus_ = FirebaseStatus::Initialing;
            remoteStatus_ = FirebaseStatus::Initialing;
            messageStatus_ = FirebaseStatus::Initialing;
            State() = {};
        });
        return true;
    }();
    (void)hooked;
    HookAnalytics();
}

// ---------------------------------------------------------------- the scene object

void FirebaseManager::Awake() {
    Hook();
    try {
        // The first manager keeps its place; a later one removes its whole object and leaves the
        // shared handle alone.
        if (instance_ && instance_.get() != this) {
            Destroy(gameObject());
            return;
        }
        instance_ = this;
        DontDestroyOnLoad(gameObject());
    } catch (const std::exception& e) {
        Log::Error(std::string("[FirebaseHelper] Exception: ") + e.what());
    }
}

void FirebaseManager::Start() {
    // The instance test keeps a duplicate, already given up in Awake, from starting a second
    // check. No defaults are passed, so this run skips the remote configuration.
    if (initAtStart && instance_.get() == this) StartCoroutine(DoCheckStatus(std::nullopt, 2.5f));
}

void FirebaseManager::OnDestroy() {
    // A duplicate being destroyed gets here too and must not clear the first manager's handle.
    if (instance_.get() == this) instance_.reset();
}

FirebaseStatus FirebaseManager::Status() {
    Hook();
    return instance_ ? instance_->status_->load() : FirebaseStatus::Faulted;
}

void FirebaseManager::SetStatus(FirebaseStatus s) {
    Hook();
    if (instance_) instance_->status_->store(s);
}

const RemoteDefaults& FirebaseManager::DefaultRemoteConfig() {
    Hook();
    return State().defaultRemoteConfig;
}

bool FirebaseManager::IsConnected() { return Network::internetReachability() != NetworkReachability::NotReachable; }

// ---------------------------------------------------------------- start-up

Routine FirebaseManager::DoCheckStatus(std::optional<RemoteDefaults> defaults, float timeOut) {
    // Each wait starts its own clock, so with defaults and a timeOut of 2.5 s a run can take about
    // 10 s: dependencies, instance, defaults, permission. The time is unscaled, so a changed game
    // speed does not stretch it.
    Hook();
    if (!instance_) {
        Log::Error("[Firebase] NULL");
        co_return;
    }
    auto& sdk = sdk::Analytics();

    // Dependencies. The continuation runs on the service's worker: it only writes the status cell.
    SetStatus(FirebaseStatus::Checking);
    Log::Info("[Firebase] CheckDependencies: Checking");
    auto check = sdk.checkAndFixDependencies();
    if (!check) {
        Log::Error("[Firebase] CheckDependencies: task NULL");
    } else {
        check.continueWith([cell = instance_->status_](const sdk::Task<sdk::DependencyStatus>& t) {
            sdk::DependencyStatus result = t.result();
            std::string line = std::string("[Firebase] CheckDependencies: ") + sdk::ToString(result);
            // Only Available is stored. Any other result leaves the cell at Checking, and the wait
            // below then lasts its full time before the run ends.
            if (result == sdk::DependencyStatus::Available) {
                cell->store(FirebaseStatus::Available);
                Log::Info(line);
            } else {
                Log::Error(line);
            }
        });
    }
    float elapsed = 0;
    // The loop also ends when the manager is destroyed, because Status() then gives Faulted. An
    // answer after the time-out still lands in the cell, but this run is over by then.
    while (Status() == FirebaseStatus::Checking && elapsed < timeOut) {
        co_await nullptr;
        elapsed += Time::unscaledDeltaTime();
    }
    // A failed or late check ends the run with the analytics, remote and message statuses
    // untouched.
    if (Status() != FirebaseStatus::Available) co_return;

    // Analytics.
    SetAnalyticStatus(FirebaseStatus::Initialing);
    Log::Info("[Firebase] Analytics Initialing");
    try {
        sdk.setAnalyticsCollectionEnabled(true);
        SetAnalyticStatus(FirebaseStatus::Initialized);
        Log::Info("[Firebase] Analytics Initialized");
    } catch (const std::exception& e) {
        // A failure here does not end the run; the remote defaults and messaging still get their
        // turn.
        Log::Error("[Firebase] Analytics Initialized " + Trace(e, "analytics"));
        SetAnalyticStatus(FirebaseStatus::UnkownError);
    }

    // Remote defaults, only when the run brings some.
    if (defaults && !defaults->empty()) {
        // Replaces the earlier set instead of adding to it: after a run with the six splash keys
        // and another with the two boot keys, DefaultRemoteConfig() holds two.
        State().defaultRemoteConfig = std::move(*defaults);
        SetRemoteStatus(FirebaseStatus::Initialing);
        Log::Info("[Firebase] RemoteConfig Initialing");
        if (!sdk.instanceAvailable()) {
            Log::Info("[Firebase] RemoteConfig DefaultInstance NULL");
            elapsed = 0;
            while (!sdk.instanceAvailable() && elapsed < timeOut) {
                co_await nullptr;
                elapsed += Time::unscaledDeltaTime();
            }
        }
        if (!sdk.instanceAvailable()) {
            // Never touch a configuration that does not exist; the wait below then runs out.
            Log::Error("[Firebase] RemoteConfig DefaultInstance NULL: defaults not registered");
        } else {
            try {
                // A good outcome becomes Completed, which is what DoFetchRemoteData waits for
                // before it fetches.
                sdk.setDefaults(State().defaultRemoteConfig).continueWithOnMainThread([](const sdk::Task<void>& t) {
                    SetRemoteStatus(LogTaskCompletion(t, "[Firebase] RemoteConfig SetDefaultsAsync"));
                });
            } catch (const std::exception& e) {
                SetRemoteStatus(FirebaseStatus::Faulted);
                Log::Error("[Firebase] RemoteConfig Initialized " + Trace(e, "remote defaults"));
            }
        }
        elapsed = 0;
        // On a time-out the status stays Initialing and the run goes on to messaging; a later
        // completion still updates it.
        while (RemoteStatus() == FirebaseStatus::Initialing && elapsed < timeOut) {
            co_await nullptr;
            elapsed += Time::unscaledDeltaTime();
        }
    }

    // Messaging. The permission continues on the worker and only writes its status.
    SetMessageStatus(FirebaseStatus::Initialing);
    Log::Info("[Firebase] Messaging Initialing");
    try {
        sdk.addTokenReceivedHandler(&FirebaseManager::OnTokenReceived);
        sdk.addMessageReceivedHandler(&FirebaseManager::OnMessageReceived);
        // Initialing was stored before this request because the worker may answer at once, and a
        // later store would wipe out its status.
        sdk.requestPermission().continueWith([](const sdk::Task<void>& t) {
            SetMessageStatus(LogTaskCompletion(t, "[Firebase] Messaging RequestPermissionAsync"));
        });
        Log::Info("[Firebase] Messaging Initialized");
    } catch (const std::exception& e) {
        SetMessageStatus(FirebaseStatus::Faulted);
        Log::Error("[Firebase] Messaging Initialized " + Trace(e, "messaging"));
    }
    elapsed = 0;
    while (MessageStatus() == FirebaseStatus::Initialing && elapsed < timeOut) {
        co_await nullptr;
        elapsed += Time::unscaledDeltaTime();
    }
}

FirebaseStatus FirebaseManager::LogTaskOutcome(std::optional<sdk::TaskStatus> status,
                                               const std::vector<sdk::TaskError>& errors,
                                               const std::string& operation) {
    // No status means that the task handle itself was invalid, as LogTaskCompletion passes it on.
    if (!status) {
        Log::Error(operation + " task NULL");
        return FirebaseStatus::Faulted;
    }
    switch (*status) {
        case sdk::TaskStatus::Canceled:
            Log::Info(operation + " Canceled");
            return FirebaseStatus::Canceled;
        // Initialing is the value the start-up waits poll for, so an unfinished task keeps them
        // waiting. Nothing is logged, as there is no outcome yet.
        case sdk::TaskStatus::Pending: return FirebaseStatus::Initialing;
        case sdk::TaskStatus::Completed:
            Log::Info(operation + " Completed");
            return FirebaseStatus::Completed;
        case sdk::TaskStatus::Faulted: break;
    }
    Log::Info(operation + " Encounted an error");
    for (const auto& e : errors)
        Log::Error(e.service ? "Error." + e.codeName + ": " + e.message : e.message);
    return FirebaseStatus::Faulted;
}

// ---------------------------------------------------------------- the fetch

Routine FirebaseManager::DoFetchRemoteData(FetchStatusCallback onStatus, double cacheExpirationHours, float timeOut) {
    // The wait for the defaults and the wait for the result each get the full timeOut, so 5 s can
    // become about 10 s in all.
    Hook();
    // One status at most reaches the caller, marked as used before the call.
    auto used = std::make_shared<bool>(false);
    // The fetch continuation keeps a copy of this and may run after the coroutine has ended. The
    // flag is on the heap so that all copies share one.
    auto report = [used, onStatus](FirebaseStatus s) {
        if (*used) return;
        *used = true;
        if (onStatus) Engine::Guard("FirebaseManager fetch status", [&] { onStatus(s); });
    };
    // Reads the status at the moment of the call, so it has to come after SetRemoteStatus. During
    // a fetch the name passed to the gate is DoFetchRemoteData_Fetching.
    auto sendEvent = [] { LogEvent(std::string("DoFetchRemoteData_") + Name(RemoteStatus())); };

    Log::Info("[Firebase] DoFetchRemoteData");
    if (!instance_) {
        Log::Error("[Firebase] NULL");
        report(FirebaseStatus::Faulted);
        co_return;
    }
    LogEvent(std::string("DoFetchRemoteData_") + Name(FirebaseStatus::Checking));

    float elapsed = 0;
    // Running out of time here is not treated as a failure: the fetch goes ahead even if the
    // defaults were not registered.
    while (RemoteStatus() != FirebaseStatus::Completed && elapsed < timeOut) {
        co_await nullptr;
        elapsed += Time::unscaledDeltaTime();
    }

    // Tested after the wait, so it tells the state of the network just before the fetch.
    if (!IsConnected()) {
        Log::Error("[Firebase] DoFetchRemoteData NoInternet");
        SetRemoteStatus(FirebaseStatus::NoInternet);
        report(FirebaseStatus::NoInternet);
        sendEvent();
        co_return;
    }

    // Fetching marks the request as open, and the continuation, HandleFetchResult and the time-out
    // below all test for it. It must be stored before FetchAsync, which calls back at once when
    // starting the fetch throws; a callback that finds another status is ignored.
    SetRemoteStatus(FirebaseStatus::Fetching);
    sendEvent();
    FetchAsync(
        [report, sendEvent](FirebaseStatus s) {
            // A result after the time-out (or after another run took over) changes nothing.
            if (RemoteStatus() == FirebaseStatus::Fetching) {
                SetRemoteStatus(s);
                report(s);
            }
            // Sent for a late result as well, with the status then in force: after a time-out that
            // is DoFetchRemoteData_TimeOut once more.
            sendEvent();
        },
        cacheExpirationHours);

    elapsed = 0;
    while (RemoteStatus() == FirebaseStatus::Fetching && elapsed < timeOut) {
        co_await nullptr;
        elapsed += Time::unscaledDeltaTime();
    }
    // The continuation has already stored the result and reported it, so there is nothing left to
    // do.
    if (RemoteStatus() != FirebaseStatus::Fetching) co_return;

    Log::Error("[Firebase] DoFetchRemoteData TimeOut " + fmt::format("{:.1f}", elapsed));
    // Closes the request: with a timeOut of 5 s, a result at 6 s finds TimeOut instead of
    // Fetching, so it is not reported and its values are not activated.
    SetRemoteStatus(FirebaseStatus::TimeOut);
    report(FirebaseStatus::TimeOut);
    sendEvent();
}

// The remote status must be Fetching before this is called, as in DoFetchRemoteData, because
// HandleFetchResult activates the values only while it is. The outcome comes from the service's
// info, not from the finished task.
void FirebaseManager::FetchAsync(FetchStatusCallback onStatus, double cacheExpirationHours) {
    try {
        sdk::Analytics()
            .fetch(TimeSpan::FromHours(cacheExpirationHours))
            .continueWithOnMainThread([onStatus](const sdk::Task<void>&) { HandleFetchResult(onStatus); });
    } catch (const std::exception& e) {
        Log::Error(std::string("[Firebase] DoFetchRemoteData Exception: ") + e.what());
        // This callback runs inside the call, before FetchAsync returns.
        if (onStatus) onStatus(FirebaseStatus::UnkownError);
    }
}

void FirebaseManager::HandleFetchResult(const FetchStatusCallback& onStatus) {
    auto& sdk = sdk::Analytics();
    // Left empty when an activation has been started: its continuation then reports Success, and
    // the last line of this method stays silent.
    std::optional<FirebaseStatus> result;
    try {
        Log::Info("[Firebase] DoFetchRemoteData Fetch completed successfully!");
        sdk::ConfigInfo info = sdk.info();
        switch (info.lastFetchStatus) {
            case sdk::LastFetchStatus::Success:
                if (RemoteStatus() != FirebaseStatus::Fetching) {
                    // Too late: the caller has its status already; nothing is activated.
                    result = FirebaseStatus::Success;
                    break;
                }
                sdk.activate().continueWithOnMainThread([onStatus, info](const sdk::Task<bool>&) {
                    auto& s = sdk::Analytics();
                    Log::Info("[Firebase] DoFetchRemoteData Remote data loaded and ready (last fetch time " +
                              info.fetchTime.ToString() + ").");
                    std::string values = "[Firebase] DoFetchRemoteData";
                    for (const auto& key : s.keys()) values += "\n" + key + ": " + s.getValue(key).stringValue();
                    Log::Info(values);
                    if (onStatus) onStatus(FirebaseStatus::Success);
                });
                break;
            case sdk::LastFetchStatus::Failure:
                switch (info.failureReason) {
                    case sdk::FetchFailureReason::Throttled:
                        Log::Error("[Firebase] DoFetchRemoteData LastFetchStatus.Failure: Throttled -> until " +
                                   info.throttledEndTime.ToString());
                        // Throttling shares this status with the local time-out, so a caller
                        // cannot tell them apart; only the log line gives the time the throttling
                        // ends.
                        result = FirebaseStatus::TimeOut;
                        break;
                    case sdk::FetchFailureReason::Error:
                        Log::Error("[Firebase] DoFetchRemoteData LastFetchStatus.Failure:  Error -> Unknown reason");
                        result = FirebaseStatus::UnkownError;
                        break;
                    default:
                        Log::Error(std::string("[Firebase] DoFetchRemoteData LastFetchStatus.Failure: ") +
                                   sdk::ToString(info.failureReason));
                        result = FirebaseStatus::UnAvailable;
                        break;
                }
                break;
            case sdk::LastFetchStatus::Pending:
                Log::Error("[Firebase] DoFetchRemoteData Latest Fetch call still pending.");
                result = FirebaseStatus::Pending;
                break;
            case sdk::LastFetchStatus::Other:
                Log::Error("[Firebase] DoFetchRemoteData Unkown " + info.otherStatusName);
                result = FirebaseStatus::UnAvailable;
                break;
        }
    } catch (const sdk::ServiceException& e) {
        Log::Error(std::string("[Firebase] DoFetchRemoteData FirebaseException: ") + e.what());
        result = FirebaseStatus::UnkownError;
    } catch (const std::exception& e) {
        Log::Error(std::string("[Firebase] DoFetchRemoteData Exception: ") + e.what());
        result = FirebaseStatus::UnkownError;
    }
    // Called outside the try block, so an exception from the callback is not mistaken for a
    // service failure and reported a second time.
    if (result && onStatus) onStatus(*result);
}

// ---------------------------------------------------------------- defaults from the configuration

RemoteDefaults FirebaseManager::SplashRemoteDefaults(const GameConfig& c) {
    return {
        {"buildVersion", sdk::RemoteDefault(c.buildVersion)},
        {"fps_timePlayToShowAd", sdk::RemoteDefault(c.timePlayToShowAd())},
        {"fps_timePlayToShowAdReduce", sdk::RemoteDefault(c.timePlayToShowAdReduce())},
        {"fps_timePlayToShowOpenAd", sdk::RemoteDefault(c.timePlayToShowOpenAd())},
        {"fps_timeToWaitOpenAd", sdk::RemoteDefault(c.timeToWaitOpenAd())},
        {"fps_timeToWaitOpenInter", sdk::RemoteDefault(c.timeToWaitOpenInter)},
    };
}

RemoteDefaults FirebaseManager::BootRemoteDefaults(const GameConfig& c) {
    return {
        {"fps_timePlayToShowAd", sdk::RemoteDefault(c.timePlayToShowAd())},
        {"fps_timeToWaitOpenAd", sdk::RemoteDefault(c.timeToWaitOpenAd())},
    };
}

// ---------------------------------------------------------------- typed reads

namespace {

// Tells an absent key from one whose value is empty, zero or false, so that only the absent one
// gives the fallback. The key list is asked for anew on each call.
bool HasKey(const std::string& key) {
    auto keys = sdk::Analytics().keys();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Callers write T out because it cannot be deduced from {} and would come out as the wrong type
// from std::nullopt. The try block covers read too, so a conversion that throws ends in a warning
// and the fallback.
template <class T, class Read>
T ReadValue(const char* what, const std::string& key, T fallback, Read read) {
    try {
        if (!HasKey(key)) return fallback;
        return read(sdk::Analytics().getValue(key));
    } catch (const std::exception& e) {
        Log::Warning(std::string("[Firebase] ") + what + " " + key + ": " + e.what());
        return fallback;
    }
}

}  // namespace

std::string FirebaseManager::RemoteGetValueString(const std::string& key) {
    // An unknown key gives an empty string, which looks the same as a value stored empty.
    return ReadValue<std::string>("RemoteGetValueString", key, {}, [](const sdk::ConfigValue& v) { return v.stringValue(); });
}

int FirebaseManager::RemoteGetValueInt(const std::string& key, int defaultValue) {
    return ReadValue<int>("RemoteGetValueInt", key, defaultValue, [&](const sdk::ConfigValue& v) {
        int64_t n = v.longValue();
        // Cutting to 32 bits would turn a large value into a small wrong one.
        if (n < INT_MIN || n > INT_MAX) {
            // For example, 3000000000 cut to 32 bits would become -1294967296; the caller gets
            // defaultValue instead.
            Log::Warning("[Firebase] RemoteGetValueInt " + key + ": " + v.stringValue() + " is out of range");
            return defaultValue;
        }
        return static_cast<int>(n);
    });
}

bool FirebaseManager::RemoteGetValueBoolean(const std::string& key) {
    // The caller cannot choose a default here: an absent key and a value that fails to convert
    // both read as false.
    return ReadValue<bool>("RemoteGetValueBoolean", key, false, [](const sdk::ConfigValue& v) { return v.booleanValue(); });
}

float FirebaseManager::RemoteGetValueFloat(const std::string& key, float defaultValue) {
    return ReadValue<float>("RemoteGetValueFloat", key, defaultValue, [&](const sdk::ConfigValue& v) {
        // The strict form has no sign, so a remote value of -1.5 also ends in the warning and
        // defaultValue.
        auto f = ParseStrictFloat(v.stringValue());
        if (!f) {
            Log::Warning("[Firebase] RemoteGetValueFloat " + key + ": \"" + v.stringValue() + "\" is not a number");
            return defaultValue;
        }
        return *f;
    });
}

std::optional<std::vector<uint8_t>> FirebaseManager::RemoteGetValueArray(const std::string& key) {
    // None means an absent key or a failed read; a value that is present but has no bytes gives an
    // empty vector.
    return ReadValue<std::optional<std::vector<uint8_t>>>(
        "RemoteGetValueArray", key, std::nullopt,
        [](const sdk::ConfigValue& v) { return std::optional<std::vector<uint8_t>>(v.bytes()); });
}

// The scan comes first because from_chars alone would also take "-1", "inf" and "nan". "12.5" has
// three digits and one point and gives 12.5; "5." and ".5" pass too. An empty text, ".", "1.2.3"
// and "1e3" give none.
std::optional<float> FirebaseManager::ParseStrictFloat(const std::string& text) {
    int digits = 0, points = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            return std::nullopt;
    }
    if (digits == 0 || points > 1) return std::nullopt;
    float v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
    // The parse must reach the end of the text, so no tail is ignored. A number too large for a
    // float, such as a 1 with 40 zeros, is refused as out of range.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// ---------------------------------------------------------------- the status line

void FirebaseManager::LogStatus() {
    // May be null, in which case the line ends in "null"; without a manager the first status reads
    // Faulted.
    const ::GameConfig* config = DataManager::GameConfig();
    Log::Info(std::string("------------------") + "\nFirebase Status: " + Name(Status()) +
              "\nAnalytic Status: " + Name(AnalyticStatus()) + "\nRemote Status: " + Name(RemoteStatus()) +
              "\nMessage Status: " + Name(MessageStatus()) + "\n" + (config ? ToJsonText(*config) : "null"));
}

// The player record reports its user properties through this.
namespace {
// Set by a static initialiser, so the link needs no call from elsewhere. SetUser is entered only
// when a property is reported, and it decides then whether to accept it.
[[maybe_unused]] const bool kAnalyticsCallsSet = [] {
    AnalyticsCalls::Get().setUser = [](const std::string& title, const std::optional<std::string>& value) {
        FirebaseManager::SetUser(title, value);
    };
    return true;
}();
}  // namespace
