/*
 * Shows the signs laid over the fight, namely the enemy alert, the sight or reload mark and the
 * box-opening progress, and paces the interstitial ads. Bus events switch single signs, while
 * OnGameStateChanged sets which groups may be seen at all. Two coroutines carry the timed work:
 * OpenBoxWait fills a bar and then posts the try to open, and InterstitialTimer runs from Ready
 * until the fight ends or the game returns to Main.
 */
#include "gameplay/hud/UIIngameOverlay.h"

#include <algorithm>

#include "ads/AdsManager.h"
#include "framework/EventDispatcher.h"
#include "framework/GameStateManager.h"
#include "game/data/DataManager.h"
#include "game/data/InteractWeaponItemDatum.h"

namespace {
void SetActive(const Handle<GameObject>& go, bool active) {
    if (GameObject* g = go.get()) g->SetActive(active);
}

float Capping() {
    GameConfig* config = DataManager::GameConfig();
    // Without a config the gap between ads is 40 seconds. It is read at each check, so a changed
    // setting applies to the running timer.
    return config ? config->timeCappingToShowInterIngame() : 40.0f;
}

// A bool payload; anything else reads as false.
bool AsBool(const std::any& obj) {
    const bool* b = std::any_cast<bool>(&obj);
    return b && *b;
}
}  // namespace

void UIIngameOverlay::Awake() {
    using E = EventDispatcherExtension;
    E::RegisterListener(this, EventID::OnEmemyNearAlert, &UIIngameOverlay::OnEnemyNearAlert);
    E::RegisterListener(this, EventID::OnReloadWeapon, &UIIngameOverlay::OnReloadWeapon);
    E::RegisterListener(this, EventID::OnWeaponChange, &UIIngameOverlay::OnWeaponChange);
    E::RegisterListener(this, EventID::OnOpenAbleBoxInTouch, &UIIngameOverlay::OnOpenAbleBoxInTouch);
    GameStateManager::OnGameStateChanged.Add(this, &UIIngameOverlay::OnGameStateChanged);
}

void UIIngameOverlay::OnDestroy() {
    GameStateManager::OnGameStateChanged.Remove(this, &UIIngameOverlay::OnGameStateChanged);
}

void UIIngameOverlay::OnEnemyNearAlert(const std::any& obj) {
    const int* count = std::any_cast<int>(&obj);
    enemyAlertCount = count ? *count : 0;
    // The count is kept in any state, but the sign is raised only during Play.
    SetActive(alertScreen, enemyAlertCount > 0 && GameStateManager::CurrentState() == GameState::Play);
}

void UIIngameOverlay::OnReloadWeapon(const std::any& obj) {
    const bool aiming = AsBool(obj);
    // One of the two marks is on at a time: true shows the sight, false or a payload that is not a
    // bool shows the reload mark.
    SetActive(weaponReload, !aiming);
    SetActive(weaponAim, aiming);
}

void UIIngameOverlay::OnWeaponChange(const std::any& obj) {
    WeaponType type = WeaponType::None;
    // Any other payload leaves the type at None, which falls to the default colour along with the
    // weapons not listed.
    if (const auto* d = std::any_cast<InteractWeaponItemDatum>(&obj)) type = d->wpType;
    Image* img = aimImg.get();
    if (!img) return;
    switch (type) {
        case WeaponType::Shotgun: img->color = shotgunColor; break;
        case WeaponType::Sniper: img->color = sniperColor; break;
        case WeaponType::Gatling: img->color = gatlingColor; break;
        default: img->color = akColor; break;
    }
}

void UIIngameOverlay::OnOpenAbleBoxInTouch(const std::any& obj) {
    if (!AsBool(obj)) {
        StopCoroutine(openBoxWait_);
        SetActive(workGroup, false);
        return;
    }
    // A visible group means a wait is in progress, so a repeated touch message must not set its
    // bar back to zero.
    if (GameObject* g = workGroup.get(); g && g->activeSelf()) return;
    // A state change hides the group without ending the wait, so an old one is stopped before a
    // second could fill the same bar.
    StopCoroutine(openBoxWait_);
    openBoxWait_ = StartCoroutine(OpenBoxWait());
}

Routine UIIngameOverlay::OpenBoxWait() {
    SetActive(workGroup, true);
    if (Image* fill = processImg.get()) fill->SetFillAmount(0);
    float elapsed = 0;
    // With a wait of 2 seconds, 0.5 seconds gives a fill of 0.25. The last step usually
    // overshoots, hence the clamp to 1. A wait of zero skips the loop and posts at once.
    while (elapsed < waitWorkTime) {
        elapsed += Time::deltaTime();
        if (Image* fill = processImg.get())
            fill->SetFillAmount(waitWorkTime > 0 ? std::clamp(elapsed / waitWorkTime, 0.0f, 1.0f) : 1.0f);
        co_await WaitForEndOfFrame{};
    }
    EventDispatcherExtension::PostEvent(this, EventID::OnTryOpenBox);
    SetActive(workGroup, false);
}

Routine UIIngameOverlay::InterstitialTimer() {
    // Counting starts here, so the first ad comes no sooner than one full gap after Ready.
    lastTimeShowAdsIngame = Time::time();
    // An answer may arrive after the overlay is gone, so the callback checks a handle.
    Handle<UIIngameOverlay> self = this;
    while (true) {
        if (GameStateManager::CurrentState() == GameState::Play &&
            Time::time() - lastTimeShowAdsIngame >= Capping()) {
            // Every answer restarts the count, a refusal too.
            AdsManager::ShowInterstitial(kInterPlacement, "default", false, [self](AdEvent, AdType) {
                if (UIIngameOverlay* o = self.get()) o->lastTimeShowAdsIngame = Time::time();
            });
        }
        // One check a second is enough; an ad may come about a second late. The loop has no end of
        // its own and relies on StopAdTimer.
        co_await WaitForSeconds(1);
    }
}

void UIIngameOverlay::StopAdTimer() { StopCoroutine(adTimer_); }

void UIIngameOverlay::OnGameStateChanged(GameState current, GameState, const std::any&) {
    switch (current) {
        case GameState::Ready:
            // Stopped first so that a second Ready does not leave two timers asking for ads.
            StopAdTimer();
            adTimer_ = StartCoroutine(InterstitialTimer());
            break;
        case GameState::Play:
            SetActive(weaponViewPopup, true);
            SetActive(weaponAim, true);
            SetActive(weaponReload, false);
            SetActive(workGroup, false);
            break;
        case GameState::Pause:
            // The ad timer keeps running through a pause, but its own state check holds requests
            // back until Play.
            SetActive(weaponViewPopup, false);
            SetActive(workGroup, false);
            break;
        case GameState::Main:
        case GameState::WaitGameOver:
        case GameState::GameOver:
        case GameState::WaitComplete:
        case GameState::Complete:
            SetActive(alertScreen, false);
            SetActive(weaponViewPopup, false);
            SetActive(workGroup, false);
            StopAdTimer();
            break;
        default: break;
    }
}
