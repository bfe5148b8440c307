/*
 * Turns presses on the fight screen into calls elsewhere: pause, resume and back go to
 * GameStateManager, jump and reload go out on the bus, and the three buff buttons go through
 * BuyBuff to a rewarded ad. The pause popup is not opened by its button. The button only asks for
 * the state, and OnGameStateChanged moves the popup when the change is announced. The enemy alert
 * is heard only while the screen is enabled, the game state from Awake until destruction.
 */
#include "gameplay/hud/UIInGame.h"

#include "ads/AdsManager.h"
#include "framework/EventDispatcher.h"
#include "framework/GameStateManager.h"
#include "gameplay/fighters/PlayerController.h"
#include "services/LocalizedManager.h"
#include "ui/UIToast.h"

namespace {
// An empty handle is skipped, so a layout may lack a button.
void Wire(const Handle<Button>& button, UIInGame* screen, void (UIInGame::*method)()) {
    if (Button* b = button.get()) b->onClick.AddListener(screen, method);
}

void SetActive(const Handle<GameObject>& go, bool active) {
    if (GameObject* g = go.get()) g->SetActive(active);
}
}  // namespace

void UIInGame::Awake() {
    if (!anim) anim = GetComponent<UIAnim>();
    GameStateManager::OnGameStateChanged.Add(this, &UIInGame::OnGameStateChanged);
    Wire(speedX2Button, this, &UIInGame::OnSpeedX2);
    Wire(bulletAddingBtn, this, &UIInGame::OnBulletAdding);
    Wire(hidenBtn, this, &UIInGame::OnHiden);
}

void UIInGame::Start() {
    // The player is looked up on each slider move, not here, so the slider can be wired before a
    // player exists; moves made without one are dropped.
    if (UISlider* s = rotationHorizontalDragSlider.get())
        s->OnChangedAction(Delegate<float>::Owned(this, [](float v) {
            if (PlayerController* p = PlayerController::instance.get()) p->ChangeRotationHorizontalDragSpeed(v);
        }));
    if (UISlider* s = rotationVerticleDragSlider.get())
        s->OnChangedAction(Delegate<float>::Owned(this, [](float v) {
            if (PlayerController* p = PlayerController::instance.get()) p->ChangeRotationVerticleDragSpeed(v);
        }));
    Wire(pauseButton, this, &UIInGame::OnPause);
    Wire(resumeButton, this, &UIInGame::ResumeButtonOnclick);
    Wire(backButton, this, &UIInGame::BackButtonOnClick);
    Wire(jumpButton, this, &UIInGame::OnJump);
    Wire(reloadBulletButton, this, &UIInGame::OnReload);
}

void UIInGame::OnEnable() {
    EventDispatcherExtension::RegisterListener(this, EventID::OnEmemyNearAlert, &UIInGame::OnEnemyNearAlert);
}

void UIInGame::OnDisable() {
    EventDispatcherExtension::RemoveListener(this, EventID::OnEmemyNearAlert, &UIInGame::OnEnemyNearAlert);
    // No alert arrives while disabled, so a sign left on could not be lowered by a later count.
    SetActive(minimapAlert, false);
}

void UIInGame::OnDestroy() { GameStateManager::OnGameStateChanged.Remove(this, &UIInGame::OnGameStateChanged); }

void UIInGame::Show() {
    UIAnim* a = anim.get();
    if (!a) return;
    // The callbacks hold a handle and check it, since the screen may be gone when they run.
    Handle<UIInGame> self = this;
    a->Show(
        [self] {
            if (UIInGame* s = self.get()) SetActive(s->minimapAlert, false);
        },
        [self] {
            UIInGame* s = self.get();
            if (Button* b = s ? s->playButton.get() : nullptr) b->gameObject()->SetActive(true);
        });
}

void UIInGame::Hide() {
    if (UIAnim* a = anim.get()) a->Hide();
}

UIAnimStatus UIInGame::Status() const {
    const UIAnim* a = anim.get();
    // Without an animation the screen reports itself hidden.
    return a ? a->status() : UIAnimStatus::IsHide;
}

void UIInGame::OnPause() { GameStateManager::Pause(); }
void UIInGame::ResumeButtonOnclick() { GameStateManager::Play(); }

// OnGameStateChanged hides the popup only on Play, so leaving the level has to hide it here.
void UIInGame::BackButtonOnClick() {
    GameStateManager::Load();
    if (UIAnim* p = pausePopup.get()) p->Hide();
}

void UIInGame::OnJump() { EventDispatcherExtension::PostEvent(this, EventID::OnJump); }
void UIInGame::OnReload() { EventDispatcherExtension::PostEvent(this, EventID::OnReLoadBullet); }

void UIInGame::OnSpeedX2() { BuyBuff(EventID::OnBuffSpeedUp, "OnBuffSpeedUp", true); }
void UIInGame::OnBulletAdding() { BuyBuff(EventID::OnBuffAddBullet, "OnBuffAdddBullet", false); }
void UIInGame::OnHiden() { BuyBuff(EventID::OnBuffHiden, "OnBuffHiden", false); }

void UIInGame::BuyBuff(EventID buff, const std::string& item, bool notice) {
    Handle<UIInGame> self = this;
    AdsManager::ShowVideoReward(kRewardPlacement, item, [self, buff, notice](AdEvent outcome, AdType) {
        if (outcome != AdEvent::ShowSuccess) return;
        // The event carries its own id as payload, so one handler can serve several buffs.
        EventDispatcherExtension::PostEvent(self.get(), buff, buff);
        if (notice) UIToast::ShowNotice(LocalizedManager::Text("SpeedUpNotice", kSpeedUpNotice));
    });
}

// The payload is the number of near enemies: 2 shows the sign, 0 hides it, and a payload that is
// not an int hides it too.
void UIInGame::OnEnemyNearAlert(const std::any& obj) {
    const int* count = std::any_cast<int>(&obj);
    SetActive(minimapAlert, count && *count > 0);
}

// Pausing or resuming from any other place moves the popup as well, because it follows the
// announced state.
void UIInGame::OnGameStateChanged(GameState current, GameState, const std::any&) {
    switch (current) {
        case GameState::Init:
        case GameState::Ready:
            if (UIAnim* m = mapOverview.get()) m->Hide();
            break;
        case GameState::Play:
            if (UIAnim* p = pausePopup.get()) p->Hide();
            break;
        case GameState::Pause:
            if (UIAnim* p = pausePopup.get()) p->Show();
            break;
        default: break;
    }
}
