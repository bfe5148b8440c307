#pragma once
// A number label that counts from one value to another over a time instead of jumping (the coin counter).
// It keeps its text itself until the interface toolkit gives it a text widget; the tick and closing sounds
// are named here for the sound service to play once it exists.
#include <functional>
#include <string>

#include "engine/core/Core.h"

class UITextNumber : public MonoBehaviour {
public:
    std::string soundCount = "sfx_score_loop";
    std::string soundCompleted = "sfx_score_stop";

    const std::string& text() const { return text_; }
    // Shows the text at once (a running count goes on and overwrites it).
    void SetText(const std::string& value) { text_ = value; }

    // Counts from startValue to endValue over timeAnimation seconds of game time after delayTime, showing
    // fomat with "{0}" replaced by each new whole value, and ends on exactly endValue. A time of -1 means
    // endValue / 100 seconds within 0.25..1.5. A count already running stops where it is. Even a time of 0
    // shows its end at the next frame. onDone is accepted and not called, as callers expect.
    void DOAnimation(int startValue, int endValue, float timeAnimation, float delayTime, const std::string& fomat,
                     std::function<void()> onDone = {});
    bool isCounting() const { return counting_; }

    // "{0}" in format replaced by value.
    static std::string Format(const std::string& format, int value);

protected:
    void Update() override;

private:
    std::string text_;
    bool counting_ = false;
    int start_ = 0, end_ = 0, lastShown_ = 0;
    float duration_ = 0, delay_ = 0, elapsed_ = 0;
    int64_t startFrame_ = -1;
    std::string format_;
};
