#pragma once
// The home screen between fights: the player's level and the way into the next fight (the play button opens
// the weapon choice) and into the skin shop.
#include <functional>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "framework/UIAnim.h"

class UIRoleSelectScreen;

class UIMainScreen : public MonoBehaviour {
public:
    using Action = std::function<void()>;

    Handle<Button> playBtn;
    Handle<Button> skinBtn;
    Handle<Text> levelTxt;
    Handle<UIRoleSelectScreen> roleSelectPopup;
    // Taken from the screen's own object when unset.
    Handle<UIAnim> anim;

    UIAnimStatus Status() const;
    // The play button stays off until the screen has finished moving in.
    void Show(Action onStart, Action onCompleted);
    void Hide();

protected:
    void Awake() override;

private:
    void OnPlay();
    void OnSkin();
    void Fetch();
};
