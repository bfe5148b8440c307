#include "ui/UITextNumber.h"

#include <algorithm>
#include <cmath>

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

void UITextNumber::DOAnimation(int startValue, int endValue, float timeAnimation, float delayTime,
                               const std::string& fomat, std::function<void()> /*onDone*/) {
    if (timeAnimation == -1.0f) timeAnimation = std::clamp(static_cast<float>(endValue) * 0.01f, 0.25f, 1.5f);
    counting_ = true;
    start_ = startValue;
    end_ = endValue;
    lastShown_ = endValue;
    duration_ = std::isfinite(timeAnimation) ? std::max(timeAnimation, 0.0f) : 0.0f;
    delay_ = std::isfinite(delayTime) ? std::max(delayTime, 0.0f) : 0.0f;
    elapsed_ = 0;
    startFrame_ = Time::frameCount();
    format_ = fomat;
}

void UITextNumber::Update() {
    if (!counting_ || Time::frameCount() == startFrame_) return;
    elapsed_ += Time::deltaTime();
    if (elapsed_ < delay_) return;
    float t = duration_ > 0 ? (elapsed_ - delay_) / duration_ : 1.0f;
    if (t >= 1.0f) {
        counting_ = false;
        text_ = Format(format_, end_);
        return;
    }
    // The tween library's default ease (out-quad); computed in double so large counts stay exact.
    double eased = 1.0 - (1.0 - t) * (1.0 - t);
    double value = static_cast<double>(start_) + (static_cast<double>(end_) - start_) * eased;
    int whole = static_cast<int>(std::floor(value));
    if (whole != lastShown_) {
        lastShown_ = whole;
        text_ = Format(format_, whole);
    }
}
