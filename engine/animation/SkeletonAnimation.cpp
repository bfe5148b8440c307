/*
 * Times a named skeleton animation and reports when it ends. Setting a name or initializing only
 * marks a start as pending; the next Advance looks the name up in the skeleton data through Start,
 * then adds scaled time and invokes Complete at the ends reached.
 */
#include "engine/animation/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/animation/AnimationModule.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {
constexpr size_t kMaxPlays = 256;
}

SkeletonAnimation::~SkeletonAnimation() = default;

void SkeletonAnimation::EngineAwake() { Initialize(false); }

void SkeletonAnimation::EngineEnable() {
    engine::animation::EnsureModule();
    engine::animation::Skeletons().Add(this);
}

void SkeletonAnimation::EngineDisable() { engine::animation::Skeletons().Remove(this); }

void SkeletonAnimation::SetAnimationName(const std::string& name) {
    // Setting the same name does not restart the animation; Initialize(true) does.
    if (name == animationName_) return;
    animationName_ = name;
    if (valid_) pending_ = true;
}

void SkeletonAnimation::Initialize(bool overwrite) {
    if (valid_ && !overwrite) return;
    valid_ = true;
    playing_ = false;
    current_.clear();
    elapsed_ = 0;
    pending_ = true;
}

void SkeletonAnimation::Start() {
    pending_ = false;
    playing_ = false;
    current_.clear();
    elapsed_ = 0;
    if (animationName_.empty()) return;
    auto owner = [this] { return gameObject() ? gameObject()->name : std::string(); };
    if (!skeletonDataAsset) {
        // The set is shared by both warnings, so a name gets one message in total.
        if (warned_.insert(animationName_).second)
            Log::Warning(fmt::format("SkeletonAnimation on '{}' has no skeleton data; '{}' not played", owner(),
                                     animationName_));
        return;
    }
    auto it = skeletonDataAsset->animations.find(animationName_);
    if (it == skeletonDataAsset->animations.end()) {
        if (warned_.insert(animationName_).second)
            Log::Warning(fmt::format("SkeletonAnimation on '{}': animation '{}' not found in '{}'", owner(),
                                     animationName_, skeletonDataAsset->name));
        return;
    }
    current_ = animationName_;
    // A non-finite or negative length counts as 0, which completes within the same Advance.
    duration_ = std::isfinite(it->second) ? std::max(0.0f, it->second) : 0.0f;
    // The loop setting is taken at the start, so changing it mid-play counts from the next start.
    currentLoop_ = loop;
    playing_ = true;
    plays_.push_back({current_, currentLoop_});
    if (plays_.size() > kMaxPlays) plays_.erase(plays_.begin());
}

void SkeletonAnimation::Advance(float scaledDelta, float unscaledDelta) {
    if (pending_) Start();
    if (!playing_) return;
    float scale = std::isfinite(timeScale) ? std::max(0.0f, timeScale) : 0.0f;
    elapsed_ += (unscaledTime ? unscaledDelta : scaledDelta) * scale;
    // Every end reached this step, each with its notice (a long step may pass several cycle ends).
    for (int guard = 0; playing_ && elapsed_ + 1e-5f >= duration_ && guard < 16; ++guard) {
        // With length 1 and elapsed time 3.2, a looping animation completes three times and keeps
        // 0.2. The name is copied because a handler may call Initialize(true), which clears
        // current_ and, by clearing playing_, ends this loop.
        std::string name = current_;
        if (currentLoop_ && duration_ > 0) {
            elapsed_ = std::max(0.0f, elapsed_ - duration_);
        } else {
            elapsed_ = duration_;
            playing_ = false;
        }
        ++completed_;
        Engine::Guard("SkeletonAnimation.Complete", [&] { Complete.Invoke(name); });
    }
}
