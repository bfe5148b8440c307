// The ad manager's status hub: every status of every ad is counted, saved, told to the player, announced
// and reported to analytics and attribution here.
#include <exception>

#include "ads/AdsManager.h"
#include "ads/AdsManagerState.h"
#include "engine/core/Log.h"
#include "engine/sdk/Sdk.h"
#include "engine/storage/Format.h"
#include "framework/MainThreadDispatcher.h"
#include "game/data/DataManager.h"
#include "services/LocalizedManager.h"
#include "services/ToastCalls.h"

using ads_detail::S;

namespace {

std::string Lower(const std::string& s) { return Format::ToLowerInvariant(s); }

// This set and IsRewardKind do not overlap: InterReward counts as a rewarded ad despite its name.
// AppOpen, Banner and Rectangle belong to neither, so SetStatus counts no success for them.
bool IsInterKind(AdType t) { return t == AdType::Inter || t == AdType::InterOpen || t == AdType::InterBanner; }
bool IsRewardKind(AdType t) { return t == AdType::Reward || t == AdType::InterReward; }

// The attribution names of a type's eligible (Show) and displayed (ShowSuccess) events.
struct AttributionNames {
    const char* eligible;
    const char* displayed;
};

// Null means the type has no names of its own, as with InterOpen or InterReward, and the caller
// must check for it. The tables are static, so the returned pointer stays valid after the call.
const AttributionNames* AttributionFor(AdType type) {
    static constexpr AttributionNames inter{"af_inters_ad_eligible", "af_inters_displayed"};
    static constexpr AttributionNames reward{"af_rewarded_ad_eligible", "af_rewarded_ad_displayed"};
    static constexpr AttributionNames banner{"af_banner_ad_eligible", "af_banner_ad_displayed"};
    static constexpr AttributionNames appOpen{"af_appopen_ad_eligible", "af_appopen_ad_displayed"};
    static constexpr AttributionNames rectangle{"af_rectanggle_ad_eligible", "af_rectanggle_ad_displayed"};
    switch (type) {
        case AdType::Inter: return &inter;
        case AdType::Reward: return &reward;
        case AdType::Banner: return &banner;
        case AdType::AppOpen: return &appOpen;
        case AdType::Rectangle: return &rectangle;
        default: return nullptr;
    }
}

// Tests ASCII only, independent of locale; the bytes of a multi-byte UTF-8 character do not count
// as word characters.
bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

Event<AdType, AdEvent, std::string, std::string>& AdsManager::OnStateChanged() { return S().onStateChanged; }
// The reference points into the shared state, so its values change with the next impression; copy
// the struct to keep them.
const AdsManager::Impression& AdsManager::LastImpression() { return S().impression; }

// Does nothing without a manager or user data. Otherwise the order is counters and clock, save,
// last status, listeners, analytics, attribution, so each later step sees the values already
// updated. One try block covers them all: an exception ends the remaining steps and is logged
// instead of reaching the ad adapter.
void AdsManager::SetStatus(AdType type, AdEvent status, const std::string& placement, const std::string& item,
                           AdMediation network) {
    if (!instance()) return;
    try {
        ::UserData* user = UserData();
        if (!user) return;
        ads_detail::ManagerState& s = S();
        // Banners and rectangles leave the ad clock, the counters and the last status untouched,
        // so they cannot delay a full-screen ad. They are still announced and reported below.
        if (type != AdType::Banner && type != AdType::Rectangle) {
            const bool inter = IsInterKind(type), reward = IsRewardKind(type);
            if (status == AdEvent::ShowSuccess && (inter || reward)) {
                // The clock restarts here and again on Close, so the wait for the next ad runs
                // from the moment this one is gone. An app-open ad restarts it only on Close, as
                // it is in neither kind.
                SetLastTimeShowAd(ClockNow());
                ++s.totalSuccess;
                if (inter) {
                    ++s.totalInterSuccess;
                    user->SetAdInterstitial(user->adInterstitial() + 1);
                } else {
                    ++s.totalRewardSuccess;
                    user->SetAdRewarded(user->adRewarded() + 1);
                }
                // Sent after the counters go up, so the event includes this ad: with 4
                // interstitials and 2 rewarded ads stored, a fifth interstitial reports
                // ad_interstitial 5 and total 7.
                FirebaseManager::LogEvent("ad_success", ParamsBase(type, placement, item, network, "none"));
                // Must follow the counter changes, or the saved data would miss this ad.
                DataManager::Save(true);
                ShowNotice(AdEvent::ShowSuccess);
            } else if (status == AdEvent::Close) {
                SetLastTimeShowAd(ClockNow());
            } else if (reward && (status == AdEvent::Show || status == AdEvent::ShowNoInternet ||
                                  status == AdEvent::ShowNotAvailable)) {
                // Only a rewarded request gets these notices; an interstitial that cannot show
                // stays silent.
                ShowNotice(status);
            }
            // Set before the listeners run, so one that reads LastAdEvent, LastAdType or
            // LastMediation finds the status it is being told about.
            s.lastEvent = status;
            s.lastType = type;
            s.lastMediation = network;
            ::Log::Info(std::string("----------") + EnumName(network) + " " + EnumName(type) + " " + EnumName(status));
        }
        // Listeners run before both reports; an exception that escapes here skips them for this
        // status.
        s.onStateChanged.Invoke(type, status, placement, item);
        LogEvent(type, status, ParamsBase(type, placement, item, network, "none"));
        LogAppsFlyer(type, status, placement, item);
    } catch (const std::exception& e) {
        LogException(e);
    }
}

// Mixes two scopes: in_session counts successes since the state was last reset, while
// ad_interstitial, ad_rewarded and their sum in total come from the user data. Without user data
// those numbers and session are 0.
EventParams AdsManager::ParamsBase(AdType type, const std::string& placement, const std::string& item,
                                   AdMediation network, const std::string& unitId) {
    const ::UserData* user = UserData();
    const int64_t inters = user ? user->adInterstitial() : 0;
    const int64_t rewards = user ? user->adRewarded() : 0;
    return EventParams{
        {"internet", InternetStatus()},
        {"in_session", std::to_string(S().totalSuccess)},
        {"session", std::to_string(user ? user->session() : 0)},
        {"ad_interstitial", std::to_string(inters)},
        {"ad_rewarded", std::to_string(rewards)},
        {"total", std::to_string(inters + rewards)},
        {"ad_platform", EnumToString(network)},
        {"placement", Lower(placement)},
        {"item", Lower(item)},
        {"id", Lower(unitId)},
        {"type", EnumToString(type)},
    };
}

// Only an absent parameter set is replaced by the defaults; an empty one is sent as it is.
// Exceptions stop here, so a failed report does not disturb the caller.
void AdsManager::LogEvent(AdType type, const std::string& eventName, const std::optional<EventParams>& parameters) {
    try {
        FirebaseManager::LogEvent(eventName, parameters ? *parameters
                                                        : ParamsBase(type, "default", "default", AdMediation::NONE, "none"));
    } catch (const std::exception& e) {
        LogException(e);
    }
}

// Lower adds no underscores, so a status text of ShowSuccess would end the name in showsuccess,
// unlike what RegexString would give.
void AdsManager::LogEvent(AdType type, AdEvent status, const EventParams& parameters) {
    LogEvent(type, "ad_" + Lower(EnumToString(type)) + "_" + Lower(EnumToString(status)), parameters);
}

void AdsManager::LogErrorEvent(AdType type, AdEvent status, const EventParams& parameters) {
    LogEvent(type, "ad_error_" + Lower(EnumToString(type)) + "_" + Lower(EnumToString(status)), parameters);
}

// Show sends the eligible event; ShowSuccess sends the displayed event and then a general one
// built from the type. A type without attribution names therefore sends nothing on Show and only
// the general event on ShowSuccess.
void AdsManager::LogAppsFlyer(AdType type, AdEvent status, const std::string& placement, const std::string& item) {
    if (status != AdEvent::Show && status != AdEvent::ShowSuccess) return;
    try {
        const std::vector<std::pair<std::string, std::string>> values{
            {"placement", Lower(placement)}, {"item", Lower(item)}, {"internet", Lower(InternetStatus())}};
        if (const AttributionNames* names = AttributionFor(type))
            sdk::Attribution().sendEvent(status == AdEvent::Show ? names->eligible : names->displayed, values);
        if (status == AdEvent::ShowSuccess) sdk::Attribution().sendEvent("ad_" + Lower(EnumToString(type)), values);
    } catch (const std::exception& e) {
        LogException(e);
    }
}

// Fills the shared impression first, because SendImpression takes its values from there. A missing
// revenue or lifetime revenue becomes 0.
void AdsManager::LogImpressionData(AdMediation network, const sdk::MedImpression& data, const std::string&) {
    Impression& imp = S().impression;
    imp.ad_network = data.adNetwork;
    imp.ad_unit_name = data.adUnit;
    imp.ad_format = data.instanceName;
    imp.revenue = data.revenue.value_or(0.0);
    imp.country = data.country;
    imp.lifetime_revenue = data.lifetimeRevenue.value_or(0.0);
    SendImpression(network);
}

// For example, 12500 millionths are stored as 0.0125 and appear in the log line as 0.01250.
void AdsManager::LogImpressionData(AdMediation network, const sdk::MaAdValue& data, const std::string&) {
    Impression& imp = S().impression;
    // The service reports millionths of the currency unit.
    imp.revenue = static_cast<double>(data.valueMicros) / 1'000'000.0;
    imp.currency = data.currencyCode;
    SendImpression(network);
}

void AdsManager::SendImpression(AdMediation network) {
    try {
        const Impression& imp = S().impression;
        // Until analytics is initialized the two events are dropped, not queued; the log line
        // below is written either way.
        if (FirebaseManager::AnalyticStatus() == FirebaseStatus::Initialized) {
            const std::vector<sdk::Parameter> params{
                {"is_connected", RegexString(InternetStatus())},
                {"ad_platform", RegexString(EnumToString(network))},
                {"ad_source", RegexString(imp.ad_network)},
                {"ad_unit_name", RegexString(imp.ad_unit_name)},
                {"ad_format", RegexString(imp.ad_format)},
                {"value", imp.revenue},
                {"currency", imp.currency},
                {"country", imp.country},
                {"lifetime_revenue", imp.lifetime_revenue},
            };
            // Both events carry the same parameters, with the revenue unrounded; only the log line
            // cuts it to five decimals.
            sdk::Analytics().logEvent("ad_impression", params);
            sdk::Analytics().logEvent("paid_ad_impression", params);
        }
        ::Log::Info("--------> ad_impression " + EnumToString(network) + " " + imp.ad_network + " " + imp.ad_unit_name +
                    " " + imp.ad_format + " " + Format::Number(imp.revenue, "#0.00000") + " " + imp.currency);
    } catch (const std::exception& e) {
        LogException(e);
    }
}

// Looks at the input, not at the output being built, so an added underscore never triggers
// another. "AdMob" gives "ad_mob" and "Ad Mob" gives "ad mob", since a space is no word character;
// an underscore is one, so "A_B" gives "a__b".
std::string AdsManager::RegexString(const std::string& value) {
    std::string out;
    // Each character adds at most one underscore, so twice the length is always enough.
    out.reserve(value.size() * 2);
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // "\B[A-Z]": an upper-case letter right after a word character.
        if (c >= 'A' && c <= 'Z' && i > 0 && IsWordChar(value[i - 1])) out += '_';
        out += c;
    }
    return Lower(out);
}

void AdsManager::ShowNotice(AdEvent status) {
    try {
        // The status is captured by value because the queued code may run after this call has
        // returned. The texts are looked up when it runs, not when it is queued.
        MainThreadDispatcher::Enqueue([status] {
            auto text = [](const char* key, const char* english) { return LocalizedManager::Text(key, english); };
            switch (status) {
                case AdEvent::Show:
                    ToastCalls::ShowLoading(text("AdShowing", "Time to show ADs... please wait!"), 3.0f);
                    break;
                case AdEvent::ShowSuccess:
                    ToastCalls::ShowNotice(text("AdThanks", "Thanks for watching video...!"));
                    break;
                case AdEvent::ShowNoInternet:
                    ToastCalls::ShowNotice(text("AdNoInternet", "Please check your internet connection...!"));
                    break;
                case AdEvent::ShowNotAvailable:
                    ToastCalls::ShowNotice(text("AdNotReady", "Video not ready, please try again...!"));
                    break;
                case AdEvent::Exception:
                    ToastCalls::ShowNotice(text("AdFailed", "Something wrong, please try again...!"));
                    break;
                // Statuses without a text, such as Close, show nothing.
                default: break;
            }
        });
    } catch (const std::exception& e) {
        LogError(std::string("[AdsManager] ShowNotice: ") + e.what());
    }
}
