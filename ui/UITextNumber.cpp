/*
 * Connects a number label to the shared text-counting tween and adds sounds to it. The component
 * keeps no counting state: DOAnimation hands the label to TextExtend, and isCounting asks the
 * tween engine about that same label. The coin counter reaches it through a hook set during static
 * initialization.
 */
#include "ui/UITextNumber.h"

#include "engine/tween/Tweens.h"
#include "game/data/CoinManager.h"
#include "services/SoundManager.h"
#include "ui/UITweens.h"

// Searches format and not the output, so inserted digits are never scanned again. "{0}/{0}" with 7
// gives "7/7"; a format without "{0}" comes back unchanged.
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
    // A label assigned beforehand is kept.
    if (!uiText) uiText = GetComponent<Text>();
}

void UITextNumber::SetText(const std::string& value) {
    if (Text* t = uiText.get()) t->SetText(value);
}

std::string UITextNumber::text() const {
    Text* t = uiText.get();
    return t ? t->text() : std::string();
}

// The tween id comes from the label's instance id, so two components sharing one label report the
// same count.
bool UITextNumber::isCounting() const {
    Text* t = uiText.get();
    return t && Tweens::IsTweening(TweenId(t->GetInstanceID()));
}

void UITextNumber::DOAnimation(int startValue, int endValue, float timeAnimation, float delayTime,
                               const std::string& fomat, std::function<void()> /*onDone*/) {
    // The sound names are read now: a count keeps the sounds it started with.
    TextExtend::DOText(
        uiText.get(), startValue, endValue, timeAnimation, delayTime, fomat,
        [tick = soundCount](int) { SoundManager::Play(tick); },
        [done = soundCompleted] { SoundManager::Play(done); });
}

// The coin purse counts its label through this.
namespace {
[[maybe_unused]] const bool kCoinCounterSet = [] {
    CoinCounterCalls::Get().countTo = [](UITextNumber& label, int startValue, int endValue, float time,
                                         const std::string& format) {
        label.DOAnimation(startValue, endValue, time, 0, format);
    };
    return true;
}();
}  // namespace
