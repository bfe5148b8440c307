#pragma once
// Developer tool: renders the camera's view at a multiple of its pixel size and writes it as a PNG,
// once or for each of a list of objects shown alone.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/RasterImage.h"

namespace framework::screenshot {
// "SS-yyyy.MM.dd.HH.mm.ss.png" of the local time now.
std::string DefaultFileName();
// $XDG_DESKTOP_DIR, else $HOME/Desktop, else a folder in the data folder; SetDesktopFolder overrides.
std::string DesktopFolder();
void SetDesktopFolder(const std::string& dir);
// An object's name made safe as a file name: no folders, no "..".
std::string SafeFileName(const std::string& name);
// Writes the image into folder/fileName; the full path, or empty (logged) when it failed.
std::string Write(const std::string& folder, const std::string& fileName, const RasterImage& image);
}  // namespace framework::screenshot

class CameraTakeScreenShot : public MonoBehaviour {
public:
    int UpScale = 4;
    // The camera's transform; the view is drawn from it.
    Handle<Transform> cameraMain;
    // The camera's pixel size; 0 means the screen's.
    int cameraPixelWidth = 0;
    int cameraPixelHeight = 0;
    std::vector<Handle<GameObject>> gameObjects;

    // The shot: camera pixel size times UpScale, 8-bit RGBA.
    std::optional<RasterImage> RenderShot() const;
    // To the desktop folder under fileName (the default name when empty); the full path, empty on failure.
    std::string SaveScreenshot(const std::string& fileName = "");
    std::string SaveScreenshotToPersistentData(const std::string& fileName = "");
    // The next frame at screen size, under the default name in the desktop folder; yields the path.
    std::string CaptureScreenshot();
    void SaveAllScreenshot();
    Routine DOTakeAllScreenshot();
};

namespace Dravik::Tool {
// The game's variant: waits before each shot and can capture the screen in place of rendering.
class CameraTakeScreenShot : public MonoBehaviour {
public:
    int UpScale = 4;
    Handle<Transform> cameraMain;
    int cameraPixelWidth = 0;
    int cameraPixelHeight = 0;
    float waitToTake = 1.0f;
    std::vector<Handle<GameObject>> gameObjects;

    std::optional<RasterImage> RenderShot() const;
    // fileName + ".png" (the default name when empty); isTrans renders the camera, otherwise the screen is
    // captured at screen size.
    void SaveScreenshot(const std::string& fileName, bool isTrans);
    void SaveAllScreenshot();
    Routine DOTakeAllScreenshot();
};
}  // namespace Dravik::Tool
