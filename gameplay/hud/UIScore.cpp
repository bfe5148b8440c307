/*
 * Turns the statistics' change callbacks into label text and pop animations. Awake subscribes and
 * OnDestroy unsubscribes the same two handlers, so no callback reaches a destroyed score. The
 * combo label shows the value it is given, while combo counts the calls since the last reset.
 */
#include "gameplay/hud/UIScore.h"

#include <string>

#include "services/GameStatisticsManager.h"
#include "services/QualityManager.h"
#include "services/TextCase.h"
#include "ui/UITweens.h"

void UIScore::Awake() {
    instance = this;
    GameStatisticsManager::OnScoreChanged.Add(this, &UIScore::OnScoreChanged);
    GameStatisticsManager::OnPerfectChanged.Add(this, &UIScore::OnPerfectChanged);
}

void UIScore::OnDestroy() {
    GameStatisticsManager::OnScoreChanged.Remove(this, &UIScore::OnScoreChanged);
    GameStatisticsManager::OnPerfectChanged.Remove(this, &UIScore::OnPerfectChanged);
    // A newer score may have taken the slot already; only the current holder empties it.
    if (instance.get() == this) instance.reset();
}

void UIScore::OnScoreChanged(int value) {
    if (Text* t = scoreTxt.get()) t->SetText(std::to_string(value));
    // Low quality still updates the number but skips the pop.
    if (QualityManager::GetQuality() == Quality::Low) return;
    if (Transform* tf = scoreTxtTransform.get()) TransformTween::DoScale(tf, 1, 1.15f, 0.25f, 0.01f, true);
}

void UIScore::OnPerfectChanged(int value) { SetComboScaleAnimation(value, 0.025f); }

void UIScore::SetComboScaleAnimation(int currentCombo, float delay) {
    Text* text = comboTxt.get();
    if (!text) return;
    if (currentCombo <= 0) {
        combo = 0;
        text->gameObject()->SetActive(false);
        text->SetText("1");
        return;
    }
    ++combo;
    // The statistics keep the highest count: with 5 stored, a new run of 3 changes nothing and its
    // sixth step stores 6.
    if (GameStatisticsManager::Combo() < combo) GameStatisticsManager::SetCombo(combo);
    text->gameObject()->SetActive(true);
    text->SetText(std::to_string(currentCombo));
    if (Transform* tf = comboTxtTransform.get()) TransformTween::DoScale(tf, 1, 1.5f, 0.25f, delay, true);
}

void UIScore::ShowToastPerfect(const std::string& rank, float timeAutoHide, bool waitAnimation) {
    if (UIPerfectToast* toast = perfectToast.get())
        toast->Show(TextCase::ToUpper(rank), timeAutoHide, waitAnimation, Color::white());
}
