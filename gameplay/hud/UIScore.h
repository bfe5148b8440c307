#pragma once
// The score label and the combo counter, which pop when they change, and the hand-over of rank words to
// the rank toast. They follow the play statistics' running values.
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "gameplay/hud/UIPerfectToast.h"

class UIScore : public MonoBehaviour {
public:
    Handle<Text> scoreTxt;
    Handle<Text> comboTxt;
    Handle<Transform> scoreTxtTransform;
    Handle<Transform> comboTxtTransform;
    Handle<UIPerfectToast> perfectToast;
    // Its own combo count.
    int combo = 0;
    bool isShowHighScore = false;

    // The one made last.
    static inline Handle<UIScore> instance;

    // 0 or less resets the count and hides the counter; more counts one up and pops it after the delay.
    void SetComboScaleAnimation(int currentCombo, float delay);
    // The rank upper-cased on the rank toast, when there is one.
    void ShowToastPerfect(const std::string& rank, float timeAutoHide, bool waitAnimation);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnScoreChanged(int value);
    void OnPerfectChanged(int value);
};
