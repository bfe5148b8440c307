#pragma once
// A plain picture of what is in the loaded scenes, for tools that save images: scene objects as marks
// seen from an eye transform, widgets as their rectangles laid over the whole image (images in their
// colour).
#include "engine/core/Core.h"
#include "engine/render/RasterImage.h"

class SceneRaster {
public:
    struct View {
        const Transform* eye = nullptr;  // looks along its forward axis; the origin looking +z without one
        float fieldOfView = 60.0f;        // vertical, degrees
        Color32 background{49, 77, 121, 255};
    };

    // Nothing when the size cannot be held.
    static std::optional<RasterImage> Render(const View& view, int width, int height);
    // A colour that stays the same for the same name.
    static Color32 ColorOf(const std::string& name, uint8_t alpha = 255);
};
