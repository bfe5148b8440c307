#include "scenes/Scenes.h"

#include "engine/core/Core.h"

namespace scenes {
namespace {
class SplashStarted : public MonoBehaviour {
public:
    void Start() override { Log::Info("[Splash] started"); }
};
}  // namespace

void RegisterAll() {
    SceneManager::RegisterScene("Splash", [](Scene&) {
        GameObject::Create("Splash")->AddComponent<SplashStarted>();
    });
}

const char* FirstScene() { return "Splash"; }
}  // namespace scenes
