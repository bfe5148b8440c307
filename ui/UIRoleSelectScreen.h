#pragma once
// The step between the main screen's play button and the fight: every weapon but the one the player holds,
// each to be taken for the coming fight by watching a rewarded ad, and a no-thanks that goes on with the
// current one. Either way the weapon to be used shows for a moment, then the popup hides and the mission
// intro starts.
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "framework/UIAnim.h"

class UIInfo;
class UIButtonRoleHuman;
class WeaponsAsset;

class UIRoleSelectScreen : public MonoBehaviour {
public:
    static constexpr int kPoolSize = 5;
    static constexpr float kSelectedLeadIn = 0.25f;

    Handle<UIAnim> anim;
    Handle<Button> nothankBtn;
    Handle<UIAnim> listSellectAnim;
    // Parent of the weapon cells.
    Handle<RectTransform> container;
    // The cell template.
    Handle<UIButtonRoleHuman> humanRolePrefab;
    // The panel that shows the weapon to be used, and the cell in it.
    Handle<UIAnim> animSelected;
    Handle<UIButtonRoleHuman> roleSelected;
    float timeShowSelected = 1;
    Handle<UIInfo> inforScreen;
    // The cells made so far, reused in order.
    std::vector<Handle<UIButtonRoleHuman>> roleButtons;

    UIAnimStatus Status() const;
    static WeaponsAsset* weaponAsset();
    void Show();
    // The unforced hide; with startPlay the mission panel shows once the popup has hidden.
    void Hide(bool startPlay);

protected:
    void Awake() override;

private:
    void FillList();
    void FillCells();
    void OnNoThanks();
    void StartConfirm();
    Routine YieldShowRoleSelected();
};
