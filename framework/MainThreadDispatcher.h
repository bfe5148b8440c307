#pragma once
// The queue through which other threads hand work to the main thread. Actions run once per frame, after
// the end-of-frame routines, in the order they were queued; an action that throws is logged and the
// others still run.
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "engine/core/Core.h"

class MainThreadDispatcher : public MonoBehaviour {
public:
    static constexpr const char* kTemplatePath = "MainThreadDispatcher";
    static constexpr const char* kMissingMessage =
        "MainThreadDispatcher could not find the MainThreadDispatcher object. Please ensure you have added the "
        "MainThreadDispatcher Prefab from the framework's Resources folder to your scene.";

    bool dontDestroyOnLoad = true;

    // Whether a live dispatcher exists, creating one from its template first when called on the main
    // thread. Other threads never touch the scene: they only see whether one exists already.
    static bool IsExist();
    // Safe from any thread. Throws std::runtime_error(kMissingMessage) when no dispatcher can exist.
    static void Enqueue(std::function<void()> action);
    static void Enqueue(Routine routine);

    static MainThreadDispatcher* instance() { return instance_.load(std::memory_order_acquire); }
    // The thread that runs the frames (the one that started the process).
    static bool IsMainThread();
    // Queued actions not yet run.
    static size_t PendingCount();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static void Push(std::function<void()> action);
    static void Drain();
    static void HookFrame();

    static std::atomic<MainThreadDispatcher*> instance_;
    static std::mutex mutex_;
    static std::deque<std::function<void()>> executionQueue_;
};
