#pragma once
// The display. Headless it is a 1080 x 1920 portrait phone screen at 420 dpi with no cut-outs; a front end
// (or a test) sets the real values.
#include "engine/math/Color.h"

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };
const char* ToString(ScreenOrientation orientation);

struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    // The part of the screen clear of notches and rounded corners, in pixels from the bottom left.
    static Rect safeArea();
    // The orientation asked for; recorded (the size does not turn with it).
    static ScreenOrientation orientation();
    static void setOrientation(ScreenOrientation o);
    // Seconds before the screen dims, or a SleepTimeout value; recorded.
    static int sleepTimeout();
    static void setSleepTimeout(int seconds);

    // Sizes below 1 and non-positive dpi are refused (logged). The safe area follows the full screen until
    // one is set, and is always kept inside the screen.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    static void SetSafeArea(const Rect& area);
};
