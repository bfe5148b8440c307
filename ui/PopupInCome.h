#pragma once
// The hourly income popup: while open it fills a case with coins at the player's hourly rate, one second's
// worth per second and per tap; the whole coins are claimed plainly or three times over by a rewarded ad.
#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "framework/UIAnim.h"

class PopupInCome : public MonoBehaviour {
public:
    Handle<UIAnim> anim;

    static inline Handle<PopupInCome> instance;

    // Nothing without an instance.
    static void Show();
    static void Hide();
    void ShowReward();

protected:
    void Awake() override;
};
