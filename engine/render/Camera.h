#pragma once
// A view into the scenes: where it looks from (its transform: +z forward, y up), how it projects
// (perspective or orthographic) and what it clears to. Screen points are pixels from the bottom left with z
// the distance in front of the camera; viewport points are the same in 0..1.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"

class Camera : public Behaviour {
public:
    Camera() = default;
    ~Camera() override;

    // Vertical, degrees (perspective only); kept within 1..179 when used.
    float fieldOfView = 60.0f;
    bool orthographic = false;
    // Half the view's height in world units (orthographic only).
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.192f, 0.302f, 0.475f, 0.0f};
    // Cameras draw from low depth to high; a later one draws over an earlier one.
    float depth = 0.0f;

    // The first enabled camera on an active object tagged "MainCamera"; null when there is none.
    static Camera* main();
    // Enabled cameras on active objects, in the order they were enabled.
    static std::vector<Camera*> allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    // The size drawn into: an off-screen target's when one is set, else the screen's.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    // Draw into an off-screen target of this size (a shot); 0 x 0 goes back to the screen.
    void SetTargetSize(int width, int height);

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    // From the near plane through the point (x, y; z ignored).
    Ray ViewportPointToRay(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;

    // For a drawing back end: world to a right-handed view space looking down -z, and that space to
    // OpenGL's clip space at the given aspect (the camera's own when 0).
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix(float aspectOverride = 0.0f) const;

protected:
    void EngineEnable() override;
    void EngineDisable() override;

private:
    // Half the view's width and height at distance 1 (perspective) or in world units (orthographic).
    Vector2 HalfExtent(float distance) const;
    int targetWidth_ = 0;
    int targetHeight_ = 0;
};
