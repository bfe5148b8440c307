#pragma once
// The main screen and its weapon choice as the game scene builds them, over the mission panel, with a
// freshly loaded record, the game state, and rewarded ads answered by the test.
#include <any>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "framework/EventDispatcher.h"
#include "framework/FileData.h"
#include "framework/GameStateManager.h"
#include "game/data/DataManager.h"
#include "game/data/GameData.h"
#include "game/data/UserData.h"
#include "gameplay/hud/UIInfo.h"
#include "scenes/prefabs/HudPrefabs.h"
#include "scenes/prefabs/MainPrefabs.h"
#include "tests/game/GameTest.h"
#include "ui/UIButtonUpgrade.h"
#include "ui/UIMainScreen.h"
#include "ui/UIRoleSelectScreen.h"

class MainScreenTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        StartRun();
        GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
        GameObject* root = GameObject::CreateUI("Canvas");
        root->AddComponent<Canvas>();
        root->AddComponent<UIAnimManager>();
        canvas = root->transform();
        info = prefabs::CreateMissionPanel(canvas);
        main = prefabs::CreateMainScreen(canvas, info);
        role = main->roleSelectPopup.get();
        for (GameObject* go : {info->gameObject(), main->gameObject(), role->gameObject()}) go->SetActive(true);
        Frames(1);
        EventDispatcher::Instance()->RegisterListener(static_cast<int>(EventID::OnWeaponChange),
                                                      [this](const std::any& a) { weaponPosts.push_back(a); });
    }
    void TearDown() override {
        AdsManager::SetRewardedNetwork(nullptr);
        GameTest::TearDown();
    }

    static UserData& user() { return *DataManager::UserData(); }
    // Rewarded ads end in this outcome; every request is noted as "placement/item".
    void AdsAnswer(AdEvent outcome) {
        AdsManager::SetRewardedNetwork([this, outcome](const std::string& placement, const std::string& item) {
            adsAsked.push_back(placement + "/" + item);
            return outcome;
        });
    }
    // A player's tap at the button's centre: true when its click ran.
    static bool Tap(Button* button) {
        if (!button) return false;
        const int before = button->pressCount();
        Input::InjectTap(UI::ScreenPoint(static_cast<RectTransform*>(button->transform())));
        Frames(1);
        return button->pressCount() > before;
    }
    static bool Up(UIAnimStatus s) { return s == UIAnimStatus::IsShow; }
    // Long enough for any show or hide of the interface.
    static void Settle() { Frames(30); }
    void ShowMain() {
        main->Show(nullptr, nullptr);
        Settle();
        ASSERT_TRUE(Up(main->Status()));
    }
    UIButtonUpgrade* Upgrade(ePowerUpType type) const {
        for (auto& h : main->upgradeButtons)
            if (h && h->powerUpType == type) return h.get();
        return nullptr;
    }
    static std::shared_ptr<GameData> Saved() { return FileData::Load<GameData>(DataManager::kSaveFile); }

    Transform* canvas = nullptr;
    UIInfo* info = nullptr;
    UIMainScreen* main = nullptr;
    UIRoleSelectScreen* role = nullptr;
    std::vector<std::string> adsAsked;
    std::vector<std::any> weaponPosts;
};
