#pragma once
// A progress bar towards the reward of every few finished levels: a slider, a fill shown as what is left,
// and a percentage.
#include "engine/core/Core.h"
#include "engine/ui/UI.h"

class UIReward : public MonoBehaviour {
public:
    Handle<Slider> sliderProcess;
    Handle<Image> imgFill;
    Handle<Text> processStatus;

    float process() const { return process_; }
    // A new value above 0 tweens there over 0.25 s; the same value, or one of 0 or less, is set at once.
    void SetProcess(float value);
    // From the record's finished levels and the configured reward count (none configured: no progress).
    void Init();

protected:
    void OnEnable() override;

private:
    void Apply(float value);

    float process_ = 0;
    int shownWhole_ = 0;
};
