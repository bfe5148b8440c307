#pragma once
// Static state of templates (one copy per type) is cleared when the engine is reset between runs.
#include <string>

#include "engine/core/Engine.h"
#include "framework/TypeName.h"

namespace framework {
// Registers clear once per (T, kind).
template <class T, class Kind>
void HookReset(void (*clear)()) {
    static bool hooked = [&] {
        Engine::AddResetHandler(FullTypeName<Kind>() + ":" + FullTypeName<T>(), clear);
        return true;
    }();
    (void)hooked;
}
}  // namespace framework
