#pragma once
// The animation module's bookkeeping: which components take part in its per-frame steps. Engine use only.
//
// Frame order: animators' damping, particles and skeletal players step in FramePhase::Animation (after the
// tweens and the navigation agents, before LateUpdate); constraints, then trails, in FramePhase::Constraints
// (after LateUpdate).
#include <algorithm>
#include <vector>

#include "engine/core/Object.h"

class Animator;
class ParticleSystem;
class SkeletonAnimation;
class TrailRenderer;
class Constraint;

namespace engine::animation {

// Components in the order they joined; entries of destroyed components read empty and are skipped.
template <class T>
class LiveList {
public:
    void Add(T* item) {
        for (auto& h : items_)
            if (h.identity() == item) return;
        items_.emplace_back(item);
    }
    void Remove(const T* item) {
        items_.erase(std::remove_if(items_.begin(), items_.end(),
                                    [item](const Handle<T>& h) { return h.identity() == item || !h; }),
                     items_.end());
    }
    // A copy, so a step may add or remove members while the list is walked.
    std::vector<Handle<T>> Snapshot() const { return items_; }
    void Clear() { items_.clear(); }
    size_t size() const { return items_.size(); }

private:
    std::vector<Handle<T>> items_;
};

// Registers the module's frame hooks and reset handler the first time anything needs them.
void EnsureModule();

LiveList<Animator>& Animators();
LiveList<ParticleSystem>& Particles();
LiveList<SkeletonAnimation>& Skeletons();
LiveList<TrailRenderer>& Trails();
// Evaluated in the order they were enabled.
LiveList<Constraint>& Constraints();

}  // namespace engine::animation
