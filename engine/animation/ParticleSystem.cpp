/*
 * Runs a particle effect as a small state machine stepped by Simulate. Play, Pause, Stop and Emit
 * change the state at once, while ageing, timed emission and the stopped notice wait for the
 * per-frame step. A step moves and removes old particles, then emits for the time covered, then
 * checks whether a finished system has run empty. Timed emission goes through EmitRange, which
 * turns a time span into a count, to Spawn, which caps it at maxParticles.
 */
#include "engine/animation/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationModule.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Transform.h"

namespace {
// The shortest cycle, so a looping system of no duration cannot spin.
constexpr float kMinDuration = 0.05f;
// A particle is dead this close to the end of its life, so frame steps that add up to it land on it.
constexpr float kLifeSlack = 1e-5f;
}  // namespace

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::EngineEnable() {
    engine::animation::EnsureModule();
    engine::animation::Particles().Add(this);
    // EngineDisable leaves the system Stopped, so enabling it again with playOnAwake starts a
    // fresh cycle.
    if (main.playOnAwake) PlaySelf();
}

void ParticleSystem::EngineDisable() {
    engine::animation::Particles().Remove(this);
    particles_.clear();
    state_ = State::Stopped;
    emitting_ = false;
    // Dropping a pending notice here means a system disabled right after a clearing Stop reports
    // nothing.
    notifyPending_ = false;
    time_ = 0;
}

std::vector<ParticleSystem*> ParticleSystem::Children() const {
    std::vector<ParticleSystem*> out;
    for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(false))
        if (p != this) out.push_back(p);
    return out;
}

// A system paused while playing resumes where it was, and one already emitting is left alone.
// Otherwise a new cycle starts at time 0 with the live particles kept. Playing also cancels a
// notice still owed from a clearing Stop.
void ParticleSystem::PlaySelf() {
    if (!gameObject() || !gameObject()->activeInHierarchy()) return;
    notifyPending_ = false;
    if (state_ == State::Paused) {
        State was = beforePause_;
        state_ = State::Playing;
        if (was == State::Playing) return;  // goes on as it was
    } else if (state_ == State::Playing && emitting_) {
        return;
    }
    state_ = State::Playing;
    emitting_ = true;
    time_ = 0;
    rateCarry_ = 0;
}

void ParticleSystem::Play(bool withChildren) {
    PlaySelf();
    if (withChildren)
        for (ParticleSystem* c : Children()) c->PlaySelf();
}

void ParticleSystem::PauseSelf() {
    if (state_ != State::Playing && state_ != State::Stopping) return;
    beforePause_ = state_;
    state_ = State::Paused;
}

void ParticleSystem::Pause(bool withChildren) {
    PauseSelf();
    if (withChildren)
        for (ParticleSystem* c : Children()) c->PauseSelf();
}

void ParticleSystem::StopSelf(ParticleSystemStopBehavior behavior) {
    bool wasRunning = state_ != State::Stopped;
    emitting_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
        particles_.clear();
        if (wasRunning) {
            state_ = State::Stopped;
            time_ = 0;
            notifyPending_ = true;  // told at the next step, not inside the caller's Stop
        }
        return;
    }
    // Live particles go on ageing until none is left, and Simulate then finishes the system. A
    // paused system starts moving again here.
    if (wasRunning) state_ = State::Stopping;
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    StopSelf(behavior);
    if (withChildren)
        for (ParticleSystem* c : Children()) c->StopSelf(behavior);
}

void ParticleSystem::Clear(bool withChildren) {
    particles_.clear();
    if (withChildren)
        for (ParticleSystem* c : Children()) c->particles_.clear();
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    Spawn(count);
    // Simulate skips a stopped system, so it moves to Stopping to let the new particles age; when
    // they have died it finishes as after a Stop.
    if (state_ == State::Stopped && !particles_.empty()) state_ = State::Stopping;
}

void ParticleSystem::Spawn(int count) {
    float lifetime = main.startLifetime.Evaluate();
    // Written as a negated test so that a NaN lifetime is refused too.
    if (!(lifetime > 0)) return;
    int room = std::max(0, main.maxParticles) - static_cast<int>(particles_.size());
    count = std::min(count, room);
    if (count <= 0) return;
    Transform* t = transform();
    bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
    Vector3 origin = world ? t->position() : Vector3::zero();
    Vector3 dir = world ? t->forward() : Vector3::forward();
    float speed = main.startSpeed.Evaluate();
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.position = origin;
        p.velocity = dir * speed;
        p.rotation = main.startRotation;
        p.remainingLifetime = lifetime;
        p.startLifetime = lifetime;
        particles_.push_back(p);
    }
}

// The span includes from but not to, so a burst on the boundary of two steps fires once. A burst
// at time 1 with 3 cycles 0.5 apart fires at 1, 1.5 and 2.
void ParticleSystem::EmitRange(float from, float to) {
    if (!emission.enabled || to <= from) return;
    int n = 0;
    for (const ParticleBurst& b : emission.bursts) {
        int cycles = std::max(1, b.cycleCount);
        float interval = std::max(0.0001f, b.repeatInterval);
        for (int k = 0; k < cycles; ++k) {
            float at = b.time + static_cast<float>(k) * interval;
            if (at >= from && at < to) n += std::max(0, b.count);
        }
    }
    float rate = emission.rateOverTime.Evaluate();
    if (rate > 0) {
        // The fraction of a particle carries over to later steps: at rate 10, steps of 0.0625 add
        // 0.625 each, so the first emits 0 and the second 1, leaving 0.25.
        rateCarry_ += rate * (to - from);
        int fromRate = static_cast<int>(std::floor(rateCarry_));
        rateCarry_ -= static_cast<float>(fromRate);
        n += fromRate;
    }
    Spawn(n);
}

int ParticleSystem::GetParticles(Particle* buffer, int size) const {
    if (!buffer || size <= 0) return 0;
    int n = std::min(size, static_cast<int>(particles_.size()));
    std::copy_n(particles_.begin(), n, buffer);
    return n;
}

void ParticleSystem::SetParticles(const Particle* buffer, int count) {
    particles_.clear();
    if (!buffer) return;
    count = std::clamp(count, 0, std::max(0, main.maxParticles));
    for (int i = 0; i < count; ++i)
        if (buffer[i].remainingLifetime > 0) particles_.push_back(buffer[i]);
}

void ParticleSystem::Simulate(float scaledDelta, float unscaledDelta) {
    if (notifyPending_) {
        // Cleared before Finish, so a callback that plays and stops the system again can leave a
        // new notice pending.
        notifyPending_ = false;
        Finish();
        return;
    }
    if (state_ == State::Stopped || state_ == State::Paused) return;
    float dt = (main.useUnscaledTime ? unscaledDelta : scaledDelta) * std::max(0.0f, main.simulationSpeed);
    if (dt > 0) {
        // Ageing comes before emission, so particles spawned by this step start with their full
        // lifetime.
        for (Particle& p : particles_) {
            p.remainingLifetime -= dt;
            p.position += p.velocity * dt;
        }
        particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                        [](const Particle& p) { return p.remainingLifetime <= kLifeSlack; }),
                         particles_.end());
        if (state_ == State::Playing && emitting_) {
            float duration = std::max(kMinDuration, main.duration);
            float left = dt;
            // A step can cross cycle ends: with duration 5 and time 4.9, a looping step of 0.3
            // emits for 4.9 to 5, then for 0 to 0.2. The guard limits one step to 64 passes.
            for (int guard = 0; left > 0 && guard < 64; ++guard) {
                float end = time_ + left;
                if (end < duration) {
                    EmitRange(time_, end);
                    time_ = end;
                    break;
                }
                EmitRange(time_, duration);
                left = end - duration;
                if (!main.loop) {
                    time_ = duration;
                    emitting_ = false;
                    break;
                }
                time_ = 0;
            }
        }
    }
    bool done = (state_ == State::Stopping || (state_ == State::Playing && !emitting_)) && particles_.empty();
    if (done) {
        // The state is settled before Finish, so a callback may call Play without its new cycle
        // being overwritten.
        state_ = State::Stopped;
        time_ = 0;
        Finish();
    }
}

void ParticleSystem::Finish() {
    GameObject* go = gameObject();
    switch (main.stopAction) {
        case ParticleSystemStopAction::None:
            return;
        case ParticleSystemStopAction::Disable:
            go->SetActive(false);
            return;
        case ParticleSystemStopAction::Destroy:
            Object::Destroy(go);
            return;
        case ParticleSystemStopAction::Callback:
            break;
    }
    // Handles are collected first because a callback may destroy other behaviours on the object;
    // those are then skipped.
    std::vector<Handle<MonoBehaviour>> targets;
    for (MonoBehaviour* b : go->GetComponents<MonoBehaviour>()) targets.emplace_back(b);
    for (auto& h : targets)
        if (MonoBehaviour* b = h.get()) Engine::Guard("OnParticleSystemStopped", [&] { b->OnParticleSystemStopped(); });
}
