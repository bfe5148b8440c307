/*
 * Builds the tester's tools on a canvas: the banner placeholder, the ad notice, the hidden button,
 * the debug strip and the full-screen menu. CreateDebugTools makes the widgets first, then adds
 * DebugMode and hands them over through its fields, while small listeners open and close the menu
 * or forward taps. Objects whose components need settings are kept inactive until those are
 * assigned, then switched on. Listeners reach their targets through handles, so a destroyed target
 * turns a tap into nothing.
 */
#include "scenes/prefabs/DebugPrefabs.h"

#include <string>

#include "ads/AdsBannerArea.h"
#include "ads/AdsManager.h"
#include "ads/AdsManagerInvoke.h"
#include "ads/AdsManagerUI.h"
#include "ads/AdsToast.h"
#include "engine/ui/UI.h"
#include "scenes/prefabs/Style.h"
#include "scenes/prefabs/UIParts.h"
#include "services/DebugMode.h"
#include "services/FPSCounter.h"
#include "services/FPSDisplay.h"

namespace prefabs {
namespace {
using namespace prefabs::ui;

// Lays out a dark box with a check mark as the toggle's graphic and the caption to its right. The
// toggle starts off, and setting that raises no change event; a caller that wants it on sets it
// afterwards.
Toggle* MakeToggle(const std::string& name, Transform* parent, Vector2 pos, const std::string& caption) {
    GameObject* go = Widget(name, parent, pos, {120, 90});
    go->AddComponent<Image>()->color = Color(0, 0, 0, 0.5f);
    auto* toggle = go->AddComponent<Toggle>();
    toggle->graphic = Picture("Check", go->transform(), {0, 0}, {80, 60}, Color(0.3f, 0.8f, 1, 1));
    toggle->SetIsOnWithoutNotify(false);
    Label("Caption", go->transform(), {330, 0}, caption, 36, true)->alignment = TextAnchor::MiddleLeft;
    return toggle;
}

// A switch of the ad manager on the menu; it shows the switch's value each time the menu opens.
void AdSwitch(Transform* parent, Vector2 pos, const char* eventName) {
    // The event name serves three times: as object name, as caption and as the key given to
    // AdsManagerUI. Renaming it for display would therefore also change which switch it drives.
    Toggle* toggle = MakeToggle(eventName, parent, pos, eventName);
    GameObject* go = toggle->gameObject();
    // Inactive while the component is added, so eventName is already set when AdsManagerUI wakes.
    go->SetActive(false);
    go->AddComponent<AdsManagerUI>()->eventName = eventName;
    go->SetActive(true);
}

void AdTest(Transform* parent, Vector2 pos, const char* methodName) {
    Button* b = MakeButton(methodName, parent, pos, methodName, {420, 100});
    auto* invoke = b->gameObject()->AddComponent<AdsManagerInvoke>();
    Handle<AdsManagerInvoke> h(invoke);
    // Copied into a string that the listener owns, so the tap does not depend on the caller's
    // pointer staying valid.
    std::string name = methodName;
    b->onClick.AddListener([h, name] {
        if (AdsManagerInvoke* i = h.get()) i->InvokeAction(name);
    });
}

void BuildAdsToast(Transform* canvas) {
    GameObject* go = GameObject::CreateUI("AdsToast", canvas);
    Stretch(go);
    // Keeps AdsToast from waking before its message label exists.
    go->SetActive(false);
    GameObject* panel = Widget("Content", go->transform(), {0, 560}, {900, 140});
    panel->AddComponent<Image>()->color = Color(0, 0, 0, 0.8f);
    auto* group = panel->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;  // a notice never takes a tap
    auto* toast = go->AddComponent<AdsToast>();
    toast->message = Label("Message", panel->transform(), {0, 0}, "", 40, true);
    go->SetActive(true);
}

void BuildBannerPlaceholder(Transform* canvas) {
    GameObject* go = GameObject::CreateUI("BannerPlaceholder", canvas);
    go->SetActive(false);
    RectTransform* r = Rect(go);
    // Anchored from the left to the right edge at the bottom. With a size delta of {0, 68} that
    // makes it as wide as its parent and 68 high, growing upward from the pivot on its lower edge;
    // the aspect fitter below may then adjust the size.
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 0};
    r->pivot = {0.5f, 0};
    r->sizeDelta = {0, 68};
    r->SetAnchoredPosition({0, 0});
    // Lowest of the screens: a popup's backdrop dims it like the rest, and nothing of it shows inside one.
    go->transform()->SetAsFirstSibling();
    auto* image = go->AddComponent<Image>();
    image->color = style::kPanel;
    image->sprite = style::kButtonShape;
    // Takes no taps, so controls that overlap the band keep working.
    image->raycastTarget = false;
    // A banner's own shape (320 x 50), not a square.
    go->AddComponent<AspectRatioFitter>()->aspectRatio = 320.0f / 50.0f;
    go->AddComponent<AdsBannerObj>();
    go->SetActive(true);
}
}  // namespace

DebugMode* CreateDebugTools(Transform* canvas) {
    // The banner puts itself first among the canvas's children, while the toast and then the debug
    // root are added after it, so the debug tools draw over both.
    BuildBannerPlaceholder(canvas);
    BuildAdsToast(canvas);

    GameObject* root = GameObject::CreateUI("DebugMode", canvas);
    Stretch(root);
    // Stays inactive until the end, so DebugMode wakes with all its fields and listeners in place.
    root->SetActive(false);

    // Invisible, but hit like any button.
    GameObject* hidden =
        Widget("HiddenDebugButton", root->transform(), {kHiddenDebugButtonX, kHiddenDebugButtonY},
               {kHiddenDebugButtonSize, kHiddenDebugButtonSize});
    // Zero alpha hides the image, but it stays there as the target that lets the button receive
    // taps.
    hidden->AddComponent<Image>()->color = Color(0, 0, 0, 0);
    Button* hiddenButton = hidden->AddComponent<Button>();

    // The strip on the left edge, shown only in debug mode.
    GameObject* strip = Widget("DebugStrip", root->transform(), {-490, 150}, {100, 300});
    // Placed under the root, not the strip, so hiding the strip does not hide this toggle; that is
    // why it is switched off separately at the end.
    Toggle* debugToggle = MakeToggle("DebugModeToggle", root->transform(), {-480, 250}, "");
    // Already on when it first appears, without raising a change event during the build.
    debugToggle->SetIsOnWithoutNotify(true);
    Button* menuButton = MakeButton("DebugMenu", strip->transform(), {0, -10}, "DBG", {100, 90});
    GameObject* fps = Widget("FPS", strip->transform(), {0, -110}, {100, 80});
    auto* counter = fps->AddComponent<FPSCounter>();
    (void)counter;
    auto* display = fps->AddComponent<FPSDisplay>();
    display->currentFPSLabel = Label("Current", fps->transform(), {0, 0}, "00", 40, true);
    // The colours are listed from the highest bound to the lowest, ending at 0: green with 50,
    // yellow with 30, red with 0.
    display->coloring = {{Color(0.3f, 1, 0.3f, 1), 50}, {Color(1, 0.8f, 0.2f, 1), 30}, {Color(1, 0.3f, 0.3f, 1), 0}};

    // The menu: a full-screen panel that the tester opens and closes.
    GameObject* menu = GameObject::CreateUI("DebugMenuPanel", root->transform());
    Stretch(menu);
    Background(menu, Color(0.05f, 0.05f, 0.1f, 0.92f));
    // Its controls keep clear of the banner's band.
    GameObject* area = GameObject::CreateUI("Content", menu->transform());
    Stretch(area);
    // Sits on the content object and not on the menu, so the dark background still fills the whole
    // screen while the controls give way.
    area->AddComponent<AdsBannerArea>();
    Transform* m = area->transform();
    Text* winLose = Label("WinLose", m, {0, 820}, "WS:0  LS:0", 48, true);
    Toggle* logToggle = MakeToggle("ShowLog", m, {-420, 680}, "Log");
    Button* send = MakeButton("SendLog", m, {300, 680}, "Send log", {360, 100});
    GameObject* logPanel = Widget("LogPanel", m, {0, 300}, {1000, 600});
    logPanel->AddComponent<Image>()->color = Color(0, 0, 0, 0.6f);
    Text* logText = Label("LogText", logPanel->transform(), {0, 0}, "", 26, true);
    prefabs::ui::Rect(logText->gameObject())->sizeDelta = {980, 580};
    logText->alignment = TextAnchor::UpperLeft;
    // Starts hidden, matching the log toggle, which starts off.
    logPanel->SetActive(false);
    Button* autoPlay = MakeButton("AutoPlay", m, {-260, -80}, "Auto play", {420, 100});
    Button* unlock = MakeButton("UnlockSkins", m, {260, -80}, "Unlock skins", {420, 100});
    GameObject* camGo = Widget("CamMode", m, {0, -210}, {520, 100});
    camGo->AddComponent<Image>()->color = Color(0, 0, 0, 0.5f);
    auto* cam = camGo->AddComponent<Dropdown>();
    cam->options = {"Follow", "Top", "Free"};
    cam->captionText = Label("Caption", camGo->transform(), {0, 0}, "Follow", 36, true);
    AdSwitch(m, {-420, -340}, AdsManager::IsRemoveAdsName);
    AdSwitch(m, {-420, -450}, AdsManager::TestForceBackupName);
    AdSwitch(m, {-420, -560}, AdsManager::AdUseBackupName);
    AdTest(m, {-260, -700}, AdsManager::TestInterstitialName);
    AdTest(m, {260, -700}, AdsManager::TestVideoRewardName);
    Button* close = MakeButton("CloseDebugMenu", m, {0, -830}, "Close", {360, 100});
    // The menu starts closed. Its switches were activated under it before this, while the root was
    // inactive, so they first wake when the menu is opened.
    menu->SetActive(false);

    // One handle is shared by the open button, the close button and the event for leaving debug
    // mode, so all three act on the same panel.
    Handle<GameObject> menuHandle(menu);
    menuButton->onClick.AddListener([menuHandle] {
        if (GameObject* g = menuHandle.get()) g->SetActive(true);
    });
    close->onClick.AddListener([menuHandle] {
        if (GameObject* g = menuHandle.get()) g->SetActive(false);
    });

    // Added after every widget it refers to exists, and before the root is activated, so its
    // fields can be set in any order here.
    auto* debug = root->AddComponent<DebugMode>();
    debug->tapsToShowDebugMode = kDebugModeTaps;
    debug->buttonDebugModeButton = hiddenButton;
    debug->debugModeToggle = debugToggle;
    // The strip is the group's one member; the menu lies outside it and needs its own closing step
    // below.
    debug->debugGroup = {Handle<GameObject>(strip)};
    debug->sendDebugButton = send;
    debug->showLogPanelToggle = logToggle;
    debug->logPanel = logPanel;
    debug->textLog = logText;
    debug->textWinLose = winLose;
    debug->camMode = cam;
    Handle<DebugMode> h(debug);
    autoPlay->onClick.AddListener([h] {
        if (DebugMode* d = h.get()) d->SwitchAutoPlay();
    });
    unlock->onClick.AddListener([h] {
        if (DebugMode* d = h.get()) d->UnlockSkins();
    });
    // Switching debug mode off also closes the menu.
    debug->debugModeIsOffEvent.Add([menuHandle] {
        if (GameObject* g = menuHandle.get()) g->SetActive(false);
    });
    // The strip and the toggle start hidden, which leaves the invisible button as the one active
    // control of the debug root.
    strip->SetActive(false);
    debugToggle->gameObject()->SetActive(false);
    // The last step of the build: moving it above the field assignments would let DebugMode wake
    // half wired.
    root->SetActive(true);
    return debug;
}
}  // namespace prefabs
