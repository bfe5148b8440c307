/*
 * Copies the counter's four figures into labels each frame, using the counter that Awake looked up
 * on the same object. The texts come from a table built on first use, so showing a value formats
 * nothing. Without a counter the labels are left as they are.
 */
#include "services/FPSDisplay.h"

#include <algorithm>

#include "services/FPSCounter.h"

namespace {
const std::array<std::string, 100>& Table() {
    static const std::array<std::string, 100> table = [] {
        std::array<std::string, 100> t;
        // Tens digit first: 7 gives "07" and 42 gives "42".
        for (int i = 0; i < 100; ++i) t[static_cast<size_t>(i)] = std::string{char('0' + i / 10), char('0' + i % 10)};
        return t;
    }();
    return table;
}
}  // namespace

const std::string& FPSDisplay::TwoDigits(int value) { return Table()[static_cast<size_t>(std::clamp(value, 0, 99))]; }

void FPSDisplay::Awake() {
    fpsCounter_ = GetComponent<FPSCounter>();
    if (coloring.size() >= 4) {
        Text* labels[] = {highestFPSLabel.get(), averageFPSLabel.get(), lowestFPSLabel.get(), currentFPSLabel.get()};
        // Here entries 0 to 3 go by label position, not by threshold; Show later replaces the
        // colour when updateColor is set and an entry matches.
        for (size_t i = 0; i < 4; ++i)
            if (labels[i]) labels[i]->color = coloring[i].color;
    }
}

void FPSDisplay::Show(Text* label, int value) {
    if (!label) return;
    label->SetText(TwoDigits(value));
    if (!updateColor) return;
    // No matching entry keeps the colour the label has.
    for (const FPSColor& c : coloring)
        if (value >= c.minimumFPS) {
            // The comparison uses the unclamped value, so 120 reads "99" but still reaches a
            // minimum of 100.
            label->color = c.color;
            break;
        }
}

void FPSDisplay::LateUpdate() {
    const FPSCounter* counter = fpsCounter_.get();
    if (!counter) return;
    Show(highestFPSLabel.get(), counter->HighestFPS);
    Show(averageFPSLabel.get(), counter->AverageFPS);
    Show(lowestFPSLabel.get(), counter->LowestFPS);
    Show(currentFPSLabel.get(), counter->CurentFPS);
}
