/*
 * Runs the settings slider and switch on top of the engine's own widgets. Awake restores the value
 * stored under the object's name, and only then does Start subscribe, so restoring does not pass
 * through the handlers here and is not written back. Later changes arrive by the engine widget's
 * event, which refreshes the label and saves. Objects that save need distinct names, since the
 * name is the whole key.
 */
#include <algorithm>

#include "engine/storage/Format.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/Tweens.h"
#include "services/QualityManager.h"
#include "services/TextCase.h"
#include "services/UISlider.h"
#include "services/UIToggle.h"

namespace {
// The initializer registers the handler at program start; it clears the static handle, which would
// otherwise outlive an engine reset.
const bool kResetHooked = [] {
    Engine::AddResetHandler("UIToggle", [] { UIToggle::instance.reset(); });
    return true;
}();
}  // namespace

// ---- slider

void UISlider::Awake() {
    if (!slider) slider = GetComponent<Slider>();
    // The slider's present value is the fallback, so a start with nothing saved keeps it.
    if (Slider* s = slider.get(); s && autoSaveLoad) s->SetValue(Prefs::GetFloat(gameObject()->name, s->value()));
}

void UISlider::Start() {
    if (Slider* s = slider.get()) s->onValueChanged.AddListener(this, &UISlider::OnValueChanged);
    // The restored value raised no event here, so the label needs this first refresh.
    if (autoUpdateStatus) UpdateStatus();
}

void UISlider::OnValueChanged(float v) {
    if (autoUpdateStatus) UpdateStatus();
    if (autoSaveLoad) {
        Prefs::SetFloat(gameObject()->name, v);
        Prefs::Save();
    }
}

void UISlider::OnChangedAction(Delegate<float> listener) {
    if (Slider* s = slider.get()) s->onValueChanged.AddListener(std::move(listener));
}

void UISlider::UpdateStatus() {
    if (!valueText || !slider) return;
    // A slider at 0.5 with scaleValue 100 formats 50. The suffix joins before SetStringValue, so
    // toUpper raises it too.
    SetStringValue(Format::Number(static_cast<double>(slider->value() * scaleValue), valueFormat) + valueName);
}

void UISlider::SetStringValue(const std::string& text) {
    if (Text* t = valueText.get()) t->SetText(toUpper ? TextCase::ToUpper(text) : text);
}

void UISlider::SetValueAnimation(float target, float seconds) {
    Slider* s = slider.get();
    if (!s) return;
    // Ends a running animation first, or its next step would pull the slider away from the new
    // target, even after a direct jump.
    Tweens::Kill(s);
    // Half a second lasts one second at level 2.
    const int level = QualityManager::QualityInt();
    if (level < 1) {
        s->SetValue(target);
        UpdateStatus();
        return;
    }
    // The tween moves the slider itself; each step refreshes the label.
    Tweens::DOValue(s, target, seconds * static_cast<float>(level))
        ->SetUpdate(true)
        ->OnUpdate([h = Handle<UISlider>(this)] {
            // Looks the widget up at each step, because it may be gone before the tween ends.
            if (UISlider* self = h.get()) self->UpdateStatus();
        });
}

float UISlider::ScaleValue() const { return slider ? slider->value() * scaleValue : 0.0f; }
void UISlider::SetScaleValue(float v) {
    // Undoes ScaleValue: 50 with scaleValue 100 sets 0.5. A zero scale has no inverse, so the call
    // is ignored.
    if (Slider* s = slider.get(); s && scaleValue != 0) s->SetValue(v / scaleValue);
}
float UISlider::Value() const { return slider ? slider->value() : 0.0f; }
void UISlider::SetValue(float v) {
    if (Slider* s = slider.get()) s->SetValue(v);
}
float UISlider::MaxValue() const { return slider ? slider->maxValue() : 0.0f; }
void UISlider::SetMaxValue(float v) {
    if (Slider* s = slider.get()) s->SetMaxValue(v);
}
float UISlider::MinValue() const { return slider ? slider->minValue() : 0.0f; }
void UISlider::SetMinValue(float v) {
    if (Slider* s = slider.get()) s->SetMinValue(v);
}
bool UISlider::WholeNumbers() const { return slider && slider->wholeNumbers(); }
void UISlider::SetWholeNumbers(bool whole) {
    if (Slider* s = slider.get()) s->SetWholeNumbers(whole);
}
void UISlider::Reset() { slider = GetComponent<Slider>(); }

// ---- toggle

void UIToggle::Awake() {
    (void)kResetHooked;
    instance = this;
    if (!toggle) toggle = GetComponent<Toggle>();
    if (Toggle* t = toggle.get(); t && autoSaveLoad)
        t->SetIsOn(Prefs::GetInt(gameObject()->name, t->isOn() ? 1 : 0) == 1);
}

void UIToggle::Start() {
    if (Toggle* t = toggle.get())
        t->onValueChanged.AddListener(Delegate<bool>::Owned(this, [this](bool on) { OnValueChanged(on); }));
    UpdateStatus();
}

void UIToggle::OnChangedAction(Delegate<bool> listener) {
    if (Toggle* t = toggle.get()) t->onValueChanged.AddListener(std::move(listener));
}

void UIToggle::OnValueChanged(bool on) {
    if (autoSaveLoad) {
        UpdateStatus();
        Prefs::SetInt(gameObject()->name, on ? 1 : 0);
        Prefs::Save();
    }
    Log::Info(gameObject()->name + (on ? " True" : " False"));
}

void UIToggle::UpdateStatus() {
    if (UILocalizedText* label = status.get()) label->SetKey(isOn() ? keyOn : keyOff);
}

// A missing toggle reads as off, so the label then shows keyOff.
bool UIToggle::isOn() const { return toggle && toggle->isOn(); }

void UIToggle::SetIsOn(bool on) {
    if (Toggle* t = toggle.get()) t->SetIsOn(on);
}
