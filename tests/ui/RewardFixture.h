/*
 * Puts everything the reward tests depend on under their control. SetUp pins the wall clock and
 * then builds the scene; RestartGame starts a new run and builds it again, so pointers into the
 * old scene must not be used afterwards. Rewarded ads are answered at once from the outcomes queue
 * and noted in asked, and the events listened to land in posts. Time has two sources: helpers that
 * run frames move game time, while Advance moves the wall clock alone.
 */
#pragma once
// The wheel, the reward popup and the income popup as the game scene builds them, over a loaded record,
// with a toast that keeps its last text, a wall clock the test moves, scripted rewarded-ad outcomes and a
// record of what reaches the bus.
#include <any>
#include <deque>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "engine/ui/UI.h"
#include "framework/EventDispatcher.h"
#include "framework/GameStateManager.h"
#include "game/data/CoinManager.h"
#include "scenes/prefabs/RewardPrefabs.h"
#include "tests/game/GameTest.h"
#include "ui/LuckySpin.h"
#include "ui/PopupInCome.h"
#include "ui/RewardPopUp.h"
#include "ui/UIToast.h"

class RewardTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Pinned before the scene is built, so the popups start out from this time.
        now = *DateTime::FromParts(2024, 5, 1, 12, 0, 0);
        DateTime::SetNowOverride(now);
        BuildScene();
    }
    void TearDown() override {
        // The override is static and would otherwise carry over into the next test.
        DateTime::SetNowOverride(std::nullopt);
        GameTest::TearDown();
    }

    // A new run: the record is saved on quit and read back.
    void RestartGame() {
        Restart();
        BuildScene();
    }

    void BuildScene() {
        StartRun();
        GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
        GameObject* root = GameObject::CreateUI("Canvas");
        root->AddComponent<Canvas>();
        root->AddComponent<UIAnimManager>();
        canvas = root->transform();
        popups = prefabs::CreateRewardPopups(canvas);
        BuildToast();
        // Only posts starts afresh: asked and outcomes keep their content over a RestartGame.
        posts.clear();
        // Each listener captures its own id, since the payload does not say which event carried
        // it. Posts answers 0 for an event that is not in this list.
        for (EventID id : {EventID::OnSpinDone, EventID::OnShowRewardPopup, EventID::OnClaimReward,
                           EventID::OnX2Coin, EventID::OnUIUpdate})
            EventDispatcher::Instance()->RegisterListener(static_cast<int>(id), [this, id](const std::any& a) {
                posts.push_back({id, a});
            });
        AdsManager::SetRewardedNetwork([this](const std::string& placement, const std::string& item) {
            asked.push_back(placement + "/" + item);
            // With nothing scripted an ad counts as not watched, so a test that wants a payment by
            // ad has to queue ShowSuccess first.
            if (outcomes.empty()) return AdEvent::ShowFailed;
            AdEvent e = outcomes.front();
            outcomes.pop_front();
            return e;
        });
        Frames(2);
    }

    // Off the canvas, so it covers no button; only its text matters here.
    void BuildToast() {
        GameObject* go = GameObject::CreateUI("UIToast", canvas);
        go->SetActive(false);
        auto* toast = go->AddComponent<UIToast>();
        GameObject* blocker = GameObject::CreateUI("Blocker", go->transform());
        GameObject* marker = GameObject::CreateUI("StartPos", go->transform());
        static_cast<RectTransform*>(marker->transform())->SetAnchoredPosition({0, 5000});
        GameObject* panel = GameObject::CreateUI("Content", go->transform());
        static_cast<RectTransform*>(panel->transform())->SetAnchoredPosition({0, 4000});
        GameObject* text = GameObject::CreateUI("Message", panel->transform());
        toast->contentTransform = static_cast<RectTransform*>(panel->transform());
        toast->contentStartPos = static_cast<RectTransform*>(marker->transform());
        toast->contents = panel->AddComponent<CanvasGroup>();
        toast->message = text->AddComponent<Text>();
        toast->iconImage = GameObject::CreateUI("Icon", panel->transform())->AddComponent<Image>();
        toast->deActive = blocker;
        go->SetActive(true);
    }

    // After the toast's cross-fade to the new text.
    std::string Toast() const {
        // These 20 frames are a third of a second of game time, so reading the toast also moves an
        // open popup on.
        Frames(20);
        UIToast* t = UIToast::instance.get();
        return t && t->message ? t->message->text() : "";
    }
    void ClearToast() {
        if (UIToast* t = UIToast::instance.get())
            if (t->message) t->message->SetText("");
    }

    void Advance(double seconds) {
        // There are 10,000,000 ticks to a second. Ten hours make 360,000,000,000, so the product
        // has to be 64-bit. Negative seconds set the clock back.
        now = DateTime::FromTicks(now.ticks + static_cast<int64_t>(seconds * 10'000'000));
        DateTime::SetNowOverride(now);
    }
    static void Settle() { Frames(30); }
    // The extra frame carries a timer past its end: 1.5 s gives 90 + 1 frames.
    static void Seconds(float s) { Frames(static_cast<int>(s * 60) + 1); }
    static bool Shown(const UIAnim* anim) { return anim && anim->status() == UIAnimStatus::IsShow; }
    // True says that the click reached the button, not that the popup acted on it.
    static bool Press(const Handle<Button>& b) { return UI::Click(b.get()); }
    static UserData& User() { return *DataManager::UserData(); }
    int Posts(EventID id) const {
        int n = 0;
        for (const auto& p : posts) n += p.id == id;
        return n;
    }

    struct PostRecord {
        EventID id;
        std::any payload;
    };
    DateTime now;
    Transform* canvas = nullptr;
    prefabs::RewardPopups popups;
    std::vector<PostRecord> posts;
    // Taken from the front, one for each ad request.
    std::deque<AdEvent> outcomes;
    std::vector<std::string> asked;
};
