#pragma once
// What every simulated service shares: latencies, the per-service event queue the frame pump drains,
// thread-safe signals with connection tokens, call records, the service worker and the main-thread queue.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"

namespace sdk {

// How long a simulated answer takes. Frames count pump ticks; seconds are of the loop's clock (Now).
struct Timing {
    enum class Kind { Immediate, Frames, Seconds, Never };
    Kind kind = Kind::Immediate;
    double value = 0;

    // Delivered at the next pump, never inside the call that caused it.
    static Timing Immediate() { return {}; }
    static Timing AfterFrames(int frames) { return {Kind::Frames, static_cast<double>(frames < 1 ? 1 : frames)}; }
    static Timing AfterSeconds(double seconds) { return {Kind::Seconds, seconds < 0 ? 0 : seconds}; }
    static Timing Never() { return {Kind::Never, 0}; }
    bool never() const { return kind == Kind::Never; }
    bool operator==(const Timing&) const = default;
};

// The services' clock: the loop's unscaled seconds since it started (it stands still between frames). A
// headless run steps it by the fixed frame time, so its latencies repeat at any speed; the window's loop is
// paced to the machine's time.
double Now();

// Whether the simulated device reaches the network. Settings decide it unless a probe is installed
// (the device layer's reachability, once the program wires it).
bool Online();
void SetOnline(bool online);
void SetNetworkProbe(std::function<bool()> probe);

// How many of the newest records (calls, events, tokens) each simulated service keeps; the oldest go
// first, so that hours of play hold memory flat. Tests that look further back raise it; a reset of the
// services puts it back to the default.
constexpr size_t kDefaultRecordWindow = 2048;
size_t RecordWindow();
void SetRecordWindow(size_t records);
// Drops the oldest entries of a record list past the window.
template <class List>
void KeepWindow(List& list) {
    const size_t window = RecordWindow();
    if (list.size() > window) list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - window));
}

// One recorded call to a service: its name and its arguments as text.
struct SdkCall {
    std::string method;
    std::vector<std::string> args;
    // "method(a, b)".
    std::string text() const;
};

// Thread-safe list of the recent calls (the record window), for tests to assert on.
class CallLog {
public:
    void add(std::string method, std::vector<std::string> args = {});
    std::vector<SdkCall> all() const;
    int count(const std::string& method) const;
    // The texts of the calls, in order.
    std::vector<std::string> texts() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::deque<SdkCall> calls_;
};

// A subscription; disconnecting it (from any thread) keeps its handler from ever being called again.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::shared_ptr<std::atomic<bool>> alive) : alive_(std::move(alive)) {}
    void disconnect() {
        if (alive_) alive_->store(false);
    }
    bool connected() const { return alive_ && alive_->load(); }

private:
    std::shared_ptr<std::atomic<bool>> alive_;
};

// A multicast callback list that may be raised from a worker thread. Handlers run from a snapshot in
// subscription order, each through Engine::Guard; one disconnected meanwhile is skipped.
template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Connection connect(Handler handler) {
        auto alive = std::make_shared<std::atomic<bool>>(true);
        std::lock_guard lock(mutex_);
        Prune();
        slots_.push_back({alive, std::make_shared<Handler>(std::move(handler))});
        return Connection(alive);
    }
    Signal& operator+=(Handler handler) {
        connect(std::move(handler));
        return *this;
    }
    void disconnectAll() {
        std::lock_guard lock(mutex_);
        for (auto& s : slots_) s.alive->store(false);
        slots_.clear();
    }
    int count() const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (auto& s : slots_) n += s.alive->load();
        return n;
    }
    void emit(const char* where, Args... args) const {
        std::vector<Slot> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = slots_;
        }
        for (auto& s : snapshot) {
            if (!s.alive->load()) continue;
            Engine::Guard(where, [&] { (*s.handler)(args...); });
        }
    }

private:
    struct Slot {
        std::shared_ptr<std::atomic<bool>> alive;
        std::shared_ptr<Handler> handler;
    };
    void Prune() {
        std::erase_if(slots_, [](const Slot& s) { return !s.alive->load(); });
    }
    mutable std::mutex mutex_;
    std::vector<Slot> slots_;
};

// A service's pending answers, delivered on the main thread by the pump once they are due (in the
// order they were queued), or on demand by tests. Main thread only.
class EventQueue {
public:
    using Fn = std::function<void()>;

    // Queues fn to run after the latency; Never queues nothing and gives 0. The owner groups events
    // (one ad, one banner) so they can be dropped together.
    uint64_t push(const Timing& timing, Fn fn, uint64_t owner = 0);
    bool cancel(uint64_t id);
    int cancelOwner(uint64_t owner);
    // One tick: delivers every event that is due. Returns how many ran.
    int pump();
    // The oldest pending event, due or not; false when none is left.
    bool deliverNext();
    // Everything pending, including what the delivered events queue (bounded).
    int deliverAll();
    int pending() const { return static_cast<int>(items_.size()); }
    int pendingFor(uint64_t owner) const;
    void clear();

private:
    struct Item {
        uint64_t id;
        uint64_t owner;
        int64_t dueTick;
        double dueTime;
        Fn fn;
    };
    bool Due(const Item& it) const;
    void Run(Item item);

    std::deque<Item> items_;
    int64_t tick_ = 0;
    uint64_t next_ = 1;
};

// Where the services' own continuations run: inline on the calling thread (deterministic, tests) or
// on one real thread.
enum class WorkerMode { Inline, Thread };

class Worker {
public:
    Worker() = default;
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Switching stops the thread first (work still queued is dropped).
    void setMode(WorkerMode mode);
    WorkerMode mode() const { return mode_; }
    void post(std::function<void()> fn);
    // Blocks until the thread has run everything posted so far (no-op inline).
    void waitIdle();
    void stop();
    bool onWorkerThread() const;

private:
    void Run();

    WorkerMode mode_ = WorkerMode::Inline;
    std::thread thread_;
    std::thread::id threadId_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> queue_;
    bool busy_ = false;
    bool stopping_ = false;
};

namespace detail {
// Continuations bound for the main thread; drained by the pump after the services' ticks.
void PostToMain(std::function<void()> fn);
int DrainMain();
void ClearMain();
// Registers the frame pump and the reset handler once.
void EnsurePump();
// Every service back to the current settings.
void ResetServices();
}  // namespace detail

// One pump of every service and the main-thread continuations, as the frame loop does at BeginFrame.
void PumpAll();

}  // namespace sdk
