#pragma once
// Keys, mouse and touch pointers as the game reads them during a frame, and their injection by tests, the
// window front end and the autoplay.
//
// Everything injected is queued and applied at the start of the next frame (the BeginFrame phase), in
// order: a key injected down reads GetKeyDown for exactly that frame; pointer events are then delivered to
// the widgets through the EventSystem, so a tap injected between frames clicks during the next one. While
// a full-screen view covers the app (Application::screenCovered), nothing but releases gets through.
#include <string>

#include "engine/math/Math.h"

enum class KeyCode {
    None,
    Backspace, Tab, Return, Escape, Space,
    Minus, Equals,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift, LeftControl, RightControl,
    Mouse0, Mouse1, Mouse2,
    Count,
};

class Input {
public:
    // ---- reading (within a frame)
    // Went down this frame. Escape is the phone's back key.
    static bool GetKeyDown(KeyCode key);
    // Held.
    static bool GetKey(KeyCode key);
    // Went up this frame.
    static bool GetKeyUp(KeyCode key);
    static bool anyKeyDown();
    static bool anyKey();
    // Mouse buttons 0-2; button 0 is also pointer 0 (the first finger).
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // Pixels, origin bottom-left, z 0.
    static Vector3 mousePosition();
    // Pointers held down.
    static int touchCount();

    // ---- injection (applied at the start of the next frame)
    static void InjectKeyDown(KeyCode key);
    static void InjectKeyUp(KeyCode key);
    // Down next frame, up the frame after.
    static void InjectKeyPress(KeyCode key);
    static void InjectPointerDown(Vector2 screen, int pointerId = 0);
    static void InjectPointerMove(Vector2 screen, int pointerId = 0);
    static void InjectPointerUp(Vector2 screen, int pointerId = 0);
    // Down and up at one point within the next frame: a click.
    static void InjectTap(Vector2 screen, int pointerId = 0);
    // Moves the mouse without pressing.
    static void InjectMousePosition(Vector2 screen);

    // The key for a typed character: letters (either case), digits, '=', '-', space; None otherwise.
    static KeyCode KeyFromChar(char c);
    static const char* ToString(KeyCode key);
};
