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

namespace scenes {
namespace {
class SplashStarted : public MonoBehaviour {
public:
    // The start-up work of the ad layer comes here; for now the game scene opens at once.
    void Start() override {
        Log::Info("[Splash] started");
        SceneManager::LoadScene(kGameScene);
    }
};
}  // namespace

void RegisterAll() {
    SceneManager::RegisterScene("Splash", [](Scene&) {
        GameObject::Create("Splash")->AddComponent<SplashStarted>();
        // Loads the player's record (or makes one) before the first frame and saves it at pause and quit.
        auto* data = GameObject::Create("DataManager")->AddComponent<DataManager>();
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
}  // namespace scenes
