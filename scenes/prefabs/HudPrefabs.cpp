/*
 * Assembles the fight's screens from the shared widget helpers and wires the widgets into the
 * fields of the screen components. A builder creates the object tree under the canvas, fills the
 * component's pointers and returns the component; what happens during the fight is left to the
 * components. Several objects are switched off before their component is added and on again once
 * it is wired, so that it does not wake with empty fields; keep that order. Parts that the fight
 * shows later, such as alerts and banners, are left inactive.
 */
#include "scenes/prefabs/HudPrefabs.h"

#include <memory>
#include <utility>

#include "engine/animation/SkeletonAnimation.h"
#include "gameplay/hud/KillStreakView.h"
#include "gameplay/hud/UIInGame.h"
#include "gameplay/hud/UIInfo.h"
#include "gameplay/hud/UIIngameOverlay.h"
#include "gameplay/hud/UIIngame_CanvasOverlay.h"
#include "gameplay/hud/UIScore.h"
#include "scenes/prefabs/BuffPrefabs.h"
#include "scenes/prefabs/Style.h"
#include "scenes/prefabs/UIParts.h"

namespace prefabs {
using namespace prefabs::ui;

namespace {
const Color kBarBack = style::kBarBack;


// A finger-high hit area around a thin track, its value to the right inside the popup's card.
UISlider* DragSlider(const std::string& name, Transform* parent, Vector2 pos) {
    GameObject* go = Widget(name, parent, pos, {560, style::kTouchTarget});
    go->SetActive(false);  // wired before it restores its saved value
    // Fully transparent, but still the graphic that takes the touch: the track and the fill have
    // raycastTarget off, so a finger anywhere in the tall box reaches the slider.
    go->AddComponent<Image>()->color = Color(0, 0, 0, 0);
    GameObject* track = Widget("Track", go->transform(), {0, 0}, {560, 48});
    auto* back = track->AddComponent<Image>();
    back->color = kBarBack;
    back->sprite = style::kBadgeShape;
    back->raycastTarget = false;
    GameObject* fill = Widget("Fill", track->transform(), {0, 0}, {0, 0});
    Stretch(fill);
    auto* fillImage = fill->AddComponent<Image>();
    fillImage->color = style::kGold;
    fillImage->sprite = style::kBadgeShape;
    fillImage->raycastTarget = false;
    auto* slider = go->AddComponent<Slider>();
    slider->SetMinValue(0.1f);
    slider->SetMaxValue(2);
    // The slider starts at 1, inside its range of 0.1 to 2, without an event; UISlider then
    // restores the saved value when it wakes.
    slider->SetValueWithoutNotify(1);
    slider->fillRect = Rect(fill);
    auto* ui = go->AddComponent<UISlider>();
    ui->slider = slider;
    // The box is 120 wide and centred at 350, so it covers 290 to 410 and clears the track, which
    // ends at 280.
    ui->valueText = Label("Value", go->transform(), {350, 0}, "1.0", style::kSmallSize, true);
    Rect(ui->valueText->gameObject())->sizeDelta = {120, 80};
    go->SetActive(true);
    return ui;
}
}  // namespace

// Lays out the strip of mission counts, the mission banner and the two bars, with a container per
// group so that UIInfo can show or hide a group as a whole.
UIInfo* CreateMissionPanel(Transform* canvas) {
    GameObject* go = Panel("UIInfo", canvas, NavigationType::None, true);
    auto* info = go->AddComponent<UIInfo>();
    Transform* p = go->transform();

    GameObject* top = Widget("MissionTop", p, {0, 820}, {1080, 200});
    info->missionTopInforTF = Rect(top);
    // Its counts read over any part of the fight.
    Picture("Back", top->transform(), {-60, 0}, {840, 110}, style::kPill, style::kBadgeShape);
    GameObject* humans = Widget("Humans", top->transform(), {-400, 0}, {220, 100});
    Picture("Icon", humans->transform(), {-60, 0}, {80, 80}, Color::white(), "ic_human");
    info->humanCountTxt = Label("Count", humans->transform(), {60, 0}, "0", 48, true);
    info->humanInfoContainer = humans;
    GameObject* monsters = Widget("Monsters", top->transform(), {0, 0}, {400, 100});
    info->monsterCountTxt = Label("Count", monsters->transform(), {0, 0}, "", 48, true);
    info->monsterInfoContainer = monsters;
    info->missionKillAllObj = Picture("KillAll", top->transform(), {0, 90}, {300, 60}, Color::white(), "ic_kill_all")
                                  ->gameObject();
    GameObject* letters = Widget("Letters", top->transform(), {0, 0}, {600, 100});
    info->missionContentTxt = Label("Word", letters->transform(), {0, 0}, "", 56, true);
    info->missionCollectObj = letters;
    info->collectItemsContentTxt = Label("Items", top->transform(), {0, 40}, "", 40, true);
    // A child of the items text, so it moves and hides with it; its height in the strip is 40 - 60
    // = -20.
    info->itemsAmountTxt = Label("Amount", info->collectItemsContentTxt->transform(), {0, -60}, "", 44, true);

    GameObject* banner = Widget("MissionBanner", p, {0, 300}, {1000, 200});
    info->missionTutCanVasGroup = banner->AddComponent<CanvasGroup>();
    // The banner lies over the fight, and touches pass through it even while it is shown.
    info->missionTutCanVasGroup->blocksRaycasts = false;
    info->missionTutTxt = Label("MissionText", banner->transform(), {0, 0}, "", 64, true);
    banner->SetActive(false);

    GameObject* health = Widget("Health", p, {-300, 700}, {400, 50});
    // Siblings draw in the order they are made: back, fill, then the figure on top. Keep it, or
    // the fill would cover the number.
    Picture("Back", health->transform(), {0, 0}, {400, 50}, kBarBack);
    info->healthFillImg = FillBar("Fill", health->transform(), {0, 0}, {400, 50}, style::kHealth);
    info->healthTxt = Label("Value", health->transform(), {0, 0}, "", style::kSmallSize, true);
    info->healthFillContainer = health;
    GameObject* bullets = Widget("Bullets", p, {300, 700}, {400, 50});
    Picture("Back", bullets->transform(), {0, 0}, {400, 50}, kBarBack);
    info->bulletMagazineFillImg = FillBar("Fill", bullets->transform(), {0, 0}, {400, 50}, style::kGold);
    info->bulletMagazineTxt = Label("Value", bullets->transform(), {0, 0}, "", style::kSmallSize, true);
    info->bulletMagazineTxt->color = style::kTextOnGold;
    info->bulletFillContainer = bullets;
    // Two objects fill two fields each: top is also missionTopInforTF and bullets is also
    // bulletFillContainer, so hiding one through either field hides it for both.
    info->missionInfoContainer = top;
    info->bulletInforContainer = bullets;

    info->anim = go->GetComponent<UIAnim>();
    return info;
}

// Builds the screen's own buttons and marks, then the map overview and the pause popup. Those two
// are children of the screen but panels in their own right, each with its own UIAnim.
UIInGame* CreateInGameScreen(Transform* canvas) {
    GameObject* go = Panel("UIInGame", canvas, NavigationType::Screen);
    Transform* p = go->transform();
    // The buff buttons mirror their buff from creation on, so they are made before the screen wires them.
    GameObject* speed = CreateBuffButton(p, EventID::OnBuffSpeedUp, "UI/BuffSpeed");
    GameObject* bullet = CreateBuffButton(p, EventID::OnBuffAddBullet, "UI/BuffBullet");
    GameObject* hiden = CreateBuffButton(p, EventID::OnBuffHiden, "UI/BuffHiden");
    GameObject* buffs[] = {speed, bullet, hiden};
    for (int i = 0; i < 3; ++i) {
        // The touch target's size replaces the one the buttons were made with, and they run down
        // the right side at x 440 with y 300, 130 and -40.
        Rect(buffs[i])->sizeDelta = {style::kTouchTarget, style::kTouchTarget};
        Rect(buffs[i])->SetAnchoredPosition({440, 300.0f - 170.0f * static_cast<float>(i)});
    }

    auto* screen = go->AddComponent<UIInGame>();
    screen->speedX2Button = speed->GetComponent<Button>();
    screen->bulletAddingBtn = bullet->GetComponent<Button>();
    screen->hidenBtn = hiden->GetComponent<Button>();
    screen->pauseButton = MakeButton("Pause", p, {440, 860}, "II", {140, 140});
    screen->jumpButton = MakeButton("Jump", p, {400, -560}, "JUMP", {200, 200});
    screen->reloadBulletButton = MakeButton("Reload", p, {400, -340}, "R", {160, 160});
    Localize(screen->jumpButton.get(), "Jump");
    screen->playButton = MakeButton("PlayOn", p, {0, -860}, "", {1, 1});
    // A mark that the fight is on: it shows nothing and takes no taps.
    Rect(screen->playButton->gameObject())->sizeDelta = {1, 1};
    screen->playButton->GetComponent<Image>()->raycastTarget = false;
    screen->playButton->gameObject()->SetActive(false);
    screen->minimapAlert = Picture("MinimapAlert", p, {-440, 860}, {100, 100}, Color::red(), "ic_alert")->gameObject();
    screen->minimapAlert->SetActive(false);
    screen->stageName = Label("Stage", p, {0, 900}, "", 40, true);

    GameObject* map = Panel("MapOverview", p, NavigationType::None, true);
    // The map sits under the screen, yet it must not open with it: with the flag off its animation
    // waits for its own call.
    map->GetComponent<UIAnim>()->playWithParent = false;
    screen->mapOverview = map->GetComponent<UIAnim>();

    GameObject* pause = Panel("PausePopup", p, NavigationType::Popup, true);
    pause->GetComponent<UIAnim>()->playWithParent = false;
    PopupBackdrop(pause);
    // Made after the backdrop and before the contents, so it draws between them. Centred at 130
    // and 1460 high, it reaches from 860 down to -600, which holds the title at 780 and the lower
    // button at 180.
    Card("Card", pause->transform(), {0, 130}, {880, 1460});
    Label("Title", pause->transform(), {0, 780}, "PAUSED", style::kTitleSize, true);
    screen->resumeButton = MakeButton("Resume", pause->transform(), {0, 340}, "Resume");
    screen->backButton = MakeButton("Back", pause->transform(), {0, 180}, "Leave");
    Localize(pause, "Title", "Paused");
    Localize(screen->resumeButton.get(), "Resume");
    Localize(screen->backButton.get(), "Leave");
    // Shifted 40 to the left to make room for the value: with its box ending at 410 the text
    // reaches 370, inside the card's edge at 440.
    screen->rotationHorizontalDragSlider = DragSlider("RotationHorizontalDrag", pause->transform(), {-40, 640});
    screen->rotationVerticleDragSlider = DragSlider("RotationVerticleDrag", pause->transform(), {-40, 490});
    screen->pausePopup = pause->GetComponent<UIAnim>();
    screen->anim = go->GetComponent<UIAnim>();
    // Their animations take them down before their first frame.
    map->SetActive(true);
    pause->SetActive(true);
    return screen;
}

// The overlay object itself ends up active; the red alert, the aim view and the box ring start
// hidden, and UIIngameOverlay reaches them through the fields set here.
UIIngameOverlay* CreateIngameOverlay(Transform* canvas) {
    GameObject* go = GameObject::CreateUI("UIIngameOverlay", canvas);
    Stretch(go);
    go->SetActive(false);
    Transform* p = go->transform();
    auto* overlay = go->AddComponent<UIIngameOverlay>();
    GameObject* alert = Widget("AlertScreen", p, {0, 0}, {0, 0});
    Stretch(alert);
    alert->AddComponent<Image>()->color = Color(1, 0, 0, 0.18f);
    // Covers the whole screen while shown, so it must let touches through to the buttons.
    alert->GetComponent<Image>()->raycastTarget = false;
    alert->SetActive(false);
    overlay->alertScreen = alert;

    GameObject* view = Widget("WeaponView", p, {0, 0}, {300, 300});
    overlay->weaponViewPopup = view;
    overlay->aimImg = Picture("Aim", view->transform(), {0, 0}, {120, 120}, Color::white(), "ic_aim");
    overlay->weaponAim = overlay->aimImg->gameObject();
    overlay->weaponReload = Picture("Reload", view->transform(), {0, 0}, {120, 120}, Color::white(), "ic_reload")
                                ->gameObject();
    // Aim and reload share one place and size; the view starts with the aim visible and the reload
    // picture hidden, so a switch swaps the two.
    overlay->weaponReload->SetActive(false);
    view->SetActive(false);
    overlay->akColor = Color::white();
    overlay->sniperColor = Color(1, 0.3f, 0.3f, 1);
    overlay->shotgunColor = Color(1, 0.8f, 0.2f, 1);
    overlay->gatlingColor = Color(0.4f, 0.8f, 1, 1);

    GameObject* work = Widget("OpenBox", p, {0, -250}, {160, 160});
    overlay->processImg = Picture("Ring", work->transform(), {0, 0}, {160, 160}, Color(1, 0.8f, 0.2f, 1), "ring");
    overlay->processImg->type = Image::Type::Filled;
    overlay->processImg->fillMethod = Image::FillMethod::Radial360;
    overlay->workIcon = Picture("Icon", work->transform(), {0, 0}, {80, 80}, Color::white(), "ic_box");
    work->SetActive(false);
    overlay->workGroup = work;
    go->SetActive(true);
    return overlay;
}

// The joystick is made by the caller and only stored here. The two icons lie on the same spot and
// are both left active, so which of them is seen is up to the component.
UIIngame_CanvasOverlay* CreateCanvasOverlay(Transform* canvas, Joystick* joystick) {
    GameObject* go = GameObject::CreateUI("UIIngame_CanvasOverlay", canvas);
    Stretch(go);
    go->SetActive(false);
    auto* overlay = go->AddComponent<UIIngame_CanvasOverlay>();
    overlay->aimIcon = Picture("AimIcon", go->transform(), {400, -120}, {100, 100}, Color::white(), "ic_aim")
                           ->gameObject();
    overlay->reloadWpIcon = Picture("ReloadIcon", go->transform(), {400, -120}, {100, 100}, Color::white(),
                                    "ic_reload")
                                ->gameObject();
    overlay->movementJoyStick = joystick;
    go->SetActive(true);
    return overlay;
}

UIScore* CreateScoreWidgets(Transform* canvas) {
    GameObject* go = GameObject::CreateUI("UIScore", canvas);
    Stretch(go);
    go->SetActive(false);
    Transform* p = go->transform();
    auto* score = go->AddComponent<UIScore>();
    score->scoreTxt = Label("Score", p, {0, 620}, "0", 64, true);
    score->scoreTxtTransform = score->scoreTxt->transform();
    score->comboTxt = Label("Combo", p, {300, 620}, "1", 56, true);
    score->comboTxtTransform = score->comboTxt->transform();
    score->comboTxt->gameObject()->SetActive(false);

    GameObject* toastGo = Widget("PerfectToast", p, {0, 150}, {900, 200});
    toastGo->SetActive(false);
    auto* toast = toastGo->AddComponent<UIPerfectToast>();
    toast->textMes = Label("Text", toastGo->transform(), {0, 0}, "", 96, true);
    toast->textMesRectTransform = Rect(toast->textMes->gameObject());
    toast->canvasGroup = toastGo->AddComponent<CanvasGroup>();
    // The toast is active from the start, so alpha 0 is what keeps it unseen, and its large box
    // takes no touches.
    toast->canvasGroup->alpha = 0;
    toast->canvasGroup->blocksRaycasts = false;
    // Its parent is still off, so the toast does not wake yet; it wakes with the score below, when
    // perfectToast is set too.
    toastGo->SetActive(true);
    score->perfectToast = toast;
    go->SetActive(true);
    return score;
}
SkeletonAnimation* CreateKillAnnouncer(Transform* canvas) {
    GameObject* go = Widget("KillFX", canvas, {0, 420}, {900, 200});
    auto data = std::make_shared<SkeletonData>();
    data->name = "KillStreak";
    // One row per streak: the animation's name, then the words for the banner. A new streak needs
    // just one more row, since the loop below fills both maps from it under the same name.
    const std::pair<const char*, const char*> kinds[] = {
        {"doublekill", "DOUBLE KILL"}, {"triplekill", "TRIPLE KILL"},       {"quadkill", "QUAD KILL"},
        {"rampage", "RAMPAGE"},        {"doublerampage", "DOUBLE RAMPAGE"}, {"triplerampage", "TRIPLE RAMPAGE"},
    };
    auto* announcer = go->AddComponent<SkeletonAnimation>(data);
    auto* view = go->AddComponent<KillStreakView>();
    GameObject* banner = Widget("Banner", go->transform(), {0, 0}, {900, 200});
    view->caption = Label("Caption", banner->transform(), {0, 0}, "", 96, true);
    view->caption->color = Color(1.0f, 0.8f, 0.15f, 1);
    for (const auto& [name, caption] : kinds) {
        // For "doublekill" this writes 1.5 to the data, through the pointer the announcer was
        // already given, and DOUBLE KILL goes to the captions.
        data->animations[name] = 1.5f;
        view->captions[name] = caption;
    }
    view->announcer = announcer;
    view->banner = banner;
    return announcer;
}
}  // namespace prefabs
