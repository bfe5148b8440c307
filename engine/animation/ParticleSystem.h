#pragma once
// A CPU particle effect with the observable behaviour game logic relies on: playing, stopping, emission
// by rate and bursts, particles that move, age and die, read and written back through a buffer, and a
// "stopped" notice.
//
// Particles step once a frame in FramePhase::Animation (after the tweens, before LateUpdate) on game time,
// or on unscaled time with main.useUnscaledTime. New particles start at the object's position (world
// simulation) or at the origin (local), moving along its forward axis at startSpeed.
//
// Stopped notice: when the system stops for good (a non-looping system at its end, or after Stop) and its
// last particle has died, OnParticleSystemStopped() is called once on every MonoBehaviour of its object
// (main.stopAction == Callback; Disable and Destroy act on the object instead).
#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

// A constant value. In this mode the multiplier is the constant itself: reading it gives the constant and
// writing it replaces the constant (game code reads a start lifetime through its multiplier).
struct MinMaxCurve {
    float constant = 0;
    MinMaxCurve(float c = 0) : constant(c) {}
    float multiplier() const { return constant; }
    void setMultiplier(float m) { constant = m; }
    float Evaluate() const { return constant; }
};

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemStopAction { None, Disable, Destroy, Callback };
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float rotation = 0;  // about z, degrees
    float remainingLifetime = 0;
    float startLifetime = 0;
};

struct ParticleBurst {
    float time = 0;   // seconds into the cycle
    int count = 1;
    int cycleCount = 1;
    float repeatInterval = 0.01f;
};

class ParticleSystem : public Component {
public:
    ParticleSystem() = default;
    ~ParticleSystem() override;

    struct MainModule {
        float duration = 5;
        bool loop = true;
        MinMaxCurve startLifetime{5};
        MinMaxCurve startSpeed{5};
        float startRotation = 0;  // degrees about z
        int maxParticles = 1000;
        bool playOnAwake = true;
        bool useUnscaledTime = false;
        float simulationSpeed = 1;
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        ParticleSystemStopAction stopAction = ParticleSystemStopAction::Callback;
    } main;

    struct EmissionModule {
        bool enabled = true;
        MinMaxCurve rateOverTime{10};  // particles per second
        void SetBursts(std::vector<ParticleBurst> list) { bursts = std::move(list); }
        const std::vector<ParticleBurst>& GetBursts() const { return bursts; }
        int burstCount() const { return static_cast<int>(bursts.size()); }
        std::vector<ParticleBurst> bursts;
    } emission;

    // Also plays, pauses, stops or clears the systems on descendant objects when withChildren is set.
    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Adds count particles now (up to maxParticles), whether playing or not.
    void Emit(int count);

    // Playing: emitting, or a non-looping system past its duration whose particles still live.
    bool isPlaying() const { return state_ == State::Playing; }
    bool isEmitting() const { return state_ == State::Playing && emitting_; }
    bool isPaused() const { return state_ == State::Paused; }
    // Not playing or paused and no particle alive.
    bool isStopped() const { return state_ == State::Stopped; }
    bool isAlive() const { return !isStopped(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle.
    float time() const { return time_; }

    // Copies up to size live particles into buffer; returns how many.
    int GetParticles(Particle* buffer, int size) const;
    int GetParticles(std::vector<Particle>& buffer) const {
        return GetParticles(buffer.data(), static_cast<int>(buffer.size()));
    }
    // Replaces the live particles with the first count of buffer; those with no remaining life are dropped.
    void SetParticles(const Particle* buffer, int count);
    void SetParticles(const std::vector<Particle>& buffer, int count) {
        SetParticles(buffer.data(), std::min(count, static_cast<int>(buffer.size())));
    }
    void SetParticles(const std::vector<Particle>& buffer) { SetParticles(buffer, static_cast<int>(buffer.size())); }

    // The animation module's per-frame step (engine use).
    void Simulate(float scaledDelta, float unscaledDelta);

protected:
    void EngineEnable() override;
    void EngineDisable() override;

private:
    enum class State { Stopped, Playing, Stopping, Paused };
    void PlaySelf();
    void PauseSelf();
    void StopSelf(ParticleSystemStopBehavior behavior);
    std::vector<ParticleSystem*> Children() const;
    void EmitRange(float from, float to);
    void Spawn(int count);
    void Finish();

    State state_ = State::Stopped;
    State beforePause_ = State::Playing;
    bool emitting_ = false;
    bool notifyPending_ = false;
    float time_ = 0;
    float rateCarry_ = 0;
    std::vector<Particle> particles_;
};
