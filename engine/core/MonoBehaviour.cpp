/*
 * Runs a behaviour's routines from first step to end and defines what each co_await inside one
 * waits for. StartCoroutine hands the coroutine to a shared record listed by both the behaviour
 * and the world, then runs its first step at once. Each await writes its kind and condition into
 * that record and suspends, so it is the record, not the awaiter, that says when to resume.
 * Stopping a routine or destroying its behaviour marks the record finished and destroys the
 * coroutine frame.
 */
#include "engine/core/MonoBehaviour.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using engine::detail::RoutineRec;
using engine::detail::World;

MonoBehaviour::MonoBehaviour() = default;

MonoBehaviour::~MonoBehaviour() {
    auto& w = World::Get();
    w.UnregisterBehaviour(this);
    // The world or a waiting routine may still share these records, so each is marked finished
    // before its frame goes; running() then reads false.
    for (auto& r : routines_) {
        r->finished = true;
        r->DestroyFrame();
    }
}

void MonoBehaviour::EngineAwake() { Awake(); }

void MonoBehaviour::EngineEnable() {
    // Start is queued only until it has run, so disabling and enabling a started behaviour calls
    // OnEnable alone.
    if (!started_) World::Get().pendingStart.emplace_back(this);
    OnEnable();
}

void MonoBehaviour::EngineDisable() { OnDisable(); }
void MonoBehaviour::EngineDestroy() { OnDestroy(); }

Coroutine MonoBehaviour::StartCoroutine(Routine routine) {
    return Coroutine(World::Get().StartRoutine(this, std::move(routine)));
}

std::shared_ptr<RoutineRec> World::StartRoutine(MonoBehaviour* b, Routine routine) {
    if (!routine) return {};
    // On refusal the Routine parameter still owns its frame and destroys it on return, so none of
    // the body runs.
    if (!b->gameObject() || !b->gameObject()->activeInHierarchy() || !b->IsAlive()) {
        Log::Warning("Coroutine couldn't be started because the the game object '" + b->GetName() + "' is inactive!");
        return {};
    }
    auto rec = std::make_shared<RoutineRec>();
    rec->handle = routine.release();
    // Must be set before Resume, because every await in the body writes through this pointer.
    rec->handle.promise().rec = rec.get();
    rec->owner = b;
    rec->ownerLife = b->life();
    b->routines_.push_back(rec);
    routines.push_back(rec);
    Resume(rec);
    return rec;
}

void MonoBehaviour::StopCoroutine(const Coroutine& c) {
    auto rec = c.rec().lock();
    if (!rec || rec->owner != this) return;
    rec->finished = true;
    // The local shared pointer keeps the record alive after this erase, so DestroyFrame can still
    // be called on it.
    routines_.erase(std::remove(routines_.begin(), routines_.end(), rec), routines_.end());
    rec->DestroyFrame();
}

void MonoBehaviour::StopAllCoroutines() { World::Get().StopRoutinesOf(this); }

namespace {
// Parameters are taken by value so that they live in the coroutine frame through the wait; a
// reference would dangle.
Routine DelayedCall(std::function<void()> fn, float delay) {
    co_await WaitForSeconds(delay);
    fn();
}
}  // namespace

void MonoBehaviour::Invoke(std::function<void()> fn, float delay) { StartCoroutine(DelayedCall(std::move(fn), delay)); }

// ---------------------------------------------------------------- Routine waits

bool Coroutine::running() const {
    auto r = rec_.lock();
    return r && !r->finished;
}

namespace {
Routine::Awaiter Suspend(RoutineRec* rec, WaitKind kind) {
    rec->wait = kind;
    rec->frame = Time::frameCount();
    return {false, nullptr};
}
}  // namespace

Routine::Awaiter Routine::promise_type::await_transform(WaitForNextFrame) { return Suspend(rec, WaitKind::NextFrame); }
Routine::Awaiter Routine::promise_type::await_transform(WaitForEndOfFrame) { return Suspend(rec, WaitKind::EndOfFrame); }
Routine::Awaiter Routine::promise_type::await_transform(WaitForFixedUpdate) {
    return Suspend(rec, WaitKind::FixedUpdate);
}
Routine::Awaiter Routine::promise_type::await_transform(WaitForSeconds w) {
    // An absolute deadline: at time 12.0 a wait of 0.5 gives 12.5. Inside a fixed step
    // Time::time() is the fixed clock.
    rec->until = Time::time() + w.seconds;
    return Suspend(rec, WaitKind::Seconds);
}
Routine::Awaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    rec->until = Time::unscaledTime() + w.seconds;
    return Suspend(rec, WaitKind::SecondsRealtime);
}
Routine::Awaiter Routine::promise_type::await_transform(WaitUntil w) {
    rec->predicate = std::move(w.predicate);
    return Suspend(rec, WaitKind::Until);
}
Routine::Awaiter Routine::promise_type::await_transform(WaitWhile w) {
    rec->predicate = std::move(w.predicate);
    return Suspend(rec, WaitKind::While);
}
std::exception_ptr Routine::Awaiter::await_resume() const noexcept { return awaited ? awaited->error : nullptr; }

namespace {
Routine::Awaiter WaitFor(RoutineRec* rec, std::shared_ptr<RoutineRec> awaited) {
    // Nothing left to wait for, so the routine carries on without suspending; an ended routine's
    // error is still passed along.
    if (!awaited || awaited->finished) return {true, std::move(awaited)};
    rec->awaited = awaited;
    Routine::Awaiter a = Suspend(rec, WaitKind::Routine);
    a.awaited = std::move(awaited);
    return a;
}
}  // namespace

Routine::Awaiter Routine::promise_type::await_transform(Routine r) {
    // The step now running may have destroyed the owner, and StartRoutine dereferences it, so the
    // nested routine is dropped instead.
    if (!rec->owner || !rec->ownerLife->alive) return {true, nullptr};
    // Held here, not through a handle: a nested routine that fails in its first step is over at once.
    return WaitFor(rec, World::Get().StartRoutine(rec->owner, std::move(r)));
}
Routine::Awaiter Routine::promise_type::await_transform(Coroutine c) { return WaitFor(rec, c.rec().lock()); }
Routine::Awaiter Routine::promise_type::await_transform(std::shared_ptr<AsyncOperation> op) {
    if (!op || op->isDone()) return {true, nullptr};
    rec->op = std::move(op);
    return Suspend(rec, WaitKind::Async);
}
