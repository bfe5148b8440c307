#pragma once
// What the last picture's widget trees drew, for checks of the interface: every text with the box it was
// laid out in and the size it was drawn at (after shrinking to fit), and every sprite name the art table
// did not know.
#include <string>
#include <vector>

#include "engine/math/Math.h"

class Text;
class Image;

namespace frontend {

struct DrawnText {
    const Text* text = nullptr;
    Rect box;           // window pixels, top-left origin
    float size = 0;     // the pixel size drawn at
    bool bold = false;
    Vector2 needed;     // the laid-out size at that size
    Rect ink;           // where the laid-out lines lie (window pixels), by the text's alignment
    bool fits = true;   // the laid-out text fits the box
    Color color;        // its colour with the fades applied
    size_t order = 0;   // its place in the drawing, with the images'
};

// An image drawn opaque enough to hide what lies under it (screen-wide backdrops and wheel slices left out).
struct DrawnImage {
    const Image* image = nullptr;
    Rect box;       // window pixels, top-left origin
    size_t order;   // its place in the drawing, with the texts'
};

struct UiReport {
    std::vector<DrawnText> texts;
    std::vector<DrawnImage> images;
    std::vector<std::string> unknownSprites;  // each name once
    size_t drawn = 0;                         // texts and images so far
};

// The report of the last DrawCanvases.
const UiReport& LastUiReport();
// For checks: draw the widget trees without their texts (what lies behind them), or with.
void SetTextsHidden(bool hidden);

}  // namespace frontend
