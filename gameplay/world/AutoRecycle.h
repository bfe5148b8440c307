#pragma once
// Pooled effects and bullets that return themselves to the pool: after a delay of game time, on Main and
// Init if asked, or when their particle effect has stopped.
#include <any>

#include "engine/core/Core.h"
#include "framework/GameState.h"

class AutoRecycle : public MonoBehaviour {
public:
    // Seconds of game time after each enable; 0 or less waits one frame.
    float ScheduledOffTime = 5;
    // Also return at once when Main or Init is entered.
    bool recycleInInitState = false;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    Routine _ScheduledOff();
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    Coroutine running_;
};

class ParticleSystemAutoRecycle : public MonoBehaviour {
public:
    void OnParticleSystemStopped() override;
};
