#include <gtest/gtest.h>

#include <cmath>

#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "tests/support/EngineTest.h"

namespace {
class CameraTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(540, 960);
    }
    static Camera* Make(const std::string& name, const std::string& tag = "MainCamera") {
        auto* g = GameObject::Create(name);
        g->tag = tag;
        return g->AddComponent<Camera>();
    }
};

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct Pose {
    const char* what;
    bool ortho;
    Vector3 position;
    Vector3 euler;
};
const Pose kPoses[] = {
    {"perspective at the origin", false, {0, 0, 0}, {0, 0, 0}},
    {"perspective looking down on a level", false, {2, 12, -8}, {55, 20, 0}},
    {"perspective rolled", false, {-3, 1, 4}, {10, 200, 35}},
    {"orthographic overhead", true, {0, 20, 0}, {90, 0, 0}},
    {"orthographic tilted", true, {5, 3, -2}, {30, -45, 10}},
};
}  // namespace

TEST_F(CameraTest, WorldScreenAndViewportPointsRoundTrip) {
    const Vector3 points[] = {{0, 0, 10}, {1.5f, -2, 6}, {-4, 3, 25}, {0.2f, 0.1f, 0.5f}};
    for (const auto& pose : kPoses) {
        SCOPED_TRACE(pose.what);
        auto* cam = Make("Cam");
        cam->orthographic = pose.ortho;
        cam->transform()->SetPosition(pose.position);
        cam->transform()->SetEulerAngles(pose.euler);
        for (const Vector3& p : points) {
            // Points given in front of the camera, in its own frame.
            Vector3 world = cam->transform()->TransformPoint(p);
            Vector3 screen = cam->WorldToScreenPoint(world);
            EXPECT_NEAR(screen.z, p.z, 1e-3f);
            ExpectNear(cam->ScreenToWorldPoint(screen), world);
            ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(world)), world);
            // The ray through the screen point passes through the world point.
            Ray ray = cam->ScreenPointToRay(screen);
            Vector3 to = world - ray.origin;
            Vector3 off = to - ray.direction * Vector3::Dot(to, ray.direction);
            EXPECT_LT(off.magnitude(), 1e-3f);
            EXPECT_GT(Vector3::Dot(to, ray.direction), 0.0f);
        }
        Object::DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraTest, ProjectionFollowsFieldOfViewSizeAndScreenAspect) {
    auto* cam = Make("Cam");
    // Straight ahead is the centre of the screen in pixels, bottom-left origin.
    ExpectNear(cam->WorldToScreenPoint({0, 0, 7}), {270, 480, 7});
    // The top edge of a 60 degree view at distance d is d * tan(30).
    float d = 10, top = d * std::tan(30.0f * Mathf::Deg2Rad);
    ExpectNear(cam->WorldToViewportPoint({0, top, d}), {0.5f, 1, d});
    // Across, the half width is the half height times width / height.
    ExpectNear(cam->WorldToViewportPoint({top * 540.0f / 960.0f, 0, d}), {1, 0.5f, d});
    cam->fieldOfView = 90;
    ExpectNear(cam->WorldToViewportPoint({0, -d, d}), {0.5f, 0, d});

    cam->orthographic = true;
    cam->orthographicSize = 4;
    // Orthographic: the same height at every depth.
    for (float depth : {1.0f, 50.0f}) ExpectNear(cam->WorldToViewportPoint({0, 4, depth}), {0.5f, 1, depth});

    Screen::SetSize(960, 540);
    ExpectNear(cam->WorldToViewportPoint({4 * 960.0f / 540.0f, 0, 3}), {1, 0.5f, 3});
    // An off-screen target's size replaces the screen's.
    cam->SetTargetSize(100, 100);
    EXPECT_EQ(cam->pixelWidth(), 100);
    ExpectNear(cam->WorldToScreenPoint({4, 4, 3}), {100, 100, 3});
}

TEST_F(CameraTest, DrawingMatricesAgreeWithTheProjections) {
    for (const auto& pose : kPoses) {
        SCOPED_TRACE(pose.what);
        auto* cam = Make("Cam");
        cam->orthographic = pose.ortho;
        cam->transform()->SetPosition(pose.position);
        cam->transform()->SetEulerAngles(pose.euler);
        Matrix4x4 clip = cam->projectionMatrix() * cam->worldToCameraMatrix();
        for (const Vector3& local : {Vector3(1, 2, 8), Vector3(-3, 0.5f, 40), Vector3(0, 0, 1)}) {
            Vector3 world = cam->transform()->TransformPoint(local);
            Vector3 ndc = clip.MultiplyPoint(world);
            Vector3 vp = cam->WorldToViewportPoint(world);
            EXPECT_NEAR(ndc.x * 0.5f + 0.5f, vp.x, 1e-3f);
            EXPECT_NEAR(ndc.y * 0.5f + 0.5f, vp.y, 1e-3f);
            // In front, inside the clip planes: depth within -1..1.
            EXPECT_GT(ndc.z, -1.0f);
            EXPECT_LT(ndc.z, 1.0f);
        }
        Object::DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraAndNeverDangles) {
    EXPECT_EQ(Camera::main(), nullptr);
    auto* untagged = Make("Side", "Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
    auto* first = Make("First");
    auto* second = Make("Second");
    EXPECT_EQ(Camera::main(), first);
    EXPECT_EQ(Camera::allCamerasCount(), 3);

    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    first->SetEnabled(true);
    second->gameObject()->SetActive(false);
    // Enabled again after the other: the one enabled earlier is first.
    EXPECT_EQ(Camera::main(), first);
    first->gameObject()->tag = "Untagged";
    EXPECT_EQ(Camera::main(), nullptr);

    first->gameObject()->tag = "MainCamera";
    Object::Destroy(first->gameObject());
    // Destroying: no longer offered, even before the end of the frame.
    EXPECT_EQ(Camera::main(), nullptr);
    Frames(1);
    second->gameObject()->SetActive(true);
    EXPECT_EQ(Camera::main(), second);
    Object::DestroyImmediate(second->gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{untagged});
}

TEST_F(CameraTest, BadSizesAndPlanesAreSafe) {
    auto* cam = Make("Cam");
    cam->SetTargetSize(-5, 10);
    EXPECT_TRUE(log.Contains("[Camera] refused a target of -5 x 10"));
    EXPECT_EQ(cam->pixelWidth(), 540);
    cam->nearClipPlane = 0;
    cam->farClipPlane = -1;
    cam->fieldOfView = 0;
    for (float v : cam->projectionMatrix().m) EXPECT_TRUE(std::isfinite(v));
    // A point on the eye's plane has no image; it is not a division by zero.
    Vector3 p = cam->WorldToViewportPoint({1, 1, 0});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}
