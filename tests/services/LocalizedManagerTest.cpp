// Localization: the language choice from the device and the saved code, table loading with its fallbacks,
// key lookups, the labels that follow each load, and the shipped tables.
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>

#include "engine/storage/Files.h"
#include "engine/storage/Json.h"
#include "engine/storage/Prefs.h"
#include "services/LocalizedManager.h"
#include "services/TextCase.h"
#include "tests/game/GameTest.h"

namespace {

// Order matters inside the tests: a saved code, a device language or own tables are put in place
// first, MakeManager() and a frame then load a table, and later SetLocalized() calls replace it
// while the labels follow.
class LocalizationTest : public GameTest {
protected:
    // A manager as the scene has it; Frames(1) runs its start.
    LocalizedManager* MakeManager() {
        return GameObject::Create("LocalizedManager")->AddComponent<LocalizedManager>();
    }
    // The style is set before InitKey(), so it is in place when the key is given. Tests step a
    // frame before they first read the label.
    UILocalizedText* MakeLabel(const std::string& key, TextStyle style = TextStyle::Normal) {
        GameObject* go = GameObject::CreateUI("Label_" + key);
        go->AddComponent<Text>();
        auto* l = go->AddComponent<UILocalizedText>();
        l->textStyle = style;
        l->InitKey(key);
        return l;
    }
    static std::string TextOf(UILocalizedText* l) { return l->uiText->text(); }

    // Tables of our own in place of the shipped ones.
    void UseTables(const std::map<std::string, std::string>& tables) {
        // Only the listed codes get a file, so a language left out counts as missing. Each stream
        // is a temporary that closes at the end of its statement, so the files are complete before
        // the assets path points at them.
        std::string root = dir + "/assets";
        std::filesystem::create_directories(root + "/Localization");
        for (auto& [code, body] : tables) std::ofstream(root + "/Localization/" + code + ".json") << body;
        Paths::SetAssetsPath(root);
    }
    // Builds the file format from pairs: {{"On", "On"}} becomes
    // {"items":[{"key":"On","value":"On"}]}. A vector keeps order and repeated keys. dump() throws
    // on invalid UTF-8, so damaged tables are written by hand instead.
    static std::string Table(const std::vector<std::pair<std::string, std::string>>& items) {
        Json j = {{"items", Json::array()}};
        for (auto& [k, v] : items) j["items"].push_back({{"key", k}, {"value", v}});
        return j.dump();
    }
    // The language given to DeviceLanguage::Set() is static and would outlast the test. The
    // environment test needs it cleared, because it expects Get() to follow the locale variables.
    void TearDown() override {
        DeviceLanguage::Set(std::nullopt);
        GameTest::TearDown();
    }
};

TEST_F(LocalizationTest, TheDeviceLanguageChoosesTheTableOnTheFirstStartOnly) {
    // Plain Chinese counts as simplified. Italian is a known language without a table of its own,
    // so it gets en-UK just as Unknown does.
    const std::pair<SystemLanguage, const char*> cases[] = {
        {SystemLanguage::Chinese, "zh-Hans"},      {SystemLanguage::ChineseSimplified, "zh-Hans"},
        {SystemLanguage::ChineseTraditional, "zh-Hant"}, {SystemLanguage::French, "fr-FR"},
        {SystemLanguage::German, "de-DE"},         {SystemLanguage::Indonesian, "id-ID"},
        {SystemLanguage::Japanese, "ja-JP"},       {SystemLanguage::Korean, "ko-KR"},
        {SystemLanguage::Portuguese, "pt-BR"},     {SystemLanguage::Russian, "ru-RU"},
        {SystemLanguage::Spanish, "es-ES"},        {SystemLanguage::Vietnamese, "vi-VN"},
        {SystemLanguage::English, "en-UK"},        {SystemLanguage::Italian, "en-UK"},
        {SystemLanguage::Unknown, "en-UK"},
    };
    for (auto [language, code] : cases) EXPECT_EQ(LocalizedManager::CodeFor(language), code);

    // Set before the frame, because the manager's start asks for the device language when no code
    // is saved, then stores the result under "localize".
    DeviceLanguage::Set(SystemLanguage::Portuguese);
    MakeManager();
    Frames(1);
    EXPECT_EQ(Prefs::GetString("localize"), "pt-BR");
    EXPECT_EQ(LocalizedManager::stringCode, "pt-BR");
    EXPECT_EQ(LocalizedManager::Key("On"), "Ligado");

    // The next start keeps the saved choice although the device now says otherwise.
    Engine::Reset();
    // Preferences outlive Engine::Reset(), so the second start finds pt-BR. If the device were
    // asked again, the code would become ja-JP.
    DeviceLanguage::Set(SystemLanguage::Japanese);
    MakeManager();
    Frames(1);
    EXPECT_EQ(LocalizedManager::stringCode, "pt-BR");
}

// The part before the underscore picks the language and a charset suffix is ignored. For Chinese
// the region decides: TW and HK give traditional, CN gives simplified.
TEST_F(LocalizationTest, LocaleTextsMapToLanguages) {
    EXPECT_EQ(DeviceLanguage::FromLocale("pt_BR.UTF-8"), SystemLanguage::Portuguese);
    EXPECT_EQ(DeviceLanguage::FromLocale("zh_TW"), SystemLanguage::ChineseTraditional);
    EXPECT_EQ(DeviceLanguage::FromLocale("zh_HK.UTF-8"), SystemLanguage::ChineseTraditional);
    EXPECT_EQ(DeviceLanguage::FromLocale("zh_CN.UTF-8"), SystemLanguage::ChineseSimplified);
    EXPECT_EQ(DeviceLanguage::FromLocale("it_IT"), SystemLanguage::Italian);
    EXPECT_EQ(DeviceLanguage::FromLocale("xx"), SystemLanguage::Unknown);
}

TEST_F(LocalizationTest, AMissingTableFallsBackToEnglishForGood) {
    UseTables({{"en-UK", Table({{"On", "On"}})}});
    std::vector<bool> heard;
    // Added before the start, so the first load is heard too. The three results are the start's
    // true, then true from the English load that stands in for de-DE, and last false for the de-DE
    // request itself.
    LocalizedManager::onSetLocalized += [&](bool ok) { heard.push_back(ok); };
    MakeManager();
    Frames(1);
    UILocalizedText* label = MakeLabel("On");
    Frames(1);
    LocalizedManager::SetLocalized("de-DE");
    EXPECT_EQ(heard, (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Cannot find file! de-DE.json"));
    // The saved code goes back to English as well, so the next start does not ask for the missing
    // table again.
    EXPECT_EQ(Prefs::GetString("localize"), "en-UK");
    EXPECT_EQ(LocalizedManager::stringCode, "en-UK");
    EXPECT_EQ(TextOf(label), "On");
}

TEST_F(LocalizationTest, WithoutTheEnglishTableEveryLabelShowsDots) {
    // The folder exists but is empty. With English gone there is nothing left to fall back to,
    // hence an error here where a missing de-DE gives only a warning.
    UseTables({});
    MakeManager();
    UILocalizedText* label = MakeLabel("On");
    Frames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "!!! Cannot find file! en-UK.json in Resources folder"));
    EXPECT_EQ(TextOf(label), "...");
}

TEST_F(LocalizationTest, DamagedTablesAndItems) {
    UseTables({{"en-UK", Table({{"On", "On"}})},
               {"fr-FR", R"({"items":[{"key":"On","value":"Activé"},{"key":"On","value":"Oui"},)"
                         R"({"key":"Off"},{"key":"Off","value":"Désactivé"}]})"},
               {"de-DE", "{\"items\": [ {\"key\": "},
               {"es-ES", "{\"items\": [\n {\"key\": \"On\", \"value\": \"S\xff\"}]}"}});
    MakeManager();
    Frames(1);
    LocalizedManager::SetLocalized("fr-FR");
    EXPECT_EQ(LocalizedManager::Key("On"), "Activé") << "the first of two equal keys";
    // The bad item must not claim its key, or the good "Off" after it would be dropped as a
    // duplicate. The log counts items from zero, so the third one is items[2].
    EXPECT_EQ(LocalizedManager::Key("Off"), "Désactivé") << "a bad item is skipped";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "On is EXIT"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[LocalizationHelper] SetLocalized: Localization/fr-FR.json: items[2]: "
                                              "expected an object with a text \"key\" and a text \"value\""));

    // Added after the start and the French load, so it hears just the German request: true for the
    // English table loaded in its place, then false.
    std::vector<bool> heard;
    LocalizedManager::onSetLocalized += [&](bool ok) { heard.push_back(ok); };
    LocalizedManager::SetLocalized("de-DE");
    EXPECT_EQ(heard, (std::vector<bool>{true, false})) << "a damaged table counts as missing";
    EXPECT_EQ(LocalizedManager::stringCode, "en-UK");

    // A table that is there but broken is named with the place and the fault, never as missing.
    log.Clear();
    // The log was emptied first, so the check that no "Cannot find file!" line appears speaks for
    // this load alone.
    LocalizedManager::SetLocalized("es-ES");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Localization/es-ES.json is not a valid text table: parse error at line 2"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not valid UTF-8"));
    EXPECT_FALSE(log.Contains("Cannot find file! es-ES.json"));
    EXPECT_EQ(LocalizedManager::stringCode, "en-UK");
}

TEST_F(LocalizationTest, KeyLookups) {
    // Has to run before MakeManager(), since it covers a lookup with nothing loaded.
    EXPECT_EQ(LocalizedManager::Key("On"), "...") << "no manager";
    MakeManager();
    Frames(1);
    DeviceLanguage::Set(SystemLanguage::English);
    // Loads English by name, so the code in the messages below does not depend on what the start
    // chose.
    LocalizedManager::SetLocalized("en-UK");
    EXPECT_EQ(LocalizedManager::Key("base_Loading"), "Loading");
    log.Clear();
    GameObject* owner = GameObject::Create("Popup");
    // Each "base_" is taken out of an unknown key, not just a leading one: base_Missing_base_Key
    // becomes Missing_Key. The owner adds its object's name to the log line.
    EXPECT_EQ(LocalizedManager::Key("base_Missing_base_Key", owner), "Missing_Key");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[LocalizationHelper] Missing_Key not found en-UK Popup"));
    UseTables({{"en-UK", Table({{"On", "On"}})}});
    // Loading the code already in use reads the file again from the new assets path. That table
    // has only "On", so the next lookup falls back to its key without the prefix.
    LocalizedManager::SetLocalized("en-UK");
    EXPECT_EQ(LocalizedManager::Key("base_PleaseWait"), "PleaseWait");
}

TEST_F(LocalizationTest, NextLanguageWrapsAround) {
    Prefs::SetString("localize", "zh-Hant");
    MakeManager();
    Frames(1);
    ASSERT_TRUE(LocalizedManager::Current());
    // zh-Hant is the last language and en-UK the first, so a step forward wraps to index 0, and
    // the step back from there must reach the last entry rather than index -1.
    LocalizedManager::NextLanguage(1);
    EXPECT_EQ(LocalizedManager::Current()->code, "en-UK");
    EXPECT_EQ(LocalizedManager::stringCode, "en-UK");
    LocalizedManager::NextLanguage(-1);
    EXPECT_EQ(LocalizedManager::Current()->code, "zh-Hant");
    EXPECT_EQ(LocalizedManager::Key("Settings"), "設定");
}

TEST_F(LocalizationTest, TheLanguageInUseFollowsALoadByCode) {
    Prefs::SetString("localize", "en-UK");
    MakeManager();
    Frames(1);
    ASSERT_TRUE(LocalizedManager::Current());
    EXPECT_EQ(LocalizedManager::Current()->code, "en-UK");
    LocalizedManager::SetLocalized("ja-JP");
    ASSERT_TRUE(LocalizedManager::Current());
    EXPECT_EQ(LocalizedManager::Current()->code, "ja-JP") << "not the language of an earlier load";
    const auto& list = LocalizedManager::languages();
    // The search has no end check and relies on ja-JP being in the list. The modulo below keeps
    // the expected neighbour valid even if ja-JP came last.
    size_t ja = 0;
    while (list[ja].code != "ja-JP") ++ja;
    LocalizedManager::NextLanguage(1);
    EXPECT_EQ(LocalizedManager::stringCode, list[(ja + 1) % list.size()].code) << "steps on from the loaded one";
}

TEST_F(LocalizationTest, LabelsFollowEachLoad) {
    Prefs::SetString("localize", "de-DE");
    MakeManager();
    UILocalizedText* plain = MakeLabel("Settings");
    UILocalizedText* upper = MakeLabel("Settings", TextStyle::ToUpper);
    UILocalizedText* lower = MakeLabel("Language", TextStyle::ToLower);
    UILocalizedText* gone = MakeLabel("Music");
    // One frame runs the starts of the manager and the labels, so labels made before the first
    // load are filled as well.
    Frames(1);
    EXPECT_EQ(TextOf(plain), "Einstellungen");
    EXPECT_EQ(TextOf(upper), "EINSTELLUNGEN");
    EXPECT_EQ(TextOf(lower), "sprache");

    plain->gameObject()->SetActive(false);  // registered, so still rewritten while inactive
    Object::Destroy(gone->gameObject());
    Frames(1);
    // A frame passes between Destroy() and this load, so the destroyed label is out of the list
    // before the texts are rewritten. The count of three covers plain, upper and lower, which also
    // needs the list to be free of other tests' labels.
    LocalizedManager::SetLocalized("ru-RU");
    EXPECT_EQ(TextOf(plain), "Настройки");
    EXPECT_EQ(TextOf(upper), "НАСТРОЙКИ");
    EXPECT_EQ(LocalizedManager::uiTextList.size(), 3u) << "the destroyed label left the list";

    upper->SetKey("Sound");
    EXPECT_EQ(TextOf(upper), "ЗВУК") << "a new key rewrites at once";
}

// A fixed distance between small and capital letters is not enough: ñ to Ñ is 32 code points, but
// ÿ (U+00FF) goes to Ÿ (U+0178), ё to Ё is 80 and ơ to Ơ is 1. Chinese and Korean have no case and
// pass through.
TEST_F(LocalizationTest, CaseMappingCoversTheTablesScripts) {
    EXPECT_EQ(TextCase::ToUpper("tiếng việt ơư"), "TIẾNG VIỆT ƠƯ");
    EXPECT_EQ(TextCase::ToUpper("paramètres ñ ç ÿ"), "PARAMÈTRES Ñ Ç Ÿ");
    EXPECT_EQ(TextCase::ToUpper("настройки ё"), "НАСТРОЙКИ Ё");
    EXPECT_EQ(TextCase::ToUpper("łódź"), "ŁÓDŹ");
    EXPECT_EQ(TextCase::ToUpper("設定 설정"), "設定 설정");
    EXPECT_EQ(TextCase::ToLower("ĐỒ HỌA ÉÀ ŁÓDŹ"), "đồ họa éà łódź");
    EXPECT_EQ(TextCase::ToLower("ЗВУК Ё"), "звук ё");
    // C3 opens a two-byte sequence whose second byte is absent. It is kept as it is, while the
    // letter before it is still mapped.
    EXPECT_EQ(TextCase::ToUpper(std::string("a\xC3")), std::string("A\xC3")) << "a cut sequence stays";
}

TEST_F(LocalizationTest, TheShippedTablesHoldEveryKeyOnce) {
    std::set<std::string> english;
    for (const auto& lang : LocalizedManager::languages()) {
        auto text = Files::ReadAll(Paths::Combine(Paths::AssetsPath(), "Localization/" + lang.code + ".json"));
        ASSERT_TRUE(text) << lang.code;
        // With exceptions turned off, a parse error gives a discarded value, so the failure can
        // name the language.
        Json doc = Json::parse(*text, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << lang.code;
        std::set<std::string> keys;
        for (auto& item : doc.at("items")) {
            EXPECT_TRUE(keys.insert(item.at("key").get<std::string>()).second) << lang.code;
            EXPECT_FALSE(item.at("value").get<std::string>().empty()) << lang.code;
        }
        // Works only while en-UK is first in languages(): a language ahead of it would be compared
        // with an empty set. Comparing whole sets catches both missing and extra keys.
        if (lang.code == "en-UK") english = keys;
        EXPECT_EQ(keys, english) << lang.code;
    }
    for (const char* key : {"base_Loading", "base_PleaseWait", "On", "Off"}) EXPECT_TRUE(english.count(key)) << key;
}

TEST_F(LocalizationTest, TheDeviceLanguageIsTheLocaleOfTheEnvironmentInItsOrder) {
    const char* const vars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    // Values are copied into strings because setenv() and unsetenv() may invalidate what getenv()
    // returned. A variable that was not set gets no entry, which keeps it apart from an empty one.
    std::map<std::string, std::string> saved;
    for (const char* v : vars)
        if (const char* value = std::getenv(v)) saved[v] = value;
    struct Case {
        std::vector<std::pair<const char*, const char*>> env;
        SystemLanguage expected;
    };
    // The first usable variable wins, in the order of vars. LANGUAGE may hold a list, and vi_VN:en
    // gives its first entry. An empty LANGUAGE and the locale C are passed over, so the fifth case
    // reaches LANG and Spanish.
    const Case cases[] = {
        {{{"LANGUAGE", "vi_VN:en"}, {"LC_ALL", "de_DE.UTF-8"}, {"LANG", "fr_FR.UTF-8"}}, SystemLanguage::Vietnamese},
        {{{"LC_ALL", "de_DE.UTF-8"}, {"LC_MESSAGES", "ko_KR"}, {"LANG", "fr_FR.UTF-8"}}, SystemLanguage::German},
        {{{"LC_MESSAGES", "ko_KR.UTF-8"}, {"LANG", "fr_FR.UTF-8"}}, SystemLanguage::Korean},
        {{{"LANG", "id_ID.UTF-8"}}, SystemLanguage::Indonesian},
        {{{"LANGUAGE", ""}, {"LC_ALL", "C"}, {"LANG", "es_ES.UTF-8"}}, SystemLanguage::Spanish},
        {{{"LANG", "POSIX"}}, SystemLanguage::Unknown},
        {{}, SystemLanguage::Unknown},
    };
    for (const Case& c : cases) {
        // Clears what the previous case or the caller's environment left, so each case sees just
        // the variables it lists.
        for (const char* v : vars) unsetenv(v);
        for (auto& [var, value] : c.env) setenv(var, value, 1);
        EXPECT_EQ(DeviceLanguage::Get(), c.expected) << ::testing::PrintToString(c.env);
    }
    // Unsetting all four first leaves those that were unset at the beginning unset again. The loop
    // above uses EXPECT, so a failed case still gets here.
    for (const char* v : vars) unsetenv(v);
    for (auto& [var, value] : saved) setenv(var.c_str(), value.c_str(), 1);
}

TEST_F(LocalizationTest, TheShippedTablesAreTranslatedWithTheirPlaceholders) {
    // A missing or unreadable table comes back empty. For English the size check below catches
    // that; for the others, the key comparison in TheShippedTablesHoldEveryKeyOnce does.
    auto load = [](const std::string& code) {
        std::map<std::string, std::string> table;
        auto text = Files::ReadAll(Paths::Combine(Paths::AssetsPath(), "Localization/" + code + ".json"));
        if (!text) return table;
        const Json doc = Json::parse(*text, nullptr, false);
        if (doc.is_discarded()) return table;
        for (auto& item : doc.at("items"))
            table[item.at("key").get<std::string>()] = item.at("value").get<std::string>();
        return table;
    };
    // A multiset ignores order but counts repeats: "{1} of {0}" matches "{0} of {1}", while "{0}
    // {0}" does not match "{0}".
    auto placeholders = [](const std::string& text) {
        std::multiset<std::string> out;
        static const std::regex slot(R"(\{[0-9]+\})");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), slot); it != std::sregex_iterator(); ++it)
            out.insert(it->str());
        return out;
    };
    const auto english = load("en-UK");
    ASSERT_GT(english.size(), 50u);
    for (const auto& lang : LocalizedManager::languages()) {
        if (lang.code == "en-UK") continue;
        const auto table = load(lang.code);
        for (const auto& [key, value] : table) {
            // at() throws for a key that English lacks, which fails the test instead of skipping
            // the comparison.
            const std::string& en = english.at(key);
            EXPECT_NE(value, en) << lang.code << " " << key << " is left in English";
            EXPECT_EQ(placeholders(value), placeholders(en)) << lang.code << " " << key;
            // Catches what the pattern cannot see, such as an unclosed brace. Two arguments cover
            // {0} and {1}; a text using {2} would throw. fmt::runtime is needed because the text
            // is not known at compile time.
            EXPECT_NO_THROW((void)fmt::format(fmt::runtime(value), 1, 2)) << lang.code << " " << key;
        }
    }
}

TEST_F(LocalizationTest, TextsOfTheCodeFallBackToTheirEnglish) {
    EXPECT_EQ(LocalizedManager::Text("Play", "PLAY"), "PLAY") << "no manager";
    EXPECT_EQ(LocalizedManager::Format("LevelFormat", "LEVEL {0}", 3), "LEVEL 3");
    // LevelFormat and BadFormat exist in German alone, and BadFormat lacks its closing brace.
    UseTables({{"en-UK", Table({{"Play", "PLAY"}})},
               {"de-DE", Table({{"Play", "SPIELEN"}, {"LevelFormat", "STUFE {0}"}, {"BadFormat", "STUFE {0"}})}});
    MakeManager();
    Frames(1);
    LocalizedManager::SetLocalized("de-DE");
    EXPECT_EQ(LocalizedManager::Text("Play", "PLAY"), "SPIELEN");
    EXPECT_EQ(LocalizedManager::Format("LevelFormat", "LEVEL {0}", 3), "STUFE 3");
    log.Clear();
    // Unlike Key(), which returns the stripped key, Text() returns the English passed by the
    // caller, but it still logs the miss.
    EXPECT_EQ(LocalizedManager::Text("Missing", "FALLBACK"), "FALLBACK");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[LocalizationHelper] Missing not found de-DE"));
    // When the translated format fails, the caller's English is formatted with the same argument,
    // so "LEVEL {0}" with 3 still gives a full text.
    EXPECT_EQ(LocalizedManager::Format("BadFormat", "LEVEL {0}", 3), "LEVEL 3") << "a broken text never throws";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "BadFormat in de-DE is not a usable format"));
}

}  // namespace
