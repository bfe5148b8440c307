/*
 * Supplies what the simulated services are built on: the clock, the network state, the call
 * records, the tick-driven event queue, the worker and the main-thread queue. A service pushes an
 * answer with a latency, and its pump counts a tick and runs what has come due; DrainMain then
 * runs the continuations posted for the main thread. Events, worker jobs and continuations all run
 * through Engine::Guard, with none of the locks here held, so they may post more work. The network
 * state, the record window and the main queue are shared by the whole process.
 */
#include "engine/sdk/SdkCore.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/sdk/Task.h"

namespace sdk {

double Now() { return Time::realtimeSinceStartup(); }

namespace {
struct NetState {
    std::mutex mutex;
    bool online = true;
    std::function<bool()> probe;
};
NetState& Net() {
    static NetState n;
    return n;
}
}  // namespace

bool Online() {
    std::function<bool()> probe;
    {
        std::lock_guard lock(Net().mutex);
        if (!Net().probe) return Net().online;
        // The probe is copied under the lock but called after it is released: the mutex is not
        // recursive, so a probe that itself calls Online or SetOnline would deadlock otherwise.
        probe = Net().probe;
    }
    return probe();
}

void SetOnline(bool online) {
    std::lock_guard lock(Net().mutex);
    Net().online = online;
}

// An installed probe outranks the flag. Passing an empty function removes it, and the last
// SetOnline value counts again.
void SetNetworkProbe(std::function<bool()> probe) {
    std::lock_guard lock(Net().mutex);
    Net().probe = std::move(probe);
}

// ---------------------------------------------------------------- records

namespace {
std::atomic<size_t> g_recordWindow{kDefaultRecordWindow};
}

size_t RecordWindow() { return g_recordWindow.load(); }
// A window of 0 is raised to 1, so the newest record is always kept.
void SetRecordWindow(size_t records) { g_recordWindow.store(records < 1 ? 1 : records); }

std::string SdkCall::text() const {
    std::string s = method + "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) s += ", ";
        s += args[i];
    }
    return s + ")";
}

void CallLog::add(std::string method, std::vector<std::string> args) {
    std::lock_guard lock(mutex_);
    calls_.push_back({std::move(method), std::move(args)});
    KeepWindow(calls_);
}

std::vector<SdkCall> CallLog::all() const {
    std::lock_guard lock(mutex_);
    return {calls_.begin(), calls_.end()};
}

// Sees only what is still in the window: after 3000 calls of one method with a window of 2048,
// this gives 2048.
int CallLog::count(const std::string& method) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const SdkCall& c) { return c.method == method; }));
}

std::vector<std::string> CallLog::texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.reserve(calls_.size());
    for (auto& c : calls_) out.push_back(c.text());
    return out;
}

void CallLog::clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

// ---------------------------------------------------------------- event queue

uint64_t EventQueue::push(const Timing& timing, Fn fn, uint64_t owner) {
    if (timing.never() || !fn) return 0;
    // The next tick is the earliest for every kind, and a due time of -1 has always passed. Pushed
    // at tick 7, Immediate is due at tick 8 and AfterFrames(3) at tick 10; a latency in seconds
    // needs both tick 8 and its time.
    Item it{next_++, owner, tick_ + 1, -1.0, std::move(fn)};
    if (timing.kind == Timing::Kind::Frames) it.dueTick = tick_ + static_cast<int64_t>(timing.value);
    if (timing.kind == Timing::Kind::Seconds) it.dueTime = Now() + timing.value;
    items_.push_back(std::move(it));
    return items_.back().id;
}

bool EventQueue::cancel(uint64_t id) {
    auto n = std::erase_if(items_, [id](const Item& it) { return it.id == id; });
    return n > 0;
}

int EventQueue::cancelOwner(uint64_t owner) {
    // 0 is the default owner of ungrouped events, so it must not match them all.
    if (!owner) return 0;
    return static_cast<int>(std::erase_if(items_, [owner](const Item& it) { return it.owner == owner; }));
}

int EventQueue::pendingFor(uint64_t owner) const {
    return static_cast<int>(std::count_if(items_.begin(), items_.end(), [owner](const Item& it) { return it.owner == owner; }));
}

// The small slack keeps rounding in the summed frame times from delaying an event by a whole
// frame.
bool EventQueue::Due(const Item& it) const { return tick_ >= it.dueTick && Now() >= it.dueTime - 1e-6; }

void EventQueue::Run(Item item) {
    Engine::Guard("sdk event", item.fn);
}

int EventQueue::pump() {
    ++tick_;
    // Events queued by the ones delivered now wait at least for the next tick; one delivered event
    // may cancel others, so look the queue up again after each.
    uint64_t last = next_;
    int ran = 0;
    for (;;) {
        auto it = std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.id < last && Due(i); });
        if (it == items_.end()) break;
        // The item leaves the queue before it runs, because its callback may push or cancel, which
        // invalidates iterators into the deque.
        Item item = std::move(*it);
        items_.erase(it);
        Run(std::move(item));
        ++ran;
    }
    return ran;
}

bool EventQueue::deliverNext() {
    if (items_.empty()) return false;
    Item item = std::move(items_.front());
    items_.pop_front();
    Run(std::move(item));
    return true;
}

int EventQueue::deliverAll() {
    int ran = 0;
    while (ran < 10000 && deliverNext()) ++ran;
    if (ran == 10000) Log::Error("[sdk] deliverAll stopped after 10000 events: a script keeps answering itself");
    return ran;
}

void EventQueue::clear() { items_.clear(); }

// ---------------------------------------------------------------- worker

Worker::~Worker() { stop(); }

void Worker::setMode(WorkerMode mode) {
    if (mode == mode_) return;
    stop();
    mode_ = mode;
    if (mode_ == WorkerMode::Thread) {
        // The lock is held until threadId_ is set. The new thread takes the same mutex first in
        // Run, so no job can start before onWorkerThread recognises it. stopping_ is still true
        // after an earlier stop and would end the new thread at once.
        std::lock_guard lock(mutex_);
        stopping_ = false;
        thread_ = std::thread([this] { Run(); });
        threadId_ = thread_.get_id();
    }
}

void Worker::post(std::function<void()> fn) {
    if (mode_ == WorkerMode::Inline) {
        Engine::Guard("sdk worker", fn);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(fn));
    }
    wake_.notify_one();
}

void Worker::waitIdle() {
    if (mode_ != WorkerMode::Thread) return;
    std::unique_lock lock(mutex_);
    // busy_ covers the job already taken off the queue but not yet finished; an empty queue alone
    // would end the wait too early.
    idle_.wait(lock, [this] { return (queue_.empty() && !busy_) || stopping_; });
}

void Worker::stop() {
    // Nothing to do without a running thread. Call it from another thread than the worker's, since
    // a thread cannot join itself.
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    thread_.join();
    std::lock_guard lock(mutex_);
    threadId_ = {};
    busy_ = false;
    mode_ = WorkerMode::Inline;
}

bool Worker::onWorkerThread() const { return mode_ == WorkerMode::Thread && std::this_thread::get_id() == threadId_; }

void Worker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) break;
        auto fn = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        // Unlocked while the job runs, so that post is not blocked and the job may post further
        // ones.
        lock.unlock();
        Engine::Guard("sdk worker", fn);
        lock.lock();
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
    idle_.notify_all();
}

// ---------------------------------------------------------------- main-thread queue

namespace detail {
namespace {
struct MainQueue {
    std::mutex mutex;
    std::vector<std::function<void()>> items;
};
MainQueue& MQ() {
    static MainQueue q;
    return q;
}
}  // namespace

void PostToMain(std::function<void()> fn) {
    std::lock_guard lock(MQ().mutex);
    MQ().items.push_back(std::move(fn));
}

int DrainMain() {
    std::vector<std::function<void()>> run;
    {
        std::lock_guard lock(MQ().mutex);
        // Swapping the list out means a continuation posted by a running one waits for the next
        // drain, so one drain always ends.
        run.swap(MQ().items);
    }
    for (auto& fn : run) Engine::Guard("sdk main-thread continuation", fn);
    return static_cast<int>(run.size());
}

void ClearMain() {
    std::lock_guard lock(MQ().mutex);
    MQ().items.clear();
}
}  // namespace detail

// ---------------------------------------------------------------- tasks

const char* ToString(TaskStatus s) {
    switch (s) {
        case TaskStatus::Pending: return "Pending";
        case TaskStatus::Completed: return "Completed";
        case TaskStatus::Faulted: return "Faulted";
        case TaskStatus::Canceled: return "Canceled";
    }
    return "?";
}

void Throw(const TaskError& e) {
    if (e.service) throw ServiceException(e);
    throw std::runtime_error(e.message);
}

}  // namespace sdk
