/*
 * Keeps the list of enabled cameras and converts points between world, viewport (0 to 1 across the
 * image) and screen pixels. Screen conversions go through the viewport ones, and these rest on
 * HalfExtent, which turns the lens settings and a depth into half the visible size. In all three
 * spaces z carries the depth along the camera's forward axis in world units, so a point can be
 * converted there and back. The matrices are built separately from the same settings.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/device/Screen.h"

namespace {
// Cameras remove themselves when disabled or destroyed, so nothing here outlives its camera.
std::vector<Camera*>& Registry() {
    // Built on first use, so a camera enabled during static initialisation still finds a
    // constructed list.
    static std::vector<Camera*> cameras;
    return cameras;
}
void Unregister(Camera* c) {
    auto& all = Registry();
    // Does nothing for a camera that is not listed, so disabling and then destroying one is
    // harmless.
    all.erase(std::remove(all.begin(), all.end(), c), all.end());
}
constexpr float kMinPlane = 1e-4f;
}  // namespace

Camera::~Camera() { Unregister(this); }

void Camera::EngineEnable() {
    // Removing first prevents a double entry and puts the camera last; main() returns the earliest
    // enabled match.
    Unregister(this);
    Registry().push_back(this);
}

void Camera::EngineDisable() { Unregister(this); }

Camera* Camera::main() {
    for (Camera* c : Registry())
        if (c->IsAlive() && !c->IsDestroying() && !c->gameObject()->IsDestroying() && c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (c->IsAlive() && c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

int Camera::pixelWidth() const { return targetWidth_ > 0 ? targetWidth_ : Screen::width(); }
int Camera::pixelHeight() const { return targetHeight_ > 0 ? targetHeight_ : Screen::height(); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(1, pixelHeight())); }

void Camera::SetTargetSize(int width, int height) {
    // Zero for both returns to the screen's size. A single zero is refused, since it would mix a
    // target's width with the screen's height.
    if (width < 0 || height < 0 || (width == 0) != (height == 0)) {
        Log::Error("[Camera] refused a target of " + std::to_string(width) + " x " + std::to_string(height));
        return;
    }
    targetWidth_ = width;
    targetHeight_ = height;
}

Vector2 Camera::HalfExtent(float distance) const {
    float a = aspect();
    if (orthographic) return {orthographicSize * a, orthographicSize};
    // The field of view is vertical. The clamp keeps the tangent positive and bounded: 60 degrees
    // at distance 10 gives a half height of about 5.77, and an aspect of 2 doubles that for the
    // half width.
    float fov = Mathf::Clamp(fieldOfView, 1.0f, 179.0f);
    float h = std::tan(fov * Mathf::Deg2Rad * 0.5f) * distance;
    return {h * a, h};
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform* t = transform();
    // Undoes position and rotation only, so the transform's scale does not affect the image.
    Vector3 local = Quaternion::Inverse(t->rotation()) * (world - t->position());
    // A point behind a perspective camera divides by a negative depth and lands mirrored, as the platform
    // reports it; a point on the eye's plane has no image and is sent to the centre.
    float d = orthographic ? 1.0f : local.z;
    if (!orthographic && std::fabs(d) < 1e-6f) return {0.5f, 0.5f, local.z};
    Vector2 half = HalfExtent(d);
    // With a 90 degree view and aspect 1, local (5, 0, 10) has half extents of 10 and lands at x
    // 0.75, y 0.5.
    return {0.5f + 0.5f * local.x / half.x, 0.5f + 0.5f * local.y / half.y, local.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    Vector2 half = HalfExtent(viewport.z);
    // Reverses the mapping above: x 0.75 at depth 10 becomes 0.5 times 10, or 5. In perspective,
    // depth 0 collapses every point onto the camera's position.
    Vector3 local{(viewport.x * 2 - 1) * half.x, (viewport.y * 2 - 1) * half.y, viewport.z};
    const Transform* t = transform();
    return t->position() + t->rotation() * local;
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    return {s.x / static_cast<float>(std::max(1, pixelWidth())), s.y / static_cast<float>(std::max(1, pixelHeight())),
            s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    // The minimum keeps the near point off the eye, where the perspective ray would have no
    // direction.
    float nearZ = std::max(kMinPlane, nearClipPlane);
    Vector3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, nearZ});
    // Orthographic rays are parallel and differ only in where they start.
    if (orthographic) return Ray(onNear, transform()->forward());
    return Ray(onNear, onNear - transform()->position());
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    Matrix4x4 flipZ;
    // The camera looks along positive z in its transform, while the view space built here has what
    // lies ahead at negative z.
    flipZ.at(2, 2) = -1;
    return flipZ * Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::projectionMatrix(float aspectOverride) const {
    float a = aspectOverride > 0 ? aspectOverride : aspect();
    float n = std::max(kMinPlane, nearClipPlane);
    // Keeps the depth range from being empty or reversed: near 0.3 with far 0.1 gives a far plane
    // of 0.3001.
    float f = std::max(n + kMinPlane, farClipPlane);
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * a;
        return Matrix4x4::Ortho(-w, w, -h, h, n, f);
    }
    return Matrix4x4::Perspective(Mathf::Clamp(fieldOfView, 1.0f, 179.0f), a, n, f);
}
