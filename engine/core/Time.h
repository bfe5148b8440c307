#pragma once
// Frame clock. The loop writes it; everyone reads it.
#include <cstdint>
#include <functional>

namespace engine::detail {
struct World;
}

class Time {
public:
    // Scaled game time of the current frame (or of the current fixed step inside FixedUpdate).
    static float deltaTime();
    static float time();
    static float unscaledDeltaTime();
    static float unscaledTime();
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float v);
    static float fixedTime();
    static float maximumDeltaTime();
    static void setMaximumDeltaTime(float v);
    static float timeScale();
    static void setTimeScale(float v);
    static int64_t frameCount();
    // Seconds of real (unscaled) time since the loop started.
    static float realtimeSinceStartup();
    static bool inFixedTimeStep();

private:
    friend class Engine;
    friend struct engine::detail::World;
    struct State {
        float deltaTime = 0, time = 0, unscaledDeltaTime = 0, unscaledTime = 0;
        float fixedDeltaTime = 0.02f, fixedTime = 0, maximumDeltaTime = 1.0f / 3.0f;
        float timeScale = 1, accumulator = 0;
        double realtime = 0;
        int64_t frameCount = 0;
        bool inFixed = false;
    };
    static State& S();
};

// Recorded frame-pacing settings (the loop paces to the target in real-time runs).
class Application {
public:
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
    static int vSyncCount();
    static void setVSyncCount(int n);
    static bool isPlaying();
    static bool isPaused();
    static bool isFocused();
    // Application notices, delivered to every live behaviour at once.
    static void NotifyPause(bool paused);
    static void NotifyFocus(bool focused);
    // Asks the loop to stop; it delivers the quit notice and then destroys every object.
    static void Quit(int exitCode = 0);
    static bool quitRequested();
    static int exitCode();
    static const char* identifier();
    static const char* version();
    // A full-screen view above the app (a service's ad): while the probe says so, no touch or key press
    // reaches the game. Survives an engine reset; null for none.
    static void SetScreenCover(std::function<bool()> covered);
    static bool screenCovered();
};
