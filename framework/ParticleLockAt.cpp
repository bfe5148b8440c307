/*
 * Steers live particles towards a target by rewriting their data after each frame's updates.
 * OnEnable finds the effect and sizes the particle buffer, Emit sets the target and starts
 * playback, and LateUpdate then reads the particles, pulls, turns or ends them and writes them
 * back. Without a target or an effect, LateUpdate does nothing.
 */
#include "framework/ParticleLockAt.h"

#include <cmath>

void ParticleLockAt::SetStartLifetime(float value) {
    startLifetime = value;
    if (ParticleSystem* ps = particle.get()) ps->main.startLifetime = MinMaxCurve(value);
}

void ParticleLockAt::OnEnable() {
    if (!particle) particle = GetComponent<ParticleSystem>();
    ParticleSystem* ps = particle.get();
    if (!ps) {
        Log::Warning("[ParticleLockAt] " + GetName() + " has no particle effect");
        return;
    }
    // Allocated once; every frame reuses it.
    if (static_cast<int>(mParticles.size()) < ps->main.maxParticles)
        mParticles.resize(static_cast<size_t>(std::max(0, ps->main.maxParticles)));
    // The effect's own value replaces the startLifetime field here, so a value set earlier on this
    // component alone does not last.
    SetStartLifetime(ps->main.startLifetime.multiplier());
}

void ParticleLockAt::Emit(Transform* start, Transform* end, const std::vector<ParticleBurst>& bursts,
                          bool lookAtTarget) {
    Transform* self = transform();
    if (lookAtTarget && Alive(end)) self->LookAt(end, Vector3::up());
    if (Alive(start)) {
        Vector3 s = start->position();
        // Only x and y come from the start; the object keeps its own depth.
        self->SetPosition({s.x, s.y, self->position().z});
    } else {
        self->SetPosition(Vector3::zero());
    }
    target = end;
    ParticleSystem* ps = particle.get();
    if (!ps) return;
    if (!bursts.empty()) ps->emission.SetBursts(bursts);
    ps->Play();
}

void ParticleLockAt::LateUpdate() {
    Transform* goal = target.get();
    ParticleSystem* ps = particle.get();
    if (!goal || !ps || ps->isStopped()) return;

    Vector3 goalWorld = goal->position();
    targetPosition = {goalWorld.x, goalWorld.y, posZ};
    Vector3 local = transform()->localPosition();
    transform()->SetLocalPosition({local.x, local.y, goalWorld.z});

    numParticlesAlive = ps->GetParticles(mParticles);
    if (numParticlesAlive <= 0) return;

    Vector3 self = transform()->position();
    float window = lockAtTime * startLifetime;
    for (int i = 0; i < numParticlesAlive; ++i) {
        Particle& p = mParticles[static_cast<size_t>(i)];
        if (p.remainingLifetime < window) {
            // The pull grows as life runs out: with lockAtTime 1, a particle with 4 s left gets 0,
            // one with 0.25 s left gets 0.75. The test for zero avoids a division by zero.
            float k = lockAtTime != 0 ? Mathf::Clamp01((lockAtTime - p.remainingLifetime) / lockAtTime) : 1.0f;
            pos = p.position + (targetPosition - p.position) * k;
            p.position = pos;
            if (isRotation) {
                float dx = (goalWorld.x - self.x) - pos.x;
                float dy = (goalWorld.y - self.y) - pos.y;
                // Screen up is negated: a target straight above gives -90 degrees, which the
                // default deltaAngle of 90 turns into 0.
                float angle = std::atan2(-dy, dx) * 57.29578f;
                p.rotation = Mathf::Lerp(p.rotation, deltaAngle + angle, Mathf::Clamp01(k * Time::deltaTime() * drift));
            }
            if (Vector3::Distance(goalWorld, pos) <= distanceToKill) p.remainingLifetime = 0;
            ps->SetParticles(mParticles, numParticlesAlive);
        }
        // Also catches particles that were just ended for being close enough, so arrival and old
        // age raise the same events.
        if (p.remainingLifetime <= 0.1f) {
            p.remainingLifetime = 0;
            // Passes the number of live particles, not the index of this one.
            OnEmitDone.Invoke(numParticlesAlive);
            if (i == 0) OnTarget.Invoke(0);
        }
    }
}
