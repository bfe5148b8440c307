#include "scenes/prefabs/SplashPrefabs.h"

#include "ads/AdsSplash.h"
#include "scenes/prefabs/Style.h"
#include "scenes/prefabs/UIParts.h"

namespace prefabs {
using namespace prefabs::ui;

AdsSplash* CreateSplash(const std::string& privacyPolicyLink) {
    GameObject* canvasGo = GameObject::CreateUI("SplashCanvas");
    canvasGo->AddComponent<Canvas>();
    Transform* canvas = canvasGo->transform();

    GameObject* splash = GameObject::CreateUI("SplashScreen", canvas);
    Stretch(splash);
    Background(splash, style::kScreen);
    Label("Title", splash->transform(), {0, 200}, "SHOOTER", 96, true);
    Picture("BarBack", splash->transform(), {0, -500}, {800, 40}, Color(1, 1, 1, 0.15f));
    Image* bar = FillBar("Bar", splash->transform(), {0, -500}, {800, 40}, style::kGold);
    bar->SetFillAmount(0);
    Text* status = Label("Status", splash->transform(), {0, -580}, "", 36, true);
    Button* privacy = MakeButton("Privacy", splash->transform(), {0, -820}, "Privacy policy", {420, 100});

    // The age gate's panel; nothing shows it.
    GameObject* action = GameObject::CreateUI("ActionScreen", canvas);
    Stretch(action);
    Background(action, style::kScreen);
    action->SetActive(false);

    GameObject* go = GameObject::Create("AdsSplash");
    go->SetActive(false);
    auto* controller = go->AddComponent<AdsSplash>();
    controller->splashScreen = splash;
    controller->actionScreen = action;
    controller->processLoadingImageFill = bar;
    controller->textStatus = status;
    controller->privacyPolicyButton = privacy;
    controller->privacyPolicyLink = privacyPolicyLink;
    go->SetActive(true);
    return controller;
}
}  // namespace prefabs
