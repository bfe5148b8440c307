#pragma once
// The optional window. While open it joins the frame loop at both ends:
//   start of a frame (before the input module): window events become Input injections and application
//     notices (close -> Application::Quit(0), focus -> NotifyFocus, minimise/restore -> NotifyPause);
//     the mouse is pointer 0, keys are keys (Escape is the back key), WASD and the arrows also push every
//     active Joystick that no pointer is steering;
//   end of a frame: the world drawn from above as the background (level geometry, agents, tagged
//     objects as dots), then each screen-space canvas's widgets back to front, then present.
// The window's drawable size is the screen: Screen::SetSize and Canvas::SetScreenSize follow it, so the
// canvases scale their design size to the window.
// Nothing here runs unless Open succeeds; headless runs and tests never open it.
#include <cstdint>
#include <string>

#include "engine/input/Input.h"

class Frontend {
public:
    // A resizable portrait window (a phone screen at half size by default). False, with the reason
    // logged, when SDL has no display or cannot make a renderer; nothing is changed then.
    static bool Open(const std::string& title = "shooter", int width = 540, int height = 960);
    // Closes the window and the sound device; the frame hooks then do nothing.
    static void Close();
    static bool isOpen();

    // Reads pending window events. Runs by itself at the start of every frame while open.
    static void PumpEvents();
    // Draws and presents one picture. Runs by itself at the end of every frame while open.
    static void Draw();
    // Pictures presented since Open.
    static int64_t framesDrawn();
    // The next picture drawn is also written to a BMP file (the outcome is logged).
    static void RequestScreenshot(const std::string& path);

    // The key a window key stands for (SDL key code), None for keys the game does not read.
    static KeyCode KeyFromSdl(int sdlKey);
    // The joystick push of the steering keys held (WASD, arrows): unit length or zero.
    static Vector2 SteeringDirection(bool up, bool down, bool left, bool right);
};
