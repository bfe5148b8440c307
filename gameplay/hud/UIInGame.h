#pragma once
// The button layer of a fight: pause, resume and leaving the level, jump and reload, three buffs paid for
// with a rewarded ad, two camera drag-speed sliders and a small alert sign while monsters are near. It
// turns presses into game-state requests, bus events or ad requests and holds no game logic of its own.
#include <any>
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "framework/EventID.h"
#include "framework/GameState.h"
#include "framework/UIAnim.h"
#include "services/UISlider.h"

class UIInGame : public MonoBehaviour {
public:
    static constexpr const char* kRewardPlacement = "Ingame";
    static constexpr const char* kSpeedUpNotice = "Speed Up!!!";

    Handle<UISlider> rotationVerticleDragSlider;
    Handle<UISlider> rotationHorizontalDragSlider;
    // When not set, the screen's own animation.
    Handle<UIAnim> anim;
    // Each may be left empty.
    Handle<Button> pauseButton;
    Handle<Button> resumeButton;
    Handle<Button> backButton;
    // Made visible when the show ends; nothing is wired to it.
    Handle<Button> playButton;
    Handle<Button> speedX2Button;
    Handle<Button> bulletAddingBtn;
    Handle<Button> hidenBtn;
    Handle<Button> jumpButton;
    Handle<Button> reloadBulletButton;
    Handle<UIAnim> mapOverview;
    Handle<UIAnim> pausePopup;
    Handle<GameObject> minimapAlert;
    Handle<Text> stageName;
    Handle<Toggle> riffleButton;
    Handle<Toggle> pistolButton;
    Handle<Toggle> shotgunButton;

    void Show();
    void Hide();
    UIAnimStatus Status() const;
    void BackButtonOnClick();
    void ResumeButtonOnclick();
    void UpdateUI() {}

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnPause();
    void OnJump();
    void OnReload();
    void OnSpeedX2();
    void OnBulletAdding();
    void OnHiden();
    // The rewarded ad for one buff; its event goes out only when the ad was watched to the end.
    void BuyBuff(EventID buff, const std::string& item, bool notice);
    void OnEnemyNearAlert(const std::any& obj);
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
};
