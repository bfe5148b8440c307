/*
 * Drives the helpers for counting labels, graphic colours, scale tweens and content refitting
 * against a live canvas, and checks what they leave on the widgets. The fixture builds the canvas
 * on top of the engine set up by its base, and the tests hang their widgets beneath it. Time moves
 * through Frames, so a check placed before the next Frames call proves that an effect was
 * immediate, and one placed after it proves that the tween or layout pass did the work.
 */
#include <gtest/gtest.h>

#include "engine/tween/Tweens.h"
#include "engine/ui/UI.h"
#include "framework/ColorExtend.h"
#include "framework/ContentFitterRefresh.h"
#include "framework/TextExtension.h"
#include "framework/TransformExtend.h"
#include "tests/support/EngineTest.h"

namespace {
class UIHelpersTest : public EngineTest {
protected:
    // The base set-up must come first, because the canvas is created inside the engine it
    // prepares.
    void SetUp() override {
        EngineTest::SetUp();
        canvas = GameObject::CreateUI("Canvas");
        canvas->AddComponent<Canvas>();
    }
    Text* Label() { return GameObject::CreateUI("Label", canvas->transform())->AddComponent<Text>(); }
    GameObject* canvas = nullptr;
};
}  // namespace

TEST_F(UIHelpersTest, DONumberCountsInItsFormatThenPopsThenCallsBack) {
    Text* label = Label();
    std::vector<std::string> seen;
    bool done = false;
    TextExtension::DONumber(label, 0, 100, 0.5f, "#0", [&] { done = true; });
    // Fifteen frames land inside the half-second count, so the text is neither end value. Sixteen
    // more finish the count, but the callback still waits for the pop that follows it.
    Frames(15);
    std::string half = label->text();
    EXPECT_NE(half, "0");
    EXPECT_NE(half, "100");
    Frames(16);
    EXPECT_EQ(label->text(), "100");
    EXPECT_FALSE(done);
    Frames(4);
    EXPECT_GT(label->transform()->localScale().x, 1.0f) << "popping";
    Frames(30);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(label->transform()->localScale().x, 1.0f);
}

TEST_F(UIHelpersTest, ASecondCountFinishesTheFirstAtOnce) {
    Text* label = Label();
    int firstDone = 0;
    TextExtension::DONumber(label, 0, 50, [&] { ++firstDone; });
    Frames(3);
    TextExtension::DONumber(label, 50, 80, 1.0f, "0.00", nullptr);
    EXPECT_EQ(firstDone, 1) << "the first count and its pop completed";
    // The text tells the two counts apart: the second would write its start as "50.00", so "50" is
    // the final text of the first.
    EXPECT_EQ(label->text(), "50");
    Frames(70);
    EXPECT_EQ(label->text(), "80.00");
    TextExtension::DONumber(nullptr, 0, 1);  // nothing without a label
}

TEST_F(UIHelpersTest, ACountStopsWithItsLabel) {
    Text* label = Label();
    bool done = false;
    TextExtension::DONumber(label, 0, 10, [&] { done = true; });
    Frames(2);
    // Destroying the label mid-count drops the callback too; it is not run early as it is when a
    // second count takes over.
    Object::DestroyImmediate(label->gameObject());
    Frames(60);
    EXPECT_FALSE(done);
}

TEST_F(UIHelpersTest, GraphicColourAndAlpha) {
    Image* image = GameObject::CreateUI("Img", canvas->transform())->AddComponent<Image>();
    EXPECT_EQ(ColorExtend::SetColor(image, Color(1, 0, 0, 1)), Color(1, 0, 0, 1));
    EXPECT_EQ(ColorExtend::SetAlpha(image, 0.5f), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(ColorExtend::GetColor(image), Color(1, 0, 0, 0.5f));
}

TEST_F(UIHelpersTest, DOLocalScaleKeepsZAndCallsBack) {
    GameObject* go = GameObject::CreateUI("Badge", canvas->transform());
    auto* rect = static_cast<RectTransform*>(go->transform());
    // A z of 3 differs from the target of 2, so a tween that scaled all three axes would be
    // caught.
    rect->SetLocalScale({1, 1, 3});
    bool done = false;
    TransformExtend::DOLocalScale(rect, 2, 0.1f, [&] { done = true; }, Ease::Linear);
    Frames(10);
    EXPECT_EQ(rect->localScale(), Vector3(2, 2, 3));
    EXPECT_TRUE(done);
    TransformExtend::DOLocalScaleY(rect, 5, 0.1f);
    Frames(10);
    EXPECT_EQ(rect->localScale(), Vector3(2, 5, 3));
}

TEST_F(UIHelpersTest, ContentFitterRefreshRelaysOutWhenItsTextChanges) {
    GameObject* panel = GameObject::CreateUI("Panel", canvas->transform());
    // The panel stays inactive while it is put together, so contentText is already assigned when
    // the refresh component becomes active.
    panel->SetActive(false);
    auto* layout = panel->AddComponent<VerticalLayoutGroup>();
    layout->childControlHeight = true;
    layout->childForceExpandHeight = false;
    auto* fitter = panel->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Text* text = GameObject::CreateUI("Text", panel->transform())->AddComponent<Text>();
    auto* refresh = panel->AddComponent<ContentFitterRefresh>();
    refresh->contentText = text;
    panel->SetActive(true);
    Frames(1);
    auto* rect = static_cast<RectTransform*>(panel->transform());
    float oneLine = rect->rect().height;
    text->SetText("one\ntwo\nthree\nfour");
    // At once, not at the frame's layout pass.
    EXPECT_GT(rect->rect().height, oneLine);
    float fourLines = rect->rect().height;
    // With the refresh gone, the height still matches four lines straight after the text shrinks.
    Object::DestroyImmediate(refresh);
    text->SetText("x");  // no longer listening (and nothing dangles): only the frame's pass relays it out
    EXPECT_FLOAT_EQ(rect->rect().height, fourLines);
    Frames(1);
    EXPECT_LT(rect->rect().height, fourLines);
}
