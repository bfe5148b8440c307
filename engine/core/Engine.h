#pragma once
// The frame loop and the hooks through which the engine's modules join it.
#include <functional>
#include <string>

// Where a module's per-frame work runs, in frame order.
enum class FramePhase {
    BeginFrame,    // input, service pumps: before anything else of the frame
    FixedStep,     // once per fixed step, after every FixedUpdate (physics and its callbacks)
    Tweens,        // after Update and the routines
    Navigation,    // after the tweens
    Animation,     // animator damping, particles
    Constraints,   // after LateUpdate
    EndOfFrame,    // after the end-of-frame routines (main-thread queue drain)
    AfterFrame,    // after deferred destroys and scene loads (drawing)
};

class Engine {
public:
    using Hook = std::function<void()>;

    // Runs one frame with this much real time elapsed. Tests and headless runs pass a fixed delta.
    static void Step(float unscaledDelta = 1.0f / 60.0f);
    static void StepFrames(int frames, float unscaledDelta = 1.0f / 60.0f);
    // Steps until the predicate holds or the frame budget runs out; true when it held.
    static bool StepUntil(const std::function<bool()>& done, int maxFrames, float unscaledDelta = 1.0f / 60.0f);
    // Steps frames until this much game-independent (unscaled) time has passed.
    static void StepSeconds(float seconds, float unscaledDelta = 1.0f / 60.0f);
    static bool inFrame();

    // Modules join the loop once; hooks run in (phase, order, registration) order and survive Reset.
    static void AddHook(FramePhase phase, std::string name, Hook hook, int order = 0);
    static bool HasHook(const std::string& name);
    // Module state to clear when the world is reset.
    static void AddResetHandler(std::string name, Hook handler);

    // Work to finish after the last object is gone (flushing settings to disk).
    static void AddShutdownHandler(std::string name, Hook handler);
    // Ends the run: application quit notices, then every object destroyed, then the shutdown handlers.
    static void Shutdown();
    // Destroys everything and returns the engine to its first state (tests).
    static void Reset();

    // Runs a call made from the engine into game code: errors are logged and swallowed.
    static void Guard(const char* where, const std::function<void()>& call);
};
