#pragma once
// Interface texts in twelve languages: the language choice (saved, else derived from the device), the
// text table of that language, key lookups and the labels that follow every load.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Core.h"
#include "engine/ui/Graphic.h"

struct LocalizationCode {
    std::string code;  // the table's name
    std::string name;  // shown to the player
};

// The device's language. Read from LANGUAGE, LC_ALL, LC_MESSAGES or LANG (pt_BR, zh_TW, ...) unless set.
enum class SystemLanguage {
    Unknown,
    English,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    French,
    German,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Portuguese,
    Russian,
    Spanish,
    Vietnamese,
};

class DeviceLanguage {
public:
    static SystemLanguage Get();
    // Lasts until Engine::Reset; nullopt returns to the environment.
    static void Set(std::optional<SystemLanguage> language);
    // A locale text such as "pt_BR.UTF-8" or "zh_TW"; Unknown for anything else.
    static SystemLanguage FromLocale(const std::string& locale);
};

enum class TextStyle { Normal = 0, ToLower = 1, ToUpper = 2 };

class UILocalizedText;

class LocalizedManager : public MonoBehaviour {
public:
    static constexpr const char* kPrefKey = "localize";
    static constexpr const char* kFallbackCode = "en-UK";
    // Where the tables live under the asset root: "<folder>/<code>.json".
    static constexpr const char* kFolder = "Localization";

    bool dontDestroyOnLoad = false;
    bool loadAtStart = true;

    // The first manager created; later ones stay but are not it. Weak.
    static inline Handle<LocalizedManager> instance;
    static inline std::string stringCode;
    static const std::vector<LocalizationCode>& languages();
    static inline std::unordered_map<std::string, std::string> localizedData;
    // Registered labels; destroyed ones drop out.
    static inline std::vector<Handle<UILocalizedText>> uiTextList;
    // true: the wanted table loaded; false: English had to stand in.
    static inline Event<bool> onSetLocalized;

    // An empty code derives the language from the device.
    static void SetLocalized(const std::string& code);
    static std::string Key(const std::string& key, const GameObject* owner = nullptr);
    static void UpdateText(UILocalizedText* text);
    // A text the code shows: the table's text for key, else its built-in English (no table loaded, or the
    // key missing from it, which is logged).
    static std::string Text(const std::string& key, const std::string& english);
    // The same text used as a format; a table text that breaks the format falls back to the English one.
    template <class... Args>
    static std::string Format(const std::string& key, const std::string& english, const Args&... args) {
        const std::string format = Text(key, english);
        try {
            return fmt::format(fmt::runtime(format), args...);
        } catch (const fmt::format_error& e) {
            LogBadFormat(key, e.what());
            return fmt::format(fmt::runtime(english), args...);
        }
    }
    static void UpdateAllTexts();
    // The language in use: looked up once, then replaced only by NextLanguage. Null when unknown.
    static const LocalizationCode* Current();
    static void NextLanguage(int step);
    // The table code for a device language.
    static std::string CodeFor(SystemLanguage language);

    static void Register(UILocalizedText* text);
    static void Unregister(UILocalizedText* text);
    static bool IsRegistered(const UILocalizedText* text);

    static void ResetStatics();

protected:
    void Awake() override;
    void Start() override;

private:
    static void LoadTable(std::string name);
    static void LogBadFormat(const std::string& key, const std::string& why);
    static inline std::optional<int> current_;
};

// A label whose text comes from the tables by its key.
class UILocalizedText : public MonoBehaviour {
public:
    Handle<Text> uiText;
    TextStyle textStyle = TextStyle::Normal;

    const std::string& Key() const { return key_; }
    // A different key rewrites the label at once.
    void SetKey(const std::string& key);
    // The text in this label's style; nothing when the label is missing or the text is unchanged.
    void SetText(const std::string& text);
    // Sets the key without a rewrite (scene builders, before the label is live).
    void InitKey(std::string key) { key_ = std::move(key); }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::string key_;
};
