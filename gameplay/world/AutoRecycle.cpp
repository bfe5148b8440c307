#include "gameplay/world/AutoRecycle.h"

#include "framework/ObjectPool.h"

void AutoRecycle::OnEnable() {
    if (routine_.running()) StopCoroutine(routine_);
    routine_ = StartCoroutine(_ScheduledOff());
}

Routine AutoRecycle::_ScheduledOff() {
    if (ScheduledOffTime <= 0)
        co_await WaitForNextFrame{};
    else
        co_await WaitForSeconds(ScheduledOffTime);
    // The routine dies with the object's deactivation, so this is still the showing that started it.
    ObjectPool::Recycle(gameObject());
}
