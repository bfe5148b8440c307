// The interface as a player sees it: every screen and popup of the game scene, brought up the way the game
// brings it up and drawn by the window front end, in each of the twelve languages. A finding names the
// screen, the language and the widget:
//   - a text whose contrast against the pixels drawn behind it is under 4.5:1 (3:1 when large: 24 px and
//     over, or 19 px bold);
//   - a tappable widget whose hit area is under 72 x 72 px of the 540 x 960 picture;
//   - two tappable widgets that overlap (a button lying on the card it belongs to is not an overlap), or a
//     toast over one;
//   - a text that does not fit its rect;
//   - a sprite name the front end has no picture for.
// SHOOTER_GALLERY=<folder> writes each picture there as <screen>-<language>.png (scripts/gallery).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "engine/frontend/Frontend.h"
#include "engine/frontend/Sprites.h"
#include "engine/frontend/UiReport.h"
#include "engine/render/Render.h"
#include "engine/ui/EventSystem.h"
#include "flow/GameUIManager.h"
#include "framework/EventDispatcher.h"
#include "gameplay/hud/PopupSkillSelect.h"
#include "gameplay/hud/UIInGame.h"
#include "services/LocalizedManager.h"
#include "services/PopupFeedback.h"
#include "services/PopupInApp.h"
#include "services/PopupReview.h"
#include "services/UIGDPRConsent.h"
#include "tests/scenes/GameSceneFixture.h"
#include "ui/LuckySpin.h"
#include "ui/PopupInCome.h"
#include "ui/PopupMessage.h"
#include "ui/RewardPopUp.h"
#include "ui/UIGameOver.h"
#include "ui/UILoadGame.h"
#include "ui/UIMainScreen.h"
#include "ui/UIPopupSkin.h"
#include "ui/UIRoleSelectScreen.h"
#include "ui/UIToast.h"

namespace {

std::string PathOf(const GameObject* go) {
    std::string path = go->name;
    for (Transform* t = go->transform()->parent(); t && !t->GetComponent<Canvas>(); t = t->parent())
        path = t->gameObject()->name + "/" + path;
    return path;
}

float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(float r, float g, float b) { return 0.2126f * Linear(r) + 0.7152f * Linear(g) + 0.0722f * Linear(b); }
float Contrast(float l1, float l2) { return (std::max(l1, l2) + 0.05f) / (std::min(l1, l2) + 0.05f); }

struct Tappable {
    GameObject* go;
    Rect rect;  // screen pixels
};

bool Overlap(const Rect& a, const Rect& b) {
    return std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x) > 1 && std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y) > 1;
}

bool IsAncestor(const GameObject* a, const GameObject* b) {
    for (Transform* t = b->transform()->parent(); t; t = t->parent())
        if (t->gameObject() == a) return true;
    return false;
}

class InterfaceCheck : public GameSceneFixture {
protected:
    void SetUp() override {
        GameTest::SetUp();
        std::string why;
        ASSERT_TRUE(Frontend::Open(why, "interface", 540, 960, true)) << why;
        scenes::RegisterAll();
        ASSERT_TRUE(SceneManager::LoadScene(scenes::FirstScene()));
        if (const char* g = std::getenv("SHOOTER_GALLERY"); g && *g) {
            gallery = g;
            std::filesystem::create_directories(gallery);
        }
    }
    void TearDown() override {
        Frontend::Close();
        GameSceneFixture::TearDown();
    }

    // The tappable widgets a tap at their centre reaches.
    static std::vector<Tappable> LiveTappables() {
        std::vector<Tappable> out;
        for (Selectable* s : Object::FindObjectsOfType<Selectable>()) {
            GameObject* go = s->gameObject();
            if (!go->activeInHierarchy() || !s->IsInteractable()) continue;
            auto* rect = static_cast<RectTransform*>(go->transform());
            GameObject* hit = EventSystem::Raycast(UI::ScreenPoint(rect));
            if (!hit || EventSystem::GetEventHandler<IPointerDownHandler>(hit) != go) continue;
            out.push_back({go, rect->WorldRect()});
        }
        return out;
    }

    void Find(const std::string& screen, const std::string& lang, const std::string& widget, const std::string& what) {
        std::string line = screen + " [" + lang + "] " + widget + ": " + what;
        if (seen.insert(screen + "|" + widget + "|" + what.substr(0, what.find(' '))).second) findings.push_back(line);
    }

    // Draws the picture as it stands and checks it.
    void CheckPicture(const std::string& screen, const std::string& lang) {
        frontend::SetTextsHidden(true);
        Frontend::Draw();
        auto behind = Frontend::LastFrame();
        frontend::SetTextsHidden(false);
        Frontend::Draw();
        auto frame = Frontend::LastFrame();
        ASSERT_TRUE(frame && behind);
        const frontend::UiReport report = frontend::LastUiReport();
        if (!gallery.empty()) PngFile::Write(gallery + "/" + screen + "-" + lang + ".png", *frame);
        pictures++;

        for (const std::string& sprite : report.unknownSprites) Find(screen, lang, sprite, "a sprite with no picture");
        for (const frontend::DrawnText& t : report.texts) {
            if (UnderAPopup(t.text->gameObject())) continue;  // dimmed out of play on purpose
            const std::string name = PathOf(t.text->gameObject());
            if (!t.fits) {
                std::ostringstream why;
                why << "text \"" << t.text->text() << "\" needs " << std::lround(t.needed.x) << "x"
                    << std::lround(t.needed.y) << " px in a " << std::lround(t.box.width) << "x"
                    << std::lround(t.box.height) << " px rect";
                Find(screen, lang, name, why.str());
            }
            CheckContrast(screen, lang, name, t, *frame, *behind);
            // Nothing of its own screen drawn over it hides it (a toast's passing cover aside).
            for (const frontend::DrawnImage& img : report.images) {
                if (img.order < t.order || UIToast::instance && IsAncestor(UIToast::instance->gameObject(), img.image->gameObject()))
                    continue;
                const Rect& a = t.ink;
                const float w = std::min(a.xMax(), img.box.xMax()) - std::max(a.x, img.box.x);
                const float h = std::min(a.yMax(), img.box.yMax()) - std::max(a.y, img.box.y);
                if (w > 0 && h > 0 && w * h > 0.25f * a.width * a.height)
                    Find(screen, lang, name, "hidden under " + PathOf(img.image->gameObject()));
            }
        }
        const auto live = LiveTappables();
        for (const Tappable& a : live) {
            if (a.rect.width < 71.5f || a.rect.height < 71.5f) {
                std::ostringstream why;
                why << "hit area " << std::lround(a.rect.width) << "x" << std::lround(a.rect.height) << " px";
                Find(screen, lang, PathOf(a.go), why.str());
            }
            for (const Tappable& b : live)
                if (a.go < b.go && Overlap(a.rect, b.rect) && !IsAncestor(a.go, b.go) && !IsAncestor(b.go, a.go))
                    Find(screen, lang, PathOf(a.go), "overlaps " + PathOf(b.go));
        }
        // Where a toast comes to rest: any screen may get one, so none keeps a button there.
        if (UIToast* toast = UIToast::instance.get(); toast && toast->contentTransform)
            if (auto* place = dynamic_cast<RectTransform*>(toast->contentTransform->transform()->parent()))
                for (const Tappable& b : live)
                    if (!IsAncestor(toast->gameObject(), b.go) && Overlap(place->WorldRect(), b.rect))
                        Find(screen, lang, PathOf(b.go), "lies where a toast comes to rest");
        lastLive = live;
    }

    void CheckContrast(const std::string& screen, const std::string& lang, const std::string& name,
                       const frontend::DrawnText& t, const RasterImage& frame, const RasterImage& behind) {
        // Only where its own lines lie: a neighbour's text may share its rect.
        const Rect area(std::max(t.ink.x, t.box.x), std::max(t.ink.y, t.box.y), 0, 0);
        const int x0 = std::max(0, static_cast<int>(area.x)), y0 = std::max(0, static_cast<int>(area.y));
        const int x1 = std::min(frame.width, static_cast<int>(std::ceil(std::min(t.ink.xMax(), t.box.xMax()))));
        const int y1 = std::min(frame.height, static_cast<int>(std::ceil(std::min(t.ink.yMax(), t.box.yMax()))));
        std::vector<float> ratios;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Color32 with = frame.Get(x, y), without = behind.Get(x, y);
                if (std::abs(with.r - without.r) + std::abs(with.g - without.g) + std::abs(with.b - without.b) < 90)
                    continue;  // not ink, or the faint edge of a glyph
                // The text's colour as laid over what is behind it.
                float br = without.r / 255.0f, bg = without.g / 255.0f, bb = without.b / 255.0f;
                float a = std::clamp(t.color.a, 0.0f, 1.0f);
                float tr = t.color.r * a + br * (1 - a), tg = t.color.g * a + bg * (1 - a), tb = t.color.b * a + bb * (1 - a);
                ratios.push_back(Contrast(Luminance(tr, tg, tb), Luminance(br, bg, bb)));
            }
        if (ratios.size() < 4) return;  // nothing of it shows
        // The worst tenth of the ink decides: a glyph partly over a dark edge still reads.
        std::nth_element(ratios.begin(), ratios.begin() + static_cast<long>(ratios.size() / 10), ratios.end());
        const float ratio = ratios[ratios.size() / 10];
        const bool large = t.size >= 24 || (t.bold && t.size >= 19);
        const float need = large ? 3.0f : 4.5f;
        if (ratio < need) {
            std::ostringstream why;
            why.precision(2);
            why << "contrast " << std::fixed << ratio << ":1 under " << need << ":1 (\"" << t.text->text() << "\", "
                << std::lround(t.size) << " px)";
            Find(screen, lang, name, why.str());
        }
    }

    // Checks the screen as it stands in every language.
    // The game's own toasts are taken down first, unless the toast is what is checked.
    void CheckInEveryLanguage(const std::string& screen, bool keepToast = false) {
        SCOPED_TRACE(screen);
        if (UIToast* toast = UIToast::instance.get(); toast && UIToast::Status != UIAnimStatus::IsHide && !keepToast) {
            toast->Hide();
            Engine::StepUntil([] { return UIToast::Status == UIAnimStatus::IsHide; }, 120);
        }
        for (UIAnim* a : Object::FindObjectsOfType<UIAnim>())
            if (Shown(a) && a->gameObject()->activeInHierarchy()) checkedPanels.insert(PathOf(a->gameObject()));
        for (const LocalizationCode& code : LocalizedManager::languages()) {
            LocalizedManager::SetLocalized(code.code);
            LocalizedManager::UpdateAllTexts();
            CheckPicture(screen, code.code);
        }
        LocalizedManager::SetLocalized(LocalizedManager::kFallbackCode);
        LocalizedManager::UpdateAllTexts();
        screens.push_back(screen);
    }

    // A toast over the screen as it stands: it must cover none of the screen's buttons.
    void CheckToastOver(const std::string& screen) {
        CheckPicture(screen, "en-UK");
        const auto under = lastLive;
        UIToast::ShowNotice("Not enough coins!");
        Frames(45);
        UIToast* toast = UIToast::instance.get();
        ASSERT_TRUE(toast && toast->contentTransform);
        const Rect covered = toast->contentTransform->WorldRect();
        CheckInEveryLanguage(screen + "+toast", true);
        for (const Tappable& b : under)
            if (Overlap(covered, b.rect)) Find(screen + "+toast", "en-UK", PathOf(b.go), "covered by the toast");
        toast->Hide();
        Frames(60);
    }

    // Whether a popup's backdrop lies over the centre of this widget, the widget not being the popup's.
    static bool UnderAPopup(const GameObject* go) {
        GameObject* hit = EventSystem::Raycast(UI::ScreenPoint(static_cast<const RectTransform*>(go->transform())));
        for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent()) {
            auto* anim = t->GetComponent<UIAnim>();
            if (anim && anim->navigation == NavigationType::Popup)
                return t->gameObject() != go && !IsAncestor(t->gameObject(), go);
        }
        return false;
    }
    static bool Reaches(Button* b) {
        if (!b || !b->gameObject()->activeInHierarchy()) return false;
        GameObject* hit = EventSystem::Raycast(UI::ScreenPoint(static_cast<RectTransform*>(b->transform())));
        return hit && EventSystem::GetEventHandler<IPointerDownHandler>(hit) == b->gameObject();
    }
    static bool Shown(const UIAnim* a) { return a && a->status() == UIAnimStatus::IsShow; }
    static bool StepUntilShown(const Handle<UIAnim>& a, int frames = 240) {
        return Engine::StepUntil([&] { return Shown(a.get()); }, frames);
    }
    static bool StepUntilHidden(const Handle<UIAnim>& a, int frames = 240) {
        return Engine::StepUntil([&] { return a && a->status() == UIAnimStatus::IsHide; }, frames);
    }
    // Shows a popup by its own call, checks it, and hides it again.
    void Popup(const std::string& screen, const Handle<UIAnim>& anim, const std::function<void()>& show,
               const std::function<void()>& hide) {
        ASSERT_TRUE(anim) << screen;
        show();
        ASSERT_TRUE(StepUntilShown(anim)) << screen << " never showed";
        Frames(10);
        CheckInEveryLanguage(screen);
        hide();
        ASSERT_TRUE(StepUntilHidden(anim)) << screen << " never hid";
        Frames(5);
    }

    std::string gallery;
    std::vector<std::string> findings, screens;
    std::set<std::string> seen;
    std::set<std::string> checkedPanels;  // every panel that was up in a checked picture
    std::vector<Tappable> lastLive;
    int pictures = 0;
};

TEST_F(InterfaceCheck, EveryScreenAndPopupReadsAndTakesTapsInEveryLanguage) {
    // The splash, while it loads.
    Frames(20);
    CheckInEveryLanguage("splash");

    // The first start goes straight into a fight.
    ASSERT_TRUE(StepUntilState(GameState::Play, 60 * 60));
    UIInGame* hud = GameUIManager::instance->inGameScreen.get();
    ASSERT_TRUE(hud);
    // Once the splash is gone the fight's buttons take taps.
    ASSERT_TRUE(Engine::StepUntil([hud] { return Reaches(hud->pauseButton.get()); }, 60 * 30)) << "the fight never showed";
    Frames(30);
    CheckInEveryLanguage("fight");
    Popup("pause", hud->pausePopup, [hud] { UI::Click(hud->pauseButton.get()); },
          [hud] { UI::Click(hud->resumeButton.get()); });
    Handle<UIAnim> cards = PopupSkillSelect::instance ? PopupSkillSelect::instance->anim : Handle<UIAnim>();
    Popup("cards", cards, [] { PopupSkillSelect::Show(nullptr); },
          [] { if (PopupSkillSelect* p = PopupSkillSelect::instance.get()) p->Hide(); });

    // The results: a loss offers to continue, a win its claims.
    UIGameOver* over = GameUIManager::instance->gameOverScreen.get();
    ASSERT_TRUE(over);
    GameUIManager::instance->UITestGameOver();
    ASSERT_TRUE(StepUntilShown(over->animContinue, 60 * 10)) << "no offer to continue";
    Frames(10);
    CheckInEveryLanguage("continue");
    ASSERT_TRUE(Engine::StepUntil([over] { return Reaches(over->noThanksButton.get()); }, 60 * 10));
    ASSERT_TRUE(UI::Click(over->noThanksButton.get()));
    ASSERT_TRUE(StepUntilShown(over->animLose, 60 * 10)) << "no loss shown";
    Frames(30);
    CheckInEveryLanguage("lose");

    // Back on the main screen, as after any level, through the loading screen.
    GameStateManager::Load();
    ASSERT_TRUE(UILoadGame::instance);
    ASSERT_TRUE(Engine::StepUntil([] { return Shown(UILoadGame::instance->anim.get()); }, 60 * 5))
        << "no loading screen";
    Frames(2);
    CheckInEveryLanguage("loading");
    ASSERT_TRUE(StepUntilState(GameState::Main, 60 * 30));
    UIMainScreen* main = GameUIManager::instance->mainScreen.get();
    ASSERT_TRUE(main);
    ASSERT_TRUE(StepUntilShown(main->anim));
    Frames(60);
    CheckInEveryLanguage("main");
    CheckToastOver("main");

    LuckySpin* wheel = Object::FindObjectOfType<LuckySpin>(true);
    ASSERT_TRUE(wheel);
    Popup("wheel", wheel->anim, [wheel] { wheel->Show(); }, [wheel] { wheel->Hide(); });
    Popup("income", PopupInCome::instance ? PopupInCome::instance->anim : Handle<UIAnim>(), [] { PopupInCome::Show(); },
          [] { PopupInCome::Hide(); });
    RewardPopUp* reward = Object::FindObjectOfType<RewardPopUp>(true);
    ASSERT_TRUE(reward);
    Popup(
        "reward", reward->anim,
        [] {
            LuckySpinReward r;
            r.index = 0;
            r.rewardsTypes = LuckyRewardsTypes::Coins;
            r.rewardAmount = 200;
            r.rewardSpriteIcon = "ic_coin";
            EventDispatcher::Instance()->PostEvent(static_cast<int>(EventID::OnShowRewardPopup), std::any(r));
        },
        [reward] { reward->Ins_BtnCloseClick(); });
    UIPopupSkin* skins = GameUIManager::instance->shopScreen.get();
    ASSERT_TRUE(skins);
    Popup("skins", skins->anim, [skins] { skins->Show(); }, [skins] { skins->Hide(); });
    PopupInApp* store = Object::FindObjectOfType<PopupInApp>(true);
    ASSERT_TRUE(store);
    Popup("store", store->anim, [store] { store->Show(); }, [store] { UI::Click(store->backButton.get()); });
    PopupReview* review = Object::FindObjectOfType<PopupReview>(true);
    ASSERT_TRUE(review);
    Popup("rate", review->anim, [] { PopupReview::Show(); }, [review] { UI::Click(review->closeButton.get()); });
    PopupFeedback* feedback = Object::FindObjectOfType<PopupFeedback>(true);
    ASSERT_TRUE(feedback);
    Popup("feedback", feedback->anim, [feedback] { feedback->anim->Show(); }, [feedback] { feedback->anim->Hide(); });
    UIGDPRConsent* consent = Object::FindObjectOfType<UIGDPRConsent>(true);
    ASSERT_TRUE(consent);
    Popup("consent", consent->_animation, [consent] { consent->_animation->Show(); },
          [consent] { consent->_animation->Hide(); });
    Popup("message", PopupMessage::instance ? PopupMessage::instance->anim : Handle<UIAnim>(),
          [] { PopupMessage::Show("No connection", "Please check your network and try again.", "OK", nullptr); },
          [] { PopupMessage::Hide(); });

    // The weapon choice before a level.
    ASSERT_TRUE(UI::Click(main->playBtn.get()));
    UIRoleSelectScreen* role = main->roleSelectPopup.get();
    ASSERT_TRUE(role && StepUntilShown(role->anim));
    Frames(30);
    CheckInEveryLanguage("weapons");

    // Into the level with the weapon in hand, and won.
    ASSERT_TRUE(UI::Click(role->nothankBtn.get()));
    ASSERT_TRUE(StepUntilState(GameState::Play, 60 * 30));
    Frames(60);
    GameUIManager::instance->UITestGameComplete();
    ASSERT_TRUE(StepUntilShown(over->animWin, 60 * 20)) << "no win shown";
    Frames(30);
    CheckInEveryLanguage("win");

    // Every screen and popup of the scene was among them.
    for (UIAnim* a : Object::FindObjectsOfType<UIAnim>(true))
        if (a->navigation != NavigationType::None)
            EXPECT_TRUE(checkedPanels.count(PathOf(a->gameObject()))) << PathOf(a->gameObject()) << " was never checked";

    std::ostringstream all;
    for (const std::string& f : findings) all << "\n  " << f;
    EXPECT_TRUE(findings.empty()) << findings.size() << " findings over " << screens.size() << " screens and "
                                  << pictures << " pictures:" << all.str();
    EXPECT_GE(screens.size(), 20u);
}

// Every sprite name the game's catalogues and screens use has a picture.
TEST(SpriteTable, EveryNameOfTheCataloguesHasAPicture) {
    std::set<std::string> names;
    for (const char* dir : {"catalogues", "config"}) {
        for (const auto& e : std::filesystem::directory_iterator(Paths::AssetsPath() + "/" + dir)) {
            std::ifstream in(e.path());
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (const char* key : {"\"icon\"", "\"main\"", "\"background\"", "\"rewardSpriteIcon\""})
                for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
                    size_t open = text.find('"', text.find(':', at) + 1), close = text.find('"', open + 1);
                    std::string value = text.substr(open + 1, close - open - 1);
                    if (!value.empty()) names.insert(value);
                }
        }
    }
    ASSERT_GT(names.size(), 20u);
    for (const std::string& n : names) EXPECT_TRUE(frontend::FindSpriteArt(n)) << n << " has no picture";
}

}  // namespace
