/*
 * Loads one JSON table of keys and texts for the chosen language and writes the texts into the
 * registered labels. Start passes the stored code to SetLocalized, which saves a code and calls
 * LoadTable; a table that cannot be used leads back through SetLocalized with the fallback code.
 * The table, the code and the label list are static, and Key and Text answer with substitutes
 * while there is no manager or no table. Labels register themselves when enabled or started and
 * leave the list when destroyed.
 */
#include "services/LocalizedManager.h"

#include <cstdlib>

#include "engine/storage/Files.h"
#include "engine/storage/Json.h"
#include "engine/storage/Prefs.h"
#include "services/TextCase.h"

namespace {
// When set, it takes precedence over the environment variables in DeviceLanguage::Get.
std::optional<SystemLanguage> languageOverride;

const bool kResetHooked = [] {
    Engine::AddResetHandler("LocalizedManager", [] {
        // ResetStatics covers the class's own statics; the override belongs to this source file,
        // so it is cleared separately.
        LocalizedManager::ResetStatics();
        languageOverride.reset();
    });
    return true;
}();

// Table names are language codes: letters, digits, "-" and "_" only, so a name never leaves the folder.
bool IsCodeName(const std::string& name) {
    if (name.empty() || name.size() > 32) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_';
        if (!ok) return false;
    }
    return true;
}

std::optional<std::string> ReadTable(const std::string& name) {
    // A refused name gives the same empty result as a missing file, so LoadTable moves on to the
    // fallback language.
    if (!IsCodeName(name)) return std::nullopt;
    const std::string path =
        Paths::Combine(Paths::AssetsPath(), std::string(LocalizedManager::kFolder) + "/" + name + ".json");
    if (!Files::Exists(path)) return std::nullopt;
    return Files::ReadAll(path);
}

void SaveCode(const std::string& code) {
    Prefs::SetString(LocalizedManager::kPrefKey, code);
    Prefs::Save();
}

std::string StripBase(std::string key) {
    static const std::string base = "base_";
    // Removes the marker wherever it stands and searches again from the start, because an erase
    // can join a new one: "babase_se_x" becomes "base_x" and then "x". Each pass shortens the key,
    // so the loop ends.
    for (size_t at; (at = key.find(base)) != std::string::npos;) key.erase(at, base.size());
    return key;
}
}  // namespace

// ---- device language

SystemLanguage DeviceLanguage::FromLocale(const std::string& locale) {
    // Cuts the encoding and the modifier: "zh_TW.UTF-8" becomes "zh_TW", then primary "zh" and
    // region "TW". Without either mark, the whole string is kept.
    std::string lang = locale.substr(0, locale.find_first_of(".@"));
    const std::string primary = lang.substr(0, lang.find_first_of("_-"));
    const std::string region = lang.size() > primary.size() ? lang.substr(primary.size() + 1) : "";
    if (primary == "zh") {
        if (region == "TW" || region == "HK" || region == "MO" || region == "Hant") return SystemLanguage::ChineseTraditional;
        if (region == "CN" || region == "SG" || region == "Hans") return SystemLanguage::ChineseSimplified;
        // "zh" alone ends here; CodeFor later gives it the same table as Simplified Chinese.
        return SystemLanguage::Chinese;
    }
    static const std::pair<const char*, SystemLanguage> table[] = {
        {"en", SystemLanguage::English},    {"fr", SystemLanguage::French},   {"de", SystemLanguage::German},
        {"id", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},  {"ja", SystemLanguage::Japanese},
        {"ko", SystemLanguage::Korean},     {"pt", SystemLanguage::Portuguese}, {"ru", SystemLanguage::Russian},
        {"es", SystemLanguage::Spanish},    {"vi", SystemLanguage::Vietnamese},
    };
    // The region plays no part here: "pt_BR" and "pt_PT" both give Portuguese.
    for (auto& [name, language] : table)
        if (primary == name) return language;
    return SystemLanguage::Unknown;
}

SystemLanguage DeviceLanguage::Get() {
    if (languageOverride) return *languageOverride;
    // The first variable that names a language decides, even if FromLocale does not know it; the
    // later ones are then not read.
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string first(v);
        first = first.substr(0, first.find(':'));  // LANGUAGE may list several
        // These two name no language, so the search goes on: with only LC_ALL=C and
        // LANG=fr_FR.UTF-8 set, the result is French.
        if (first == "C" || first == "POSIX") continue;
        return FromLocale(first);
    }
    return SystemLanguage::Unknown;
}

void DeviceLanguage::Set(std::optional<SystemLanguage> language) { languageOverride = language; }

// ---- manager

const std::vector<LocalizationCode>& LocalizedManager::languages() {
    // NextLanguage steps through this order, and current_ is an index into it. Each code is also a
    // table's file name, so it must pass IsCodeName; the codes spelled out in CodeFor must appear
    // here for Current() to find them.
    static const std::vector<LocalizationCode> list = {
        {"en-UK", "English"},   {"de-DE", "Deutsch"},   {"es-ES", "Español"}, {"fr-FR", "Français"},
        {"id-ID", "Indonesian"}, {"ja-JP", "日本"},       {"ko-KR", "한국어"},   {"pt-BR", "Português"},
        {"ru-RU", "Русский"},   {"vi-VN", "Tiếng Việt"}, {"zh-Hans", "中国"},   {"zh-Hant", "中國"},
    };
    return list;
}

void LocalizedManager::ResetStatics() {
    instance.reset();
    stringCode.clear();
    localizedData.clear();
    uiTextList.clear();
    onSetLocalized.Clear();
    current_.reset();
}

std::string LocalizedManager::CodeFor(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::Chinese:
        case SystemLanguage::ChineseSimplified: return "zh-Hans";
        case SystemLanguage::ChineseTraditional: return "zh-Hant";
        case SystemLanguage::French: return "fr-FR";
        case SystemLanguage::German: return "de-DE";
        case SystemLanguage::Indonesian: return "id-ID";
        case SystemLanguage::Japanese: return "ja-JP";
        case SystemLanguage::Korean: return "ko-KR";
        case SystemLanguage::Portuguese: return "pt-BR";
        case SystemLanguage::Russian: return "ru-RU";
        case SystemLanguage::Spanish: return "es-ES";
        case SystemLanguage::Vietnamese: return "vi-VN";
        default: return kFallbackCode;
    }
}

void LocalizedManager::Awake() {
    (void)kResetHooked;
    // The first live manager keeps the role; a later one returns before it is marked to outlive
    // its scene.
    if (instance) return;
    instance = this;
    if (dontDestroyOnLoad) DontDestroyOnLoad(gameObject());
}

void LocalizedManager::Start() {
    if (!loadAtStart) return;
    // Empty when no language was stored yet, which makes SetLocalized choose by the device
    // language.
    stringCode = Prefs::GetString(kPrefKey, "");
    SetLocalized(stringCode);
}

void LocalizedManager::SetLocalized(const std::string& code) {
    // The language in use is found again from the code that ends up loaded.
    current_.reset();
    if (!code.empty()) {
        stringCode = code;
        SaveCode(code);
        LoadTable(stringCode);
        return;
    }
    // The save must come first: LoadTable("") reads the code back from the preferences and puts it
    // in stringCode. A Korean device stores "ko-KR" and then loads ko-KR.json.
    SaveCode(CodeFor(DeviceLanguage::Get()));
    LoadTable("");
}

// Replaces the whole table. A usable file raises onSetLocalized(true) and rewrites the labels; an
// unusable one switches to the fallback language; an unusable fallback leaves the table empty. The
// name is taken by value because SetLocalized passes stringCode, which can change while this runs.
void LocalizedManager::LoadTable(std::string name) {
    if (name.empty()) {
        name = Prefs::GetString(kPrefKey, kFallbackCode);
        if (name.empty()) name = kFallbackCode;
        stringCode = name;
    }
    // Cleared before the file is read, so a failed load leaves no texts of the previous language
    // behind.
    localizedData.clear();
    bool loaded = false;
    // Tells a broken file from a missing one. Both lead to the fallback, and only the log messages
    // differ.
    bool damaged = false;
    const std::string file = std::string(kFolder) + "/" + name + ".json";
    if (auto text = ReadTable(name)) {
        std::string error;
        std::optional<Json> doc = ParseJson(*text, error);
        if (!doc || !doc->is_object() || !doc->contains("items") || !(*doc)["items"].is_array()) {
            // A damaged table counts as a missing one: English stands in.
            if (doc) error = "expected an object with an \"items\" list, found " + doc->dump().substr(0, 40);
            Log::Error("[LocalizationHelper] SetLocalized: " + file + " is not a valid text table: " + error);
            damaged = true;
        } else {
            const Json& items = (*doc)["items"];
            for (size_t i = 0; i < items.size(); ++i) {
                const Json& item = items[i];
                const std::string where = file + ": items[" + std::to_string(i) + "]";
                // A bad entry costs only itself; the loop goes on with the rest of the table.
                if (!item.is_object() || !item.contains("key") || !item["key"].is_string() || !item.contains("value") ||
                    !item["value"].is_string()) {
                    Log::Error("[LocalizationHelper] SetLocalized: " + where +
                               ": expected an object with a text \"key\" and a text \"value\"; left out");
                    continue;
                }
                std::string key = item["key"].get<std::string>();
                std::string value = item["value"].get<std::string>();
                // The first entry with a key wins; a repeated one is logged and left out.
                if (localizedData.count(key)) {
                    Log::Error(key + " is EXIT");
                    continue;
                }
                localizedData.emplace(std::move(key), std::move(value));
            }
            loaded = true;
        }
    }
    if (loaded) {
        // Listeners run with the new table already in place, but before the registered labels are
        // rewritten.
        onSetLocalized.Invoke(true);
        UpdateAllTexts();
        return;
    }
    if (!damaged) Log::Warning("Cannot find file! " + name + ".json");
    // Replaces the code that could not be loaded, so the next start does not ask for it again.
    SaveCode(kFallbackCode);
    // This ends the recursion: the SetLocalized call below comes back here with the fallback's
    // name, and without this branch an unusable fallback would call itself forever.
    if (name == kFallbackCode) {
        if (damaged)
            Log::Error("!!! " + file + " cannot be used; every text shows as dots");
        else
            Log::Error("!!! Cannot find file! " + name + ".json in Resources folder");
        UpdateAllTexts();
        return;
    }
    // The nested call finishes first. If "fr-FR" is missing and the fallback loads, listeners hear
    // true from the nested call and then false from here, the false meaning that the requested
    // language was not used.
    SetLocalized(kFallbackCode);
    onSetLocalized.Invoke(false);
    UpdateAllTexts();
}

std::string LocalizedManager::Key(const std::string& key, const GameObject* owner) {
    // Dots mean that no texts are available at all. A key missing from a loaded table gives the
    // key itself without its "base_" marker, so the gap can be recognized on screen.
    if (!instance || localizedData.empty()) return "...";
    if (auto it = localizedData.find(key); it != localizedData.end()) return it->second;
    std::string text = StripBase(key);
    std::string line = "[LocalizationHelper] " + text + " not found " + stringCode;
    if (owner) line += " " + owner->name;
    Log::Error(line);
    return text;
}

std::string LocalizedManager::Text(const std::string& key, const std::string& english) {
    // Unlike Key, this falls back to the caller's English text, so a message such as the purchase
    // thanks stays readable without a manager or a table.
    if (!instance || localizedData.empty()) return english;
    if (auto it = localizedData.find(key); it != localizedData.end()) return it->second;
    Log::Error("[LocalizationHelper] " + key + " not found " + stringCode);
    return english;
}

void LocalizedManager::LogBadFormat(const std::string& key, const std::string& why) {
    Log::Error("[LocalizationHelper] " + key + " in " + stringCode + " is not a usable format: " + why);
}

void LocalizedManager::UpdateText(UILocalizedText* text) {
    if (!text || text->Key().empty()) return;
    // The label's object is passed along only so that a missing key's log line can name it.
    text->SetText(Key(text->Key(), text->gameObject()));
}

void LocalizedManager::UpdateAllTexts() {
    // A label may register or be destroyed while the others are rewritten: walk a copy.
    auto list = uiTextList;
    for (auto& h : list)
        if (UILocalizedText* t = h.get()) Engine::Guard("UILocalizedText", [t] { UpdateText(t); });
    // Empty handles are removed from the real list, not from the copy. A label that registered
    // during the walk is absent from the copy, but OnEnable writes its text itself.
    std::erase_if(uiTextList, [](const Handle<UILocalizedText>& h) { return !h; });
}

const LocalizationCode* LocalizedManager::Current() {
    // The index is looked up once and kept until SetLocalized or ResetStatics clears it. A code
    // outside the list leaves it empty, so the result is null and the next call searches again.
    if (!current_) {
        const auto& list = languages();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].code == stringCode) {
                current_ = static_cast<int>(i);
                break;
            }
    }
    return current_ ? &languages()[static_cast<size_t>(*current_)] : nullptr;
}

void LocalizedManager::NextLanguage(int step) {
    // This call also fills current_, which is dereferenced below.
    if (!Current()) return;
    const int count = static_cast<int>(languages().size());
    int index = *current_ + step;
    // Going past either end lands on the opposite end, whatever the size of the step. With 12
    // languages, 11 + 1 gives 0 and 0 - 1 gives 11, while 10 + 5 also gives 0, not 3.
    if (index >= count) index = 0;
    if (index < 0) index = count - 1;
    current_ = index;
    SetLocalized(languages()[static_cast<size_t>(index)].code);
}

void LocalizedManager::Register(UILocalizedText* text) {
    if (text && !IsRegistered(text)) uiTextList.emplace_back(text);
}

void LocalizedManager::Unregister(UILocalizedText* text) {
    // Handles whose label is already gone are dropped in the same pass.
    std::erase_if(uiTextList, [text](const Handle<UILocalizedText>& h) { return !h || h.get() == text; });
}

bool LocalizedManager::IsRegistered(const UILocalizedText* text) {
    for (auto& h : uiTextList)
        if (h.get() == text) return true;
    return false;
}

// ---- label

void UILocalizedText::Awake() { uiText = GetComponent<Text>(); }

void UILocalizedText::OnEnable() {
    // A disabled label stays registered and UpdateAllTexts still rewrites it, so enabling it again
    // needs no new text.
    if (LocalizedManager::IsRegistered(this)) return;
    LocalizedManager::Register(this);
    LocalizedManager::UpdateText(this);
}

// Register ignores a label that is already listed, so this adds nothing after a normal OnEnable.
void UILocalizedText::Start() { LocalizedManager::Register(this); }

void UILocalizedText::OnDestroy() { LocalizedManager::Unregister(this); }

void UILocalizedText::SetKey(const std::string& key) {
    if (key == key_) return;
    key_ = key;
    // Written at once, registered or not. An empty key leaves the old text standing, because
    // UpdateText returns early.
    LocalizedManager::UpdateText(this);
}

void UILocalizedText::SetText(const std::string& text) {
    Text* label = uiText.get();
    if (!label) return;
    std::string styled = textStyle == TextStyle::ToLower   ? TextCase::ToLower(text)
                         : textStyle == TextStyle::ToUpper ? TextCase::ToUpper(text)
                                                           : text;
    // The styled text is compared, since that is what the label shows: with ToUpper, "Play" on a
    // label reading "PLAY" writes nothing.
    if (label->text() == styled) return;
    label->SetText(std::move(styled));
}
