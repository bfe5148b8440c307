#pragma once
// A number label that counts from one value to another instead of jumping (the coin counter), ticking a
// sound at every shown change and playing a closing sound on arrival.
#include <functional>
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Graphic.h"

class UITextNumber : public MonoBehaviour {
public:
    // The label; the object's own text when not set.
    Handle<Text> uiText;
    std::string soundCount = "sfx_score_loop";
    std::string soundCompleted = "sfx_score_stop";

    // Shows the text at once, when there is a label.
    void SetText(const std::string& value);
    // What the label shows ("" without one).
    std::string text() const;

    // Counts from startValue to endValue over timeAnimation seconds of game time after delayTime, showing
    // fomat with "{0}" replaced by each new whole value, and ends on exactly endValue. A time of -1 means
    // endValue / 100 seconds within 0.25..1.5. A count already running on the label stops where it is,
    // without its closing sound. Even a time of 0 shows its end at the next frame. soundCount plays at every
    // shown change, soundCompleted at the end. onDone is accepted and not called, as callers expect.
    void DOAnimation(int startValue, int endValue, float timeAnimation, float delayTime, const std::string& fomat,
                     std::function<void()> onDone = {});
    bool isCounting() const;

    // "{0}" in format replaced by value.
    static std::string Format(const std::string& format, int value);

protected:
    void Awake() override;
};
