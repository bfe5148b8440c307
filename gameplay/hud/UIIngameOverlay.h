#pragma once
// The fight's overlays over the world: the alert screen while monsters are near, the weapon aim coloured by
// the weapon, the ring that turns standing by a mystery box into a request to open it, and the timer that
// asks for an interstitial during a long fight. Listens from creation on, whether shown or not.
#include <any>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "framework/GameState.h"

class UIIngameOverlay : public MonoBehaviour {
public:
    static constexpr const char* kInterPlacement = "Ingame_Inter_Ads";

    Handle<GameObject> alertScreen;
    Handle<GameObject> weaponViewPopup;
    Handle<GameObject> weaponAim;
    Handle<GameObject> weaponReload;
    Handle<Image> aimImg;
    Color akColor = Color::white();
    Color sniperColor = Color::white();
    Color shotgunColor = Color::white();
    Color gatlingColor = Color::white();
    Handle<GameObject> workGroup;
    Handle<Image> processImg;
    Handle<Image> workIcon;
    // Seconds to stand by a box before it opens.
    float waitWorkTime = 1;

    // Game time of the last interstitial request's answer (or of the timer's start).
    float lastTimeShowAdsIngame = 0;
    int enemyAlertCount = 0;

    bool adTimerRunning() const { return adTimer_.running(); }
    bool openBoxWaiting() const { return openBoxWait_.running(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnEnemyNearAlert(const std::any& obj);
    void OnReloadWeapon(const std::any& obj);
    void OnWeaponChange(const std::any& obj);
    void OnOpenAbleBoxInTouch(const std::any& obj);
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    Routine OpenBoxWait();
    Routine InterstitialTimer();
    void StopAdTimer();

    Coroutine adTimer_;
    Coroutine openBoxWait_;
};
