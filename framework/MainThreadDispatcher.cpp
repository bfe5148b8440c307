#include "framework/MainThreadDispatcher.h"

#include <stdexcept>
#include <thread>

#include "engine/storage/Resources.h"

std::atomic<MainThreadDispatcher*> MainThreadDispatcher::instance_{nullptr};
std::mutex MainThreadDispatcher::mutex_;
std::deque<std::function<void()>> MainThreadDispatcher::executionQueue_;

namespace {
// Static initialisation runs on the process's first thread, the one that later runs the frames.
const std::thread::id kMainThread = std::this_thread::get_id();
}  // namespace

bool MainThreadDispatcher::IsMainThread() { return std::this_thread::get_id() == kMainThread; }

void MainThreadDispatcher::HookFrame() {
    static bool hooked = [] {
        Engine::AddHook(FramePhase::EndOfFrame, "MainThreadDispatcher", [] { Drain(); });
        Engine::AddResetHandler("MainThreadDispatcher", [] {
            std::lock_guard lock(mutex_);
            executionQueue_.clear();
            instance_.store(nullptr, std::memory_order_release);
        });
        return true;
    }();
    (void)hooked;
}

void MainThreadDispatcher::Awake() {
    HookFrame();
    MainThreadDispatcher* expected = nullptr;
    // A second dispatcher neither replaces the first nor goes away.
    if (instance_.compare_exchange_strong(expected, this, std::memory_order_acq_rel) && dontDestroyOnLoad)
        DontDestroyOnLoad(gameObject());
}

void MainThreadDispatcher::OnDestroy() {
    // Only the live one forgets itself; a duplicate going away leaves it in place.
    MainThreadDispatcher* self = this;
    instance_.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

bool MainThreadDispatcher::IsExist() {
    if (instance()) return true;
    if (!IsMainThread()) return false;
    HookFrame();
    try {
        GameObject* source = Resources::LoadTemplate(kTemplatePath);
        if (!source) throw std::runtime_error("no template at 'MainThreadDispatcher' in the resources");
        Object::Instantiate(source);
    } catch (const std::exception& e) {
        Log::Error(std::string("[MainThreadDispatcher] IsExist: ") + e.what());
    }
    return instance() != nullptr;
}

void MainThreadDispatcher::Push(std::function<void()> action) {
    std::lock_guard lock(mutex_);
    executionQueue_.push_back(std::move(action));
}

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
    if (!IsExist()) throw std::runtime_error(kMissingMessage);
    // Run by the drain under a guard: an error is logged and ends only this action, as a one-step
    // routine's would.
    Push(std::move(action));
}

void MainThreadDispatcher::Enqueue(Routine routine) {
    if (!IsExist()) throw std::runtime_error(kMissingMessage);
    auto held = std::make_shared<Routine>(std::move(routine));
    Push([held] {
        if (MainThreadDispatcher* d = instance()) d->StartCoroutine(std::move(*held));
    });
}

size_t MainThreadDispatcher::PendingCount() {
    std::lock_guard lock(mutex_);
    return executionQueue_.size();
}

void MainThreadDispatcher::Drain() {
    MainThreadDispatcher* d = instance();
    if (!d || !d->isActiveAndEnabled()) return;
    // One action at a time, run outside the lock: an action may enqueue (it then runs in this drain),
    // and other threads are never held up by a running action.
    for (;;) {
        std::function<void()> action;
        {
            std::lock_guard lock(mutex_);
            if (executionQueue_.empty()) return;
            action = std::move(executionQueue_.front());
            executionQueue_.pop_front();
        }
        Engine::Guard("MainThreadDispatcher", action);
    }
}
