// The interface's texts in the game scene as the program builds it: every fixed label carries a key of the
// text tables, the device's locale picks the language on the first start and the saved choice after it,
// the splash speaks the same language before the game scene exists,
// and the settings on the pause popup switch the vibration and step through the languages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ads/AdsSplash.h"
#include "engine/device/Handheld.h"
#include "engine/storage/DateTime.h"
#include "engine/storage/Files.h"
#include "engine/storage/Json.h"
#include "engine/storage/Prefs.h"
#include "gameplay/hud/UIInGame.h"
#include "services/LocalizedManager.h"
#include "services/UIVibrate.h"
#include "tests/scenes/GameSceneFixture.h"
#include "ui/UIMainScreen.h"

namespace {
// The environment names a test may change. The cases further down rank them in this order:
// LANGUAGE over LANG, LC_ALL over LC_MESSAGES and LANG, LC_MESSAGES over LANG. A variable left out
// of this array would be neither cleared nor restored, and the machine's own value could then
// decide a test.
const char* const kLocaleVars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// The locale variables as a test sets them, put back afterwards.
class LocaleEnv {
public:
    // Saves first and clears second, because getenv points into the environment that unsetenv
    // changes; the map keeps a copy. A variable that is not set gets no entry, while one set to an
    // empty string does.
    LocaleEnv() {
        for (const char* var : kLocaleVars)
            if (const char* v = std::getenv(var)) saved_[var] = v;
        for (const char* var : kLocaleVars) unsetenv(var);
    }
    // Clears all the names before restoring, so a variable that only the test had set does not
    // stay behind. As a destructor it also runs when a failed ASSERT returns from the test early.
    ~LocaleEnv() {
        for (const char* var : kLocaleVars) unsetenv(var);
        for (auto& [var, value] : saved_) setenv(var.c_str(), value.c_str(), 1);
    }
    // The last argument makes setenv replace an existing value. Use only names from kLocaleVars
    // here, since the destructor puts back no others.
    void Set(const char* var, const char* value) { setenv(var, value, 1); }

private:
    // Holds only what was set at construction; a missing name means the variable goes back to
    // being unset.
    std::map<std::string, std::string> saved_;
};

// Climbs from the label to the root and puts each name in front, leaving out the root's own. A
// Label under Play under UIMainScreen gives "UIMainScreen/Play/Label", the form that the patterns
// in kUnkeyed match. The root itself gives an empty path, and a transform outside the root gives
// its path from the top of its hierarchy.
std::string PathOf(const Transform* t, const Transform* root) {
    std::string path;
    for (; t && t != root; t = t->parent())
        path = path.empty() ? t->gameObject()->name : t->gameObject()->name + "/" + path;
    return path;
}

// Depth first, a parent before its children. Nothing here asks whether an object is active, so
// labels on hidden screens are collected as well. The transform must not be null.
void CollectTexts(Transform* t, std::vector<Text*>& out) {
    if (Text* text = t->GetComponent<Text>()) out.push_back(text);
    for (int i = 0; i < t->childCount(); ++i) CollectTexts(t->GetChild(i), out);
}

// Only the English table is read, so a key found solely in another language's table counts as
// unknown. A file that cannot be read gives an empty set, against which no key passes.
std::set<std::string> EnglishKeys() {
    std::set<std::string> keys;
    auto text = Files::ReadAll(Paths::Combine(Paths::AssetsPath(), "Localization/en-UK.json"));
    if (!text) return keys;
    const Json doc = Json::parse(*text);
    for (const Json& item : doc.at("items")) keys.insert(item.at("key").get<std::string>());
    return keys;
}

// Labels that show numbers, player data, symbols, or texts their code writes (keyed formats, captions given
// by the caller); everything else on the canvas carries a key.
const std::pair<const char*, const char*> kUnkeyed[] = {
    {"UIInfo/.*", "counts, the mission's letters and texts the mission panel writes from its formats"},
    {"UIInGame/(Pause|Reload|PlayOn)/Label", "symbols on the fight's buttons"},
    {"UIInGame/Stage", "the stage's name"},
    {"UIInGame/PausePopup/[A-Za-z]+/Value", "slider values"},
    {"UIInGame/PausePopup/Language/Label", "the language's own name"},
    {"UIInGame/UIScore/.*", "score, combo and the kill streak's rank"},
    {"UIInGame/KillFX/Banner/Caption", "the streak's caption, looked up by its animation's name"},
    {"UIMainScreen/Level", "LEVEL format"},
    {"UIMainScreen/StageProcess/StageName", "STAGE format"},
    {"UIMainScreen/Upgrade[A-Za-z]+/(Label|Level|Price)", "an empty caption, the LV format and the price"},
    {"UIRoleSelectScreen/.*/Name", "weapon names from the catalogue"},
    {"UIGameOver/Win/ClaimAds/Label", "CLAIM X format"},
    {"UIGameOver/Win/(ClaimAds/CoinAds|Coin)", "coins"},
    {"UIPopupSkin/CoinByAds/Label", "coins for an ad"},
    {"UIPopupSkin/.*/(Gold|Star)/Label", "prices"},
    {"LuckySpin/Timer", "the free spin's time, or its keyed text"},
    {"LuckySpin/.*/(Amount|Required)", "amounts"},
    {"(LuckySpin/CloseSpin|PopupInCome/CloseIncome|RewardPopUp/CloseReward)/Label", "the close symbol"},
    {"PopupInCome/(Description|Value|ClaimIncomeAds/.*)", "the income's format and amounts"},
    {"RewardPopUp/Amount", "the reward's amount"},
    {"PopupSkillSelect/Card[0-9]/(Description|Title|ClaimCash/Label)", "card data and its price"},
    {"PopupInApp/WatchVideo/AdCoins", "coins for an ad"},
    {"CoinManager/Count", "the balance"},
    {"UILoadGame/(Percent|Status)", "the percentage and the status its callers give"},
    {"PopupMessage/.*", "every text given by the caller"},
    {"Version", "the build's version"},
    {"SplashCover/Title", "the game's name"},
    {"SplashScreen/Title", "the game's name"},
    {"SplashScreen/Status", "the start-up's status, which its code says from keyed texts"},
    {"ActionScreen/(YearPrev/Label|YearSelect|YearNext/Label)", "years"},
    {"PopupFeedback/Content/Text", "what the player types"},
    {"(UIToast/Place|AdsToast)/Content/Message", "the notice its caller gives"},
    {"DebugMode/.*", "the testers' tools"},
};

// The pattern must match the whole path, not a part of it: "UIInGame/Stage" does not cover a label
// below Stage, and "PopupMessage/.*" does not cover a label on PopupMessage itself. The first
// match wins. Null means the label has no excuse for lacking a key.
const char* WhyUnkeyed(const std::string& path) {
    for (auto& [pattern, why] : kUnkeyed)
        if (std::regex_match(path, std::regex(pattern))) return why;
    return nullptr;
}

class InterfaceTextsTest : public GameSceneFixture {
protected:
    // Looks the canvas up on each call instead of keeping it, so it stays right after a test
    // resets the engine and loads the scenes again. Null while no object of that name is found.
    static Transform* Canvas() {
        GameObject* go = GameObject::Find("Canvas");
        return go ? go->transform() : nullptr;
    }
    // Null when the canvas, the path or the Text on it is missing.
    static Text* TextAt(const std::string& path) {
        Transform* at = Canvas() ? Canvas()->Find(path) : nullptr;
        return at ? at->GetComponent<Text>() : nullptr;
    }
    // A missing label comes back as a marker naming its path, so a comparison fails with a
    // readable message instead of a null access.
    static std::string Shown(const std::string& path) {
        Text* t = TextAt(path);
        return t ? t->text() : "<no label " + path + ">";
    }
    // Needs the game scene's GameUIManager to exist, so call it only after a state such as Main or
    // Play has been reached.
    static UIInGame* InGame() { return GameUIManager::instance->inGameScreen.get(); }
};
}  // namespace


TEST_F(InterfaceTextsTest, EveryFixedLabelOfTheBuiltScreensCarriesAKeyOfTheTables) {
    ASSERT_TRUE(StepUntilState(GameState::Main));
    Frames(30);
    const std::set<std::string> keys = EnglishKeys();
    ASSERT_FALSE(keys.empty());
    std::vector<Text*> texts;
    // No frame is stepped between collecting the labels and reading them, so the plain pointers
    // stay good for the loop.
    CollectTexts(Canvas(), texts);
    int keyed = 0;
    for (Text* t : texts) {
        const std::string path = PathOf(t->transform(), Canvas());
        const UILocalizedText* l = t->GetComponent<UILocalizedText>();
        // A localized component with an empty key counts as no key at all, and its path must then
        // be listed in kUnkeyed.
        if (l && !l->Key().empty()) {
            ++keyed;
            EXPECT_TRUE(keys.count(l->Key())) << path << " carries " << l->Key() << ", which no table holds";
            EXPECT_NE(t->text(), "...") << path;
            continue;
        }
        EXPECT_NE(WhyUnkeyed(path), nullptr) << path << " (\"" << t->text() << "\") carries no key";
    }
    // Guards against an empty pass: with no labels collected, the loop above would check nothing
    // and succeed.
    EXPECT_GT(keyed, 50);
    EXPECT_FALSE(log.Contains(LogLevel::Error, "[LocalizationHelper]"));
}

namespace {
// One start of the program: the environment and saved choice it begins with, and what it must
// show. The env entries are set on cleared locale variables, so anything not named is absent.
struct LocaleCase {
    std::vector<std::pair<const char*, const char*>> env;
    const char* saved;  // the choice of an earlier start, or none
    const char* code;
    const char* play;   // the main screen's play button
    const char* level;  // the main screen's level, from its format
};
}  // namespace

// With "ja_JP:en_US" in LANGUAGE, the first entry wins and LANG's Russian is ignored. LANGUAGE set
// to "C" is passed over, so LANG's zh_TW gives zh-Hant. Italian ends at en-UK, and a saved pt-BR
// beats a Japanese locale.
TEST_F(InterfaceTextsTest, TheLocaleChoosesTheLanguageOnTheFirstStartAndTheSavedChoiceAfterIt) {
    const LocaleCase cases[] = {
        {{{"LANGUAGE", "ja_JP:en_US"}, {"LANG", "ru_RU.UTF-8"}}, nullptr, "ja-JP", "プレイ", "レベル1"},
        {{{"LC_ALL", "ru_RU.UTF-8"}, {"LC_MESSAGES", "de_DE"}, {"LANG", "fr_FR"}}, nullptr, "ru-RU", "ИГРАТЬ",
         "УРОВЕНЬ 1"},
        {{{"LC_MESSAGES", "vi_VN.UTF-8"}, {"LANG", "ja_JP"}}, nullptr, "vi-VN", "CHƠI", "MÀN 1"},
        {{{"LANGUAGE", "C"}, {"LANG", "zh_TW.UTF-8"}}, nullptr, "zh-Hant", "開始", "第1關"},
        {{{"LANG", "it_IT.UTF-8"}}, nullptr, "en-UK", "PLAY", "LEVEL 1"},
        {{{"LANGUAGE", "ja_JP"}}, "pt-BR", "pt-BR", "JOGAR", "FASE 1"},
    };
    for (const LocaleCase& c : cases) {
        SCOPED_TRACE(c.code);
        // Each case is a complete start. SetUp, or the case before, has already loaded a scene, so
        // the engine is reset and the scenes registered again.
        Engine::Reset();
        Prefs::Reload();
        scenes::RegisterAll();
        // Declared inside the loop so that each case's variables are gone before the next begins,
        // and before the scene load so that the start sees them.
        LocaleEnv env;
        for (auto& [var, value] : c.env) env.Set(var, value);
        if (c.saved) {
            Prefs::SetString(LocalizedManager::kPrefKey, c.saved);
            Prefs::Save();
        } else {
            // The case before stored its language under this key. Left there, it would count as
            // the saved choice and the environment would not be tested.
            Prefs::DeleteKey(LocalizedManager::kPrefKey);
            Prefs::Save();
        }
        AgeAlreadyTold();
        ASSERT_TRUE(SceneManager::LoadScene(scenes::FirstScene()));
        ASSERT_TRUE(StepUntilState(GameState::Main));
        Frames(30);
        EXPECT_EQ(LocalizedManager::stringCode, c.code);
        EXPECT_EQ(Prefs::GetString(LocalizedManager::kPrefKey), c.code) << "kept for the next start";
        EXPECT_EQ(Shown("UIMainScreen/Play/Label"), c.play);
        EXPECT_EQ(Shown("UIMainScreen/Level"), c.level);
    }
}

TEST_F(InterfaceTextsTest, ThePausePopupSwitchesTheVibrationAndStepsThroughTheLanguages) {
    LocaleEnv env;
    // SetUp has already loaded the first scene, so the locale is set before this test steps its
    // first frame.
    env.Set("LANG", "en_GB.UTF-8");
    ASSERT_TRUE(StepUntilState(GameState::Main));
    // Play alone is not enough: a first start enters it twice, with another Ready in between. The
    // flag is therefore asked along with the state.
    ASSERT_TRUE(Engine::StepUntil(
        [] { return GameStateManager::CurrentState() == GameState::Play && !DataManager::IsFirstTime; }, 60 * 30));
    Frames(60);
    UIInGame* screen = InGame();
    // The click is tried again each frame until it is accepted, for at most 300 frames.
    ASSERT_TRUE(Engine::StepUntil([screen] { return UI::Click(screen->pauseButton.get()); }, 60 * 5));
    Frames(60);
    EXPECT_EQ(Shown("UIInGame/PausePopup/Title"), "PAUSED");

    // The switch starts on; each turn on buzzes once, and the choice is kept under its name.
    UIVibrate* vibrate = UIVibrate::vibrateInstance.get();
    ASSERT_NE(vibrate, nullptr);
    EXPECT_TRUE(vibrate->isOn());
    EXPECT_EQ(Shown("UIInGame/PausePopup/Vibrate/Status"), "On");
    // Counted from here, as the boot and the fight may already have buzzed.
    const int buzzes = Handheld::vibrateCount();
    UIVibrate::Vibrate();
    EXPECT_EQ(Handheld::vibrateCount(), buzzes + 1);
    vibrate->SetIsOn(false);
    UIVibrate::Vibrate();
    // Covers two things at once: neither switching off nor the call made while off adds to the
    // count.
    EXPECT_EQ(Handheld::vibrateCount(), buzzes + 1) << "off: no buzz";
    // The default of -1 tells a stored 0 from a choice that was never stored.
    EXPECT_EQ(Prefs::GetInt("Vibrate", -1), 0);
    EXPECT_EQ(Shown("UIInGame/PausePopup/Vibrate/Status"), "Off");
    vibrate->SetIsOn(true);
    EXPECT_EQ(Handheld::vibrateCount(), buzzes + 2) << "turning it on buzzes once";
    EXPECT_EQ(Prefs::GetInt("Vibrate", -1), 1);
    EXPECT_TRUE(log.Contains("[Device] vibrate"));

    // The language button: each tap loads the next table; the popup's labels and the button follow.
    Button* language = Canvas()->Find("UIInGame/PausePopup/Language")->GetComponent<Button>();
    // The taps below go on from this language, so they expect German first and Spanish second.
    EXPECT_EQ(Shown("UIInGame/PausePopup/Language/Label"), "English");
    ASSERT_TRUE(UI::Click(language));
    EXPECT_EQ(LocalizedManager::stringCode, "de-DE");
    EXPECT_EQ(Prefs::GetString(LocalizedManager::kPrefKey), "de-DE");
    EXPECT_EQ(Shown("UIInGame/PausePopup/Language/Label"), "Deutsch");
    EXPECT_EQ(Shown("UIInGame/PausePopup/Title"), "PAUSIERT");
    EXPECT_EQ(Shown("UIInGame/PausePopup/Resume/Label"), "Weiter");
    // The switch was turned on again above, so this is the German "On": a text that depends on
    // state is translated too.
    EXPECT_EQ(Shown("UIInGame/PausePopup/Vibrate/Status"), "An");
    EXPECT_EQ(Shown("UIMainScreen/Play/Label"), "SPIELEN") << "hidden screens follow too";
    ASSERT_TRUE(UI::Click(language));
    EXPECT_EQ(Shown("UIInGame/PausePopup/Language/Label"), "Español");
    EXPECT_EQ(Shown("UIInGame/PausePopup/Title"), "EN PAUSA");
}

namespace {
// What a new player's splash must show for one locale. The closing text is only a fragment because
// the seconds change and their place differs: they follow the German words but come before the
// Japanese ones.
struct SplashCase {
    const char* locale;
    const char* code;
    const char* question;
    const char* confirm;
    const char* closing;  // part of the status line in the auto-close's last seconds
};
}  // namespace

// A new player's first screen: the splash and its age gate are in the locale's language before the game
// scene exists, every fixed label carries a key, and the log keeps its English lines.
TEST_F(InterfaceTextsTest, TheSplashAndItsAgeGateSpeakTheLanguageOfANewPlayer) {
    const SplashCase cases[] = {
        {"de_DE.UTF-8", "de-DE", "Dein Geburtsjahr?", "Bestätigen", "Schließt automatisch in "},
        {"ja_JP.UTF-8", "ja-JP", "何年生まれですか？", "決定", "秒後に自動で閉じます"},
        {"C", "en-UK", "What year were you born?", "Confirm", "Auto close and show later in "},
    };
    const std::set<std::string> keys = EnglishKeys();
    for (const SplashCase& c : cases) {
        SCOPED_TRACE(c.code);
        Engine::Reset();
        Prefs::Reload();
        Prefs::DeleteKey(LocalizedManager::kPrefKey);
        // SetUp recorded the age as told. Without this the splash would skip its gate, and the
        // wait for ActionScreen would run out.
        Prefs::DeleteKey("isShowBanner");
        Prefs::Save();
        scenes::RegisterAll();
        LocaleEnv env;
        env.Set("LANG", c.locale);
        // Otherwise the English lines logged by an earlier case would satisfy the log checks at
        // the end of this one.
        log.Clear();
        ASSERT_TRUE(SceneManager::LoadScene(scenes::FirstScene()));
        GameObject* gate = nullptr;
        ASSERT_TRUE(Engine::StepUntil(
            [&gate] {
                // Searched anew each frame, and it must be active along with its parents, so a
                // gate that exists but is still hidden does not end the wait.
                gate = GameObject::Find("ActionScreen");
                return gate && gate->activeInHierarchy();
            },
            60 * 30));
        // A year taken: the confirm button shows for the last seconds of the auto-close.
        AdsSplash* splash = AdsSplash::instance();
        ASSERT_NE(splash, nullptr);
        splash->ChooseYear(DateTime::Now().Year() - 20);
        // The button is waited for but not pressed, so the gate is still open and its labels can
        // be read below.
        ASSERT_TRUE(Engine::StepUntil([splash] { return splash->yearConfirmButton->gameObject()->activeSelf(); }, 60 * 30));
        EXPECT_EQ(LocalizedManager::stringCode, c.code);

        // Paths are taken from this canvas, so they start with SplashScreen or ActionScreen as the
        // patterns in kUnkeyed expect.
        Transform* canvas = GameObject::Find("SplashCanvas")->transform();
        std::vector<Text*> texts;
        CollectTexts(canvas, texts);
        std::map<std::string, std::string> shown;
        for (Text* t : texts) {
            const std::string path = PathOf(t->transform(), canvas);
            // Stored before the key check, because keyed labels leave the loop early and the
            // question and the confirm button are among them.
            shown[path] = t->text();
            const UILocalizedText* l = t->GetComponent<UILocalizedText>();
            if (l && !l->Key().empty()) {
                EXPECT_TRUE(keys.count(l->Key())) << path << " carries " << l->Key() << ", which no table holds";
                continue;
            }
            EXPECT_NE(WhyUnkeyed(path), nullptr) << path << " (\"" << t->text() << "\") carries no key";
        }
        // A label that was not collected reads as an empty string from the map, so the comparison
        // fails rather than crashes.
        EXPECT_EQ(shown["ActionScreen/Question"], c.question);
        EXPECT_EQ(shown["ActionScreen/YearConfirm/Label"], c.confirm);
        EXPECT_NE(shown["SplashScreen/Status"].find(c.closing), std::string::npos) << shown["SplashScreen/Status"];
        EXPECT_TRUE(log.Contains("Thanks for choosing our game!")) << "the log stays in English";
        EXPECT_TRUE(log.Contains("Auto close and show later in"));
        EXPECT_FALSE(log.Contains(LogLevel::Error, "[LocalizationHelper]"));
    }
}
