#include "ui/UITextNumber.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/tween/Tweens.h"

std::string UITextNumber::Format(const std::string& format, int value) {
    const std::string number = std::to_string(value);
    std::string out;
    size_t from = 0;
    for (size_t at = format.find("{0}"); at != std::string::npos; at = format.find("{0}", from)) {
        out.append(format, from, at - from);
        out += number;
        from = at + 3;
    }
    out.append(format, from, std::string::npos);
    return out;
}

void UITextNumber::Awake() {
    if (!uiText) uiText = GetComponent<Text>();
}

void UITextNumber::SetText(const std::string& value) {
    if (Text* t = uiText.get()) t->SetText(value);
}

std::string UITextNumber::text() const {
    Text* t = uiText.get();
    return t ? t->text() : std::string();
}

bool UITextNumber::isCounting() const {
    Text* t = uiText.get();
    return t && Tweens::IsTweening(TweenId(t->GetInstanceID()));
}

void UITextNumber::DOAnimation(int startValue, int endValue, float timeAnimation, float delayTime,
                               const std::string& fomat, std::function<void()> /*onDone*/) {
    Text* t = uiText.get();
    if (!t) return;
    // The count is known by the label's instance id, so a new count on the same label replaces it.
    const TweenId id(t->GetInstanceID());
    Tweens::Kill(id);
    if (timeAnimation == -1.0f) timeAnimation = std::clamp(static_cast<float>(endValue) * 0.01f, 0.25f, 1.5f);
    const float duration = std::isfinite(timeAnimation) ? std::max(timeAnimation, 0.0f) : 0.0f;
    const float delay = std::isfinite(delayTime) ? std::max(delayTime, 0.0f) : 0.0f;

    Handle<Text> label(t);
    auto lastShown = std::make_shared<int>(endValue);
    Tween::Value(static_cast<float>(startValue), static_cast<float>(endValue), duration,
                 [label, lastShown, fomat](float v) {
                     Text* text = label.get();
                     if (!text) return;
                     int whole = static_cast<int>(std::floor(static_cast<double>(v)));
                     if (whole == *lastShown) return;
                     *lastShown = whole;
                     text->SetText(Format(fomat, whole));
                 })
        ->SetDelay(delay)
        ->SetTarget(t)
        ->SetId(id)
        ->OnComplete([label, fomat, endValue] {
            if (Text* text = label.get()) text->SetText(Format(fomat, endValue));
        });
}
