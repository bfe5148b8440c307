/*
 * Copies marker positions onto the caller's objects pair by pair, ending at the shorter list, and
 * returns itself for chaining.
 */
#include "framework/ShapeTransform.h"

ShapeTransform* ShapeTransform::SetChildPos(const std::vector<Transform*>& transforms) {
    for (size_t i = 0; i < posList.size(); ++i) {
        if (i >= transforms.size()) break;
        Transform* target = transforms[i];
        Transform* marker = posList[i].get();
        if (!Alive(target) || !marker) continue;
        target->SetLocalPosition(marker->localPosition());
    }
    return this;
}
