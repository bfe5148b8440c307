#pragma once
// What the kill-streak announcer looks like on screen: its banner shows the running animation's caption,
// popping in and settling, and goes when the animation has played out.
#include <map>
#include <string>

#include "engine/animation/SkeletonAnimation.h"
#include "engine/core/Core.h"
#include "engine/ui/UI.h"

class KillStreakView : public MonoBehaviour {
public:
    Handle<SkeletonAnimation> announcer;
    Handle<GameObject> banner;
    Handle<Text> caption;
    // Caption per animation name; an animation without one shows its name.
    std::map<std::string, std::string> captions;
    // The pop: the banner starts this much larger and settles over popTime seconds.
    float popScale = 1.6f;
    float popTime = 0.25f;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    std::string shown_;
    float since_ = 0;
};
