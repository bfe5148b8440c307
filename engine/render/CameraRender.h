#pragma once
// A camera's picture through whatever drawing back end is running (the window's, when it could start).
// Tools that save images ask here; without a back end there is no picture and they use their own.
#include <functional>
#include <optional>

#include "engine/render/RasterImage.h"

class Camera;

class CameraRender {
public:
    // Draws the scenes through the camera into a width x height picture (rows top to bottom).
    using Drawer = std::function<std::optional<RasterImage>(Camera& camera, int width, int height)>;

    // Set by a back end while it can draw; an empty drawer removes it.
    static void SetDrawer(Drawer drawer);
    static bool available();
    // Nothing when no back end is running or the size is refused (logged).
    static std::optional<RasterImage> Render(Camera& camera, int width, int height);
};
