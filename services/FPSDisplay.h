#pragma once
// Draws its object's frame-rate figures as two-digit labels, coloured by thresholds.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/Graphic.h"

class FPSCounter;

struct FPSColor {
    Color color{1, 1, 1, 1};
    int minimumFPS = 0;
};

class FPSDisplay : public MonoBehaviour {
public:
    bool updateColor = true;
    Handle<Text> highestFPSLabel;
    Handle<Text> averageFPSLabel;
    Handle<Text> lowestFPSLabel;
    Handle<Text> currentFPSLabel;
    // Checked in order: the first entry whose minimum a value reaches gives its colour.
    std::vector<FPSColor> coloring;

    // "00" to "99"; values outside are clamped.
    static const std::string& TwoDigits(int value);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void Show(Text* label, int value);
    Handle<FPSCounter> fpsCounter_;
};
