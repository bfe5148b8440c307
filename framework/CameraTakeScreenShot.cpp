/*
 * Renders a camera's view off screen and writes it as a PNG, for two components of the same name
 * that share the helpers at the top. Both funnel into Render, which picks the drawing path, and
 * then Write, which cleans the name and creates the folder. A rendered shot is taken inside the
 * call, while a screen capture is a coroutine that waits for the end of the frame. The batch
 * routines show one listed object at a time, wait so the scene can settle, save, and move on;
 * afterwards the last live object stays visible and the others hidden.
 */
#include "framework/CameraTakeScreenShot.h"

#include <cstdlib>

#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRender.h"
#include "engine/storage/DateTime.h"
#include "engine/storage/Files.h"
#include "framework/SceneRaster.h"

namespace framework::screenshot {
namespace {
// Empty means no override. The first call also registers the reset handler; the lambda calls back
// into this function only when a reset runs, after both statics exist.
std::string& DesktopOverride() {
    static std::string dir;
    static bool hooked = [] {
        Engine::AddResetHandler("CameraTakeScreenShot", [] { DesktopOverride().clear(); });
        return true;
    }();
    (void)hooked;
    return dir;
}

std::optional<RasterImage> Render(const Transform* eye, int pixelWidth, int pixelHeight, int upScale) {
    // Width and height fall back to the screen separately, so one may be set and the other left at
    // 0.
    if (pixelWidth <= 0) pixelWidth = Screen::width();
    if (pixelHeight <= 0) pixelHeight = Screen::height();
    // Widened before multiplying so a huge size or scale cannot overflow int ahead of the range
    // check. A 1080 x 1920 camera at scale 4 gives 4320 x 7680; each side may reach 65536, and a
    // scale of 0 or less is refused.
    long long w = static_cast<long long>(pixelWidth) * upScale;
    long long h = static_cast<long long>(pixelHeight) * upScale;
    if (w <= 0 || h <= 0 || w > 1 << 16 || h > 1 << 16) {
        Log::Error("[CameraTakeScreenShot] cannot render a shot of " + std::to_string(w) + " x " + std::to_string(h));
        return std::nullopt;
    }
    // Through the window's drawing code when it runs and the eye is a camera; the plain picture otherwise.
    Camera* camera = eye ? eye->GetComponent<Camera>() : nullptr;
    std::optional<RasterImage> image;
    if (camera && CameraRender::available()) image = CameraRender::Render(*camera, static_cast<int>(w), static_cast<int>(h));
    // An empty result from the camera path is not an error yet: the plain picture is tried next,
    // and only its failure is logged.
    if (image) return image;
    SceneRaster::View view;
    view.eye = eye;
    // An eye without a Camera is still drawn from, with the view's default field of view and
    // background.
    if (camera) {
        view.fieldOfView = camera->fieldOfView;
        view.background = Color32(camera->backgroundColor);
    }
    image = SceneRaster::Render(view, static_cast<int>(w), static_cast<int>(h));
    if (!image) Log::Error("[CameraTakeScreenShot] no memory for a shot of " + std::to_string(w) + " x " + std::to_string(h));
    return image;
}

// Shows one object of the list and hides the others.
void ShowAlone(const std::vector<Handle<GameObject>>& objects, const GameObject* shown) {
    for (auto& h : objects)
        if (GameObject* g = h.get()) g->SetActive(g == shown);
}
}  // namespace

std::string DefaultFileName() { return "SS-" + DateTime::Now().ToString("yyyy.MM.dd.HH.mm.ss") + ".png"; }

std::string DesktopFolder() {
    if (!DesktopOverride().empty()) return DesktopOverride();
    // A variable that is set but empty counts as unset, so the search moves on to the next choice.
    if (const char* xdg = std::getenv("XDG_DESKTOP_DIR"); xdg && *xdg) return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) return Paths::Combine(home, "Desktop");
    return Paths::Combine(Paths::PersistentDataPath(), "Screenshots");
}

void SetDesktopFolder(const std::string& dir) { DesktopOverride() = dir; }

// Separators, NUL and each pair of dots become one underscore, while single dots survive for the
// extension: "a/b..c.png" gives "a_b_c.png", and "..." gives "_.". An empty name becomes "_", so
// the path always has a file part.
std::string SafeFileName(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '/' || c == '\\' || c == '\0') {
            out += '_';
        } else if (c == '.' && i + 1 < name.size() && name[i + 1] == '.') {
            out += '_';
            ++i;
        } else {
            out += c;
        }
    }
    return out.empty() ? "_" : out;
}

std::string Write(const std::string& folder, const std::string& fileName, const RasterImage& image) {
    if (!Files::EnsureDirectory(folder)) {
        Log::Error("[CameraTakeScreenShot] cannot create " + folder + ": " + Files::LastError());
        return {};
    }
    std::string path = Paths::Combine(folder, SafeFileName(fileName));
    return PngFile::Write(path, image) ? path : std::string();
}
}  // namespace framework::screenshot

namespace shot = framework::screenshot;

// ---------------------------------------------------------------- framework version

std::optional<RasterImage> CameraTakeScreenShot::RenderShot() const {
    return shot::Render(cameraMain.get(), cameraPixelWidth, cameraPixelHeight, UpScale);
}

std::string CameraTakeScreenShot::SaveScreenshot(const std::string& fileName) {
    auto image = RenderShot();
    if (!image) return {};
    return shot::Write(shot::DesktopFolder(), fileName.empty() ? shot::DefaultFileName() : fileName, *image);
}

std::string CameraTakeScreenShot::SaveScreenshotToPersistentData(const std::string& fileName) {
    auto image = RenderShot();
    if (!image) return {};
    return shot::Write(Paths::PersistentDataPath(), fileName.empty() ? shot::DefaultFileName() : fileName, *image);
}

namespace {
// The screen as the next frame leaves it.
Routine CaptureAtEndOfFrame(Handle<Transform> eye, std::string folder, std::string name) {
    // The parameters are taken by value because the coroutine outlives its caller's strings; the
    // eye is looked up after the wait, since it may be destroyed meanwhile.
    co_await WaitForEndOfFrame{};
    if (auto image = shot::Render(eye.get(), Screen::width(), Screen::height(), 1)) shot::Write(folder, name, *image);
}
}  // namespace

std::string CameraTakeScreenShot::CaptureScreenshot() {
    std::string folder = shot::DesktopFolder();
    std::string name = shot::DefaultFileName();
    StartCoroutine(CaptureAtEndOfFrame(cameraMain, folder, name));
    // The path is returned before the file exists. It matches what Write will use because the name
    // is fixed once above and the default form has nothing for SafeFileName to replace.
    return Paths::Combine(folder, name);
}

void CameraTakeScreenShot::SaveAllScreenshot() { StartCoroutine(DOTakeAllScreenshot()); }

Routine CameraTakeScreenShot::DOTakeAllScreenshot() {
    // A copy, so changes to the public list during the waits do not disturb the loop.
    auto objects = gameObjects;
    for (auto& h : objects) {
        GameObject* g = h.get();
        if (!g) continue;
        shot::ShowAlone(objects, g);
        co_await WaitForEndOfFrame{};
        // The object can be destroyed during the wait, so the handle is tested again before its
        // name is read.
        if (!h) continue;
        SaveScreenshot(h->name + ".png");
        co_await WaitForEndOfFrame{};
    }
}

// ---------------------------------------------------------------- the game's variant

namespace Dravik::Tool {

std::optional<RasterImage> CameraTakeScreenShot::RenderShot() const {
    return shot::Render(cameraMain.get(), cameraPixelWidth, cameraPixelHeight, UpScale);
}

void CameraTakeScreenShot::SaveScreenshot(const std::string& fileName, bool isTrans) {
    std::string name = fileName.empty() ? shot::DefaultFileName() : fileName + ".png";
    std::string folder = shot::DesktopFolder();
    // Rendering finishes before this returns; capturing ends a frame later and ignores UpScale and
    // the camera pixel sizes.
    if (isTrans) {
        if (auto image = RenderShot()) shot::Write(folder, name, *image);
    } else {
        StartCoroutine(CaptureAtEndOfFrame(cameraMain, folder, name));
    }
    Log::Info("CaptureScreenshot save to " + folder);
}

void CameraTakeScreenShot::SaveAllScreenshot() { StartCoroutine(DOTakeAllScreenshot()); }

Routine CameraTakeScreenShot::DOTakeAllScreenshot() {
    auto objects = gameObjects;
    for (auto& h : objects)
        if (GameObject* g = h.get()) g->SetActive(false);
    for (auto& h : objects) {
        GameObject* g = h.get();
        if (!g) continue;
        shot::ShowAlone(objects, g);
        co_await WaitForSeconds(waitToTake);
        co_await WaitForEndOfFrame{};
        if (!h) continue;
        // The extension is added by SaveScreenshot, so the bare name is passed; an unnamed object
        // gets the default timestamped name.
        SaveScreenshot(h->name, true);
        co_await WaitForEndOfFrame{};
    }
}

}  // namespace Dravik::Tool
