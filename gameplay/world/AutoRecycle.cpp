#include "gameplay/world/AutoRecycle.h"

#include "framework/GameStateManager.h"
#include "framework/ObjectPool.h"

void AutoRecycle::Awake() { GameStateManager::OnGameStateChanged.Add(this, &AutoRecycle::OnGameStateChanged); }

// Copies made without a pool are destroyed when returned, so the subscription must go with the object.
void AutoRecycle::OnDestroy() { GameStateManager::OnGameStateChanged.Remove(this, &AutoRecycle::OnGameStateChanged); }

void AutoRecycle::OnEnable() {
    if (running_) StopCoroutine(running_);
    running_ = StartCoroutine(_ScheduledOff());
}

Routine AutoRecycle::_ScheduledOff() {
    if (ScheduledOffTime <= 0)
        co_await WaitForNextFrame{};
    else
        co_await WaitForSeconds(ScheduledOffTime);
    // The routine dies with the object's deactivation, so this is still the showing that started it.
    ObjectPool::Recycle(gameObject());
}

void AutoRecycle::OnGameStateChanged(GameState current, GameState, const std::any&) {
    if (current != GameState::Main && current != GameState::Init) return;
    if (!recycleInInitState || !IsAlive() || IsDestroying() || !gameObject()->activeInHierarchy()) return;
    if (running_) StopCoroutine(running_);
    ObjectPool::Recycle(gameObject());
}

void ParticleSystemAutoRecycle::OnParticleSystemStopped() { ObjectPool::Recycle(gameObject()); }
