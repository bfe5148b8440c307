// The fight's effects as the window draws them: a bullet's streak as long as its speed makes it, a lid
// that swings open, a letter block's letter, a recycled dead body that goes under the floor before it is
// gone, and a wall over the fallen player faded (RENDER_CHECK_KEEP=<folder> keeps the pictures).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/frontend/Frontend.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Effects.h"
#include "engine/render/Figure.h"
#include "engine/render/Render.h"
#include "scenes/prefabs/Look.h"
#include "tests/frontend_gl/WindowCheck.h"

namespace {
struct Found {
    int count = 0;
    int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
    float y = 0;  // mean row, down
};

class EffectsCheck : public WindowCheck {
protected:

    // A grey floor seen from the south and above.
    static void Stage() {
        auto* camGo = GameObject::Create("Main Camera");
        camGo->tag = "MainCamera";
        camGo->AddComponent<Camera>();
        camGo->transform()->SetPosition({0, 6, -7});
        camGo->transform()->LookAt(Vector3(0, 0.5f, 0));
        CreatePrimitive(PrimitiveType::Plane, "Floor", nullptr, Color(0.5f, 0.5f, 0.5f));
    }

    template <class Pixel>
    static Found Find(const RasterImage& img, Pixel pixel) {
        Found f;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                if (!pixel(img.Get(x, y))) continue;
                ++f.count;
                f.minX = std::min(f.minX, x), f.maxX = std::max(f.maxX, x);
                f.minY = std::min(f.minY, y), f.maxY = std::max(f.maxY, y);
                f.y += static_cast<float>(y);
            }
        if (f.count) f.y /= static_cast<float>(f.count);
        return f;
    }
    static bool Near(const Color32& p, const Color32& want, int tolerance = 30) {
        return std::abs(p.r - want.r) + std::abs(p.g - want.g) + std::abs(p.b - want.b) <= tolerance;
    }
};

TEST_F(EffectsCheck, ABulletsStreakIsAsLongAsItsSpeedMakesIt) {
    // Warm pixels over the grey floor: the streak's core and glow.
    auto hot = [](const Color32& p) { return p.r > p.b + 40; };
    int lengths[3] = {};
    const float speeds[3] = {0, 15, 45};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(speeds[i]);
        Engine::Reset();
        Stage();
        // Still in the air (kinematic), flying east at its speed.
        GameObject* bullet = GameObject::Create("Bullet");
        bullet->transform()->SetPosition({1.5f, 1, 0});
        auto* body = bullet->AddComponent<Rigidbody>();
        body->SetIsKinematic(true);
        body->SetVelocity({speeds[i], 0, 0});
        look::AddTracer(bullet);
        Frames(20);
        const Found streak = Find(Picture("tracer" + std::to_string(i)), hot);
        lengths[i] = streak.count ? streak.maxX - streak.minX : 0;
    }
    EXPECT_EQ(lengths[0], 0) << "a bullet at rest leaves no streak";
    EXPECT_GT(lengths[1], 20) << "a flying bullet streaks";
    EXPECT_GT(lengths[2], lengths[1] * 2) << "three times the speed, a much longer streak";
}

TEST_F(EffectsCheck, ALidSwingsOpenWhenItsAnimatorSaysDone) {
    Stage();
    // Facing the camera: the lid's hinge at the far side.
    GameObject* box = GameObject::Create("Box");
    box->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
    auto* anim = box->AddComponent<Animator>();
    const Color body{0.6f, 0.4f, 0.2f, 1}, lidColor{0, 0.9f, 0.9f, 1};
    look::AddBox(box->transform(), body, {0, 0.5f, 0}, Vector3::one());
    GameObject* lid = look::AddLid(box->transform(), body, {0, 0.5f, 0}, Vector3::one());
    lid->GetComponent<MeshRenderer>()->sharedMaterial->lit = false;
    lid->GetComponent<MeshRenderer>()->sharedMaterial->color = lidColor;
    auto isLid = [&](const Color32& p) { return Near(p, Color32(lidColor)); };
    Frames(3);
    const Found shut = Find(Picture("lid-shut"), isLid);
    ASSERT_GT(shut.count, 100) << "the lid is not drawn";
    anim->SetBool("Done", true);
    Frames(30);
    const Found open = Find(Picture("lid-open"), isLid);
    ASSERT_GT(open.count, 50) << "the open lid is not drawn";
    // Standing up on its back edge, it reaches higher up the picture than it lay.
    EXPECT_LT(open.minY, shut.minY - 25);
    anim->SetBool("Done", false);
    Frames(30);
    EXPECT_NEAR(Find(Picture("lid-shut-again"), isLid).minY, shut.minY, 3) << "shut again, it lies where it did";
}

TEST_F(EffectsCheck, ALetterBlockShowsTheLetterItsMaterialNames) {
    Stage();
    GameObject* block = look::AddBox(nullptr, Color(0.2f, 0.3f, 0.8f, 1), {0, 0.5f, 0}, Vector3::one(), "Block");
    look::AddFaceLetters(block);
    auto* r = block->GetComponent<MeshRenderer>();
    auto white = [](const Color32& p) { return p.r > 235 && p.g > 235 && p.b > 235; };
    r->sharedMaterial = Material::Create("", Color(0.2f, 0.3f, 0.8f, 1));
    Frames(2);
    EXPECT_EQ(Find(Picture("letter-none"), white).count, 0) << "no letter, nothing written";
    int counts[2] = {};
    const char* letters[2] = {"I", "W"};
    for (int i = 0; i < 2; ++i) {
        r->sharedMaterial = Material::Create(letters[i], Color(0.2f, 0.3f, 0.8f, 1));
        Frames(2);
        counts[i] = Find(Picture(std::string("letter-") + letters[i]), white).count;
    }
    EXPECT_GT(counts[0], 40) << "the letter shows";
    // A W has far more ink than an I: the letter drawn is the one named.
    EXPECT_GT(counts[1], counts[0] * 5 / 4);
}

TEST_F(EffectsCheck, ARecycledDeadBodyGoesUnderTheFloorThenIsGone) {
    Stage();
    const Color skin{1, 0, 1, 1};
    auto isSkin = [&](const Color32& p) { return Near(p, Color32(skin)); };
    GameObject* model = GameObject::Create("Model");
    auto* anim = model->AddComponent<Animator>();
    FigureBuild build = look::MonsterFigure(eMonsterType::Runeclaw);
    for (FigurePart& p : build.parts) p.color = skin, p.unlit = true;
    look::DressFigure(look::AddBody(model->transform(), skin, 0.5f, 2.4f, "Body"), build);
    anim->SetBool("Defeat", true);
    Frames(120);
    const Found lying = Find(Picture("dead-lying"), isSkin);
    ASSERT_GT(lying.count, 200) << "the dead body is not drawn lying";
    // Still lying a long while after: it goes only when recycled.
    Frames(300);
    EXPECT_NEAR(Find(Picture("dead-still"), isSkin).count, lying.count, lying.count / 10);
    model->SetActive(false);  // back to its pool
    Frames(20);
    const Found sinking = Find(Picture("dead-sinking"), isSkin);
    EXPECT_GT(sinking.count, 20) << "recycled, it is drawn on for a moment";
    EXPECT_LT(sinking.count, lying.count) << "going under the floor";
    Frames(60);
    EXPECT_EQ(Find(Picture("dead-gone"), isSkin).count, 0) << "under the floor within the second";
}
TEST_F(EffectsCheck, AWallOverTheFallenPlayerIsSeenThrough) {
    Stage();
    const Color skin{1, 0, 1, 1};
    GameObject* player = GameObject::Create("Player");
    player->transform()->SetRotation(Quaternion::Euler(0, 180, 0));  // facing the camera
    auto* anim = player->AddComponent<Animator>();
    FigureBuild build = look::HumanFigure(skin);
    for (FigurePart& p : build.parts) p.color = skin, p.unlit = true;
    look::DressFigure(look::AddBody(player->transform(), skin, 0.4f, 1.8f, "Body"), build, true);
    // Fallen backwards, away from the camera: feet in the open, the body under a low wall beyond them.
    anim->SetBool("Defeat", true);
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->SetPosition({0, 0.6f, 1.1f});
    look::AddGeometry(wall->transform(), "Wall", {4, 1.2f, 0.6f});
    Frames(60);
    const RasterImage img = Picture("fallen-behind-wall");
    const Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    // The chest lies about a metre and a half behind the feet.
    const Vector3 s = cam->WorldToScreenPoint(player->transform()->position() + Vector3(0, 0.2f, 1.5f));
    const Color32 chest = img.Get(static_cast<int>(s.x), img.height - 1 - static_cast<int>(s.y));
    EXPECT_GT(chest.r, chest.g + 40) << "the wall hides the body (" << int(chest.r) << "," << int(chest.g) << ","
                                     << int(chest.b) << ")";
}
}  // namespace
