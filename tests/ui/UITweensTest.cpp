/*
 * Drives the UI tween helpers and the two floating-text managers through simulated time and checks
 * the values at chosen moments. A test makes an object, starts a tween, advances with Step or
 * Frames, then reads the transform, graphic or text back. Spans add up within a test, so changing
 * one moves every check after it. The done counter also carries over from tween to tween, which
 * would expose a finished one calling back again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ObjectPool.h"
#include "ui/UITweens.h"
#include "tests/support/EngineTest.h"

namespace {
class UITweensTest : public EngineTest {
protected:
    // Game time steps at most a third of a second per frame; longer spans go in quarters.
    static void Step(float dt) {
        // A span of 0.7 goes as 0.25, 0.25 and about 0.2; a span of exactly 0.25 skips the loop
        // and goes in one step.
        for (; dt > 0.25f; dt -= 0.25f) Engine::Step(0.25f);
        Engine::Step(dt);
    }
    static float ScaleOf(const Transform* t) { return t->localScale().x; }
};
}  // namespace

TEST_F(UITweensTest, ScalePopPeaksAndReturnsAndASecondPopStopsTheFirstWhereItIs) {
    Transform* t = GameObject::Create("Pop")->transform();
    TransformTween::DoScale(t, 1, 1.5f, 0.25f, 0.025f, true);
    // The peak comes 0.0875 s into the 0.25 s pop, after the 0.025 s delay; the other 0.1625 s
    // brings the scale back.
    Step(0.025f + 0.0875f);
    EXPECT_NEAR(ScaleOf(t), 1.5f, 1e-4f);
    Step(0.1625f);
    EXPECT_NEAR(ScaleOf(t), 1.0f, 1e-4f);

    TransformTween::DoScale(t, 1, 1.5f, 0.25f, 0, true);
    Step(0.06f);
    const float where = ScaleOf(t);
    // The scale must be clearly off 1 here, or the last check could not tell a stop in place from
    // a reset to the start value.
    ASSERT_GT(where, 1.05f);
    TransformTween::DoScale(t, 1, 2, 0.25f, 0.5f, true);
    Step(0.2f);  // the second still waits out its delay
    EXPECT_FLOAT_EQ(ScaleOf(t), where);
}

TEST_F(UITweensTest, MissingTransformsAreLoggedByTheThreeCheckedOperations) {
    TransformTween::DoScale(nullptr, 1, 2, 1, 0, false);
    TransformTween::DoMoveZ(nullptr, 0, 1, 1, 0, false, [] { FAIL(); });
    TransformTween::DoRotateZ(nullptr, 90, 1, 0, [] { FAIL(); });
    // Without a transform the shake neither logs nor calls back, which is why four calls leave
    // only 3 errors.
    TransformTween::DoShakeScreen(nullptr, 1, 1, 0, [] { FAIL(); });
    // This must outlast the 1 s durations, or a late callback would go unseen. The shake test
    // below gets past 0.6 s within 40 frames, so 80 frames cover at least 1.2 s.
    Frames(80);
    for (const char* op : {"DoScale", "DoMoveZ", "DoRotateZ"}) {
        SCOPED_TRACE(op);
        EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("[TransformExtend] ") + op + ": transform NULL"));
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

TEST_F(UITweensTest, MovesTurnsAndShakesCallBackOnceAtTheirEnd) {
    Transform* t = GameObject::Create("T")->transform();
    int done = 0;
    TransformTween::DoMoveZ(t, 0, 2, 0.5f, 0.1f, true, [&] { ++done; });
    // The way out takes 0.35 s of the 0.5 s and the way back 0.15 s. The callback belongs to the
    // end of the return, so done is still 0 at the far point.
    Step(0.1f + 0.35f);
    EXPECT_NEAR(t->localPosition().z, 2, 1e-4f);
    EXPECT_EQ(done, 0);
    Step(0.15f);
    EXPECT_NEAR(t->localPosition().z, 0, 1e-4f);
    EXPECT_EQ(done, 1);

    TransformTween::DoRotateZ(t, 90, 1, 0, [&] { ++done; });
    Step(0.7f);
    EXPECT_NEAR(t->localEulerAngles().z, 90, 1e-2f);
    EXPECT_EQ(done, 2);

    t->SetLocalPosition({1, 2, 0});
    TransformTween::DoShakeScreen(t, 0.5f, 3, 0.1f, [&] { ++done; });
    // The first 20 frames end inside the 0.1 s delay plus 0.5 s shake, the next 20 run past it.
    // The shake must then leave the object where it found it.
    Frames(20);
    EXPECT_NE(t->localPosition(), Vector3(1, 2, 0));
    EXPECT_EQ(done, 2);
    Frames(20);
    EXPECT_EQ(done, 3);
    EXPECT_NEAR((t->localPosition() - Vector3(1, 2, 0)).magnitude(), 0, 1e-4f);
}

TEST_F(UITweensTest, RotateKeepsTurningAcrossLoopsAndJumpGoesThereAndBack) {
    Transform* t = GameObject::Create("Spin")->transform();
    t->SetLocalPosition({0, 5, 0});
    int done = 0;
    TransformTween::DoRotate(t, 1, 2, [&] { ++done; }, true);
    // The height is reset at the call itself, before any time passes; the jump below counts its 3
    // units from this 0.
    EXPECT_FLOAT_EQ(t->localPosition().y, 0);
    Step(0.25f);
    EXPECT_NEAR(t->localEulerAngles().z, 270, 0.1f);
    // A second loop running backwards would read 90 at 1.25 s, so 270 again tells the two apart.
    Step(1.0f);  // a quarter into the second turn: still turning the same way
    EXPECT_NEAR(t->localEulerAngles().z, 270, 0.1f);
    Step(0.75f);
    EXPECT_EQ(done, 1);

    TransformTween::DoJump(t, 0.5f, 2, 3, [&] { ++done; });
    // Each of the two legs takes 0.5 s: up to 3, then down to 0, with one callback for the pair.
    Step(0.5f);
    EXPECT_NEAR(t->localPosition().y, 3, 1e-4f);
    Step(0.5f);
    EXPECT_NEAR(t->localPosition().y, 0, 1e-4f);
    EXPECT_EQ(done, 2);
}

TEST_F(UITweensTest, GraphicFadesScalesAndMovesEndWithTheirCallback) {
    GameObject* go = GameObject::CreateUI("G");
    Image* g = go->AddComponent<Image>();
    int done = 0;
    GraphicExtend::DOFadeIn(g, 0.5f, 0.1f, 0.2f, 0.8f, [&] { ++done; });
    // The start alpha is applied at the call, while the 0.1 s delay is still to run.
    EXPECT_FLOAT_EQ(g->alpha(), 0.2f);
    Step(0.1f + 0.5f);
    EXPECT_FLOAT_EQ(g->alpha(), 0.8f);
    EXPECT_EQ(done, 1);

    GraphicExtend::DOFadeInOut(g, 0.1f, 0.3f, 0.1f, 0, 1, 0, true, [&] { ++done; });
    // The three steps match the fade in, the hold and the fade out; only the end of the last may
    // raise done.
    Step(0.1f);
    EXPECT_FLOAT_EQ(g->alpha(), 1);
    Step(0.3f);
    EXPECT_FLOAT_EQ(g->alpha(), 1);
    EXPECT_EQ(done, 1);
    Step(0.1f);
    EXPECT_FLOAT_EQ(g->alpha(), 0);
    EXPECT_EQ(done, 2);

    GraphicExtend::DOScaleInOut(g, 1, [&] { ++done; });
    EXPECT_FLOAT_EQ(ScaleOf(go->transform()), 0);
    Step(0.125f);
    EXPECT_NEAR(ScaleOf(go->transform()), 1, 1e-4f);
    Step(0.875f);
    EXPECT_NEAR(ScaleOf(go->transform()), 0, 1e-4f);
    EXPECT_EQ(done, 3);

    GraphicExtend::SetAnchorPos(g, {10, 20});
    GraphicExtend::DOOffsetY(g, 30, 0.2f, 0.1f);
    GraphicExtend::SetAnchorPos(g, {10, 40});  // the offset starts from where it is after the delay
    Step(0.1f);
    // The 30 is added to the 40 found at the end of the delay, giving 70; an offset fixed at the
    // call would end at 50.
    Step(0.2f);
    EXPECT_NEAR(static_cast<RectTransform*>(go->transform())->anchoredPosition().y, 70, 1e-3f);
}

TEST_F(UITweensTest, CountUpShowsEachNewWholeValueOnceAndEndsOnTheEndValue) {
    Text* text = GameObject::CreateUI("Count")->AddComponent<Text>();
    std::vector<int> changes;
    int done = 0;
    TextExtend::DOText(text, 0, 0, 0.5f, 0, "{0} coins", [&](int v) { changes.push_back(v); }, [&] { ++done; });
    // With equal start and end no change is reported, yet the text is still written and the end
    // callback still comes.
    Frames(40);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(text->text(), "0 coins");
    EXPECT_EQ(done, 1);

    TextExtend::DOText(text, 0, 100, -1, 0, "{0}", [&](int v) { changes.push_back(v); }, [&] { ++done; });
    Step(0.5f);  // -1 for 100 is 1 s
    ASSERT_FALSE(changes.empty());
    EXPECT_LT(changes.back(), 100);
    for (size_t i = 1; i < changes.size(); ++i) EXPECT_GT(changes[i], changes[i - 1]);
    const std::string midway = text->text();
    // A new count on the same text stops the old one without finishing it.
    TextExtend::DOText(text, 5, 7, 1, 10, "{0}", nullptr, [&] { done += 10; });
    // The old count had about half a second left and would have shown 100 by now, while the new
    // one is still in its 10 s delay. Unchanged text and an unchanged done therefore prove that
    // the old one was stopped.
    Step(1.0f);
    EXPECT_EQ(text->text(), midway);
    EXPECT_EQ(done, 1);
}

TEST_F(UITweensTest, TypedTextStartsFromItsStartAndEndsOnTheEndText) {
    Text* text = GameObject::CreateUI("Typed")->AddComponent<Text>();
    int done = 0;
    TextExtend::DOText(text, "", "<b>Hi</b>", 0.4f, 0, "ignored", [&] { ++done; });
    EXPECT_EQ(text->text(), "");
    Step(0.2f);
    const std::string midway = text->text();  // markup counts as plain characters
    EXPECT_GT(midway.size(), 1u);
    EXPECT_LT(midway.size(), 9u);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // midway text is a prefix of the full nine characters.
    EXPECT_EQ(std::string("<b>Hi</b>").rfind(midway, 0), 0u);
    Step(0.2f);
    EXPECT_EQ(text->text(), "<b>Hi</b>");
    EXPECT_EQ(done, 1);
}

TEST_F(UITweensTest, FloatingInterfaceTextPopsRisesFadesAndGoesBackToThePool) {
    GameObject* root = GameObject::CreateUI("Effects");
    Text* tmpl = GameObject::MakeTemplate("Float", [](GameObject& g) { g.AddComponent<Text>(); }, true, true)
                     ->GetComponent<Text>();
    auto* manager = root->AddComponent<UITextEffectManager>();
    manager->text = tmpl;
    manager->initialPoolSize = 1;  // so the next text is the same copy
    // This frame lets the manager hide the template and fill its pool, so the pool size has to be
    // set before it.
    Frames(1);
    EXPECT_FALSE(tmpl->gameObject()->activeSelf());
    EXPECT_EQ(ObjectPool::CountPooled(tmpl->gameObject()), 1);

    Text* t = manager->DoAnimation("+5", Color::red(), {100, 200, 0});
    ASSERT_NE(t, nullptr);
    auto* rect = static_cast<RectTransform*>(t->transform());
    EXPECT_EQ(t->fontSize(), 28);
    EXPECT_EQ(t->text(), "+5");
    const float y0 = rect->anchoredPosition().y;
    Step(0.1f);
    EXPECT_FLOAT_EQ(ScaleOf(rect), 0);
    Step(0.03125f);
    EXPECT_NEAR(ScaleOf(rect), 1, 1e-4f);
    Step(0.06875f);  // 0.2 s: the rise has not begun
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, y0);
    EXPECT_TRUE(t->gameObject()->activeSelf());
    Step(0.04f);
    EXPECT_GT(rect->anchoredPosition().y, y0);
    Step(0.011f);  // 0.251 s: faded out, back in the pool
    EXPECT_FALSE(t->gameObject()->activeSelf());
    EXPECT_NEAR(t->alpha(), 0, 1e-4f);

    // A reused text is not dragged by the rise of its last use.
    Text* again = manager->DoAnimation("+7", Color::white(), {0, 0, 0}, 40);
    ASSERT_EQ(again, t);
    EXPECT_EQ(again->fontSize(), 40);
    const float start = rect->anchoredPosition().y;
    // At 0.15 s the new text's own rise has not begun, so a shift here could come only from the
    // earlier use.
    Step(0.15f);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, start);
}

TEST_F(UITweensTest, FloatingWorldTextRisesToItsHeightAndGoesBack) {
    GameObject* root = GameObject::Create("WorldEffects");
    WorldText* tmpl = GameObject::MakeTemplate("Float3D", [](GameObject& g) { g.AddComponent<WorldText>(); })
                          ->GetComponent<WorldText>();
    auto* manager = root->AddComponent<TextMeshEffectManager>();
    manager->textMesh = tmpl;
    Frames(1);
    WorldText* t = manager->DoAnimation("crit", Color::yellow(), {1, 2, 3});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "crit");
    Step(0.125f);
    EXPECT_TRUE(t->gameObject()->activeSelf());
    Step(0.126f);
    EXPECT_NEAR(t->transform()->position().y, 3, 1e-4f);
    EXPECT_FALSE(t->gameObject()->activeSelf());
}
