/*
 * Puts the start-up screen together: the text manager first, then a canvas holding the splash and,
 * after it, the hidden age gate, and last a controller object that gets pointers to the widgets.
 * No tap listener is bound here, and the status line and the year texts start empty. The
 * controller's object is switched on only once its fields are set.
 */
#include "scenes/prefabs/SplashPrefabs.h"

#include "ads/AdsSplash.h"
#include "scenes/prefabs/Style.h"
#include "scenes/prefabs/UIParts.h"
#include "services/LocalizedManager.h"

namespace prefabs {
using namespace prefabs::ui;

AdsSplash* CreateSplash(const std::string& privacyPolicyLink) {
    // The first screen a new player sees: its texts are already in their language. Made before the
    // controller, so the table is loaded when the first status line is said.
    GameObject::Create("LocalizedManager")->AddComponent<LocalizedManager>();

    GameObject* canvasGo = GameObject::CreateUI("SplashCanvas");
    canvasGo->AddComponent<Canvas>();
    Transform* canvas = canvasGo->transform();

    GameObject* splash = GameObject::CreateUI("SplashScreen", canvas);
    Stretch(splash);
    Background(splash, style::kScreen);
    Label("Title", splash->transform(), {0, 200}, "SHOOTER", 96, true);
    // The strip has the bar's place and size, so at fill 0 only the strip shows, and gold covers
    // it from the left as the amount grows.
    Picture("BarBack", splash->transform(), {0, -500}, {800, 40}, Color(1, 1, 1, 0.15f));
    Image* bar = FillBar("Bar", splash->transform(), {0, -500}, {800, 40}, style::kGold);
    bar->SetFillAmount(0);
    Text* status = Label("Status", splash->transform(), {0, -580}, "", 36, true);
    // MakeButton raises the height of 100 to 144, so the button spans y -892 to -748, still above
    // the canvas's lower edge at -960.
    Button* privacy =
        Localize(MakeButton("Privacy", splash->transform(), {0, -820}, "Privacy policy", {420, 100}), "PrivacyPolicy");

    // The age gate: a box over the splash, whose status line below keeps counting down its auto-close.
    GameObject* action = Widget("ActionScreen", canvas, {0, 0}, {960, 760});
    auto* box = action->AddComponent<Image>();
    box->color = style::kPanel;
    box->sprite = style::kPanelShape;
    Localize(Label("Question", action->transform(), {0, 260}, "What year were you born?", 56, true), "YearQuestion")->color =
        style::kText;
    Button* prev = MakeButton("YearPrev", action->transform(), {-300, 40}, "", {240, 140});
    // Label boxes are 900 wide, so this one overlaps both arrows, which reach from x -420 to 420,
    // and it is made after YearPrev. Being a caption, it lets their taps through.
    Text* selected = Label("YearSelect", action->transform(), {0, 40}, "", 72, true);
    selected->color = style::kGold;
    Button* next = MakeButton("YearNext", action->transform(), {300, 40}, "", {240, 140});
    Button* confirm = Localize(MakeButton("YearConfirm", action->transform(), {0, -220}, "Confirm"), "Confirm");
    action->SetActive(false);

    GameObject* go = GameObject::Create("AdsSplash");
    // Inactive while the fields are filled, so the controller does not start with null widgets;
    // keep every assignment before the activation below.
    go->SetActive(false);
    auto* controller = go->AddComponent<AdsSplash>();
    controller->splashScreen = splash;
    controller->actionScreen = action;
    controller->processLoadingImageFill = bar;
    controller->textStatus = status;
    controller->privacyPolicyButton = privacy;
    controller->privacyPolicyLink = privacyPolicyLink;
    controller->yearPrevButton = prev;
    controller->yearPrevButtonContent = prev->GetComponentInChildren<Text>(true);
    controller->yearNextButton = next;
    controller->yearNextButtonContent = next->GetComponentInChildren<Text>(true);
    controller->yearSelectContent = selected;
    controller->yearConfirmButton = confirm;
    go->SetActive(true);
    return controller;
}
}  // namespace prefabs
