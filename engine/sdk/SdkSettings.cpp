/*
 * Reads the services' settings from JSON and puts them in force. LoadFile reads the text and Parse
 * checks it, handing each section to its own reader function, which overwrites the built-in
 * defaults field by field. The first bad field throws and ends the reading, and Parse turns that
 * into an error text; an empty text means success. Only a complete result reaches Apply, which
 * stores it in the one shared settings object and then resets the services so that they take it
 * up.
 */
#include "engine/sdk/SdkSettings.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <mutex>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/sdk/Sdk.h"
#include "engine/storage/Files.h"
#include "engine/storage/Json.h"

namespace sdk {

namespace {

// A type of its own lets Parse tell a complaint about a field from other failures. The readers
// throw it from any depth, and Parse catches it and returns its text.
struct SettingsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string Join(std::initializer_list<const char*> names) {
    std::string s;
    for (const char* n : names) {
        if (!s.empty()) s += ", ";
        s += n;
    }
    return s;
}

// Reads one JSON object field by field; every complaint names the field's path. Keys starting with
// "_" are notes and ignored.
class Reader {
public:
    // Keeps a reference to the JSON, so the document must outlive the reader; Parse holds it until
    // all sections are read. Refusing anything but an object here lets the other methods look up
    // keys without asking again.
    Reader(const Json& j, std::string path) : j_(j), path_(std::move(path)) {
        if (!j_.is_object()) Fail("expected an object");
    }

    // Refuses unknown keys, so that a misspelt field is reported and does not quietly leave its
    // default in force. With the path "store", the key "ownd" gives "store.ownd: unknown field"
    // and the list of known ones.
    void allow(std::initializer_list<const char*> keys) const {
        for (auto& [key, value] : j_.items()) {
            if (!key.empty() && key[0] == '_') continue;
            bool ok = false;
            for (const char* k : keys) ok = ok || key == k;
            if (!ok) throw SettingsError(At(key) + ": unknown field (known: " + Join(keys) + ")");
        }
    }
    // A key whose value is null counts as present. The typed getters below then refuse it, so
    // "token": null is an error and not a way to ask for the default.
    bool has(const char* key) const { return j_.contains(key); }
    // Throws the JSON library's own exception when the key is missing, so ask has() first.
    const Json& at(const char* key) const { return j_.at(key); }
    // At the root the path is empty and "store" stays "store"; one level down, "owned" becomes
    // "store.owned".
    std::string At(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }
    [[noreturn]] void Fail(const std::string& what) const { throw SettingsError((path_.empty() ? "settings" : path_) + ": " + what); }

    bool boolean(const char* key, bool def) const {
        if (!has(key)) return def;
        if (!at(key).is_boolean()) throw SettingsError(At(key) + ": expected true or false");
        return at(key).get<bool>();
    }
    // Gives the default when the key is absent, without checking it against the range. Both bounds
    // are inclusive.
    int integer(const char* key, int def, int lo = std::numeric_limits<int>::min(),
                int hi = std::numeric_limits<int>::max()) const {
        if (!has(key)) return def;
        const Json& v = at(key);
        // A number written with a fraction is refused even when it is whole: 3 passes, 3.0 does
        // not.
        if (!v.is_number_integer()) throw SettingsError(At(key) + ": expected a whole number");
        // Read as 64 bits before the range check, so that 3000000000 is reported as out of range;
        // narrowing it to int first would turn it into another number that might pass.
        int64_t n = v.get<int64_t>();
        if (n < lo || n > hi)
            throw SettingsError(At(key) + ": " + std::to_string(n) + " is out of range " + std::to_string(lo) + ".." +
                                std::to_string(hi));
        return static_cast<int>(n);
    }
    int64_t integer64(const char* key, int64_t def) const {
        if (!has(key)) return def;
        if (!at(key).is_number_integer()) throw SettingsError(At(key) + ": expected a whole number");
        return at(key).get<int64_t>();
    }
    // Takes whole numbers as well as fractions. The lower bound is inclusive, so with lo = 0 a 0
    // passes and -0.5 is refused.
    double number(const char* key, double def, double lo = -1e300) const {
        if (!has(key)) return def;
        const Json& v = at(key);
        if (!v.is_number()) throw SettingsError(At(key) + ": expected a number");
        double d = v.get<double>();
        // NaN compares false with everything and would slip past the bound, hence the separate
        // test for a finite value.
        if (!std::isfinite(d) || d < lo) throw SettingsError(At(key) + ": " + v.dump() + " is out of range");
        return d;
    }
    std::string string(const char* key, const std::string& def) const {
        if (!has(key)) return def;
        if (!at(key).is_string()) throw SettingsError(At(key) + ": expected a text");
        return at(key).get<std::string>();
    }
    // Goes one level down with the longer path. Call it only for a key that is present; a value
    // that is not an object is refused by the constructor.
    Reader object(const char* key) const { return Reader(at(key), At(key)); }

private:
    const Json& j_;
    std::string path_;
};

// Turns a word into its value by exact, case-sensitive comparison. The words in the error message
// are built from the same table, so a new entry is accepted and listed at once. E need not be an
// enum: the ad load readers pass tables of ready-made results.
template <class E>
E Choice(const Json& v, const std::string& path, std::initializer_list<std::pair<const char*, E>> table) {
    std::string names;
    for (auto& [n, e] : table) names += std::string(names.empty() ? "" : ", ") + n;
    if (!v.is_string()) throw SettingsError(path + ": expected one of " + names);
    std::string s = v.get<std::string>();
    for (auto& [n, e] : table)
        if (s == n) return e;
    throw SettingsError(path + ": unknown value \"" + s + "\" (expected " + names + ")");
}

// "immediate", "never", {"frames": n} or {"seconds": s}.
Timing ReadTiming(const Json& v, const std::string& path) {
    const char* expected = "expected \"immediate\", \"never\", {\"frames\": n} or {\"seconds\": s}";
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s == "immediate") return Timing::Immediate();
        if (s == "never") return Timing::Never();
        throw SettingsError(path + ": unknown latency \"" + s + "\" (" + expected + ")");
    }
    // Exactly one key is allowed, because {"frames": 2, "seconds": 1} would not say which of the
    // two counts.
    if (!v.is_object() || v.size() != 1) throw SettingsError(path + ": " + expected);
    Reader r(v, path);
    r.allow({"frames", "seconds"});
    // 0 frames is refused here, while Timing::AfterFrames would raise it to 1 without a word.
    if (r.has("frames")) return Timing::AfterFrames(r.integer("frames", 1, 1, 1'000'000));
    return Timing::AfterSeconds(r.number("seconds", 0, 0));
}

// An absent latency keeps the one passed in, which is how a script changes its outcome without
// repeating its timing.
Timing TimingField(const Reader& r, const char* key, Timing def) {
    return r.has(key) ? ReadTiming(r.at(key), r.At(key)) : def;
}

// {"code": 3, "name": "Internal", "message": "boom"} is the service's own error; {"message": "x"} any other.
TaskError ReadError(const Json& v, const std::string& path) {
    Reader r(v, path);
    r.allow({"code", "name", "message"});
    std::string message = r.string("message", "simulated error");
    // Either key is enough to make it a service error, and the other takes its default: {"code":
    // 3} gives code 3, name "Unknown" and message "simulated error". Throw in SdkCore.cpp raises
    // such an error as ServiceException and any other as std::runtime_error.
    if (r.has("code") || r.has("name")) return TaskError::Service(r.integer("code", 0), r.string("name", "Unknown"), message);
    return TaskError::Other(message);
}

// Starts from def, so an absent outcome or latency keeps the earlier one; the errors are the
// exception and are built anew.
TaskScript ReadTask(const Json& v, const std::string& path, TaskScript def) {
    Reader r(v, path);
    r.allow({"outcome", "latency", "error", "errors"});
    TaskScript s = def;
    if (r.has("outcome"))
        s.outcome.kind = Choice<TaskOutcome::Kind>(r.at("outcome"), r.At("outcome"),
                                                   {{"complete", TaskOutcome::Kind::Complete},
                                                    {"fault", TaskOutcome::Kind::Fault},
                                                    {"cancel", TaskOutcome::Kind::Cancel},
                                                    {"throw", TaskOutcome::Kind::Throw}});
    s.timing = TimingField(r, "latency", def.timing);
    // Errors are not inherited: those of def belong to its own outcome and would otherwise mix
    // with the ones given here.
    s.outcome.errors.clear();
    if (r.has("error")) s.outcome.errors.push_back(ReadError(r.at("error"), r.At("error")));
    // Both forms may be used together. "error" comes first and the entries of "errors" follow in
    // their order, so one "error" and two "errors" make three.
    if (r.has("errors")) {
        if (!r.at("errors").is_array()) throw SettingsError(r.At("errors") + ": expected a list");
        for (size_t i = 0; i < r.at("errors").size(); ++i)
            s.outcome.errors.push_back(ReadError(r.at("errors")[i], r.At("errors") + "[" + std::to_string(i) + "]"));
    }
    bool needsError = s.outcome.kind == TaskOutcome::Kind::Fault || s.outcome.kind == TaskOutcome::Kind::Throw;
    // Makes sure that a fault or a throw has at least one error to report: {"outcome": "fault"}
    // alone gets a single "simulated error". The other outcomes may have an empty list.
    if (needsError && s.outcome.errors.empty()) s.outcome.errors.push_back(TaskError::Other("simulated error"));
    return s;
}

FetchScript ReadFetch(const Json& v, const std::string& path, FetchScript def) {
    Reader r(v, path);
    r.allow({"outcome", "reason", "throttle_seconds", "name", "latency"});
    FetchScript s = def;
    // Only the latency is taken over from def. The outcome starts afresh, so the reason or
    // throttle time of an earlier failure does not leak into this one.
    s.outcome = FetchOutcome{};
    if (r.has("outcome"))
        s.outcome.kind = Choice<FetchOutcome::Kind>(r.at("outcome"), r.At("outcome"),
                                                    {{"success", FetchOutcome::Kind::Success},
                                                     {"failure", FetchOutcome::Kind::Failure},
                                                     {"pending", FetchOutcome::Kind::Pending},
                                                     {"other", FetchOutcome::Kind::Other}});
    if (r.has("reason"))
        s.outcome.reason = Choice<FetchFailureReason>(r.at("reason"), r.At("reason"),
                                                      {{"invalid", FetchFailureReason::Invalid},
                                                       {"throttled", FetchFailureReason::Throttled},
                                                       {"error", FetchFailureReason::Error}});
    s.outcome.throttleSeconds = r.number("throttle_seconds", 0, 0);
    // The default name depends on the outcome read above, so the outcome has to come first. Only
    // "other" gets "Unknown"; the rest get an empty name.
    s.outcome.name = r.string("name", s.outcome.kind == FetchOutcome::Kind::Other ? "Unknown" : "");
    s.timing = TimingField(r, "latency", def.timing);
    return s;
}

// Reads a list with one() applied to each entry, which also gets a path with the index, such as
// "mediation.rewarded.next_loads[2]". An absent key gives an empty list, so a caller that assigns
// the result replaces whatever the script held before.
template <class T, class F>
std::deque<T> ReadList(const Reader& r, const char* key, F one) {
    std::deque<T> out;
    if (!r.has(key)) return out;
    const Json& v = r.at(key);
    if (!v.is_array()) throw SettingsError(r.At(key) + ": expected a list");
    for (size_t i = 0; i < v.size(); ++i) out.push_back(one(v[i], r.At(key) + "[" + std::to_string(i) + "]"));
    return out;
}

// Overwrites only the fields that are present. The scripted exceptions are touched only when their
// key is there, so leaving the key out keeps what the script already had.
void ReadAnalytics(const Reader& r, AnalyticsScript& a) {
    r.allow({"worker", "dependency", "collection_throws", "log_event_throws", "remote_instance_after_frames",
             "set_defaults", "activate", "permission", "info_throws", "handler_registration_throws", "token",
             "token_latency"});
    if (r.has("worker"))
        a.worker = Choice<WorkerMode>(r.at("worker"), r.At("worker"),
                                      {{"inline", WorkerMode::Inline}, {"thread", WorkerMode::Thread}});
    if (r.has("dependency")) {
        Reader d = r.object("dependency");
        d.allow({"status", "latency", "no_task"});
        // The status may be left out while the latency or no_task is given; the built-in status
        // then stays.
        if (d.has("status")) {
            std::string name = d.string("status", "");
            // The names are matched by ParseDependencyStatus and not by a table here, so the list
            // in the message below is written by hand and has to follow any change to the parser.
            auto st = ParseDependencyStatus(name);
            if (!st) throw SettingsError(d.At("status") + ": unknown value \"" + name + "\" (expected Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, UnavailablePermission, UnavailableUpdateRequired, UnavailableUpdating, UnavailableOther)");
            a.dependency.status = *st;
        }
        a.dependency.timing = TimingField(d, "latency", a.dependency.timing);
        a.dependency.noTask = d.boolean("no_task", a.dependency.noTask);
    }
    if (r.has("collection_throws")) a.collectionThrows = r.string("collection_throws", "");
    if (r.has("log_event_throws")) a.logEventThrows = ReadError(r.at("log_event_throws"), r.At("log_event_throws"));
    a.remoteInstanceAfterFrames = r.integer("remote_instance_after_frames", a.remoteInstanceAfterFrames, -1);
    if (r.has("set_defaults")) a.setDefaults = ReadTask(r.at("set_defaults"), r.At("set_defaults"), a.setDefaults);
    if (r.has("activate")) a.activate = ReadTask(r.at("activate"), r.At("activate"), a.activate);
    if (r.has("permission")) a.permission = ReadTask(r.at("permission"), r.At("permission"), a.permission);
    if (r.has("info_throws")) a.infoThrows = ReadError(r.at("info_throws"), r.At("info_throws"));
    if (r.has("handler_registration_throws"))
        a.handlerRegistrationThrows = r.string("handler_registration_throws", "");
    a.token = r.string("token", a.token);
    a.tokenTiming = TimingField(r, "token_latency", a.tokenTiming);
}

void ReadRemote(const Reader& r, RemoteServerScript& s) {
    r.allow({"server_values", "server_values_file", "fetch", "next_fetches"});
    if (r.has("server_values")) {
        // This reader only checks that the value is an object and builds the paths for errors.
        // allow() is not called, because the keys are free names chosen by the settings.
        Reader v = r.object("server_values");
        // The table in the file replaces the earlier values as a whole; nothing is merged.
        s.values.clear();
        // Every value is kept as text: true becomes "true" and 5 becomes "5". Whole numbers are
        // tested before numbers in general, since the general test accepts them too and would send
        // them through the formatting meant for fractions. Null, lists and objects are refused.
        for (auto& [key, value] : r.at("server_values").items()) {
            if (value.is_string())
                s.values[key] = value.get<std::string>();
            else if (value.is_boolean())
                s.values[key] = value.get<bool>() ? "true" : "false";
            else if (value.is_number_integer())
                s.values[key] = value.dump();
            else if (value.is_number())
                s.values[key] = Parameter("", value.get<double>()).text();
            else
                throw SettingsError(v.At(key) + ": expected a text, number or bool");
        }
    }
    s.valuesFile = r.string("server_values_file", s.valuesFile);
    if (r.has("fetch")) s.fetch = ReadFetch(r.at("fetch"), r.At("fetch"), s.fetch);
    // Copied after "fetch" has been read, so the entries of next_fetches inherit the latency given
    // there. With a fetch latency of {"frames": 5}, the entry {"outcome": "failure"} also takes 5
    // frames.
    FetchScript base = s.fetch;
    s.nextFetch = ReadList<FetchScript>(r, "next_fetches", [&](const Json& v, const std::string& p) { return ReadFetch(v, p, base); });
}

MedLoadResult ReadMedLoad(const Json& v, const std::string& path) {
    // The short form is a single word. The long form below calls this function again for its
    // "result", so both accept the same words and start from the same results.
    if (v.is_string()) {
        return Choice<MedLoadResult>(v, path, {{"fill", MedLoadResult::Fill()},
                                               {"no_fill", MedLoadResult::NoFill(509, "No fill")},
                                               {"never", MedLoadResult::NeverAnswer()}});
    }
    Reader r(v, path);
    r.allow({"result", "code", "description"});
    // Without a "result" the load fills, even if a code or description is given.
    MedLoadResult res = r.has("result") ? ReadMedLoad(r.at("result"), r.At("result")) : MedLoadResult::Fill();
    // The code and description count only for a load that does not fill; beside another result
    // they are accepted but not read. {"result": "no_fill", "code": 510} gives code 510 and keeps
    // the description "No fill".
    if (res.kind == MedLoadResult::Kind::NoFill) {
        res.error.code = r.integer("code", res.error.code);
        res.error.description = r.string("description", res.error.description);
    }
    return res;
}

MedShowScript ReadMedShow(const Json& v, const std::string& path) {
    // Shared by both ways to write a show, the bare list and the object with "steps". The order of
    // the list is kept and a step may occur more than once; an empty list is refused.
    auto steps = [](const Json& list, const std::string& p) {
        if (!list.is_array() || list.empty()) throw SettingsError(p + ": expected a list of steps");
        std::vector<MedShowStep> out;
        for (size_t i = 0; i < list.size(); ++i)
            out.push_back(Choice<MedShowStep>(list[i], p + "[" + std::to_string(i) + "]",
                                              {{"opened", MedShowStep::Opened},
                                               {"rewarded", MedShowStep::Rewarded},
                                               {"show_succeeded", MedShowStep::ShowSucceeded},
                                               {"impression", MedShowStep::Impression},
                                               {"closed", MedShowStep::Closed},
                                               {"show_failed", MedShowStep::ShowFailed}}));
        return out;
    };
    // A bare list leaves the failure at its default; the object form is needed to change it.
    if (v.is_array()) return MedShowScript(steps(v, path));
    Reader r(v, path);
    r.allow({"steps", "failure"});
    if (!r.has("steps")) r.Fail("a show needs its steps");
    MedShowScript s(steps(r.at("steps"), r.At("steps")));
    if (r.has("failure")) {
        Reader f = r.object("failure");
        f.allow({"code", "description"});
        // Each part falls back on its own, so {"code": 7} changes the code and keeps the default
        // description.
        s.failure = {f.integer("code", s.failure.code), f.string("description", s.failure.description)};
    }
    return s;
}

// Serves rewarded and interstitial ads, which take the same fields. "load" and "show" are single
// scripts, while "next_loads" and "next_shows" are lists.
void ReadMedKind(const Reader& r, MedKindScript& k) {
    r.allow({"load", "next_loads", "load_latency", "show", "next_shows", "step_latency", "impression"});
    if (r.has("load")) k.load = ReadMedLoad(r.at("load"), r.At("load"));
    // Assigned without asking for the key: an absent "next_loads" leaves the list empty. The same
    // goes for "next_shows" below.
    k.loads = ReadList<MedLoadResult>(r, "next_loads", ReadMedLoad);
    k.loadTiming = TimingField(r, "load_latency", k.loadTiming);
    if (r.has("show")) k.show = ReadMedShow(r.at("show"), r.At("show"));
    k.shows = ReadList<MedShowScript>(r, "next_shows", ReadMedShow);
    k.stepTiming = TimingField(r, "step_latency", k.stepTiming);
    k.impression = r.boolean("impression", k.impression);
}

void ReadMediation(const Reader& r, MediationScript& m) {
    r.allow({"init_latency", "hold_init", "offline_fails", "rewarded", "interstitial", "banner", "reward", "impression",
             "advertiser_id"});
    m.initTiming = TimingField(r, "init_latency", m.initTiming);
    m.holdInit = r.boolean("hold_init", m.holdInit);
    m.offlineFails = r.boolean("offline_fails", m.offlineFails);
    if (r.has("rewarded")) ReadMedKind(r.object("rewarded"), m.rewarded);
    if (r.has("interstitial")) ReadMedKind(r.object("interstitial"), m.interstitial);
    // A banner has no show steps, so its fields are read here and not by ReadMedKind, whose
    // allow() would let keys through that a banner has no place for.
    if (r.has("banner")) {
        Reader b = r.object("banner");
        b.allow({"load", "next_loads", "load_latency", "present_on_display"});
        if (b.has("load")) m.banner.load = ReadMedLoad(b.at("load"), b.At("load"));
        m.banner.loads = ReadList<MedLoadResult>(b, "next_loads", ReadMedLoad);
        m.banner.loadTiming = TimingField(b, "load_latency", m.banner.loadTiming);
        m.banner.presentOnDisplay = b.boolean("present_on_display", m.banner.presentOnDisplay);
    }
    if (r.has("reward")) {
        Reader w = r.object("reward");
        w.allow({"name", "amount"});
        m.rewardName = w.string("name", m.rewardName);
        m.rewardAmount = w.integer("amount", m.rewardAmount);
    }
    if (r.has("impression")) {
        Reader i = r.object("impression");
        i.allow({"ad_network", "instance_name", "country", "revenue", "lifetime_revenue"});
        m.impression.adNetwork = i.string("ad_network", m.impression.adNetwork);
        m.impression.instanceName = i.string("instance_name", m.impression.instanceName);
        m.impression.country = i.string("country", m.impression.country);
        // Tells three cases apart: an absent key keeps the default, null takes the value away, and
        // a number sets it. integer() and number() cannot do this, since they refuse null.
        auto optional = [&](const char* key, std::optional<double> def) -> std::optional<double> {
            if (!i.has(key)) return def;
            if (i.at(key).is_null()) return std::nullopt;
            // The key is known to be present here, so the 0 passed as default is never used.
            return i.number(key, 0);
        };
        m.impression.revenue = optional("revenue", m.impression.revenue);
        m.impression.lifetimeRevenue = optional("lifetime_revenue", m.impression.lifetimeRevenue);
    }
    m.advertiserId = r.string("advertiser_id", m.advertiserId);
}

MaLoadResult ReadMaLoad(const Json& v, const std::string& path) {
    if (v.is_string())
        return Choice<MaLoadResult>(v, path, {{"fill", MaLoadResult::Fill()},
                                              {"fail", MaLoadResult::Fail("No fill", 3)},
                                              {"never", MaLoadResult::NeverAnswer()}});
    Reader r(v, path);
    r.allow({"result", "message", "code"});
    // As with the mediation loads, a missing "result" means a fill, and the word is read by
    // calling this function again.
    MaLoadResult res = r.has("result") ? ReadMaLoad(r.at("result"), r.At("result")) : MaLoadResult::Fill();
    // The message and code are read only for a failed load: {"result": "fail", "message": "x"}
    // changes the message and keeps the code of the plain "fail".
    if (res.kind == MaLoadResult::Kind::Fail) {
        res.error.message = r.string("message", res.error.message);
        res.error.code = r.integer("code", res.error.code);
    }
    return res;
}

MaShowScript ReadMaShow(const Json& v, const std::string& path) {
    // The list must not be empty, and its order is the order of the steps. The words differ from
    // those of a mediation show: "paid" exists only here, "rewarded" only there.
    auto steps = [](const Json& list, const std::string& p) {
        if (!list.is_array() || list.empty()) throw SettingsError(p + ": expected a list of steps");
        std::vector<MaShowStep> out;
        for (size_t i = 0; i < list.size(); ++i)
            out.push_back(Choice<MaShowStep>(list[i], p + "[" + std::to_string(i) + "]",
                                             {{"opened", MaShowStep::Opened},
                                              {"impression", MaShowStep::ImpressionRecorded},
                                              {"paid", MaShowStep::Paid},
                                              {"closed", MaShowStep::Closed},
                                              {"failed_to_show", MaShowStep::FailedToShow}}));
        return out;
    };
    MaShowScript s;
    if (v.is_array()) {
        s.steps = steps(v, path);
        return s;
    }
    Reader r(v, path);
    r.allow({"steps", "failure"});
    if (!r.has("steps")) r.Fail("a show needs its steps");
    s.steps = steps(r.at("steps"), r.At("steps"));
    // The failure is a plain text here, whereas a mediation show takes an object with a code and a
    // description.
    s.failure.message = r.string("failure", s.failure.message);
    return s;
}

void ReadMobileAds(const Reader& r, MobileAdsScript& m) {
    r.allow({"init_latency", "hold_init", "offline_fails", "init_status", "load", "load_latency", "units", "next_loads",
             "show", "next_shows", "step_latency", "paid", "paid_on_main_thread"});
    m.initTiming = TimingField(r, "init_latency", m.initTiming);
    m.holdInit = r.boolean("hold_init", m.holdInit);
    m.offlineFails = r.boolean("offline_fails", m.offlineFails);
    m.initStatus = r.string("init_status", m.initStatus);
    if (r.has("load")) m.load = ReadMaLoad(r.at("load"), r.At("load"));
    m.loadTiming = TimingField(r, "load_latency", m.loadTiming);
    // One load result for each ad unit, keyed by the unit's name. The names are free, so allow()
    // is not called; the reader u checks for an object and builds the paths.
    if (r.has("units")) {
        Reader u = r.object("units");
        // The units in the file replace the earlier table; a unit that is not named again is gone.
        m.unitFallback.clear();
        for (auto& [unit, v] : r.at("units").items()) m.unitFallback[unit] = ReadMaLoad(v, u.At(unit));
    }
    // The lists are kept for each ad unit, as in {"unit_a": ["fail", "fill"]}, while mediation has
    // one list for each kind of ad. A single word in place of the list is refused.
    if (r.has("next_loads")) {
        Reader u = r.object("next_loads");
        m.unitLoads.clear();
        for (auto& [unit, v] : r.at("next_loads").items()) {
            if (!v.is_array()) throw SettingsError(u.At(unit) + ": expected a list");
            for (size_t i = 0; i < v.size(); ++i)
                m.unitLoads[unit].push_back(ReadMaLoad(v[i], u.At(unit) + "[" + std::to_string(i) + "]"));
        }
    }
    if (r.has("show")) m.show = ReadMaShow(r.at("show"), r.At("show"));
    m.shows = ReadList<MaShowScript>(r, "next_shows", ReadMaShow);
    m.stepTiming = TimingField(r, "step_latency", m.stepTiming);
    if (r.has("paid")) {
        Reader p = r.object("paid");
        p.allow({"value_micros", "currency", "precision"});
        // Read as 64 bits, since an int would end at 2,147,483,647 micros, which is about 2,147
        // units of the currency.
        m.paid.valueMicros = p.integer64("value_micros", m.paid.valueMicros);
        m.paid.currencyCode = p.string("currency", m.paid.currencyCode);
        m.paid.precision = p.integer("precision", m.paid.precision, 0, 3);
    }
    m.paidOnMainThread = r.boolean("paid_on_main_thread", m.paidOnMainThread);
}

PurchaseFailureReason ReadReason(const Reader& r, const char* key) {
    // An absent reason goes through the parser as "Unknown", just as if it had been written out.
    std::string name = r.string(key, "Unknown");
    auto reason = ParsePurchaseFailureReason(name);
    if (!reason)
        throw SettingsError(r.At(key) + ": unknown value \"" + name +
                            "\" (expected PurchasingUnavailable, ExistingPurchasePending, ProductUnavailable, "
                            "SignatureInvalid, UserCancelled, PaymentDeclined, DuplicateTransaction, Unknown)");
    return *reason;
}

// Reads a word or an object. allowPending is false only for the nested "then", which has to be a
// final result.
PurchaseOutcome ReadPurchase(const Json& v, const std::string& path, bool allowPending = true) {
    auto kind = [&](const Json& k, const std::string& p) {
        return Choice<PurchaseOutcome::Kind>(k, p, {{"success", PurchaseOutcome::Kind::Success},
                                                    {"fail", PurchaseOutcome::Kind::Fail},
                                                    {"pending", PurchaseOutcome::Kind::Pending},
                                                    {"not_initialised", PurchaseOutcome::Kind::NotInitialised}});
    };
    PurchaseOutcome o;
    // A bare word sets the kind alone; the reason, the latency and the follow-up keep the defaults
    // of PurchaseOutcome.
    if (v.is_string()) {
        o.kind = kind(v, path);
    } else {
        Reader r(v, path);
        r.allow({"result", "reason", "resolve_after", "then"});
        o.kind = r.has("result") ? kind(r.at("result"), r.At("result")) : PurchaseOutcome::Kind::Success;
        // A reason is read only for a failure. Beside another result the key is accepted, but its
        // value is not looked at.
        if (o.kind == PurchaseOutcome::Kind::Fail) o.reason = ReadReason(r, "reason");
        if (o.kind == PurchaseOutcome::Kind::Pending) {
            // Without "resolve_after" the latency is Never, so a pending purchase gets no end from
            // the script unless one is asked for.
            o.resolveAfter = TimingField(r, "resolve_after", Timing::Never());
            if (r.has("then")) {
                // {"result": "pending", "resolve_after": {"seconds": 2}, "then": {"result":
                // "fail", "reason": "UserCancelled"}} gives the kind Pending, a latency of 2
                // seconds, and Fail with UserCancelled as the follow-up. Only the kind and the
                // reason of the nested outcome are kept.
                PurchaseOutcome then = ReadPurchase(r.at("then"), r.At("then"), false);
                o.thenKind = then.kind;
                o.thenReason = then.reason;
            }
        }
    }
    // Applies to the nested outcome: it refuses "not_initialised" as well as a second "pending".
    if (!allowPending && o.kind != PurchaseOutcome::Kind::Success && o.kind != PurchaseOutcome::Kind::Fail)
        throw SettingsError(path + ": a pending purchase ends in success or fail");
    return o;
}

void ReadStore(const Reader& r, StoreScript& s) {
    r.allow({"initialised", "accept_unlisted", "products", "outcome", "outcomes", "next_outcomes", "latency", "owned",
             "restore_succeeds", "restore_latency"});
    s.initialised = r.boolean("initialised", s.initialised);
    s.acceptUnlisted = r.boolean("accept_unlisted", s.acceptUnlisted);
    if (r.has("products")) {
        const Json& list = r.at("products");
        if (!list.is_array()) throw SettingsError(r.At("products") + ": expected a list");
        // A list in the file replaces the built-in products, and an empty list leaves none.
        // Without the key the built-in ones stay.
        s.products.clear();
        for (size_t i = 0; i < list.size(); ++i) {
            Reader p(list[i], r.At("products") + "[" + std::to_string(i) + "]");
            p.allow({"id", "type"});
            std::string id = p.string("id", "");
            // The default is an empty id, so this catches a missing id as well as an empty one.
            if (id.empty()) p.Fail("a product needs an id");
            // {"id": "coins"} without a type is a consumable.
            ProductType type = ProductType::Consumable;
            if (p.has("type"))
                type = Choice<ProductType>(p.at("type"), p.At("type"),
                                           {{"consumable", ProductType::Consumable},
                                            {"non_consumable", ProductType::NonConsumable},
                                            {"subscription", ProductType::Subscription}});
            s.products.push_back({id, type});
        }
    }
    if (r.has("outcome")) s.outcome = ReadPurchase(r.at("outcome"), r.At("outcome"));
    // "outcomes" holds one outcome for each product id and "next_outcomes" a list for each. Either
    // one, when present, replaces its whole table. The ids are not compared with the product list.
    if (r.has("outcomes")) {
        Reader o = r.object("outcomes");
        s.outcomes.clear();
        for (auto& [id, v] : r.at("outcomes").items()) s.outcomes[id] = ReadPurchase(v, o.At(id));
    }
    if (r.has("next_outcomes")) {
        Reader o = r.object("next_outcomes");
        s.nextOutcomes.clear();
        for (auto& [id, v] : r.at("next_outcomes").items()) {
            if (!v.is_array()) throw SettingsError(o.At(id) + ": expected a list");
            for (size_t i = 0; i < v.size(); ++i)
                s.nextOutcomes[id].push_back(ReadPurchase(v[i], o.At(id) + "[" + std::to_string(i) + "]"));
        }
    }
    s.latency = TimingField(r, "latency", s.latency);
    if (r.has("owned")) {
        const Json& list = r.at("owned");
        if (!list.is_array()) throw SettingsError(r.At("owned") + ": expected a list of product ids");
        // Replaces the earlier list, so "owned": [] means that nothing is owned. The ids are taken
        // as they are, without a look at the products above.
        s.owned.clear();
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i].is_string()) throw SettingsError(r.At("owned") + "[" + std::to_string(i) + "]: expected a text");
            s.owned.push_back(list[i].get<std::string>());
        }
    }
    s.restoreSucceeds = r.boolean("restore_succeeds", s.restoreSucceeds);
    s.restoreTiming = TimingField(r, "restore_latency", s.restoreTiming);
}

std::mutex& SettingsMutex() {
    static std::mutex m;
    return m;
}
// Built with the defaults on first use, so Current() can be called before any file has been
// loaded, even while other static objects are being set up.
SdkSettings& CurrentSettings() {
    static SdkSettings s;
    return s;
}

}  // namespace

// Gives a reference to the one live object and not a copy. Apply assigns into that object, so a
// reference kept by a caller shows the new values afterwards.
const SdkSettings& SdkSettings::Current() { return CurrentSettings(); }

// Returns an empty text on success and the first complaint otherwise. out is written only at the
// very end, so a failed parse leaves it as it was.
std::string SdkSettings::Parse(const std::string& text, SdkSettings& out) {
    std::string error;
    std::optional<Json> parsed = ParseJson(text, error);
    if (!parsed) return "not valid JSON: " + error;
    const Json& j = *parsed;
    // Starts from the built-in defaults and not from the current settings, so what a file leaves
    // out goes back to the default and does not keep the value of an earlier file.
    SdkSettings s;
    try {
        // The empty path stands for the root, so that messages begin with the section, as in
        // "store.owned".
        Reader r(j, "");
        r.allow({"network", "analytics", "remote_config", "mediation", "mobile_ads", "attribution", "store"});
        if (r.has("network")) {
            Reader n = r.object("network");
            n.allow({"online", "drops"});
            s.online = n.boolean("online", s.online);
            if (n.has("drops")) {
                const Json& list = n.at("drops");
                if (!list.is_array()) throw SettingsError(n.At("drops") + ": expected a list");
                for (size_t i = 0; i < list.size(); ++i) {
                    Reader d(list[i], n.At("drops") + "[" + std::to_string(i) + "]");
                    d.allow({"at_seconds", "for_seconds"});
                    // Each drop is a start and a length in seconds, both at least 0 and both 0
                    // when left out. The list keeps the order of the file.
                    s.networkDrops.push_back({d.number("at_seconds", 0, 0), d.number("for_seconds", 0, 0)});
                }
            }
        }
        // A section that is absent is skipped as a whole and keeps its defaults. The sections are
        // read one after another, so with several mistakes only the first is reported.
        if (r.has("analytics")) ReadAnalytics(r.object("analytics"), s.analytics);
        if (r.has("remote_config")) ReadRemote(r.object("remote_config"), s.remoteConfig);
        if (r.has("mediation")) ReadMediation(r.object("mediation"), s.mediation);
        if (r.has("mobile_ads")) ReadMobileAds(r.object("mobile_ads"), s.mobileAds);
        if (r.has("attribution")) {
            Reader a = r.object("attribution");
            a.allow({"attribution_id"});
            s.attribution.attributionId = a.string("attribution_id", s.attribution.attributionId);
        }
        if (r.has("store")) ReadStore(r.object("store"), s.store);
    } catch (const SettingsError& e) {
        return e.what();
    } catch (const Json::exception& e) {
        return e.what();
    }
    out = std::move(s);
    return {};
}

std::string SdkSettings::LoadFile(const std::string& path) {
    std::error_code ec;
    auto text = std::filesystem::is_directory(path, ec) ? std::nullopt : Files::ReadAll(path);
    std::string error;
    SdkSettings s;
    if (std::filesystem::is_directory(path, ec))
        error = "is a directory, not a settings file";
    else if (!text)
        error = "cannot read it: " + Files::LastError();
    else
        error = Parse(*text, s);
    // One exit for all three failures: the error gets the file's path, is logged and returned, and
    // Apply is not reached, so the settings in force and the services stay untouched.
    if (!error.empty()) {
        error = "SDK settings " + path + ": " + error;
        Log::Error("[sdk] " + error);
        return error;
    }
    Apply(s);
    Log::Info("[sdk] settings from " + path);
    return {};
}

std::string SdkSettings::LoadDefault() {
    std::string path = Paths::Combine(Paths::AssetsPath(), "config/sdk.json");
    // A missing file is no error: it leaves a warning, and the empty text returned is the same as
    // after a successful load. A file that exists but cannot be used returns its error through
    // LoadFile.
    if (!Files::Exists(path)) {
        Log::Warning("[sdk] no " + path + "; the built-in settings stay");
        return {};
    }
    return LoadFile(path);
}

// The new settings must be stored before the reset, because ResetServices reads them through
// Current(). The lock covers only the copy and is released before the services are reset. The
// reset also drops waiting main-thread continuations and puts the record window back to its
// default.
void SdkSettings::Apply(const SdkSettings& settings) {
    {
        std::lock_guard lock(SettingsMutex());
        CurrentSettings() = settings;
    }
    detail::ResetServices();
}

void SdkSettings::Reset() {
    // A default-constructed object holds the built-in values. It goes through Apply, so the
    // services are reset too.
    const SdkSettings builtIn;
    Apply(builtIn);
}

}  // namespace sdk
