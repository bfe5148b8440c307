#pragma once
// A settings slider with a value label; remembers its value under its object's name.
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

class UISlider : public MonoBehaviour {
public:
    float scaleValue = 1;
    Handle<Text> valueText;
    std::string valueFormat = "#0.0";
    std::string valueName;
    bool toUpper = true;
    bool autoUpdateStatus = true;
    bool autoSaveLoad = true;
    Handle<Slider> slider;

    void OnChangedAction(Delegate<float> listener);
    void UpdateStatus();
    // Moves to target over seconds x the graphics level (at once at the lowest level).
    void SetValueAnimation(float target, float seconds);

    float ScaleValue() const;
    void SetScaleValue(float v);
    float Value() const;
    void SetValue(float v);
    float MaxValue() const;
    void SetMaxValue(float v);
    float MinValue() const;
    void SetMinValue(float v);
    bool WholeNumbers() const;
    void SetWholeNumbers(bool whole);
    void SetStringValue(const std::string& text);
    void Reset();

protected:
    void Awake() override;
    void Start() override;

private:
    void OnValueChanged(float v);
};
