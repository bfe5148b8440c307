/*
 * Checks the colour, gradient and sprite-size helpers by calling them on engine objects and
 * reading back the resulting state. The mesh tests put one material on two cubes: a change that
 * shows on the second cube went to the shared material, while one that shows only on the first
 * went to a copy of its own. The tween test advances the engine by frames, so its checks depend on
 * where they stand between those calls.
 */
#include <gtest/gtest.h>

#include "engine/render/Render.h"
#include "framework/ColorExtend.h"
#include "framework/SpriteRendererExtend.h"
#include "tests/support/EngineTest.h"

namespace {
class DrawingColorTest : public EngineTest {
protected:
    static MeshRenderer* Cube(const std::string& name, const std::shared_ptr<Material>& m) {
        auto* r = CreatePrimitive(PrimitiveType::Cube, name, nullptr, Color::white(), false)->GetComponent<MeshRenderer>();
        r->sharedMaterial = m;
        return r;
    }
};
}  // namespace

TEST_F(DrawingColorTest, MeshColourChangesTheSharedMaterialAndAlphaOnlyItsOwnCopy) {
    auto wall = Material::Create("Wall", Color(0.2f, 0.4f, 0.6f, 1));
    auto* a = Cube("A", wall);
    auto* b = Cube("B", wall);
    EXPECT_EQ(ColorExtend::SetColor(a, Color::red()), Color::red());
    EXPECT_EQ(b->drawColor(), Color::red());  // shared

    // The shared material is already red, so the copy made here starts from (1, 0, 0) and takes
    // only the new alpha; b and wall stay as they were.
    Color faded = ColorExtend::SetAlpha(a, 0.25f);
    EXPECT_EQ(faded, Color(1, 0, 0, 0.25f));
    EXPECT_TRUE(a->hasOwnMaterial());
    EXPECT_EQ(a->drawColor(), faded);
    EXPECT_EQ(b->drawColor(), Color::red());
    EXPECT_EQ(wall->color, Color::red());

    // Sprites and materials keep red, green and blue when their alpha is set.
    auto* sprite = GameObject::Create("S")->AddComponent<SpriteRenderer>("coin", Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(ColorExtend::SetAlpha(sprite, 0.5f), Color(0.1f, 0.2f, 0.3f, 0.5f));
    EXPECT_EQ(ColorExtend::GetColor(sprite), Color(0.1f, 0.2f, 0.3f, 0.5f));
    EXPECT_EQ(ColorExtend::SetAlpha(wall.get(), 0.0f), Color(1, 0, 0, 0));
    EXPECT_EQ(ColorExtend::GetColor(wall.get()), Color(1, 0, 0, 0));
    // Missing targets change nothing.
    EXPECT_EQ(ColorExtend::GetColor(static_cast<SpriteRenderer*>(nullptr)), Color::clear());
    EXPECT_EQ(ColorExtend::SetAlpha(static_cast<MeshRenderer*>(nullptr), 0.5f), Color::clear());
}

TEST_F(DrawingColorTest, GradientsBlendHoldAndClamp) {
    Gradient g;
    EXPECT_EQ(g.Evaluate(0.3f), Color::white());
    g.SetKeys({{Color::blue(), 1}, {Color::red(), 0}}, {{1, 0}, {0, 1}});  // unsorted on purpose
    struct Case {
        float t;
        Color want;
    };
    // Outside 0 to 1 the end keys hold, so 2 gives blue with alpha 0. At 0.5, red to blue gives
    // (0.5, 0, 0.5) and alpha 1 to 0 gives 0.5.
    const Case blend[] = {{-1, Color::red()}, {0, Color::red()}, {0.5f, {0.5f, 0, 0.5f, 0.5f}}, {2, {0, 0, 1, 0}}};
    for (const auto& c : blend) EXPECT_EQ(g.Evaluate(c.t), c.want) << c.t;
    // Fixed does not mix: at 0.5 colour and alpha both come from the next key, the one at 1.
    g.mode = GradientMode::Fixed;
    EXPECT_EQ(g.Evaluate(0.5f), Color(0, 0, 1, 0));
}

TEST_F(DrawingColorTest, DOColorRunsTheGradientOnAnOwnMaterialAndStopsWithTheDrawing) {
    auto shared = Material::Create("Trap", Color::white());
    auto* trap = Cube("Trap", shared);
    auto* other = Cube("Other", shared);
    Gradient g;
    g.SetKeys({{Color::black(), 0}, {Color::green(), 1}}, {});
    // The last two arguments are the start and end positions on the gradient, so 0 to 1 returns
    // black at once and ends on green.
    EXPECT_EQ(ColorExtend::DOColor(trap, g, 1.0f, 0.0f, 1.0f), Color::black());
    EXPECT_EQ(trap->drawColor(), Color::black());
    Frames(30);
    // Partway, with the tween's default ease.
    EXPECT_GT(trap->drawColor().g, 0.1f);
    EXPECT_LT(trap->drawColor().g, 0.95f);
    // The thirty frames above and these forty outlast the tween, so the colour must match the end
    // key exactly.
    Frames(40);
    EXPECT_EQ(trap->drawColor(), Color::green());
    EXPECT_EQ(other->drawColor(), Color::white());

    // Destroyed halfway: the tween goes quietly.
    ColorExtend::DOColor(other, g, 1.0f, 1.0f, 0.0f);
    Frames(10);
    Object::Destroy(other->gameObject());
    Frames(60);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

TEST_F(DrawingColorTest, SpriteSizesSwitchDrawModesAsTheyShould) {
    auto* s = GameObject::Create("S")->AddComponent<SpriteRenderer>();
    struct Step {
        const char* what;
        std::function<void()> act;
        SpriteDrawMode mode;
        Vector2 size;
    };
    // Each step starts from the mode and size the previous one left, so the order matters:
    // SetSizeY gives {2, 4} only because the step above set x to 2.
    const Step steps[] = {
        {"x from simple tiles", [&] { SpriteRendererExtend::SetSizeX(s, 3); }, SpriteDrawMode::Tiled, {3, 1}},
        {"both slices", [&] { SpriteRendererExtend::SetSize(s, 2, 5); }, SpriteDrawMode::Sliced, {2, 5}},
        {"y keeps sliced", [&] { SpriteRendererExtend::SetSizeY(s, 4); }, SpriteDrawMode::Sliced, {2, 4}},
        {"both from tiled slices", [&] { s->drawMode = SpriteDrawMode::Tiled; SpriteRendererExtend::SetSize(s, {1, 1}); },
         SpriteDrawMode::Sliced, {1, 1}},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(s->drawMode, step.mode) << step.what;
        EXPECT_EQ(s->size, step.size) << step.what;
        EXPECT_EQ(s->drawnSize(), step.size) << step.what;  // what is drawn follows
    }
    SpriteRendererExtend::SetSize(nullptr, 1, 1);  // no drawing: nothing happens
}
