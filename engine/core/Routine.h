#pragma once
// Resumable routines: C++20 coroutines run by the frame loop on behalf of a behaviour.
//
//   Routine Blink() { while (true) { co_await WaitForSeconds(0.5f); ... } }
//   StartCoroutine(Blink());
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>

class MonoBehaviour;
class AsyncOperation;
namespace engine::detail {
struct RoutineRec;
}

enum class WaitKind { None, NextFrame, EndOfFrame, FixedUpdate, Seconds, SecondsRealtime, Until, While, Routine, Async };

struct WaitForNextFrame {};
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
};
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
};
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};

// A started routine: stop it, wait for it, ask whether it still runs.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(std::weak_ptr<engine::detail::RoutineRec> r) : rec_(std::move(r)) {}
    bool running() const;
    explicit operator bool() const { return running(); }
    const std::weak_ptr<engine::detail::RoutineRec>& rec() const { return rec_; }

private:
    std::weak_ptr<engine::detail::RoutineRec> rec_;
};

class Routine {
public:
    struct promise_type;
    using handle_type = std::coroutine_handle<promise_type>;

    // Waiting on another routine yields its error once it is over: `std::exception_ptr e = co_await r;`
    // (null when it ended normally or was stopped). The error is logged where it happened all the same.
    struct Awaiter {
        bool ready = false;
        std::shared_ptr<engine::detail::RoutineRec> awaited;  // kept until the waiter reads its outcome
        bool await_ready() const noexcept { return ready; }
        void await_suspend(std::coroutine_handle<>) noexcept {}
        std::exception_ptr await_resume() const noexcept;
    };

    struct promise_type {
        engine::detail::RoutineRec* rec = nullptr;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(handle_type::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        Awaiter await_transform(WaitForNextFrame);
        Awaiter await_transform(WaitForEndOfFrame);
        Awaiter await_transform(WaitForFixedUpdate);
        Awaiter await_transform(WaitForSeconds w);
        Awaiter await_transform(WaitForSecondsRealtime w);
        Awaiter await_transform(WaitUntil w);
        Awaiter await_transform(WaitWhile w);
        // A nested routine starts on the same behaviour; this one waits until it ends.
        Awaiter await_transform(Routine r);
        Awaiter await_transform(Coroutine c);
        Awaiter await_transform(std::shared_ptr<AsyncOperation> op);
        // `co_await nullptr` is one frame, as a bare yield is.
        Awaiter await_transform(std::nullptr_t) { return await_transform(WaitForNextFrame{}); }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    handle_type release() {
        auto h = h_;
        h_ = {};
        return h;
    }
    explicit operator bool() const { return static_cast<bool>(h_); }

private:
    explicit Routine(handle_type h) : h_(h) {}
    handle_type h_;
};
