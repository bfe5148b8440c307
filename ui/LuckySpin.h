#pragma once
// The lucky wheel popup: eight reward slots picked by fixed weights, a 15 s turn to the picked slot, one
// free spin per interval (kept across restarts through the record) and further spins by rewarded ad. The
// wheel pays nothing itself: the reward popup shows and pays what it lands on.
#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "framework/UIAnim.h"

class LuckySpin : public MonoBehaviour {
public:
    Handle<UIAnim> anim;

    // Plays the show animation and fills the wheel as it starts.
    void Show();
    // Refused while a spin runs.
    void Hide();

protected:
    void Awake() override;
};
