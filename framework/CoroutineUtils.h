#pragma once
// Wrappers for routines. Nested routines run inside the outer one; a step that throws is logged by the
// scheduler and ends only the routine it belongs to.
#include <exception>
#include <functional>

#include "engine/core/Core.h"

class CoroutineUtils {
public:
    using Completion = std::function<void(std::exception_ptr)>;

    // Runs the routine; its error is logged and the wrapper ends quietly.
    static Routine Try(Routine routine);
    // Runs the routine, then calls done with the error that ended it, or with none. The scheduler logs
    // that error as well.
    static Routine RunThrowingIterator(Routine routine, Completion done);
    static Coroutine StartThrowingCoroutine(MonoBehaviour* owner, Routine routine, Completion done);
};
