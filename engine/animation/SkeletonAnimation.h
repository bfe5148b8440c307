#pragma once
// A 2D skeletal animation player as logic sees it: which animation runs, whether it loops, and an
// "animation completed" notice after the animation's known duration. There is no skeleton to draw.
//
// Setting the animation name or calling Initialize asks for a start; the start happens at the next
// animation step (FramePhase::Animation), so "set the name, set loop, Initialize" in one frame is one play
// with the final loop flag. Time runs on game time (unscaled with unscaledTime) times timeScale.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

// The animations a skeleton has, with their durations in seconds.
struct SkeletonData {
    std::string name;
    std::map<std::string, float> animations;
};

struct SkeletonPlay {
    std::string animation;
    bool loop = false;
    bool operator==(const SkeletonPlay&) const = default;
};

class SkeletonAnimation : public Behaviour {
public:
    SkeletonAnimation() = default;
    explicit SkeletonAnimation(std::shared_ptr<const SkeletonData> data) : skeletonDataAsset(std::move(data)) {}
    ~SkeletonAnimation() override;

    std::shared_ptr<const SkeletonData> skeletonDataAsset;
    bool loop = false;
    float timeScale = 1;
    bool unscaledTime = false;

    const std::string& AnimationName() const { return animationName_; }
    // Starts the named animation when it differs from the one asked for last (an empty name stops).
    void SetAnimationName(const std::string& name);
    // Builds the player once; with overwrite it starts over, replaying AnimationName from its beginning.
    void Initialize(bool overwrite);
    bool valid() const { return valid_; }

    // The running animation ("" when none) and how far into it, seconds.
    const std::string& currentAnimation() const { return current_; }
    float trackTime() const { return elapsed_; }
    bool isPlaying() const { return playing_; }

    // Raised with the animation's name each time it reaches its end (every cycle when looping).
    Event<const std::string&> Complete;

    // Every start, in order (at most the latest 256).
    const std::vector<SkeletonPlay>& plays() const { return plays_; }
    int completedCount() const { return completed_; }

    // The animation module's per-frame step (engine use).
    void Advance(float scaledDelta, float unscaledDelta);

protected:
    void EngineAwake() override;
    void EngineEnable() override;
    void EngineDisable() override;

private:
    void Start();

    std::string animationName_;
    std::string current_;
    float duration_ = 0;
    float elapsed_ = 0;
    bool valid_ = false;
    bool pending_ = false;
    bool playing_ = false;
    bool currentLoop_ = false;
    int completed_ = 0;
    std::vector<SkeletonPlay> plays_;
    std::set<std::string> warned_;
};
