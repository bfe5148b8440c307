/*
 * Keeps a line's points and works out their world positions and enclosing box; bounds() goes
 * through WorldPositions(), so both follow useWorldSpace alike.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void LineRenderer::SetPositionCount(int count) {
    count = std::max(0, count);
    // Taken before the resize and used only when growing: points A, B set to a count of 4 become
    // A, B, B, B.
    Vector3 fill = positions_.empty() ? Vector3::zero() : positions_.back();
    positions_.resize(static_cast<size_t>(count), fill);
}

void LineRenderer::SetPosition(int index, const Vector3& p) {
    if (index < 0 || index >= positionCount()) {
        Log::Error("[LineRenderer] " + GetName() + ": no point " + std::to_string(index) + " of " +
                   std::to_string(positionCount()));
        return;
    }
    positions_[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Log::Error("[LineRenderer] " + GetName() + ": no point " + std::to_string(index) + " of " +
                   std::to_string(positionCount()));
        return Vector3::zero();
    }
    return positions_[static_cast<size_t>(index)];
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return positions_;
    std::vector<Vector3> out;
    out.reserve(positions_.size());
    for (const auto& p : positions_) out.push_back(transform()->TransformPoint(p));
    return out;
}

Bounds LineRenderer::bounds() const {
    auto points = WorldPositions();
    // With no points there is no points[0] to start from, so the box shrinks to the object's
    // position.
    if (points.empty()) return Bounds(transform()->position(), Vector3::zero());
    Bounds b(points[0], Vector3::zero());
    for (const auto& p : points) b.Encapsulate(p);
    // The wider end serves for the whole length: widths 1 and 3 with multiplier 0.5 expand the box
    // by 1.5.
    b.Expand(std::max(startWidth, endWidth) * widthMultiplier);
    return b;
}
