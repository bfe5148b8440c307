/*
 * Turns the JSON settings asset into an AdsSettings object and keeps one shared copy of it.
 * Instance() has LoadAsset() read the text on first use, FromJson() starts from the default
 * values, and a FieldReader passes each named field to a small typed reader that writes its target
 * only when the value is acceptable. A bad field therefore costs only itself, not the whole asset.
 * The rest picks keys and ids by platform, switches network combinations, and prepares ids for use
 * or for the log.
 */
#include "ads/AdsSettings.h"

#include <functional>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/SystemInfo.h"
#include "engine/storage/Json.h"
#include "engine/storage/Resources.h"

namespace {

struct Holder {
    std::shared_ptr<AdsSettings> settings;
};

Holder& Held() {
    static Holder holder;
    // The lambda runs once, on the first call, so the reset handler is registered a single time. A
    // reset drops only this holder's share: code that still keeps the shared_ptr goes on using the
    // old settings.
    static bool hooked = [] {
        Engine::AddResetHandler("AdsSettings", [] { holder = Holder{}; });
        return true;
    }();
    (void)hooked;
    return holder;
}

// The values are bit sums of 1 for IRON, 2 for MAX and 4 for ADMOB. 3 is left out because it would
// join IRON with MAX, and so is 7, which holds all three.
bool SupportedFlags(int v) { return v == 0 || v == 1 || v == 2 || v == 4 || v == 5 || v == 6; }

// Reads one field into its target; false when the value is of the wrong kind.
class FieldReader {
public:
    FieldReader(const Json& object, std::string what) : object_(object), what_(std::move(what)) {}

    template <class Fn>
    void Field(const char* name, Fn&& read) {
        // Marked as known before the lookup, whether or not the field is there or readable, so a
        // field of the wrong kind gets its error but no unknown-field warning as well.
        seen_.emplace(name, true);
        auto it = object_.find(name);
        if (it == object_.end()) return;
        if (!read(*it)) Log::Error("[AdsSettings] " + what_ + ": field '" + name + "' has a value of the wrong kind; default kept");
    }

    // Call this after the last Field(), since a name not yet asked for counts as unknown.
    void WarnUnknown() const {
        for (auto it = object_.begin(); it != object_.end(); ++it)
            if (!seen_.count(it.key()))
                Log::Warning("[AdsSettings] " + what_ + ": unknown field '" + it.key() + "' ignored");
    }

private:
    // Held by reference, so the parsed JSON must outlive the reader.
    const Json& object_;
    std::string what_;
    std::map<std::string, bool> seen_;
};

// The returned function, like those of the readers below, holds a reference to its target and must
// not outlive it; FromJson() uses each one at once.
std::function<bool(const Json&)> Text(std::string& out) {
    return [&out](const Json& j) {
        if (!j.is_string()) return false;
        out = j.get<std::string>();
        return true;
    };
}

std::function<bool(const Json&)> Flag(bool& out) {
    return [&out](const Json& j) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
        return true;
    };
}

std::function<bool(const Json&)> Whole(int& out) {
    return [&out](const Json& j) {
        if (!j.is_number_integer()) return false;
        long long v = j.get<long long>();
        // Checked in the wider type before narrowing: 3000000000 fits a long long but not an int,
        // so it is refused instead of wrapping. The smallest int, -2147483648, is refused too.
        if (v < -2147483647LL || v > 2147483647LL) return false;
        out = static_cast<int>(v);
        return true;
    };
}

std::function<bool(const Json&)> Real(float& out) {
    return [&out](const Json& j) {
        if (!j.is_number()) return false;
        out = j.get<float>();
        return true;
    };
}

template <class E>
std::function<bool(const Json&)> Named(E& out) {
    return [&out](const Json& j) {
        auto v = EnumFromJson<E>(j);
        if (!v) return false;
        out = *v;
        return true;
    };
}

// A network combination: a name, or a supported number (5 and 6 have no name).
std::function<bool(const Json&)> Flags(AdMediation& out) {
    return [&out](const Json& j) {
        if (j.is_number_integer()) {
            long long v = j.get<long long>();
            // The range test comes first so that the cast to int cannot cut a large number down to
            // a supported one; 4294967297 would otherwise become 1.
            if (v < 0 || v > 6 || !SupportedFlags(static_cast<int>(v))) return false;
            out = static_cast<AdMediation>(v);
            return true;
        }
        return Named(out)(j);
    };
}

std::function<bool(const Json&)> TextList(std::vector<std::string>& out) {
    return [&out](const Json& j) {
        if (!j.is_array()) return false;
        // Filled aside and moved over only when every element is a string, so ["a", 3] leaves the
        // target list as it was, without "a".
        std::vector<std::string> v;
        for (const Json& e : j) {
            if (!e.is_string()) return false;
            v.push_back(e.get<std::string>());
        }
        out = std::move(v);
        return true;
    };
}

std::function<bool(const Json&)> NetworkList(std::vector<AdMediation>& out) {
    return [&out](const Json& j) {
        if (!j.is_array()) return false;
        std::vector<AdMediation> v;
        for (const Json& e : j) {
            auto m = EnumFromJson<AdMediation>(e);
            if (!m) return false;
            v.push_back(*m);
        }
        out = std::move(v);
        return true;
    };
}

void ReadBase(FieldReader& r, AdUnitIdBase& ids) {
    r.Field("bannerUnitId", Text(ids.bannerUnitId));
    r.Field("interUnitId", Text(ids.interUnitId));
    r.Field("rewaredUnitId", Text(ids.rewaredUnitId));
    r.Field("openAndroidUnitIdTier1", Text(ids.openAndroidUnitIdTier1));
    r.Field("openAndroidUnitIdTier2", Text(ids.openAndroidUnitIdTier2));
    r.Field("openAndroidUnitIdTier3", Text(ids.openAndroidUnitIdTier3));
    r.Field("openIOSUnitId", Text(ids.openIOSUnitId));
    r.Field("rectangleDefaultUnitId", Text(ids.rectangleDefaultUnitId));
}

// A set of unit ids: a record whose own bad fields keep their defaults; a value that is no record at all
// is the caller's wrong kind.
std::function<bool(const Json&)> BaseIds(AdUnitIdBase& out, std::string what) {
    // `what` is copied into the closure because the callers build it as a temporary, while `out`
    // stays a reference. The result is true even when inner fields fail, since the nested reader
    // has already logged them under this longer label.
    return [&out, what](const Json& j) {
        if (!j.is_object()) return false;
        FieldReader r(j, what);
        ReadBase(r, out);
        r.WarnUnknown();
        return true;
    };
}

std::function<bool(const Json&)> FullIds(AdUnitId& out, std::string what) {
    return [&out, what](const Json& j) {
        if (!j.is_object()) return false;
        FieldReader r(j, what);
        // The shared fields go through the same reader, so WarnUnknown() below knows them as well.
        ReadBase(r, out);
        r.Field("appId", Text(out.appId));
        r.Field("interOpenUnitId", Text(out.interOpenUnitId));
        r.Field("rectangleOpenUnitId", Text(out.rectangleOpenUnitId));
        r.Field("rewardInterUnitId", Text(out.rewardInterUnitId));
        r.Field("rectangleInterUnitId", Text(out.rectangleInterUnitId));
        r.Field("interUnitIds", TextList(out.interUnitIds));
        r.Field("rewardUnitIds", TextList(out.rewardUnitIds));
        r.WarnUnknown();
        return true;
    };
}

}  // namespace

void AdsSettings::setFlagsNetWork(AdMediation value) {
    // Setting the present value again does nothing, so adsNetWork is not rebuilt.
    if (value == _flagsNetWork) return;
    _flagsNetWork = value;
    switch (static_cast<int>(value)) {
        case 0:
            break;
        case 1:
            adsNetWork = {AdMediation::IRON};
            showIRON = true;
            Log::Info("Use Mediation: IRON");
            break;
        case 2:
            adsNetWork = {AdMediation::MAX};
            Log::Info("Use Mediation: MAX");
            break;
        case 4:
            adsNetWork = {AdMediation::ADMOB};
            Log::Info("Use Mediation: ADMOB");
            break;
        case 5:
            showIRON = true;
            adsNetWork = {AdMediation::IRON, AdMediation::ADMOB};
            Log::Info("Use Mediation: IRON + ADMOB");
            break;
        case 6:
            adsNetWork = {AdMediation::MAX, AdMediation::ADMOB};
            Log::Info("Use Mediation: MAX + ADMOB");
            break;
        default:
            // The refused value has already been stored, so this inner call sees a difference and
            // puts NONE in its place. For 3, _flagsNetWork becomes 3, then NONE, and the list is
            // cleared afterwards because case 0 leaves it alone.
            setFlagsNetWork(AdMediation::NONE);
            adsNetWork.clear();
            Log::Error("NOT SUPPORT");
            break;
    }
}

bool AdsOnApplePlatform() {
    RuntimePlatform p = SystemInfo::platform();
    return p == RuntimePlatform::IPhonePlayer || p == RuntimePlatform::OSXPlayer;
}

std::string AdsMaskedId(const std::string& id) {
    return id.empty() ? "(empty)" : "(set)";
}

// The reference points into this object, so keep the settings alive while using it.
const std::string& AdsSettings::IronAppKey() const {
    return SystemInfo::platform() == RuntimePlatform::IPhonePlayer ? ironIOSAppKey : ironAndroidAppKey;
}

const AdUnitIdBase& AdsSettings::MaxUnitIds() const { return AdsOnApplePlatform() ? MAX_iOS : MAX_Android; }

const AdUnitId& AdsSettings::AdmobUnitIds() const { return AdsOnApplePlatform() ? ADMOB_iOS : ADMOB_Android; }

AdsSettings AdsSettings::FromJson(const std::string& text, const std::string& what) {
    AdsSettings s;
    std::optional<Json> parsed = JsonUtility::Parse(text, what);
    if (!parsed) {
        Log::Error("[AdsSettings] " + what + ": unreadable; using the default settings");
        return s;
    }
    if (!parsed->is_object()) {
        Log::Error("[AdsSettings] " + what + ": not a record; using the default settings");
        return s;
    }
    FieldReader r(*parsed, what);
    // Stored directly and not through setFlagsNetWork(), so adsNetWork comes from its own field or
    // default and is not derived from the flags.
    r.Field("_flagsNetWork", Flags(s._flagsNetWork));
    r.Field("adsNetWork", NetworkList(s.adsNetWork));
    r.Field("useBanner", Named(s.useBanner));
    r.Field("bannerPosition", Named(s.bannerPosition));
    r.Field("customSafeBannerArea", Whole(s.customSafeBannerArea));
    r.Field("autoReLoadMax", Whole(s.autoReLoadMax));
    r.Field("ratioInterPerReward", Real(s.ratioInterPerReward));
    r.Field("showIRON", Flag(s.showIRON));
    r.Field("ironAndroidAppKey", Text(s.ironAndroidAppKey));
    r.Field("ironIOSAppKey", Text(s.ironIOSAppKey));
    r.Field("showMAX", Flag(s.showMAX));
    r.Field("maxSdkKey", Text(s.maxSdkKey));
    r.Field("MAX_Android", BaseIds(s.MAX_Android, what + " MAX_Android"));
    r.Field("MAX_iOS", BaseIds(s.MAX_iOS, what + " MAX_iOS"));
    r.Field("fixBannerSmallSize", Flag(s.fixBannerSmallSize));
    r.Field("useAdmobTestAdUnitId", Flag(s.useAdmobTestAdUnitId));
    r.Field("ADMOB_Android", FullIds(s.ADMOB_Android, what + " ADMOB_Android"));
    r.Field("ADMOB_iOS", FullIds(s.ADMOB_iOS, what + " ADMOB_iOS"));
    r.WarnUnknown();
    // A value such as -2 is a valid whole number and passes the reader, so the lower limit is
    // applied here.
    if (s.autoReLoadMax < 0) {
        Log::Error("[AdsSettings] " + what + ": field 'autoReLoadMax' is negative; no retries");
        s.autoReLoadMax = 0;
    }
    return s;
}

std::shared_ptr<AdsSettings> AdsSettings::LoadAsset() {
    std::optional<std::string> text = Resources::LoadText(kAssetFile);
    if (!text) return nullptr;
    return std::make_shared<AdsSettings>(FromJson(*text, kAssetFile));
}

std::shared_ptr<AdsSettings> AdsSettings::Instance() {
    Holder& h = Held();
    // A null result is not remembered: with the asset missing, each call tries to load it again. A
    // damaged asset gives a default object, which is kept.
    if (!h.settings) h.settings = LoadAsset();
    return h.settings;
}

void AdsSettings::SetInstance(std::shared_ptr<AdsSettings> settings) {
    Held().settings = std::move(settings);
}

std::string AdsTrimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    // Without this, substr() would throw for an empty or all-blank text, as npos lies past its
    // end.
    if (first == std::string::npos) return {};
    // For " ab " the first non-blank is at 1 and the last at 2, giving a length of 2 - 1 + 1 = 2.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}
