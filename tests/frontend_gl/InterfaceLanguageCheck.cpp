// The game scene as the window draws it in four languages: the pause popup and the main screen show their
// labels in the language of the locale, in glyphs the fonts have (RENDER_CHECK_KEEP=<folder> keeps the
// pictures as pause-<code>.png and main-<code>.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "engine/frontend/Frontend.h"
#include "engine/render/Render.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UI.h"
#include "flow/GameUIManager.h"
#include "framework/GameStateManager.h"
#include "gameplay/hud/UIInGame.h"
#include "scenes/Scenes.h"
#include "services/LocalizedManager.h"
#include "tests/game/GameTest.h"
#include "ui/UIMainScreen.h"

namespace {
class InterfaceLanguageCheck : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (const char* v = std::getenv("LANGUAGE")) savedLanguage_ = v;
    }
    void TearDown() override {
        Frontend::Close();
        if (savedLanguage_) setenv("LANGUAGE", savedLanguage_->c_str(), 1);
        else unsetenv("LANGUAGE");
        GameTest::TearDown();
    }
    static void Keep(const RasterImage& frame, const std::string& name) {
        if (const char* keep = std::getenv("RENDER_CHECK_KEEP")) PngFile::Write(std::string(keep) + "/" + name, frame);
    }
    // Pixels of the label's rect that stand out from its most common colour: the drawn glyphs.
    static int Ink(const RasterImage& frame, const Text* label) {
        const auto* rect = static_cast<const RectTransform*>(label->transform());
        const Vector2 lo = UI::ScreenPoint(rect, {0, 0}), hi = UI::ScreenPoint(rect, {1, 1});
        std::map<uint32_t, int> counts;
        std::vector<Color32> pixels;
        for (int y = std::max(0, int(lo.y)); y < std::min(frame.height, int(hi.y)); ++y)
            for (int x = std::max(0, int(lo.x)); x < std::min(frame.width, int(hi.x)); ++x) {
                const Color32 c = frame.Get(x, frame.height - 1 - y);
                pixels.push_back(c);
                ++counts[(uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b];
            }
        uint32_t back = 0;
        int best = -1;
        for (auto& [c, n] : counts)
            if (n > best) best = n, back = c;
        int ink = 0;
        for (const Color32& c : pixels)
            ink += std::abs(c.r - int(back >> 16)) + std::abs(c.g - int((back >> 8) & 0xff)) +
                       std::abs(c.b - int(back & 0xff)) > 60;
        return ink;
    }
    std::optional<std::string> savedLanguage_;
};

struct Language {
    const char* locale;
    const char* code;
    const char* paused;
    const char* play;
};
}  // namespace

TEST_F(InterfaceLanguageCheck, ThePausePopupAndTheMainScreenShowTheLanguageOfTheLocale) {
    const Language languages[] = {
        {"ja_JP.UTF-8", "ja-JP", "一時停止", "プレイ"},
        {"ru_RU.UTF-8", "ru-RU", "ПАУЗА", "ИГРАТЬ"},
        {"vi_VN.UTF-8", "vi-VN", "TẠM DỪNG", "CHƠI"},
        {"en_GB.UTF-8", "en-UK", "PAUSED", "PLAY"},
    };
    for (const Language& l : languages) {
        SCOPED_TRACE(l.code);
        // A start of the program: the window opens on a fresh engine, which then takes the window's size.
        Frontend::Close();
        Engine::Reset();
        std::string why;
        ASSERT_TRUE(Frontend::Open(why, "interface", 540, 960, true)) << why;
        Paths::SetPersistentDataPath(dir + "/" + l.code);
        Prefs::Reload();
        // A player who told their age at an earlier start: the splash goes on without its age gate.
        Prefs::SetInt("isShowBanner", 1);
        setenv("LANGUAGE", l.locale, 1);
        scenes::RegisterAll();
        ASSERT_TRUE(SceneManager::LoadScene(scenes::FirstScene()));
        // The first start goes on into the fight by itself; the pause button stops it there.
        ASSERT_TRUE(Engine::StepUntil([] { return GameStateManager::CurrentState() == GameState::Main; }, 60 * 30));
        UIInGame* fight = GameUIManager::instance->inGameScreen.get();
        ASSERT_TRUE(Engine::StepUntil([fight] { return UI::Click(fight->pauseButton.get()); }, 60 * 30));
        Frames(60);
        EXPECT_EQ(LocalizedManager::stringCode, l.code);
        Text* title = fight->pausePopup->transform()->Find("Title")->GetComponent<Text>();
        EXPECT_EQ(title->text(), l.paused);
        auto frame = Frontend::LastFrame();
        ASSERT_TRUE(frame);
        Keep(*frame, std::string("pause-") + l.code + ".png");
        EXPECT_GT(Ink(*frame, title), 150) << "the pause title draws no glyphs";

        // Leaving the level comes back to the main screen.
        ASSERT_TRUE(UI::Click(fight->backButton.get()));
        ASSERT_TRUE(Engine::StepUntil([] { return GameStateManager::CurrentState() == GameState::Main; }, 60 * 20));
        Frames(90);
        UIMainScreen* main = GameUIManager::instance->mainScreen.get();
        Text* play = main->playBtn->GetComponentInChildren<Text>(true);
        EXPECT_EQ(play->text(), l.play);
        frame = Frontend::LastFrame();
        ASSERT_TRUE(frame);
        Keep(*frame, std::string("main-") + l.code + ".png");
        EXPECT_GT(Ink(*frame, play), 100) << "the play button draws no glyphs";
    }
}
