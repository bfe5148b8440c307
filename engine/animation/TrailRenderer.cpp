/*
 * Keeps a short history of timestamped positions for each enabled trail. Each Sample drops expired
 * points first, then appends the current position if the trail is emitting and has moved far
 * enough.
 */
#include "engine/animation/TrailRenderer.h"

#include <algorithm>

#include "engine/animation/AnimationModule.h"
#include "engine/core/Transform.h"

namespace {
constexpr size_t kMaxPoints = 1024;
}

TrailRenderer::~TrailRenderer() = default;

void TrailRenderer::EngineEnable() {
    engine::animation::EnsureModule();
    engine::animation::Trails().Add(this);
}

void TrailRenderer::EngineDisable() { engine::animation::Trails().Remove(this); }

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3::zero();
    return points_[static_cast<size_t>(index)].position;
}

void TrailRenderer::Sample(float now) {
    float life = std::max(0.0f, time);
    points_.erase(std::remove_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.at > life; }),
                  points_.end());
    if (!emitting) return;
    Vector3 here = transform()->position();
    // Distance runs from the last stored point, so slow straight movement adds up: at 0.04 per
    // sample and 0.1 spacing, the third sample stores a point.
    if (!points_.empty() && Vector3::Distance(points_.back().position, here) < minVertexDistance) return;
    points_.push_back({here, now});
    if (points_.size() > kMaxPoints) points_.erase(points_.begin());
}
