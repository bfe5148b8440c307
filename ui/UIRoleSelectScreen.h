#pragma once
// The step between the main screen's play button and the fight: goes on with the weapon the player holds,
// shows it for a moment, hides and starts the mission intro.
#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "framework/UIAnim.h"

class UIInfo;

class UIRoleSelectScreen : public MonoBehaviour {
public:
    Handle<UIAnim> anim;
    Handle<Button> nothankBtn;
    // The panel that shows the weapon to be used.
    Handle<UIAnim> animSelected;
    float timeShowSelected = 1;
    Handle<UIInfo> inforScreen;

    UIAnimStatus Status() const;
    void Show();
    // The unforced hide; with startPlay the mission panel shows once the popup has hidden.
    void Hide(bool startPlay);

protected:
    void Awake() override;

private:
    Routine YieldShowRoleSelected();
    void OnNoThanks();
};
