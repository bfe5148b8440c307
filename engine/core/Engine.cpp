/*
 * Drives the run from outside: it steps frames, keeps the hooks and handlers that modules register
 * by name, and holds the application's flags. The frame itself and the list of behaviours belong
 * to World. Quit notices, pause and focus broadcasts and the reset and shutdown handlers go
 * through Guard, so one that throws does not stop those after it. Shutdown and Reset both deal
 * with the world's objects first and run the modules' handlers last.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using engine::detail::World;

namespace {
struct AppState {
    int targetFrameRate = -1;
    int vSyncCount = 1;
    bool paused = false;
    bool focused = true;
    bool quitRequested = false;
    int exitCode = 0;
};
AppState& App() {
    static AppState a;
    return a;
}
}  // namespace

// A throw abandons the rest of the call, but the caller carries on as if it had returned. The
// second catch takes thrown values that do not derive from std::exception.
void Engine::Guard(const char* where, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Exception(e, where);
    } catch (...) {
        Log::Write(LogLevel::Exception, std::string("unknown exception in ") + where);
    }
}

void Engine::Step(float unscaledDelta) {
    auto& w = World::Get();
    // A frame cannot be nested in another, so a call from a callback is logged and dropped without
    // advancing time.
    if (w.inFrame) {
        Log::Error("Engine::Step called from inside a frame");
        return;
    }
    w.Frame(unscaledDelta);
}

void Engine::StepFrames(int frames, float unscaledDelta) {
    for (int i = 0; i < frames; ++i) Step(unscaledDelta);
}

// The predicate is tested before each step and once more after the last. One that already holds
// costs no frame, and one that comes true in the final frame still counts.
bool Engine::StepUntil(const std::function<bool()>& done, int maxFrames, float unscaledDelta) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Step(unscaledDelta);
    }
    return done();
}

void Engine::StepSeconds(float seconds, float unscaledDelta) {
    // The small slack absorbs float rounding: sixty steps of 1/60 may add up to slightly under 1,
    // which would otherwise cost an extra frame.
    float target = Time::unscaledTime() + seconds - 1e-5f;
    while (Time::unscaledTime() < target) Step(unscaledDelta);
}

bool Engine::inFrame() { return World::Get().inFrame; }

void Engine::AddHook(FramePhase phase, std::string name, Hook hook, int order) {
    auto& w = World::Get();
    for (auto& h : w.hooks)
        if (h.name == name) {
            // Registering a known name swaps the function only; the hook keeps its first phase,
            // order and place in the list.
            h.hook = std::move(hook);
            return;
        }
    w.hooks.push_back({phase, order, w.hookSeq++, std::move(name), std::move(hook)});
    // Sorted on insertion, so the frame can run the hooks front to back. The sequence number
    // settles ties in favour of the earlier registration.
    std::stable_sort(w.hooks.begin(), w.hooks.end(), [](const auto& a, const auto& b) {
        if (a.phase != b.phase) return a.phase < b.phase;
        if (a.order != b.order) return a.order < b.order;
        return a.seq < b.seq;
    });
}

bool Engine::HasHook(const std::string& name) {
    for (auto& h : World::Get().hooks)
        if (h.name == name) return true;
    return false;
}

namespace {
// A named handler replaces an earlier one of the same name, so a module may register again safely.
void SetNamed(std::vector<std::pair<std::string, Engine::Hook>>& list, std::string name, Engine::Hook handler) {
    for (auto& h : list)
        if (h.first == name) {
            h.second = std::move(handler);
            return;
        }
    list.emplace_back(std::move(name), std::move(handler));
}
}  // namespace

void Engine::AddResetHandler(std::string name, Hook handler) {
    SetNamed(World::Get().resetHandlers, std::move(name), std::move(handler));
}

void Engine::AddShutdownHandler(std::string name, Hook handler) {
    SetNamed(World::Get().shutdownHandlers, std::move(name), std::move(handler));
}

void Engine::Shutdown() {
    auto& w = World::Get();
    if (w.quitting) return;
    // Set before any notice goes out, so isPlaying already reads false in OnApplicationQuit and a
    // second Shutdown returns at once.
    w.quitting = true;
    // Handles rather than pointers, because a quit notice may destroy behaviours that are still
    // waiting for theirs.
    std::vector<Handle<MonoBehaviour>> all;
    for (auto* b : w.behaviours)
        if (b && b->gameObject()->activeInHierarchy()) all.emplace_back(b);
    for (auto& h : all)
        if (MonoBehaviour* b = h.get()) Guard("OnApplicationQuit", [&] { b->OnApplicationQuit(); });
    w.RunDestroys(true);
    for (Scene* s : w.AllScenes()) {
        auto roots = s->GetRootGameObjects();
        std::vector<Handle<GameObject>> handles(roots.begin(), roots.end());
        for (auto& h : handles)
            if (GameObject* g = h.get()) w.DestroyNow(g);
    }
    // Runs over a copy, since a handler that registers another one would change the list during
    // the loop.
    auto handlers = w.shutdownHandlers;
    for (auto& [name, h] : handlers) Guard(name.c_str(), h);
}

void Engine::Reset() {
    auto& w = World::Get();
    w.Clear();
    Time::S() = Time::State{};
    App() = AppState{};
    SceneManager::sceneLoaded.Clear();
    SceneManager::sceneUnloaded.Clear();
    SceneManager::activeSceneChanged.Clear();
    w.asyncFrames = 3;
    auto handlers = w.resetHandlers;
    for (auto& [name, h] : handlers) Guard(name.c_str(), h);
}

// ---------------------------------------------------------------- Application

int Application::targetFrameRate() { return App().targetFrameRate; }
void Application::setTargetFrameRate(int fps) { App().targetFrameRate = fps; }
int Application::vSyncCount() { return App().vSyncCount; }
void Application::setVSyncCount(int n) { App().vSyncCount = n; }
bool Application::isPlaying() { return !World::Get().quitting; }
bool Application::isPaused() { return App().paused; }
bool Application::isFocused() { return App().focused; }

namespace {
// Who gets the notice is settled before the first call: a behaviour switched off by an earlier
// callback is still told, one destroyed meanwhile is skipped.
void Broadcast(const char* what, const std::function<void(MonoBehaviour*)>& call) {
    auto& w = World::Get();
    std::vector<Handle<MonoBehaviour>> all;
    for (auto* b : w.behaviours)
        if (b && b->gameObject()->activeInHierarchy()) all.emplace_back(b);
    for (auto& h : all)
        if (MonoBehaviour* b = h.get()) Engine::Guard(what, [&] { call(b); });
}
}  // namespace

void Application::NotifyPause(bool paused) {
    // Stored before the broadcast, so callbacks that ask isPaused see the new value.
    App().paused = paused;
    Broadcast("OnApplicationPause", [paused](MonoBehaviour* b) { b->OnApplicationPause(paused); });
}

void Application::NotifyFocus(bool focused) {
    App().focused = focused;
    Broadcast("OnApplicationFocus", [focused](MonoBehaviour* b) { b->OnApplicationFocus(focused); });
}

// Records the request and the code without ending anything; isPlaying stays true until Shutdown
// runs.
void Application::Quit(int exitCode) {
    App().quitRequested = true;
    App().exitCode = exitCode;
}
bool Application::quitRequested() { return App().quitRequested; }
int Application::exitCode() { return App().exitCode; }
const char* Application::identifier() { return "com.shooter.game"; }
const char* Application::version() { return "1.0.0"; }

namespace {
// Held apart from AppState, so the fresh AppState that Reset assigns does not drop the probe.
std::function<bool()>& CoverProbe() {
    static std::function<bool()> probe;
    return probe;
}
}  // namespace

void Application::SetScreenCover(std::function<bool()> covered) { CoverProbe() = std::move(covered); }

bool Application::screenCovered() {
    const std::function<bool()>& probe = CoverProbe();
    // With no probe set, the screen counts as uncovered.
    return probe && probe();
}
