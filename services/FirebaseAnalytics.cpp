// The analytics gate, the user-property setter, the direct predefined events and the messaging handlers.
#include <exception>
#include <mutex>

#include "engine/device/SystemInfo.h"
#include "engine/storage/Format.h"
#include "framework/ItemData.h"
#include "game/data/DataManager.h"
#include "game/data/UserData.h"
#include "services/FirebaseManager.h"

namespace {

// A bound service takes the place of the SDK's own property call; properties remembers the last
// value set under each title.
struct AnalyticsState {
    FirebaseManager::UserPropertyService service;
    std::map<std::string, std::string> properties;
};
// A function-local static is built on first use, so callers do not depend on the initialisation
// order of other files.
AnalyticsState& State() {
    static AnalyticsState state;
    return state;
}

// Written by the messaging worker, read by anyone: behind a lock, handed out as copies.
struct MessagingState {
    std::mutex mutex;
    std::string token;
    std::optional<sdk::Message> message;
};
MessagingState& Messaging() {
    static MessagingState state;
    return state;
}

// Runs as a reset handler. The analytics part is replaced whole, while the messaging part is
// cleared field by field under its lock, because a mutex cannot be assigned.
void ResetAnalyticsState() {
    State() = {};
    std::lock_guard lock(Messaging().mutex);
    Messaging().token.clear();
    Messaging().message.reset();
}

}  // namespace

void FirebaseManager::HookAnalytics() {
    // The initialiser of a local static runs once, so repeated calls still register a single
    // handler.
    static bool hooked = [] {
        Engine::AddResetHandler("FirebaseManager analytics", ResetAnalyticsState);
        return true;
    }();
    (void)hooked;
}

namespace {

const char* Name(FirebaseStatus s) { return EnumName(s); }

// Names are lower-cased for every device alike, so "Item" never becomes a dotless "ıtem".
std::string AsciiLower(std::string s) {
    // Only the ASCII capitals change; the bytes of multi-byte characters pass through untouched.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Replaces the UTF-8 pair C4 B1, the dotless i, with a plain "i" and copies other bytes as they
// are. The bounds test keeps a lone C4 at the end from causing a read past the text.
std::string MendDotlessI(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (static_cast<unsigned char>(s[i]) == 0xC4 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xB1) {
            out += 'i';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The first n code points, so a cut never splits a character.
std::string FirstCodePoints(const std::string& s, size_t n) {
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;  // continuation byte
        // Tested at the lead byte of the next character, so the cut falls behind the last byte of
        // the nth one. With n = 2 and "aéb" the count is 2 on reaching "b" at byte 3, and "aé" is
        // returned. A text of n or fewer characters comes back whole.
        if (count == n) return s.substr(0, i);
        ++count;
    }
    return s;
}

// Letters, digits and "_" count as word characters; any non-ASCII byte is taken as part of a letter.
bool IsWordByte(char c) {
    auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// "ShowSuccess" -> "show_success"; a text that already has "_" keeps its case.
std::string RewriteText(const std::string& text) {
    if (text.find('_') != std::string::npos) return MendDotlessI(text);
    std::string out;
    // At worst each character gains one underscore, so twice the length is enough for the loop.
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A capital gets an underscore only after a word byte. "Show Success" gets none, since a
        // space comes before the second capital, while "IAPShop" ends as "i_a_p_shop", because
        // each capital in a run is split off.
        if (c >= 'A' && c <= 'Z' && i > 0 && IsWordByte(text[i - 1])) out += '_';
        out += c;
    }
    // Lower-casing has to come after the loop, which finds the word starts by their capitals.
    return MendDotlessI(Format::ToLowerInvariant(out));
}

// Decides whether an event may go out: a manager must exist and analytics must have reached
// Initialized. A refusal is logged with its cause, plus the event name when asked for, and the
// event is dropped, not queued.
bool Ready(bool withEventName, const std::string& eventName = {}) {
    if (!FirebaseManager::instance()) {
        Log::Warning("[Firebase] NULL");
        return false;
    }
    if (FirebaseManager::AnalyticStatus() != FirebaseStatus::Initialized) {
        Log::Warning(std::string("[Firebase] AnalyticStatus: ") + Name(FirebaseManager::AnalyticStatus()) +
                     (withEventName ? " " + eventName : std::string()));
        return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- the gate

std::string FirebaseManager::EventNameOf(const std::string& eventName) {
    // The cut counts characters, not bytes, and comes before the other changes. "Level.Start" ends
    // as "level_start".
    std::string name = Format::ToLowerInvariant(FirstCodePoints(eventName, 32));
    for (char& c : name)
        if (c == '.') c = '_';
    return MendDotlessI(name);
}

std::optional<sdk::Parameter> FirebaseManager::ParameterOf(const std::string& key, const EventValue& value) {
    // An empty key yields no parameter, and neither does an empty value below; LogEvent leaves
    // such entries out and still sends the rest.
    if (key.empty()) return std::nullopt;
    std::string name = AsciiLower(key);
    // Both floating-point widths go out as double and both integer widths as 64 bits. Plain
    // strings pass through RewriteText, while the last branch hands its text on unchanged.
    return std::visit(
        [&](const auto& v) -> std::optional<sdk::Parameter> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return std::nullopt;
            else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
                return sdk::Parameter(name, static_cast<double>(v));
            else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>)
                return sdk::Parameter(name, static_cast<int64_t>(v));
            else if constexpr (std::is_same_v<T, std::string>)
                return sdk::Parameter(name, RewriteText(v));
            else
                return sdk::Parameter(name, v.text);
        },
        value.value());
}

// Gates, normalises and sends one event. Parameters that are present but empty still use the call
// with a list; an absent set uses the call without one. Standard exceptions end here as log
// entries, so a failing service does not disturb the game code that reports the event.
void FirebaseManager::LogEvent(const std::string& eventName, const std::optional<EventParams>& parameters) {
    Hook();
    try {
        if (!Ready(true, eventName)) return;
        if (eventName.empty()) {
            Log::Warning("eventName IsNullOrEmpty");
            return;
        }
        std::string name = EventNameOf(eventName);
        if (parameters) {
            std::vector<sdk::Parameter> sent;
            for (const auto& [key, value] : *parameters)
                if (auto p = ParameterOf(key, value)) sent.push_back(std::move(*p));
            sdk::Analytics().logEvent(name, sent);
        } else {
            sdk::Analytics().logEvent(name);
        }
        Log::Info("[Firebase] LogEvent: " + name);
    } catch (const std::exception& e) {
        Log::Exception(e, "[Firebase] LogEvent " + eventName);
    }
}

// ---------------------------------------------------------------- user properties

void FirebaseManager::SetUserProperty(const std::string& title, const std::string& value) {
    // Makes no status check of its own: SetUser and SetUserId test for an instance and for
    // Initialized before they call it.
    HookAnalytics();
    if (State().service)
        State().service(title, value);
    else
        sdk::Analytics().setUserProperty(title, value);
    // Recorded after the send, so a call that throws leaves the previous entry as it was.
    State().properties[title] = value;
}

void FirebaseManager::SetUser(const std::string& title, const std::optional<std::string>& value) {
    Hook();
    HookAnalytics();
    try {
        if (!instance_) {
            Log::Warning("[Firebase] NULL");
            return;
        }
        // An absent value stops here as well; an empty string counts as a value and is sent.
        if (!value || AnalyticStatus() != FirebaseStatus::Initialized) {
            Log::Warning(std::string("[Firebase] AnalyticStatus: ") + Name(AnalyticStatus()));
            return;
        }
        SetUserProperty(title, *value);
        Log::Info("[Firebase] SetUser: " + title + " property: " + *value);
    } catch (const std::exception& e) {
        Log::Error(std::string("[Firebase] SetUser: ") + e.what());
    }
}

void FirebaseManager::BindUserPropertyService(UserPropertyService service) {
    HookAnalytics();
    // Binding an empty service hands the work back to the SDK, since SetUserProperty tests for one
    // on each call.
    State().service = std::move(service);
}

// Returns a reference to the live map: later property calls change it and a reset empties it. Copy
// it to keep a snapshot.
const std::map<std::string, std::string>& FirebaseManager::UserProperties() {
    HookAnalytics();
    return State().properties;
}

// ---------------------------------------------------------------- direct predefined events

void FirebaseManager::LogLevelStart(int level, const std::string& levelName) {
    // The predefined events call the SDK directly instead of going through LogEvent, so their
    // names and texts are sent without rewriting.
    if (!Ready(false)) return;
    sdk::Analytics().logEvent(sdk::events::kLevelStart, {{sdk::events::kParameterLevel, static_cast<int64_t>(level)},
                                                         {sdk::events::kParameterLevelName, levelName}});
}

void FirebaseManager::LogLevelEnd(int level, const std::string& levelName) {
    if (!Ready(false)) return;
    sdk::Analytics().logEvent(sdk::events::kLevelEnd, {{sdk::events::kParameterLevel, static_cast<int64_t>(level)},
                                                       {sdk::events::kParameterLevelName, levelName}});
}

void FirebaseManager::LogLevelUp(int level, const std::string& character) {
    if (!Ready(false)) return;
    sdk::Analytics().logEvent(sdk::events::kLevelUp, {{sdk::events::kParameterCharacter, character},
                                                      {sdk::events::kParameterLevel, static_cast<int64_t>(level)}});
}

void FirebaseManager::LogEarnVirtualCurrency(int amount, const std::string& currencyName) {
    if (!Ready(false)) return;
    sdk::Analytics().logEvent(sdk::events::kEarnVirtualCurrency,
                              {{sdk::events::kParameterValue, static_cast<int64_t>(amount)},
                               {sdk::events::kParameterVirtualCurrencyName, currencyName}});
}

void FirebaseManager::LogSpendVirtualCurrency(int amount, const std::string& currencyName) {
    if (!Ready(false)) return;
    sdk::Analytics().logEvent(sdk::events::kSpendVirtualCurrency,
                              {{sdk::events::kParameterValue, static_cast<int64_t>(amount)},
                               {sdk::events::kParameterVirtualCurrencyName, currencyName}});
}

void FirebaseManager::LogTutorial(int step, bool complete, int totalSteps) {
    auto& service = sdk::Analytics();
    // Step 0 that is not complete marks the beginning, and a complete call marks the end at any
    // step. The numbered event follows in each case: step 2 of 5, not complete, sends just
    // "tutotial_2_5".
    if (step == 0 && !complete)
        service.logEvent(sdk::events::kTutorialBegin);
    else if (complete)
        service.logEvent(sdk::events::kTutorialComplete);
    service.logEvent("tutotial_" + std::to_string(step) + "_" + std::to_string(totalSteps));
}

// Goes through LogEvent, so the keys arrive in lower case: "itemDd" is sent as "itemdd".
void FirebaseManager::LogItem(const std::string& eventName, const ItemData& item) {
    LogEvent(eventName, EventParams{{"itemDd", item.id}, {"isOwner", item.isOwner}, {"isUnlocked", item.isUnlocked}});
}

void FirebaseManager::LogIAP(const std::string& productId, IAPEvent e) {
    if (!DataManager::IsLoaded() || !DataManager::UserData()) return;
    const ::UserData& user = *DataManager::UserData();
    // The joined name passes through EventNameOf, so dots in the product id become underscores and
    // the limit of 32 characters covers id and suffix together.
    LogEvent(productId + "_" + EnumName(e), EventParams{{"totalPlay", user.totalPlay()},
                                                        {"totalComplete", user.totalComplete},
                                                        {"totalSoftCurrency", user.totalSoftCurrency()},
                                                        {"totalHardCurrency", user.totalHardCurrency()}});
}

// Sends the identifiers by two routes: as user properties when analytics is up, and as one event,
// for which LogEvent applies its own gate. Nothing happens before the user data has loaded.
void FirebaseManager::SetUserId() {
    if (!DataManager::IsLoaded() || !DataManager::UserData()) return;
    Hook();
    // Identifiers are personal data: they go to the service, never to the log.
    std::string userId = SystemInfo::deviceUniqueIdentifier();
    std::string attributionId = sdk::Attribution().attributionId();
    std::string advertiserId = sdk::Mediation().advertiserId();
    // The desktop platform has no advertising identifier to hand out, so none ever arrives.
    std::string advertisingId;
    if (instance_ && AnalyticStatus() == FirebaseStatus::Initialized) {
        // A property that throws skips the ones after it, but the event below is still sent.
        try {
            SetUserProperty("user_id", userId);
            SetUserProperty("attribution_id", attributionId);
            SetUserProperty("mediation_advertiser_id", advertiserId);
        } catch (const std::exception& e) {
            Log::Error(std::string("[Firebase] SetUser: ") + e.what());
        }
    }
    // Wrapped as Text so that ParameterOf leaves the identifiers alone; as plain strings they
    // would be lower-cased or split at capitals.
    LogEvent("set_user_property", EventParams{{"user_id", EventValue::Text(userId)},
                                              {"attribution_id", EventValue::Text(attributionId)},
                                              {"mediation_advertiser_id", EventValue::Text(advertiserId)},
                                              {"advertising_id", EventValue::Text(advertisingId)}});
    Log::Info("SetUserId: user_id: (set) attribution_id: (set) mediation_advertiser_id: (set) advertising_id: " +
              std::string(advertisingId.empty() ? "(none)" : "(set)"));
}

// ---------------------------------------------------------------- messaging

std::string FirebaseManager::FirebaseToken() {
    HookAnalytics();
    std::lock_guard lock(Messaging().mutex);
    return Messaging().token;
}

std::optional<sdk::Message> FirebaseManager::FirebaseMessage() {
    HookAnalytics();
    std::lock_guard lock(Messaging().mutex);
    return Messaging().message;
}

void FirebaseManager::OnTokenReceived(const void*, const std::string& token) {
    {
        // The inner block releases the lock before the attribution call, so a slow call there
        // cannot hold up a thread that reads the token.
        std::lock_guard lock(Messaging().mutex);
        Messaging().token = token;
    }
    sdk::Attribution().updateServerUninstallToken(token);
    Log::Info("[Firebase] On Token Received:");
}

void FirebaseManager::OnMessageReceived(const void*, const sdk::Message& message) {
    std::lock_guard lock(Messaging().mutex);
    // Only the newest message is kept; an unread earlier one is overwritten.
    Messaging().message = message;
}
