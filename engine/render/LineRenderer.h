#pragma once
// A strip through a list of points, drawn as a ribbon turned toward the camera, its width and colour
// running from the start values to the end values along its length.
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Renderer.h"

class LineRenderer : public Renderer {
public:
    LineRenderer() = default;

    float startWidth = 1.0f;
    float endWidth = 1.0f;
    float widthMultiplier = 1.0f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    // The points are world positions; otherwise they are in the object's frame.
    bool useWorldSpace = true;
    // The last point joins the first.
    bool loop = false;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Grows with copies of the last point (the origin for the first) or drops points from the end; a
    // negative count is taken as 0.
    void SetPositionCount(int count);
    // Out of range: nothing set, zero read (logged).
    void SetPosition(int index, const Vector3& p);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& points) { positions_ = points; }
    const std::vector<Vector3>& positions() const { return positions_; }
    // The points in world space.
    std::vector<Vector3> WorldPositions() const;
    // Width and colour at t in 0..1 along the line.
    float WidthAt(float t) const { return Mathf::Lerp(startWidth, endWidth, t) * widthMultiplier; }
    Color ColorAt(float t) const { return Color::Lerp(startColor, endColor, t); }

    Bounds bounds() const override;

private:
    std::vector<Vector3> positions_;
};
