#pragma once
// What the widget trees draw, in drawing order (later on top): the same walk the event system hits, so
// what shows on top at a point is what a tap there reaches. Pure: no drawing, tests read it.
#include <vector>

#include "engine/frontend/Coords.h"
#include "engine/math/Math.h"

class Graphic;
class RectTransform;

namespace frontend {

struct WidgetItem {
    Graphic* graphic = nullptr;
    RectTransform* rect = nullptr;
    Rect screen;      // its rect in screen pixels (origin bottom-left)
    PixelRect clip;   // window pixels it may draw into (its masks)
    float alpha = 1;  // the canvas groups' fade
};

// Every active graphic of the screen-space canvases, back to front, for a picture of width x height.
std::vector<WidgetItem> CollectWidgets(int width, int height);

}  // namespace frontend
