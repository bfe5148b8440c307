#pragma once
// The ad layer as a run of the game has it: the player's record and configuration loaded, analytics
// ready, the main-thread queue and the toast in the scene, and the ad manager's template (manager,
// mediation adapter, app-open controller) on the simulated services. The services' online switch
// follows the device's reachability, so going offline is one setting.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ads/AdmobAppOpen.h"
#include "ads/AdsBannerArea.h"
#include "ads/AdsManager.h"
#include "ads/AdsSettings.h"
#include "ads/IronHelper.h"
#include "tests/ads/AdRecorder.h"
#include "engine/device/Network.h"
#include "engine/sdk/Sdk.h"
#include "engine/storage/Resources.h"
#include "framework/MainThreadDispatcher.h"
#include "game/data/GameConfig.h"
#include "game/data/UserData.h"
#include "tests/game/GameTest.h"
#include "ui/UIToast.h"

// The mediation service's app key in these tests; it must never reach the log.
inline constexpr const char* kSecretAppKey = "SIM-APP-KEY-7f3a9";

class AdsWorld : public GameTest, public AdRecorder {
protected:

    void SetUp() override {
        GameTest::SetUp();
        sdk::SdkSettings::Reset();
        sdk::SetNetworkProbe([] { return Network::internetReachability() != NetworkReachability::NotReachable; });
        Network::SetReachability(NetworkReachability::ViaLocalArea);
        settings = std::make_shared<AdsSettings>();
        settings->ironAndroidAppKey = std::string("  ") + kSecretAppKey + " ";
        AdsSettings::SetInstance(settings);

        StartRun();
        config().SetTimePlayToShowAd(15);
        config().SetTimeToWaitOpenAd(0);  // no app-open start-up unless a test asks for it

        GameObject::Create("FirebaseManager")->AddComponent<FirebaseManager>()->initAtStart = false;
        FirebaseManager::SetAnalyticStatus(FirebaseStatus::Initialized);
        GameObject::Create("MainThreadDispatcher")->AddComponent<MainThreadDispatcher>();
        MakeToast();
        Resources::RegisterTemplate(AdsManager::kTemplate, [](GameObject& go) {
            go.AddComponent<AdsManager>();
            go.AddComponent<IronHelper>();
            go.AddComponent<AdmobAppOpen>();
        });
        ListenToHub();
    }
    void TearDown() override {
        AdsSettings::SetInstance(nullptr);
        sdk::SetNetworkProbe(nullptr);
        Network::ClearOverride();
        sdk::SdkSettings::Reset();
        GameTest::TearDown();
    }

    static GameConfig& config() { return *DataManager::GameConfig(); }
    static UserData& user() { return *DataManager::UserData(); }
    static sdk::SimMediationSdk& med() { return sdk::MediationSim(); }

    // The manager from its template, started as the splash starts it, with both kinds loaded.
    void StartAds() {
        AdsManager::CheckInstance();
        Coroutine init = AdsManager::instance()->StartCoroutine(AdsManager::DOInit());
        for (int i = 0; i < 120 && !(AdsManager::IsInit() && IronHelper::RewardIsReady() && IronHelper::InterIsReady());
             ++i)
            Frames(1);
        ASSERT_TRUE(AdsManager::IsInit());
        hub.clear();
    }
    // Steps until the show script has played out and a late reward's wait is over.
    static void PlayOut() { Engine::StepSeconds(IronHelper::kLateRewardSeconds + 1.0f); }

    static int EventCount(const std::string& name) {
        int n = 0;
        for (const std::string& e : sdk::AnalyticsSim().eventNames()) n += e == name;
        return n;
    }
    static std::vector<std::string> AttributionNames() { return sdk::AttributionSim().eventNames(); }
    std::string Toast() const { return toast->message->text(); }

    std::shared_ptr<AdsSettings> settings;
    UIToast* toast = nullptr;

private:
    // The toast with only its text: enough to read what the player is told.
    void MakeToast() {
        GameObject* go = GameObject::CreateUI("UIToast");
        toast = go->AddComponent<UIToast>();
        toast->message = GameObject::CreateUI("Message", go->transform())->AddComponent<Text>();
    }
};
