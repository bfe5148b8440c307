#pragma once
// The phone's vibration motor. Headless there is none: each call is counted (and a front end may buzz).
class Handheld {
public:
    static void Vibrate();
    // Calls since the start (or the last Engine::Reset).
    static int vibrateCount();
};
