/*
 * Shows win progress as a slider, a shrinking cover image and a percent label. Init turns the win
 * count into a fraction and hands it to SetProcess, which draws it at once or tweens to it over
 * 0.25 s, both through Apply. process_ holds the last settled value, from which the next tween
 * starts.
 */
#include "ui/UIReward.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/Tweens.h"
#include "game/data/DataManager.h"

void UIReward::OnEnable() {
    if (Image* i = imgFill.get()) i->SetFillAmount(1);
    if (Slider* s = sliderProcess.get()) s->SetValue(0);
    if (Text* t = processStatus.get()) t->SetText("0%");
}

void UIReward::Init() {
    ::UserData* user = DataManager::UserData();
    ::GameConfig* config = DataManager::GameConfig();
    if (!user || !config) return;
    const int count = config->rewardCount;
    if (count <= 0) {
        // Nothing to divide by: a bar with no reward configured stays empty.
        Log::Warning("[UIReward] rewardCount " + std::to_string(count) + " is not positive; no progress shown");
        SetProcess(0);
        return;
    }
    int n = user->totalWin % 5;
    // Five wins leave n at 0, which becomes count, so the bar shows full; with no wins it stays
    // empty.
    if (n == 0 && user->totalWin > 0) n = count;
    SetProcess(static_cast<float>(n) / count);
}

void UIReward::Apply(float value) {
    if (Slider* s = sliderProcess.get()) s->SetValue(value);
    // The image is the inverse of the slider: 0.25 leaves it 0.75 filled.
    if (Image* i = imgFill.get()) i->SetFillAmount(std::clamp(1 - value, 0.0f, 1.0f));
}

void UIReward::SetProcess(float value) {
    // Reaches the tween started below because that one has this object as its target.
    Tweens::Kill(this);
    // An unchanged value is still drawn, because OnEnable resets the views but not process_.
    if (value == process_ || !(value > 0)) {
        process_ = value;
        Apply(value);
        if (Text* t = processStatus.get())
            t->SetText(std::to_string(static_cast<int>(std::floor(value * 100))) + "%");
        return;
    }
    Handle<UIReward> self(this);
    const float from = process_;
    shownWhole_ = static_cast<int>(from);
    Tween::To([from] { return from; },
              [self](float v) {
                  UIReward* r = self.get();
                  if (!r) return;
                  r->Apply(v);
                  const int whole = static_cast<int>(v);
                  if (whole != r->shownWhole_) {
                      r->shownWhole_ = whole;
                      if (Text* t = r->processStatus.get()) t->SetText(std::to_string(whole * 100) + "%");
                  }
              },
              value, 0.25f)
        ->SetTarget(this)
        ->OnComplete([self, value] {
            UIReward* r = self.get();
            if (!r) return;
            r->process_ = value;
            r->Apply(value);
            if (Text* t = r->processStatus.get())
                t->SetText(std::to_string(static_cast<int>(std::floor(value * 100))) + "%");
        });
}
