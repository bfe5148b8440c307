#pragma once
// A trail behind a moving object: the positions it passed through over the last `time` seconds of game
// time, sampled once a frame after the constraints. Nothing is drawn headless; the points are what a
// front end would draw and what logic can observe (Clear before reusing a pooled bullet, so no streak
// joins its old and new positions).
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

class TrailRenderer : public Behaviour {
public:
    TrailRenderer() = default;
    ~TrailRenderer() override;

    // How long a point lives, seconds.
    float time = 5;
    // While false no new points are added; the old ones still fade out.
    bool emitting = true;
    // A new point is added once the object has moved this far from the last one.
    float minVertexDistance = 0.1f;

    void Clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int index) const;

    // The animation module's per-frame step (engine use).
    void Sample(float now);

protected:
    void EngineEnable() override;
    void EngineDisable() override;

private:
    struct Point {
        Vector3 position;
        float at;
    };
    std::vector<Point> points_;
};
