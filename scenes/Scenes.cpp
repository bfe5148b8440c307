#include "scenes/Scenes.h"

#include <memory>

#include "ads/AdmobAppOpen.h"
#include "ads/AdsManager.h"
#include "ads/IronHelper.h"
#include "engine/core/Core.h"
#include "engine/device/Network.h"
#include "engine/sdk/SdkCore.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/storage/Resources.h"
#include "framework/MainThreadDispatcher.h"
#include "game/data/DataManager.h"
#include "game/data/GameAssets.h"
#include "scenes/GameScene.h"
#include "scenes/MapBuilder.h"
#include "scenes/MapHooks.h"
#include "scenes/prefabs/SplashPrefabs.h"
#include "services/FirebaseManager.h"

namespace scenes {
namespace {
bool attended = false;
}  // namespace

void RegisterAll() {
    SceneManager::RegisterScene("Splash", [](Scene&) {
        // Kept for the whole run; the splash brings the service up itself.
        GameObject* firebase = GameObject::Create("FirebaseManager");
        firebase->SetActive(false);
        firebase->AddComponent<FirebaseManager>()->initAtStart = false;
        firebase->SetActive(true);
        // Loads the player's record (or makes one) for the splash and saves it at pause and quit.
        auto* data = GameObject::Create("DataManager")->AddComponent<DataManager>();
        data->loadOnStart = false;
        GameAssets::Shipped().AssignTo(*data);
        // The screen and its controller, which starts the services and opens the game scene.
        prefabs::CreateSplash();
    });
    SceneManager::RegisterScene(kGameScene, [](Scene&) { BuildGameScene(); });
    SceneManager::RegisterScene(kStageScene, [](Scene&) { BuildStageScene(); });
    // The ad layer makes its manager from this template the first time it is asked for.
    Resources::RegisterTemplate(AdsManager::kTemplate, [](GameObject& go) {
        go.AddComponent<AdsManager>();
        go.AddComponent<IronHelper>();
        go.AddComponent<AdmobAppOpen>();
    });
    // The main-thread queue, made by the splash before any service can answer from its own thread.
    Resources::RegisterTemplate(MainThreadDispatcher::kTemplatePath,
                                [](GameObject& go) { go.AddComponent<MainThreadDispatcher>(); });
    WireMapHooks();
    // The level maps, each under its own name; levels that cannot be played on theirs leave the list here.
    const GameAssets& shipped = GameAssets::Shipped();
    if (shipped.levels) MapBuilder::RegisterMaps(*shipped.levels, shipped.weapons.get());
}

const char* FirstScene() { return "Splash"; }
void FollowDeviceNetwork() {
    const sdk::SdkSettings& settings = sdk::SdkSettings::Current();
    if (!settings.online) Network::SetReachability(NetworkReachability::NotReachable);
    sdk::SetNetworkProbe([] { return Network::internetReachability() != NetworkReachability::NotReachable; });
    if (!settings.online || settings.networkDrops.empty()) return;
    // The scripted drops: the device goes offline and back at their seconds of play.
    auto offline = std::make_shared<bool>(false);
    Engine::AddHook(FramePhase::BeginFrame, "network drops", [drops = settings.networkDrops, offline] {
        const double now = Time::unscaledTime();
        bool inDrop = false;
        for (const sdk::NetworkDrop& d : drops) inDrop = inDrop || (now >= d.atSeconds && now < d.atSeconds + d.forSeconds);
        if (inDrop == *offline) return;
        *offline = inDrop;
        Log::Info(std::string("[Network] the device is ") + (inDrop ? "offline" : "online again"));
        if (inDrop)
            Network::SetReachability(NetworkReachability::NotReachable);
        else
            Network::ClearOverride();
    }, -200);
}

void SetAttended(bool value) { attended = value; }
bool Attended() { return attended; }
}  // namespace scenes
