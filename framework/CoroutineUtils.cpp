/*
 * Awaits a nested routine and hands the error it ended with to a callback.
 */
#include "framework/CoroutineUtils.h"

Routine CoroutineUtils::Try(Routine routine) { co_await std::move(routine); }

Routine CoroutineUtils::RunThrowingIterator(Routine routine, Completion done) {
    std::exception_ptr error = co_await std::move(routine);
    if (done) done(error);
}

Coroutine CoroutineUtils::StartThrowingCoroutine(MonoBehaviour* owner, Routine routine, Completion done) {
    // With a dead owner nothing starts, so done is not called.
    if (!Alive(owner)) return {};
    return owner->StartCoroutine(RunThrowingIterator(std::move(routine), std::move(done)));
}
