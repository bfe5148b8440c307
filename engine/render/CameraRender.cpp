/*
 * Keeps one program-wide drawing function and passes picture requests on to it, so callers need
 * not know which back end, if any, is running.
 */
#include "engine/render/CameraRender.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"

namespace {
CameraRender::Drawer& Current() {
    static CameraRender::Drawer drawer;
    return drawer;
}
}  // namespace

void CameraRender::SetDrawer(Drawer drawer) { Current() = std::move(drawer); }
bool CameraRender::available() { return static_cast<bool>(Current()); }

std::optional<RasterImage> CameraRender::Render(Camera& camera, int width, int height) {
    // Tested before the size, so without a back end a bad size gives nothing and logs nothing.
    if (!Current()) return std::nullopt;
    if (width < 1 || height < 1) {
        Log::Error("[CameraRender] cannot draw a picture of " + std::to_string(width) + " x " + std::to_string(height));
        return std::nullopt;
    }
    return Current()(camera, width, height);
}
