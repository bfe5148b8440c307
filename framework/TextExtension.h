#pragma once
// A number label that counts from one value to another, then pops.
#include <functional>
#include <string>

#include "engine/ui/UI.h"

class TextExtension {
public:
    // Any count still running on the label finishes at once first. Each step shows the number in format
    // (0.5 s and "#0" by default); at the end the label scales to 1.1 and back, then actionOnDone runs.
    static void DONumber(Text* text, float startValue, float endValue, float duration, const std::string& format,
                         std::function<void()> actionOnDone = nullptr);
    static void DONumber(Text* text, float startValue, float endValue, std::function<void()> actionOnDone = nullptr) {
        DONumber(text, startValue, endValue, 0.5f, "#0", std::move(actionOnDone));
    }
};
