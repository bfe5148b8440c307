#pragma once
// The animation module's bookkeeping: which components take part in its per-frame steps. Engine use only.
//
// Frame order: animators' damping, particles and skeletal players step in FramePhase::Animation (after the
// tweens and the navigation agents, before LateUpdate); constraints, then trails, in FramePhase::Constraints
// (after LateUpdate).
#include <algorithm>
#include <unordered_map>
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
    // A pooled shot joins and leaves every time it is fired: both find the member by its address rather
    // than walking the list, and leaving only clears its place until the holes are half the list.
    void Add(T* item) {
        auto it = at_.find(item);
        if (it != at_.end()) {
            if (items_[it->second].get() == item) return;
            items_[it->second].reset();  // a destroyed member that lived at the same address
            ++holes_;
            at_.erase(it);
        }
        at_.emplace(item, items_.size());
        items_.emplace_back(item);
    }
    void Remove(const T* item) {
        auto it = at_.find(item);
        if (it == at_.end()) return;
        items_[it->second].reset();
        at_.erase(it);
        if (++holes_ * 2 > items_.size()) Pack();
    }
    // A copy, so a step may add or remove members while the list is walked; left members read empty.
    std::vector<Handle<T>> Snapshot() const { return items_; }
    void Clear() {
        items_.clear();
        at_.clear();
        holes_ = 0;
    }
    size_t size() const { return at_.size(); }

private:
    void Pack() {
        size_t kept = 0;
        for (auto& h : items_)
            if (h.identity()) {
                at_[h.identity()] = kept;
                items_[kept++] = std::move(h);
            }
        items_.resize(kept);
        holes_ = 0;
    }

    std::vector<Handle<T>> items_;
    std::unordered_map<const T*, size_t> at_;
    size_t holes_ = 0;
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
