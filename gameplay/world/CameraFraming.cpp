#include "gameplay/world/CameraFraming.h"

#include <algorithm>

void CameraFraming::LateUpdate() {
    Animator* anim = animator.get();
    PositionConstraint* follow = positionConstraint.get();
    if (!anim || !follow) return;
    for (const CameraFramingState& s : states) {
        if (s.trigger.empty() || !anim->GetBool(s.trigger)) continue;
        anim->ResetTrigger(s.trigger);
        // The same framing again changes nothing; it is already there or on its way.
        if (s.name == current_) break;
        current_ = s.name;
        anim->Play(s.name);
        from_ = follow->translationOffset;
        to_ = s.offset;
        elapsed_ = 0;
        length_ = s.blendTime;
        blending_ = true;
        break;
    }
    if (!blending_) return;
    elapsed_ += Time::unscaledDeltaTime();
    const float k = length_ > 0 ? std::clamp(elapsed_ / length_, 0.0f, 1.0f) : 1.0f;
    // Eased in and out, as a framing animation moves.
    const float e = k * k * (3 - 2 * k);
    follow->translationOffset = from_ + (to_ - from_) * e;
    blending_ = k < 1;
}
