#include "scenes/Scenes.h"

#include "ads/AdmobAppOpen.h"
#include "ads/AdsManager.h"
#include "ads/IronHelper.h"
#include "engine/core/Core.h"
#include "engine/storage/Resources.h"
#include "game/data/DataManager.h"
#include "game/data/GameAssets.h"
#include "scenes/GameScene.h"
#include "scenes/MapBuilder.h"
#include "scenes/MapHooks.h"
#include "services/FirebaseManager.h"

namespace scenes {
namespace {
bool attended = false;

class SplashStarted : public MonoBehaviour {
public:
    // The start-up work of the ad layer comes here. The analytics come up before the record loads, so
    // that the properties it mirrors at its first load reach them; then the game scene opens.
    void Start() override {
        Log::Info("[Splash] started");
        StartCoroutine(Run());
    }

private:
    static Routine Run() {
        co_await FirebaseManager::DoCheckStatus(std::nullopt, kAnalyticsWait);
        co_await DataManager::DoLoad();
        SceneManager::LoadScene(kGameScene);
    }
    static constexpr float kAnalyticsWait = 2.5f;
};
}  // namespace

void RegisterAll() {
    SceneManager::RegisterScene("Splash", [](Scene&) {
        // Kept for the whole run; the splash brings the service up itself.
        GameObject* firebase = GameObject::Create("FirebaseManager");
        firebase->SetActive(false);
        firebase->AddComponent<FirebaseManager>()->initAtStart = false;
        firebase->SetActive(true);
        GameObject::Create("Splash")->AddComponent<SplashStarted>();
        // Loads the player's record (or makes one) for the splash and saves it at pause and quit.
        auto* data = GameObject::Create("DataManager")->AddComponent<DataManager>();
        data->loadOnStart = false;
        GameAssets::Shipped().AssignTo(*data);
    });
    SceneManager::RegisterScene(kGameScene, [](Scene&) { BuildGameScene(); });
    SceneManager::RegisterScene(kStageScene, [](Scene&) { BuildStageScene(); });
    // The ad layer makes its manager from this template the first time it is asked for.
    Resources::RegisterTemplate(AdsManager::kTemplate, [](GameObject& go) {
        go.AddComponent<AdsManager>();
        go.AddComponent<IronHelper>();
        go.AddComponent<AdmobAppOpen>();
    });
    WireMapHooks();
    // The level maps, each under its own name; levels that cannot be played on theirs leave the list here.
    const GameAssets& shipped = GameAssets::Shipped();
    if (shipped.levels) MapBuilder::RegisterMaps(*shipped.levels, shipped.weapons.get());
}

const char* FirstScene() { return "Splash"; }
void SetAttended(bool value) { attended = value; }
bool Attended() { return attended; }
}  // namespace scenes
