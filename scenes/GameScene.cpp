#include "scenes/GameScene.h"

#include <string>

#include "engine/audio/Audio.h"
#include "engine/storage/Resources.h"
#include "engine/ui/UI.h"
#include "flow/GameCoreManager.h"
#include "flow/GameUIManager.h"
#include "flow/LoadGameContent.h"
#include "framework/EventDispatcher.h"
#include "framework/GameStateManager.h"
#include "framework/MainThreadDispatcher.h"
#include "framework/UIAnim.h"
#include "game/data/DataManager.h"
#include "game/data/GameAssets.h"
#include "gameplay/fighters/PlayerController.h"
#include "gameplay/hud/TouchPanelEventScript.h"
#include "gameplay/hud/UIInGame.h"
#include "gameplay/hud/UIInfo.h"
#include "gameplay/hud/UIScore.h"
#include "gameplay/level/GameLevelManager.h"
#include "gameplay/level/HumanManager.h"
#include "gameplay/level/IngameManager.h"
#include "gameplay/level/MissionManager.h"
#include "gameplay/level/MonstersManager.h"
#include "gameplay/world/InputManager.h"
#include "gameplay/world/ItemDropManager.h"
#include "scenes/Scenes.h"
#include "scenes/prefabs/BuffPrefabs.h"
#include "scenes/prefabs/CameraRigPrefab.h"
#include "scenes/prefabs/CardPrefabs.h"
#include "scenes/prefabs/CoinPrefabs.h"
#include "scenes/prefabs/ConsentPrefab.h"
#include "scenes/prefabs/DebugPrefabs.h"
#include "scenes/prefabs/EffectPrefabs.h"
#include "scenes/prefabs/HudPrefabs.h"
#include "scenes/prefabs/HumanBotPrefab.h"
#include "scenes/prefabs/InAppPrefabs.h"
#include "scenes/prefabs/ItemPrefabs.h"
#include "scenes/prefabs/MainPrefabs.h"
#include "scenes/prefabs/MissionPrefabs.h"
#include "scenes/prefabs/MonsterPrefabs.h"
#include "scenes/prefabs/PlayerPrefab.h"
#include "scenes/prefabs/ResultPrefabs.h"
#include "scenes/prefabs/ReviewPrefabs.h"
#include "scenes/prefabs/RewardPrefabs.h"
#include "scenes/prefabs/SettingsPrefabs.h"
#include "scenes/prefabs/ShopPrefabs.h"
#include "scenes/prefabs/Style.h"
#include "scenes/prefabs/UIParts.h"
#include "services/FirebaseManager.h"
#include "services/GameStatisticsManager.h"
#include "services/LocalizedManager.h"
#include "services/MusicManager.h"
#include "services/PopupInApp.h"
#include "services/QualityManager.h"
#include "services/SoundManager.h"
#include "services/UIGDPRConsent.h"
#include "ui/LuckySpin.h"
#include "ui/PopupMessage.h"
#include "ui/UIGameOver.h"
#include "ui/UILoadGame.h"
#include "ui/UIMainScreen.h"
#include "ui/UIPopupSkin.h"
#include "ui/UIRoleSelectScreen.h"
#include "ui/UIToast.h"

namespace scenes {
namespace {
using namespace prefabs::ui;

// ------------------------------------------------------------------ the managers

// The audio managers, handed their settings widgets once the screens are built.
struct AudioManagers {
    // Borrowed pointers: the components belong to their scene objects, and the struct just lives
    // through BuildGameScene.
    MusicManager* music = nullptr;
    SoundManager* sound = nullptr;
};

// Has to run before the screens are built, because the pause popup's audio settings take the two
// managers returned here.
AudioManagers CreateManagers() {
    AudioManagers managers;
    GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
    EventDispatcher::Instance();
    GameObject::Create("MainThreadDispatcher")->AddComponent<MainThreadDispatcher>();

    // The record was loaded by the splash; this one names the same assets for the game scene's readers.
    GameObject* data = GameObject::Create("DataManager");
    // Inactive while the component is added, so loadOnStart and the asset references are in place
    // before it wakes. Adding it to an active object would let it wake with the defaults.
    data->SetActive(false);
    auto* dm = data->AddComponent<DataManager>();
    dm->loadOnStart = false;
    GameAssets::Shipped().AssignTo(*dm);
    data->SetActive(true);

    GameObject* firebase = GameObject::Create("FirebaseManager");
    firebase->SetActive(false);
    // The boot brings the service up itself, with its remote defaults.
    firebase->AddComponent<FirebaseManager>()->initAtStart = false;
    // Switched on after initAtStart is cleared; the other way round the component could act on the
    // default first.
    firebase->SetActive(true);

    GameObject* music = GameObject::Create("MusicManager");
    // The source is on the object before the manager joins it, and it stays silent until something
    // plays it.
    music->AddComponent<AudioSource>()->playOnAwake = false;
    managers.music = music->AddComponent<MusicManager>();
    GameObject* sound = GameObject::Create("SoundManager");
    sound->AddComponent<AudioSource>()->playOnAwake = false;
    managers.sound = sound->AddComponent<SoundManager>();
    GameObject::Create("LocalizedManager")->AddComponent<LocalizedManager>();
    GameObject::Create("GameStatisticsManager")->AddComponent<GameStatisticsManager>();
    GameObject::Create("QualityManager")->AddComponent<QualityManager>();
    prefabs::CreateEffectManager();
    return managers;
}

// ------------------------------------------------------------------ the screens

struct Screens {
    // Filled in by BuildScreens and read by the two steps after it: BuildFight takes the joystick,
    // CreateFlowHandlers the screens and the version label. None of the pointers is owned.
    Transform* canvas = nullptr;
    UIAnim* splash = nullptr;
    UIMainScreen* main = nullptr;
    UIRoleSelectScreen* role = nullptr;
    UIInfo* info = nullptr;
    UIInGame* inGame = nullptr;
    UIGameOver* result = nullptr;
    UIPopupSkin* shop = nullptr;
    UIGDPRConsent* consent = nullptr;
    prefabs::RewardPopups rewards;
    Joystick* joystick = nullptr;
    Text* version = nullptr;
};

void BuildToast(Transform* canvas) {
    GameObject* go = GameObject::CreateUI("UIToast", canvas);
    go->SetActive(false);
    Stretch(go);
    auto* toast = go->AddComponent<UIToast>();
    GameObject* blocker = GameObject::CreateUI("Blocker", go->transform());
    Stretch(blocker);
    blocker->AddComponent<InputBlocker>();
    // The toast rests low on the screen, over the banner's strip, where no screen keeps a button; it slides
    // in from below the screen's edge.
    // Narrower than the screen, clear of the hidden button in the lower left corner.
    GameObject* place = Widget("Place", go->transform(), {0, -832}, {780, 150});
    GameObject* marker = Widget("StartPos", place->transform(), {0, -300}, {780, 150});
    GameObject* panel = Widget("Content", place->transform(), {0, -300}, {780, 150});
    auto* face = panel->AddComponent<Image>();
    face->color = style::kPanel;
    face->sprite = style::kPanelShape;
    toast->contentTransform = prefabs::ui::Rect(panel);
    toast->contentStartPos = prefabs::ui::Rect(marker);
    toast->contents = panel->AddComponent<CanvasGroup>();
    toast->message = Label("Message", panel->transform(), {-10, 0}, "", style::kBodySize);
    prefabs::ui::Rect(toast->message->gameObject())->sizeDelta = {480, 130};
    toast->iconImage = Widget("Icon", panel->transform(), {-315, 0}, {100, 100})->AddComponent<Image>();
    GameObject* close = Widget("Close", panel->transform(), {318, 0}, {style::kTouchTarget, style::kTouchTarget});
    close->AddComponent<Image>()->color = Color(0, 0, 0, 0);
    Picture("Cross", close->transform(), {0, 0}, {72, 72}, Color::white(), "ic_close");
    toast->closeButton = close->AddComponent<Button>();
    toast->deActive = blocker;
    toast->iconLoading = "ic_loading";
    toast->iconNotification = "ic_notice";
    toast->iconError = "ic_error";
    toast->iconUnlock = "ic_unlock";
    // The loading notice stays silent; the others are heard.
    toast->soundNotification = "sfx_notice";
    toast->soundError = "sfx_error";
    toast->soundUnlock = "sfx_unlock";
    go->SetActive(true);
}

void BuildMessageBox(Transform* canvas) {
    GameObject* go = Panel("PopupMessage", canvas, NavigationType::Popup, true);
    PopupBackdrop(go);
    Card("Card", go->transform(), {0, 60}, {920, 720});
    auto* box = go->AddComponent<PopupMessage>();
    box->title = Label("Title", go->transform(), {0, 300}, "", 64);
    box->message = Label("Message", go->transform(), {0, 100}, "", 44);
    prefabs::ui::Rect(box->message->gameObject())->sizeDelta = {840, 260};
    box->confirmButton = MakeButton("Confirm", go->transform(), {220, -200}, "OK");
    box->confirmButtonContent = box->confirmButton->GetComponentInChildren<Text>(true);
    box->cancelButton = MakeButton("Cancel", go->transform(), {-220, -200}, "Cancel");
    box->cancelButtonContent = box->cancelButton->GetComponentInChildren<Text>(true);
    box->anim = go->GetComponent<UIAnim>();
    go->SetActive(true);
}

void BuildLoadingScreen(Transform* canvas) {
    GameObject* go = Panel("UILoadGame", canvas, NavigationType::None, true);
    Background(go, style::kScreen);
    auto* screen = go->AddComponent<UILoadGame>();
    Picture("BarBack", go->transform(), {0, -500}, {800, 40}, style::kBarBack);
    GameObject* bar = Widget("Bar", go->transform(), {0, -500}, {800, 40});
    auto* fill = bar->AddComponent<Image>();
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->color = style::kGold;
    screen->imageTimer = fill;
    screen->percentLabel = Label("Percent", go->transform(), {0, -420}, "0", 40);
    screen->statusLabel = Label("Status", go->transform(), {0, -580}, "", 36);
    screen->anim = go->GetComponent<UIAnim>();
    go->SetActive(true);
}

UIAnim* BuildSplashCover(Transform* canvas) {
    GameObject* go = Panel("SplashCover", canvas, NavigationType::None, true);
    Background(go, style::kScreen);
    Label("Title", go->transform(), {0, 200}, "SHOOTER", 96);
    auto* anim = go->GetComponent<UIAnim>();
    // Up from the first frame; the boot takes it down.
    anim->playAnimAtStart = true;
    anim->timeAnimationIn = 0;
    return anim;
}

void BuildScreens(Screens& s, const AudioManagers& audio) {
    GameObject* canvasGo = GameObject::CreateUI("Canvas");
    canvasGo->AddComponent<Canvas>();
    canvasGo->AddComponent<UIAnimManager>();
    s.canvas = canvasGo->transform();
    Transform* c = s.canvas;

    // The free part of the screen, lowest of all: drags there turn the player's character.
    GameObject* touch = GameObject::CreateUI("TouchPanel", c);
    Stretch(touch);
    touch->AddComponent<Image>()->color = Color(0, 0, 0, 0);
    touch->AddComponent<TouchPanelEventScript>();

    // The fight's controls sit lowest; the covers and notices over everything.
    GameObject* joystick = Widget("Joystick", c, {-300, -600}, {400, 400});
    auto* pad = joystick->AddComponent<Image>();
    pad->color = Color(1, 1, 1, 0.12f);
    pad->sprite = style::kBadgeShape;
    s.joystick = joystick->AddComponent<Joystick>();

    // Over the world and under the buttons; neither catches a tap.
    prefabs::CreateIngameOverlay(c);
    prefabs::CreateCanvasOverlay(c, s.joystick);
    s.info = prefabs::CreateMissionPanel(c);
    s.inGame = prefabs::CreateInGameScreen(c);
    // The score belongs to the fight: it comes and goes with the in-game screen, never over the menus.
    // Lowest of the screen's parts, so its pause popup dims it like the rest.
    prefabs::CreateScoreWidgets(s.inGame->transform())->transform()->SetAsFirstSibling();
    GameObject* info = s.info->gameObject();
    GameObject* inGame = s.inGame->gameObject();

    s.main = prefabs::CreateMainScreen(c, s.info);
    s.role = s.main->roleSelectPopup.get();
    GameObject* main = s.main->gameObject();
    GameObject* role = s.role->gameObject();

    s.result = prefabs::CreateResultScreen(c);
    GameObject* result = s.result->gameObject();

    s.shop = prefabs::CreateSkinShop(c);
    GameObject* shop = s.shop->gameObject();

    // Opened from the main screen; over it and the shop.
    s.rewards = prefabs::CreateRewardPopups(c);
    s.main->luckySpinAnim = s.rewards.wheel;
    // The card popup pauses the fight; the purchase popup opens from the main screen.
    prefabs::CreateCardPopup(c);
    PopupInApp* store = prefabs::CreateInAppPopup(c, s.main->iapBtn.get());
    // The balance over the menus that show it; its coins fly above every popup.
    prefabs::CreateCoinPurse(c, {main->GetComponent<UIAnim>(), shop->GetComponent<UIAnim>(),
                                 store->gameObject()->GetComponent<UIAnim>(), result->GetComponent<UIAnim>()});

    // The audio settings sit on the pause popup of the fight.
    if (UIAnim* pause = s.inGame->pausePopup.get())
        prefabs::CreateAudioSettings(pause->transform(), audio.music, audio.sound);

    BuildLoadingScreen(c);
    BuildMessageBox(c);
    // On a dark pill: the sky or the floor may be behind it.
    Picture("VersionBack", c, {380, -920}, {150, 44}, style::kPill, style::kBadgeShape);
    s.version = Label("Version", c, {380, -920}, "", 28);
    prefabs::ui::Rect(s.version->gameObject())->sizeDelta = {150, 44};
    s.splash = BuildSplashCover(c);
    // Asked during the boot, so over its cover.
    s.consent = prefabs::CreateConsentPopup(c, !Attended());
    prefabs::CreateReviewPopups(c);
    BuildToast(c);
    // The testers' tools over everything; the hidden button keeps to the lower left corner.
    prefabs::CreateDebugTools(c);

    for (GameObject* go : {inGame, info, main, role, result, shop}) go->SetActive(true);
}

// ------------------------------------------------------------------ the fight

void BuildFight(Screens& s) {
    prefabs::RegisterPlayer();
    prefabs::RegisterMonsters();
    prefabs::RegisterHumanBots();
    prefabs::RegisterItems();
    prefabs::RegisterMissionTemplates();
    GameObject* player = Object::Instantiate(Resources::LoadTemplate(prefabs::kPlayer));
    // The game camera follows the character's own follow point.
    prefabs::CreateCameraRig(player->GetComponent<PlayerController>()->cameraFollowTf.get());
    auto* input = GameObject::Create("InputManager")->AddComponent<InputManager>();
    input->movingJT = s.joystick;
    prefabs::CreateBuffManager();
    GameObject* drops = prefabs::CreateItemDropManager();
    // Before any map is built: the maps' gifts come from its pool.
    prefabs::CreateItemManager();

    // The level manager with its two spawners below it, wired before they wake.
    GameObject* level = GameObject::Create("IngameManager");
    level->SetActive(false);
    auto* ingame = level->AddComponent<IngameManager>();
    auto* monsters = GameObject::Create("MonstersManager", level->transform())->AddComponent<MonstersManager>();
    for (int k = 0; k < 8; ++k)
        if (GameObject* t = Resources::LoadTemplate(prefabs::MonsterPath(static_cast<eMonsterType>(k))))
            monsters->monsterTemplates.emplace_back(t);
    monsters->ingameManager = ingame;
    auto* humans = GameObject::Create("HumanManager", level->transform())->AddComponent<HumanManager>();
    humans->humanTemplates.emplace_back(Resources::LoadTemplate(prefabs::kHumanBot));
    ingame->playerController = player->GetComponent<PlayerController>();
    ingame->monsterManager = monsters;
    ingame->humanManager = humans;
    ingame->itemDropManager = drops->GetComponent<ItemDropManager>();
    ingame->missionManager = prefabs::CreateMissionManager()->GetComponent<MissionManager>();
    // On the fight's own screen, so it never shows over the menus.
    ingame->killFX = prefabs::CreateKillAnnouncer(s.inGame->transform());
    prefabs::CreateBoard();
    level->SetActive(true);
    // Gentle at first, steeper towards the end of a level.
    GameObject::Create("GameLevelManager")->AddComponent<GameLevelManager>()->difficult.keys = {{0, 0}, {0.5f, 0.3f}, {1, 1}};

    GameObject::Create("LoadGameContent")->AddComponent<LoadGameContent>();
}

// Takes the finished screens, so it has to follow BuildScreens. The UI manager is kept inactive
// until it holds them, because it would otherwise wake with empty references.
void CreateFlowHandlers(const Screens& s) {
    GameObject::Create("GameCoreManager")->AddComponent<GameCoreManager>();
    GameObject* go = GameObject::Create("GameUIManager");
    go->SetActive(false);
    auto* ui = go->AddComponent<GameUIManager>();
    ui->splashScreen = s.splash;
    ui->mainScreen = s.main;
    ui->inforScreen = s.info;
    ui->inGameScreen = s.inGame;
    ui->gameOverScreen = s.result;
    ui->shopScreen = s.shop;
    ui->gdprConsentPopup = s.consent;
    // The field takes a list of labels; this scene has one.
    ui->versionText = {s.version};
    // A version of 1.2 is shown as v1.2.
    ui->buildVersion = std::string("v") + Application::version();
    go->SetActive(true);
}
}  // namespace

// The order is fixed by what is passed along: the screens need the audio managers, the fight needs
// the joystick, and the handlers need the screens. Both structs end with this call, so anything
// needed later must have been handed to a component by then.
void BuildGameScene() {
    AudioManagers audio = CreateManagers();
    Screens screens;
    BuildScreens(screens, audio);
    BuildFight(screens);
    CreateFlowHandlers(screens);
}

// One empty object is enough here.
void BuildStageScene() {
    // The camera is the game scene's rig, which follows the player into every level.
    GameObject::Create("Stage");
}
}  // namespace scenes
