#pragma once
// Flies a particle effect's particles from a start point to a target: each drifts freely for the first
// part of its life and is then drawn onto the target, vanishing when it arrives (the coin fly).
#include <vector>

#include "engine/animation/ParticleSystem.h"
#include "engine/core/Core.h"

class ParticleLockAt : public MonoBehaviour {
public:
    Handle<Transform> target;
    Handle<ParticleSystem> particle;  // the object's own effect when not set
    float drift = 10;
    float deltaAngle = 90;
    float lockAtTime = 1;
    float distanceToKill = 0.025f;
    bool isRotation = false;
    float posZ = 0;

    std::vector<Particle> mParticles;
    int numParticlesAlive = 0;
    Vector3 targetPosition;
    Vector3 pos;

    // Both can always be called (an event with no subscriber does nothing).
    Event<int> OnTarget;
    Event<int> OnEmitDone;

    float StartLifetime() const { return startLifetime; }
    // Also the effect's start lifetime.
    void SetStartLifetime(float value);

    // Plays the effect from start's x and y (the origin without a start) towards end; a non-empty bursts
    // list replaces the effect's own.
    void Emit(Transform* start, Transform* end, const std::vector<ParticleBurst>& bursts, bool lookAtTarget);
    void SetTargetTransform(Transform* t) { target = t; }

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    float startLifetime = 5;
};
