/*
 * Builds the main menu and its weapon choice popup, and hands the labels, buttons and panels to
 * the fields of their screen components. CreateMainScreen makes the panel first, then the stage
 * row, the side buttons and the four upgrade cards, and last the popup on the same canvas. The
 * stage row and the cards stay inactive until their fields are set, so their components start with
 * everything in place. Fixed captions such as PLAY are given in English and then tied to a
 * translation key.
 */
#include "scenes/prefabs/MainPrefabs.h"

#include <array>
#include <string>

#include "engine/storage/Resources.h"
#include "engine/tween/Tweens.h"
#include "scenes/prefabs/Style.h"
#include "scenes/prefabs/UIParts.h"
#include "gameplay/hud/UIInfo.h"
#include "services/LocalizedManager.h"
#include "services/TextCase.h"
#include "ui/StageProcessItem.h"
#include "ui/StageProcessManager.h"
#include "ui/UIButtonRoleHuman.h"
#include "ui/UIButtonUpgrade.h"
#include "ui/UIMainScreen.h"
#include "ui/UIRoleSelectScreen.h"

namespace prefabs {
using namespace prefabs::ui;

namespace {
// With the spacing below, the outer pips are 420 apart from centre to centre, which fits the row's
// width of 600.
constexpr int kPips = 7;
constexpr float kPipSpacing = 70;
constexpr Vector2 kUpgradeSize{230, 280};
// Shared by the cells in the list and the one that shows the chosen weapon, so both have the same
// layout.
constexpr Vector2 kCellSize{420, 160};

void BuildStageRow(GameObject* main) {
    // Below the coin purse at the top of the screen.
    GameObject* row = Widget("StageProcess", main->transform(), {0, 700}, {600, 160});
    // Off while it is being wired; it is switched on at the end, when the label and all pips
    // exist.
    row->SetActive(false);
    auto* stages = row->AddComponent<StageProcessManager>();
    // The row is its own content object, so hiding the content also deactivates the manager on it.
    stages->contentGo = row;
    // The name above the pips and their pictures, clear of both, on a dark pill over the world behind.
    Picture("NameBack", row->transform(), {0, 118}, {340, 64}, style::kPill, style::kBadgeShape);
    stages->stageName = Label("StageName", row->transform(), {0, 118}, "STAGE 1-1", style::kBodySize, true);
    Rect(stages->stageName->gameObject())->sizeDelta = {600, 70};
    stages->sprThumMoney = "ic_stage_money";
    stages->sprThumBoss = "ic_stage_boss";
    for (int i = 0; i < kPips; ++i) {
        // Centres the pips on the row: with seven, pip 0 is at -3 * 70 = -210, pip 3 at 0 and pip
        // 6 at 210. Dividing by 2.0f keeps an even count centred as well.
        GameObject* pipGo = Widget("Pip" + std::to_string(i), row->transform(),
                                   {(static_cast<float>(i) - (kPips - 1) / 2.0f) * kPipSpacing, -30},
                                   StageProcessItem::kSizeWithoutThumb);
        auto* pip = pipGo->AddComponent<StageProcessItem>();
        GameObject* bar = GameObject::CreateUI("Process", pipGo->transform());
        Stretch(bar);
        auto* barImage = bar->AddComponent<Image>();
        barImage->sprite = style::kBadgeShape;
        barImage->raycastTarget = false;
        pip->process = barImage;
        pip->thumb = Picture("Thumb", pipGo->transform(), {0, 44}, {48, 48}, Color::white());
        // The animation can be asked for after the pip is gone. The handle then yields null and no
        // tween is made, where a captured raw pointer would dangle.
        Handle<Transform> tf(pipGo->transform());
        // The current level's pip pulses.
        pip->anim = [tf]() -> TweenPtr {
            Transform* t = tf.get();
            if (!t) return nullptr;
            // The tween starts from the current scale, so a restart in mid-pulse would otherwise
            // take the half-grown size as its resting size.
            t->SetLocalScale(Vector3::one());
            // Endless, swinging between 1 and 1.3, so it runs until someone stops it.
            return Tweens::DOScale(t, 1.3f, 0.4f)->SetLoops(-1, LoopType::Yoyo);
        };
        stages->stageProcesses.emplace_back(pip);
    }
    row->SetActive(true);
}

UIButtonUpgrade* BuildUpgrade(Transform* parent, ePowerUpType type, float x) {
    // Used for the object's name, the caption and the translation key, so renaming an enum value
    // also changes the key.
    const std::string name = EnumName(type);
    Button* button = MakeButton("Upgrade" + name, parent, {x, -230}, "", kUpgradeSize);
    GameObject* go = button->gameObject();
    // The button is already complete here. Switching it off holds back the upgrade component added
    // next until its fields are filled.
    go->SetActive(false);
    auto* up = go->AddComponent<UIButtonUpgrade>();
    up->powerUpType = type;
    up->btn = button;
    // Two names are spelt out; the rest show the enum name, which is put into capitals below.
    Text* title = Label("Name", go->transform(), {0, 90}, name == "Hp" ? "HEALTH" : name == "Armor" ? "ARMOUR" : name, 36, true);
    Rect(title->gameObject())->sizeDelta = {kUpgradeSize.x - 20, 60};
    Localize(go, "Name", "Upgrade" + name);
    // Every card's caption in capitals, as the others, in every language.
    if (auto* localized = title->GetComponent<UILocalizedText>()) {
        localized->textStyle = TextStyle::ToUpper;
        // The style is set after Localize, so the text has to be renewed. With language data
        // loaded the manager rewrites it in the new style; without it the English caption is put
        // into capitals directly.
        if (LocalizedManager::instance && !LocalizedManager::localizedData.empty()) LocalizedManager::UpdateText(localized);
        else title->SetText(TextCase::ToUpper(title->text()));
    }
    up->currLevelTxt = Label("Level", go->transform(), {0, 10}, "LV.0", style::kBodySize, true);
    Rect(up->currLevelTxt->gameObject())->sizeDelta = {kUpgradeSize.x - 20, 70};
    up->priceTxt = Label("Price", go->transform(), {0, -80}, "50", style::kBodySize, true);
    Rect(up->priceTxt->gameObject())->sizeDelta = {kUpgradeSize.x - 20, 70};
    up->activeTextColor = style::kGold;
    up->disabledTextColor = style::kTextSecondary;
    // The shortfall mark: a small badge in the corner that lets taps through.
    up->noticeOb = Picture("Notice", go->transform(), {100, 130}, {44, 44}, Color::white(), "ic_ads")->gameObject();
    go->SetActive(true);
    return up;
}

void BuildRoleCell(GameObject& root) {
    // The cast is unchecked, so the root must be a UI object with a RectTransform.
    static_cast<RectTransform*>(root.transform())->sizeDelta = kCellSize;
    auto* face = root.AddComponent<Image>();
    face->sprite = style::kButtonShape;
    face->color = style::kInset;
    auto* cell = root.AddComponent<UIButtonRoleHuman>();
    cell->btn = root.AddComponent<Button>();
    cell->iconImg = Picture("Icon", root.transform(), {-110, 0}, {170, 110}, Color::white());
    cell->nameTxt = Label("Name", root.transform(), {90, 0}, "", style::kBodySize, true);
    Rect(cell->nameTxt->gameObject())->sizeDelta = {220, 120};
    // No field of the cell keeps this picture, so its name is what identifies it among the
    // children.
    Picture("Ad", root.transform(), {175, 50}, {44, 44}, Color::white(), "ic_ads");
}

UIRoleSelectScreen* BuildRoleSelect(Transform* canvas, UIInfo* missionPanel) {
    GameObject* go = Panel("UIRoleSelectScreen", canvas, NavigationType::Popup);
    // Later siblings are drawn over earlier ones, so the backdrop comes first, then the card, then
    // the contents.
    PopupBackdrop(go);
    Card("Card", go->transform(), {0, 80}, {1000, 1500});
    auto* role = go->AddComponent<UIRoleSelectScreen>();
    Label("Title", go->transform(), {0, 700}, "CHOOSE YOUR WEAPON", 64, true);
    Localize(go, "Title", "ChooseYourWeapon");

    // Two columns take 2 * 420 + 40 = 880 of the 900 width. Three rows need 3 * 160 + 2 * 30 = 540
    // of the 600 height, so a fourth would run past it.
    GameObject* list = Widget("Container", go->transform(), {0, 200}, {900, 600});
    auto* grid = list->AddComponent<GridLayoutGroup>();
    grid->cellSize = kCellSize;
    grid->spacing = {40, 30};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
    grid->childAlignment = TextAnchor::UpperCenter;
    role->container = Rect(list);
    // Registered only when missing, so building the screen again reuses the same cell template.
    if (!Resources::LoadTemplate(kRoleCell)) Resources::RegisterTemplate(kRoleCell, BuildRoleCell, true, true);
    role->humanRolePrefab = Resources::LoadTemplate(kRoleCell)->GetComponent<UIButtonRoleHuman>();

    role->nothankBtn = MakeButton("NoThanks", go->transform(), {0, -600}, "No, thanks");
    Localize(role->nothankBtn.get(), "NoThanks");

    // Over the list but catching no taps: the weapons stay pressable while the chosen one shows.
    GameObject* selected = Panel("Selected", go->transform(), NavigationType::None, true);
    // Keeps this panel's animation apart from the popup's; it is driven through animSelected.
    selected->GetComponent<UIAnim>()->playWithParent = false;
    Label("Ready", selected->transform(), {0, -130}, "READY!", 72, true);
    Localize(selected, "Ready", "Ready");
    GameObject* shown = Widget("RoleSelected", selected->transform(), {0, -280}, kCellSize);
    // Laid out like a list cell but for display only: it has no Button, and its face takes no
    // taps.
    auto* shownCell = shown->AddComponent<UIButtonRoleHuman>();
    shown->AddComponent<Image>()->color = style::kInset;
    shown->GetComponent<Image>()->sprite = style::kButtonShape;
    shown->GetComponent<Image>()->raycastTarget = false;
    shownCell->iconImg = Picture("Icon", shown->transform(), {-110, 0}, {170, 110}, Color::white());
    shownCell->nameTxt = Label("Name", shown->transform(), {90, 0}, "", style::kBodySize, true);
    Rect(shownCell->nameTxt->gameObject())->sizeDelta = {220, 120};
    role->roleSelected = shownCell;
    role->animSelected = selected->GetComponent<UIAnim>();
    // The mission panel is only passed through; it is built by the caller.
    role->inforScreen = missionPanel;
    role->anim = go->GetComponent<UIAnim>();
    selected->SetActive(true);
    return role;
}
}  // namespace

UIMainScreen* CreateMainScreen(Transform* canvas, UIInfo* missionPanel) {
    GameObject* main = Panel("UIMainScreen", canvas, NavigationType::Screen);
    auto* screen = main->AddComponent<UIMainScreen>();
    Transform* m = main->transform();
    BuildStageRow(main);
    screen->levelTxt = Label("Level", m, {0, 560}, "LEVEL 1", 80, true);
    screen->iapBtn = MakeButton("Iap", m, {400, 620}, "STORE", {220, 140});
    screen->adsBtn = MakeButton("Income", m, {-380, 80}, "INCOME", {260, 140});
    screen->luckyWheelBtn = MakeButton("LuckyWheel", m, {380, 80}, "SPIN", {260, 140});
    const std::array<ePowerUpType, 4> types{ePowerUpType::Damage, ePowerUpType::Speed, ePowerUpType::Hp,
                                            ePowerUpType::Armor};
    // Places the cards at -390, -130, 130 and 390. At 230 wide they leave gaps of 30, and the
    // order of the types above is the order on screen.
    for (size_t i = 0; i < types.size(); ++i)
        screen->upgradeButtons.emplace_back(BuildUpgrade(m, types[i], -390.0f + 260.0f * static_cast<float>(i)));
    screen->playBtn = MakeButton("Play", m, {0, -520}, "PLAY", {520, 180});
    // Above the toast's place at the foot of the screen.
    screen->skinBtn = MakeButton("Skin", m, {-380, -680}, "SKINS", {240, 140});
    Localize(screen->iapBtn.get(), "Store");
    Localize(screen->adsBtn.get(), "Income");
    Localize(screen->luckyWheelBtn.get(), "Spin");
    Localize(screen->playBtn.get(), "Play");
    Localize(screen->skinBtn.get(), "Skins");
    screen->anim = main->GetComponent<UIAnim>();
    // Hung on the canvas and not on the main panel, so it is not hidden along with it. Being
    // created later, it is drawn on top.
    screen->roleSelectPopup = BuildRoleSelect(canvas, missionPanel);
    return screen;
}
}  // namespace prefabs
