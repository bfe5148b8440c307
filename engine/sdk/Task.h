#pragma once
// Asynchronous results of the simulated services. A task ends once (completed, faulted or cancelled);
// continuations run either on the thread that ends it or, queued, on the main thread at the next pump.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/sdk/SdkCore.h"

namespace sdk {

enum class TaskStatus { Pending, Completed, Faulted, Canceled };
const char* ToString(TaskStatus s);

// One inner error of a faulted task: the service's own error (code and its name) or any other.
struct TaskError {
    bool service = false;
    int code = 0;
    std::string codeName;
    std::string message;

    static TaskError Service(int code, std::string codeName, std::string message) {
        return {true, code, std::move(codeName), std::move(message)};
    }
    static TaskError Other(std::string text) { return {false, 0, {}, std::move(text)}; }
    bool operator==(const TaskError&) const = default;
};

// The service's own exception type; anything else a service throws is a std::runtime_error.
class ServiceException : public std::runtime_error {
public:
    explicit ServiceException(TaskError e) : std::runtime_error(e.message), error_(std::move(e)) {}
    int code() const { return error_.code; }
    const std::string& codeName() const { return error_.codeName; }
    const TaskError& error() const { return error_; }

private:
    TaskError error_;
};

// Throws the error as the service would: its own exception or a plain runtime error.
[[noreturn]] void Throw(const TaskError& e);

template <class T>
class Task {
public:
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    using Continuation = std::function<void(const Task&)>;

    // A null task (a service that gives no task at all).
    Task() = default;
    static Task Make() {
        Task t;
        t.s_ = std::make_shared<State>();
        return t;
    }

    bool valid() const { return static_cast<bool>(s_); }
    explicit operator bool() const { return valid(); }
    TaskStatus status() const {
        std::lock_guard lock(s_->mutex);
        return s_->status;
    }
    // Finished in any way (completed, faulted or cancelled).
    bool isCompleted() const { return status() != TaskStatus::Pending; }
    bool isCompletedSuccessfully() const { return status() == TaskStatus::Completed; }
    bool isFaulted() const { return status() == TaskStatus::Faulted; }
    bool isCanceled() const { return status() == TaskStatus::Canceled; }
    // The result of a completed task; reading another one throws as the service would.
    Value result() const {
        std::lock_guard lock(s_->mutex);
        if (s_->status == TaskStatus::Completed) return s_->value;
        if (s_->status == TaskStatus::Faulted && !s_->errors.empty()) Throw(s_->errors.front());
        throw std::runtime_error(s_->status == TaskStatus::Canceled ? "task was canceled" : "task has not finished");
    }
    // The flattened inner errors of a faulted task.
    std::vector<TaskError> errors() const {
        std::lock_guard lock(s_->mutex);
        return s_->errors;
    }

    // Runs on the thread that ends the task (the service's worker), or at once when it has ended.
    void continueWith(Continuation fn) const { Attach(std::move(fn), false); }
    // Runs on the main thread at the pump after the task ends.
    void continueWithOnMainThread(Continuation fn) const { Attach(std::move(fn), true); }

    // The service's side. Each gives false, and does nothing, once the task has ended.
    bool complete(Value v = Value{}) const {
        return Finish(TaskStatus::Completed, [&](State& s) { s.value = std::move(v); });
    }
    bool fault(std::vector<TaskError> errors) const {
        return Finish(TaskStatus::Faulted, [&](State& s) { s.errors = std::move(errors); });
    }
    bool cancel() const {
        return Finish(TaskStatus::Canceled, [](State&) {});
    }

private:
    struct State {
        mutable std::mutex mutex;
        TaskStatus status = TaskStatus::Pending;
        Value value{};
        std::vector<TaskError> errors;
        std::vector<std::pair<Continuation, bool>> continuations;  // (fn, on main thread)
    };

    void Attach(Continuation fn, bool main) const {
        if (!s_ || !fn) return;
        {
            std::lock_guard lock(s_->mutex);
            if (s_->status == TaskStatus::Pending) {
                s_->continuations.emplace_back(std::move(fn), main);
                return;
            }
        }
        Task self = *this;
        if (main)
            detail::PostToMain([self, fn = std::move(fn)] { fn(self); });
        else
            Engine::Guard("sdk task continuation", [&] { fn(self); });
    }

    template <class Fill>
    bool Finish(TaskStatus status, Fill fill) const {
        if (!s_) return false;
        std::vector<std::pair<Continuation, bool>> run;
        {
            std::lock_guard lock(s_->mutex);
            if (s_->status != TaskStatus::Pending) return false;
            fill(*s_);
            s_->status = status;
            run.swap(s_->continuations);
        }
        Task self = *this;
        for (auto& [fn, main] : run) {
            if (main)
                detail::PostToMain([self, fn = std::move(fn)] { fn(self); });
            else
                Engine::Guard("sdk task continuation", [&, f = &fn] { (*f)(self); });
        }
        return true;
    }

    std::shared_ptr<State> s_;
};

}  // namespace sdk
