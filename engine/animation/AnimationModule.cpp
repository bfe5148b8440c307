/*
 * Keeps one process-wide list per kind of animation component and steps the listed components from
 * two frame hooks. Components call EnsureModule before they join a list, which installs the hooks
 * and the reset handler on the first call. Each hook walks a snapshot of handles and tests every
 * handle, so a component destroyed or removed during the walk does not upset it.
 */
#include "engine/animation/AnimationModule.h"

#include "engine/animation/Animator.h"
#include "engine/animation/Constraints.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/animation/SkeletonAnimation.h"
#include "engine/animation/TrailRenderer.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine::animation {

// A function-local static is built on first use, so a component may join whatever the order of
// static initialisation.
LiveList<Animator>& Animators() {
    static LiveList<Animator> l;
    return l;
}
LiveList<ParticleSystem>& Particles() {
    static LiveList<ParticleSystem> l;
    return l;
}
LiveList<SkeletonAnimation>& Skeletons() {
    static LiveList<SkeletonAnimation> l;
    return l;
}
LiveList<TrailRenderer>& Trails() {
    static LiveList<TrailRenderer> l;
    return l;
}
LiveList<Constraint>& Constraints() {
    static LiveList<Constraint> l;
    return l;
}

void EnsureModule() {
    static bool registered = false;
    if (registered) return;
    // The flag is not cleared on reset: the handler below empties the lists but leaves the hooks
    // registered.
    registered = true;
    Engine::AddHook(FramePhase::Animation, "engine.animation.step", [] {
        float dt = Time::deltaTime();
        float unscaled = Time::unscaledDeltaTime();
        for (auto& h : Animators().Snapshot())
            if (Animator* a = h.get()) a->AdvanceDamping(dt);
        for (auto& h : Particles().Snapshot())
            if (ParticleSystem* p = h.get()) p->Simulate(dt, unscaled);
        for (auto& h : Skeletons().Snapshot())
            if (SkeletonAnimation* s = h.get()) s->Advance(dt, unscaled);
    });
    Engine::AddHook(FramePhase::Constraints, "engine.animation.constraints", [] {
        for (auto& h : Constraints().Snapshot())
            if (Constraint* c = h.get(); c && c->isActiveAndEnabled()) c->Evaluate();
        // Trails sample after the constraints have run, so they record the constrained positions
        // of this frame.
        float now = Time::time();
        for (auto& h : Trails().Snapshot())
            if (TrailRenderer* t = h.get(); t && t->isActiveAndEnabled()) t->Sample(now);
    });
    Engine::AddResetHandler("engine.animation", [] {
        Animators().Clear();
        Particles().Clear();
        Skeletons().Clear();
        Trails().Clear();
        Constraints().Clear();
    });
}

}  // namespace engine::animation
