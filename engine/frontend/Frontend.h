#pragma once
// The optional window. While open it joins the frame loop at both ends:
//   start of a frame (before the input module): window events become Input injections and application
//     notices (close -> Application::Quit(0), focus -> NotifyFocus, minimise/restore -> NotifyPause);
//     the mouse is pointer 0, keys are keys (Escape is the back key), WASD and the arrows also push every
//     active Joystick that no pointer is steering; F3 shows or hides the debug map;
//   end of a frame: the scenes in 3D through the main camera (OpenGL 3.3), labels of sprites and world
//     texts, the debug map when shown, then each screen-space canvas's widgets back to front; the
//     picture is then shown letterboxed in the window.
// The picture keeps the 540 x 960 portrait aspect whatever the window's size; it is the screen:
// Screen::SetSize and Canvas::SetScreenSize follow it. A camera's picture for tools (CameraRender) is drawn
// by the same code while the window is open.
// Nothing here runs unless Open succeeds; headless runs and tests never open it.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/input/Input.h"
#include "engine/render/RasterImage.h"

class Frontend {
public:
    // A resizable portrait window (a phone screen at half size by default); hidden draws into the picture
    // alone, no window shown (for screenshots of headless runs). False, with the reason in error, when
    // there is no display, no OpenGL 3.3 or no font; nothing is changed then.
    static bool Open(std::string& error, const std::string& title = "shooter", int width = 540, int height = 960,
                     bool hidden = false);
    // Closes the window and the sound device; the frame hooks then do nothing.
    static void Close();
    static bool isOpen();

    // Reads pending window events. Runs by itself at the start of every frame while open.
    static void PumpEvents();
    // Draws and presents one picture. Runs by itself at the end of every frame while open.
    static void Draw();
    // Pictures presented since Open.
    static int64_t framesDrawn();
    // The last picture drawn (rows top to bottom); nothing before the first or when closed.
    static std::optional<RasterImage> LastFrame();
    static bool debugMapShown();
    static void ShowDebugMap(bool shown);

    // The key a window key stands for (SDL key code), None for keys the game does not read.
    static KeyCode KeyFromSdl(int sdlKey);
    // The joystick push of the steering keys held (WASD, arrows): unit length or zero.
    static Vector2 SteeringDirection(bool up, bool down, bool left, bool right);
};
