#pragma once
// The home screen between fights: the player's level, the four stat upgrades, and the ways out: play (the
// weapon choice, then the fight), the hourly income, the skin shop and the lucky wheel.
#include <functional>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "framework/UIAnim.h"

class UIRoleSelectScreen;
class UIButtonUpgrade;
class UserData;
class LuckySpin;

class UIMainScreen : public MonoBehaviour {
public:
    using Action = std::function<void()>;

    Handle<Button> playBtn;
    // Opens the hourly income popup; optional.
    Handle<Button> adsBtn;
    // Its action is bound where the screen is built.
    Handle<Button> iapBtn;
    Handle<Button> skinBtn;
    Handle<Button> luckyWheelBtn;
    Handle<Text> levelTxt;
    std::vector<Handle<UIButtonUpgrade>> upgradeButtons;
    Handle<UIRoleSelectScreen> roleSelectPopup;
    Handle<LuckySpin> luckySpinAnim;
    // Taken from the screen's own object when unset.
    Handle<UIAnim> anim;

    UIAnimStatus Status() const;
    // The play button stays off until the screen has finished moving in.
    void Show(Action onStart, Action onCompleted);
    void Hide();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static ::UserData* userData();
    void OnPlay();
    void OnSkin();
    void OnIncome();
    void OnLuckyWheel();
    void Fetch();
    void OnCoinChange(int changedValue, int newValue);
    // The texts written from formats follow a change of language while the screen is up.
    void OnLanguageChange(bool loaded);
};
