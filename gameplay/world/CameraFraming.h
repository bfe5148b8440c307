#pragma once
// The camera rig's framing states: each state is entered by its trigger on the rig's animation controller
// (from whichever state runs, the trigger consumed as it is taken) and moves the rig's follow offset to the
// state's framing over the state's blend time. The blend runs on real time, so the slow motion before an
// end and a paused game still see the camera settle.
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/Constraints.h"
#include "engine/core/Core.h"

struct CameraFramingState {
    std::string name;
    std::string trigger;
    Vector3 offset;      // from the followed point to the rig
    float blendTime = 1;  // seconds
};

class CameraFraming : public MonoBehaviour {
public:
    Handle<Animator> animator;
    Handle<PositionConstraint> positionConstraint;
    std::vector<CameraFramingState> states;

    // The state entered last; empty before the first trigger.
    const std::string& current() const { return current_; }
    // Whether the offset is still on its way to the current state's framing.
    bool blending() const { return blending_; }

protected:
    void LateUpdate() override;

private:
    std::string current_;
    Vector3 from_;
    Vector3 to_;
    float elapsed_ = 0;
    float length_ = 0;
    bool blending_ = false;
};
