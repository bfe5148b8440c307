// A fighter's figure as the window draws it: its limbs go where the animator's state puts them, and it
// lies in a shadow darker than the floor beside it (RENDER_CHECK_KEEP=<folder> keeps the pictures).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/frontend/Frontend.h"
#include "engine/render/Figure.h"
#include "engine/render/Render.h"
#include "scenes/prefabs/Look.h"
#include "tests/frontend_gl/WindowCheck.h"

namespace {
// Each limb in a colour of its own, unlit, so its pixels are found exactly.
constexpr Color kArms{0, 1, 0, 1};
constexpr Color kLegs{1, 0, 1, 1};
constexpr Color kHead{1, 1, 0, 1};

struct Found {
    int count = 0;
    float x = 0, y = 0;  // mean pixel, y down
    int minX = 1 << 20, maxX = -1;
    int width() const { return maxX - minX; }
};

class FigureCheck : public WindowCheck {
protected:

    // A person's figure seen from its right side and a little above, on a plain grey floor.
    Animator* BuildScene() {
        auto* camGo = GameObject::Create("Main Camera");
        camGo->tag = "MainCamera";
        camGo->AddComponent<Camera>();
        camGo->transform()->SetPosition({6, 3, 0});
        camGo->transform()->LookAt(Vector3(0, 0.8f, 0));
        CreatePrimitive(PrimitiveType::Plane, "Floor", nullptr, Color(0.6f, 0.6f, 0.6f));
        GameObject* model = GameObject::Create("Model");
        auto* anim = model->AddComponent<Animator>();
        GameObject* body = look::AddBody(model->transform(), Color(0.2f, 0.4f, 0.9f), 0.4f, 1.8f, "Body");
        FigureBuild build = look::HumanFigure(Color(0.2f, 0.4f, 0.9f));
        for (FigurePart& p : build.parts) {
            const bool arm = p.bone == FigureBone::ArmL || p.bone == FigureBone::ArmR;
            const bool leg = p.bone == FigureBone::LegL || p.bone == FigureBone::LegR;
            if (arm || leg || p.bone == FigureBone::Head) {
                p.color = arm ? kArms : leg ? kLegs : kHead;
                p.unlit = true;
            }
        }
        look::DressFigure(body, build);
        return anim;
    }

    static Found Find(const RasterImage& img, const Color& c) {
        Found f;
        const Color32 want = c;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const Color32 p = img.Get(x, y);
                if (std::abs(p.r - want.r) + std::abs(p.g - want.g) + std::abs(p.b - want.b) > 30) continue;
                ++f.count;
                f.minX = std::min(f.minX, x);
                f.maxX = std::max(f.maxX, x);
                f.x += static_cast<float>(x);
                f.y += static_cast<float>(y);
            }
        if (f.count) f.x /= static_cast<float>(f.count), f.y /= static_cast<float>(f.count);
        return f;
    }
};

TEST_F(FigureCheck, TheLimbsGoWhereTheAnimatorsStatePutsThem) {
    enum class Moves { Up, Down, Apart };
    struct Case {
        const char* state;
        std::function<void(Animator&)> set;
        Color limb;
        Moves moves;
        float pixels;  // how far, at the least
    };
    const Case cases[] = {
        {"aiming raises the arms", [](Animator& a) { a.SetBool("Aiming", true); }, kArms, Moves::Up, 25},
        {"dead, the head lies on the floor", [](Animator& a) { a.SetBool("Defeat", true); }, kHead, Moves::Down, 150},
        // Seen from the side, legs in stride cover a wider span than legs standing together.
        {"running swings the legs apart", [](Animator& a) { a.SetFloat("Speed", 1.0f); }, kLegs, Moves::Apart, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Engine::Reset();
        Animator* anim = BuildScene();
        Frames(3);
        const Found rest = Find(Picture("rest"), c.limb);
        ASSERT_GT(rest.count, 50) << "the limb is not drawn at rest";
        c.set(*anim);
        Frames(50);
        // The best of a few frames: a stride passes through legs together twice a cycle.
        float best = -1e9f;
        for (int i = 0; i < 12; ++i) {
            Frames(1);
            const Found moved = Find(Picture(std::string("state") + std::to_string(&c - cases)), c.limb);
            ASSERT_GT(moved.count, 20) << "the limb is not drawn";
            const float by = c.moves == Moves::Up     ? rest.y - moved.y
                             : c.moves == Moves::Down ? moved.y - rest.y
                                                      : static_cast<float>(moved.width() - rest.width());
            best = std::max(best, by);
        }
        EXPECT_GT(best, c.pixels) << "the limb did not move so far";
    }
}

TEST_F(FigureCheck, AFigureStandsInAShadowDarkerThanTheFloorBesideIt) {
    BuildScene();
    Frames(3);
    const RasterImage img = Picture("shadow");
    const Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    auto at = [&](const Vector3& world) {
        const Vector3 s = cam->WorldToScreenPoint(world);
        return img.Get(static_cast<int>(s.x), img.height - 1 - static_cast<int>(s.y));
    };
    // On the floor just behind the heels (clear of the legs as the camera sees them) and a metre and a half off.
    const Color32 shadow = at({0.1f, 0, -0.17f}), floor = at({0.1f, 0, 1.5f});
    const int dark = shadow.r + shadow.g + shadow.b, light = floor.r + floor.g + floor.b;
    EXPECT_LT(dark, light - 45) << "shadow " << int(shadow.r) << " against floor " << int(floor.r);
    EXPECT_GT(dark, 30) << "a shadow, not a hole";
}
}  // namespace
