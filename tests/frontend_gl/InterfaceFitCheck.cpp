// Every keyed label of the splash and of the game scene's screens, and the labels their code writes from keyed
// formats, in each of the twelve tables, laid out by the window's fonts at its size: the text fits its rect (a
// button's caption its button) at no less than three quarters of its size.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ads/AdsSplash.h"
#include "engine/frontend/Text.h"
#include "engine/storage/Files.h"
#include "engine/storage/Json.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UI.h"
#include "framework/GameStateManager.h"
#include "scenes/Scenes.h"
#include "services/LocalizedManager.h"
#include "services/TextCase.h"
#include "tests/game/GameTest.h"

namespace {
using Table = std::map<std::string, std::string>;

std::map<std::string, Table> AllTables() {
    std::map<std::string, Table> tables;
    for (const LocalizationCode& language : LocalizedManager::languages()) {
        auto text = Files::ReadAll(Paths::Combine(Paths::AssetsPath(), std::string(LocalizedManager::kFolder) + "/" +
                                                                         language.code + ".json"));
        if (!text) continue;
        Table& table = tables[language.code];
        const Json doc = Json::parse(*text);
        for (const Json& item : doc.at("items"))
            table[item.at("key").get<std::string>()] = item.at("value").get<std::string>();
    }
    return tables;
}

std::string PathOf(const Transform* t, const Transform* root) {
    std::string path;
    for (; t && t != root; t = t->parent())
        path = path.empty() ? t->gameObject()->name : t->gameObject()->name + "/" + path;
    return path;
}

void CollectKeyed(Transform* t, std::vector<UILocalizedText*>& out) {
    if (auto* l = t->GetComponent<UILocalizedText>(); l && !l->Key().empty() && l->uiText) out.push_back(l);
    for (int i = 0; i < t->childCount(); ++i) CollectKeyed(t->GetChild(i), out);
}

bool IsCaption(const Text& text) {
    Transform* parent = text.transform()->parent();
    return parent && parent->GetComponent<Button>();
}

// The box a label's text shows in: its rect, cut to its button's for a caption (whose rect is wider).
Vector2 BoxOf(const Text& text) {
    const Rect own = static_cast<const RectTransform*>(text.transform())->rect();
    Vector2 box(own.width, own.height);
    if (IsCaption(text)) {
        const Rect button = static_cast<const RectTransform*>(text.transform()->parent())->rect();
        box = {std::min(box.x, button.width), std::min(box.y, button.height)};
    }
    return box;
}

// Canvas units kept clear at each side of a button's caption: one touching the edges reads as cut off.
constexpr float kMargin = 3;
// The drawing shrinks a text that does not fit; below this share of its size it reads as cramped next to the
// labels around it, and the translation is too long for the label.
constexpr float kLeastScale = 0.75f;

// The text as drawn in the label (shrunk step by step as the drawing does), against the box it shows in; a line
// for the misfits when it runs past or has to shrink too far.
void Fit(const Text& text, const std::string& shown, const std::string& what, std::vector<std::string>& misfits) {
    const Vector2 box = BoxOf(text);
    const bool bold = text.fontStyle == FontStyle::Bold || text.fontStyle == FontStyle::BoldAndItalic;
    const bool italic = text.fontStyle == FontStyle::Italic || text.fontStyle == FontStyle::BoldAndItalic;
    const auto runs = frontend::ParseRichText(shown, text.color, static_cast<float>(text.fontSize()), bold, italic,
                                              text.richText);
    // Wrapped as drawn: at the label's own width.
    const float wrapWidth = static_cast<const RectTransform*>(text.transform())->rect().width;
    const float room = IsCaption(text) ? box.x - 2 * kMargin : box.x + 1;
    float scale = 1;
    Vector2 need = frontend::Fonts::Measure(runs, wrapWidth, text.lineSpacing, true);
    auto fits = [&] { return need.x <= room && need.y <= box.y + 1; };
    while (!fits() && scale > 0.5f) {
        scale = std::max(0.5f, scale * 0.92f);
        auto smaller = runs;
        for (auto& run : smaller) run.size = std::max(1.0f, std::floor(run.size * scale));
        need = frontend::Fonts::Measure(smaller, wrapWidth, text.lineSpacing, true);
    }
    if (!fits() || scale < kLeastScale)
        misfits.push_back(what + " \"" + shown + "\" needs " + std::to_string(int(need.x)) + " x " +
                          std::to_string(int(need.y)) + " in " + std::to_string(int(box.x)) + " x " +
                          std::to_string(int(box.y)) + " at " + std::to_string(int(scale * 100)) + "%");
}

void CheckKeyed(Transform* root, const std::map<std::string, Table>& tables, std::vector<std::string>& misfits) {
    std::vector<UILocalizedText*> labels;
    CollectKeyed(root, labels);
    ASSERT_FALSE(labels.empty()) << root->gameObject()->name;
    for (UILocalizedText* l : labels)
        for (const auto& [code, table] : tables) {
            auto it = table.find(l->Key());
            if (it == table.end()) continue;  // the tables' own test reports it
            const std::string shown = l->textStyle == TextStyle::ToUpper   ? TextCase::ToUpper(it->second)
                                      : l->textStyle == TextStyle::ToLower ? TextCase::ToLower(it->second)
                                                                           : it->second;
            Fit(*l->uiText, shown, PathOf(l->transform(), root) + " [" + code + "]", misfits);
        }
}

// Labels whose code writes them from keyed texts and formats, with the widest numbers they show.
struct Written {
    const char* path;
    std::vector<const char*> keys;
};

void CheckWritten(Transform* root, const std::vector<Written>& labels, const std::map<std::string, Table>& tables,
                  std::vector<std::string>& misfits) {
    for (const Written& w : labels) {
        Transform* at = root->Find(w.path);
        ASSERT_NE(at, nullptr) << w.path;
        const Text* text = at->GetComponent<Text>();
        ASSERT_NE(text, nullptr) << w.path;
        for (const char* key : w.keys)
            for (const auto& [code, table] : tables) {
                auto it = table.find(key);
                if (it == table.end()) continue;
                Fit(*text, fmt::format(fmt::runtime(it->second), "59", "59"),
                    std::string(w.path) + " " + key + " [" + code + "]", misfits);
            }
    }
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += "\n  " + line;
    return all;
}

class InterfaceFitCheck : public GameTest {
protected:
    void TearDown() override {
        frontend::Fonts::Close();
        GameTest::TearDown();
    }
};
}  // namespace

TEST_F(InterfaceFitCheck, EveryTranslatedTextFitsItsLabelInEveryLanguage) {
    std::string why;
    ASSERT_TRUE(frontend::Fonts::Open(why)) << why;
    const auto tables = AllTables();
    ASSERT_EQ(tables.size(), LocalizedManager::languages().size());

    // A new player: the splash with its age gate, then the game scene with every screen built.
    Prefs::DeleteKey("isShowBanner");
    scenes::RegisterAll();
    ASSERT_TRUE(SceneManager::LoadScene(scenes::FirstScene()));
    ASSERT_TRUE(Engine::StepUntil(
        [] {
            GameObject* gate = GameObject::Find("ActionScreen");
            return gate && gate->activeInHierarchy();
        },
        60 * 30));
    std::vector<std::string> misfits;
    Transform* splash = GameObject::Find("SplashCanvas")->transform();
    CheckKeyed(splash, tables, misfits);
    CheckWritten(splash,
                 {{"SplashScreen/Status",
                   {"splash_CheckingATT", "splash_DataManager", "splash_Admob", "splash_Firebase",
                    "splash_RemoteConfig", "splash_Thanks", "splash_AutoClose", "splash_Interstitial",
                    "splash_InterstitialLoading", "splash_BannerLoading", "splash_AdsManager", "splash_LoadingGame",
                    "splash_GameActive"}}},
                 tables, misfits);

    AdsSplash::instance()->ConfirmYear();
    ASSERT_TRUE(Engine::StepUntil([] { return GameStateManager::CurrentState() == GameState::Main; }, 60 * 30));
    Frames(30);
    Transform* canvas = GameObject::Find("Canvas")->transform();
    CheckKeyed(canvas, tables, misfits);
    CheckWritten(canvas,
                 {{"UIMainScreen/Level", {"LevelFormat"}},
                  {"UIMainScreen/StageProcess/StageName", {"StageFormat"}},
                  {"UIMainScreen/UpgradeDamage/Level", {"UpgradeLevelFormat"}},
                  {"UIGameOver/Win/ClaimAds/Label", {"ClaimScaleFormat"}},
                  {"LuckySpin/Timer", {"SpinTimerFormat"}}},
                 tables, misfits);
    EXPECT_TRUE(misfits.empty()) << misfits.size() << " texts run past their rects:" << Lines(misfits);
}
