// How the front end draws widgets, checked on its pictures: radial fills show their part of the turn, texts
// longer than their rect shrink to fit it (and say so when even half their size does not), a sprite name
// the art table lacks is reported, and the shapes of the style keep their rounded corners.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/frontend/Coords.h"
#include "engine/frontend/Frontend.h"
#include "engine/frontend/Sprites.h"
#include "engine/frontend/UiReport.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "tests/support/EngineTest.h"

namespace {

class WidgetArtCheck : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string why;
        ASSERT_TRUE(Frontend::Open(why, "art", 540, 960, true)) << why;
        Canvas::SetScreenSize({540, 960});
        root = GameObject::CreateUI("Canvas");
        root->AddComponent<Canvas>();
    }
    void TearDown() override {
        Frontend::Close();
        EngineTest::TearDown();
    }
    // A widget of that size (screen pixels) centred at pos from the screen's centre.
    GameObject* Widget(const std::string& name, Vector2 pos, Vector2 size) {
        GameObject* go = GameObject::CreateUI(name, root->transform());
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        return go;
    }
    // The picture's pixel at a point of a widget's rect (0..1 across, 0..1 up).
    static Color32 At(const RasterImage& img, const Component* widget, Vector2 normalized) {
        const Vector2 p = UI::ScreenPoint(static_cast<const RectTransform*>(widget->transform()), normalized);
        return img.Get(static_cast<int>(p.x), img.height - 1 - static_cast<int>(p.y));
    }
    RasterImage Picture() {
        Frames(1);
        auto frame = Frontend::LastFrame();
        EXPECT_TRUE(frame);
        return frame ? *frame : RasterImage{};
    }
    GameObject* root = nullptr;
};

TEST_F(WidgetArtCheck, ARadialFillShowsItsPartOfTheTurnFromTwelveOClockClockwise) {
    auto* img = Widget("Pie", {0, 0}, {200, 200})->AddComponent<Image>();
    img->color = Color::red();
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Radial360;
    struct Case {
        float fill;
        bool topRight, bottomRight, bottomLeft, topLeft;
    };
    const Case cases[] = {
        {0, false, false, false, false},
        {0.25f, true, false, false, false},
        {0.7f, true, true, true, false},
        {1, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill);
        img->SetFillAmount(c.fill);
        RasterImage frame = Picture();
        auto red = [&](Vector2 at) {
            Color32 p = At(frame, img, at);
            return p.r > 200 && p.g < 60;
        };
        EXPECT_EQ(red({0.75f, 0.75f}), c.topRight);
        EXPECT_EQ(red({0.75f, 0.25f}), c.bottomRight);
        EXPECT_EQ(red({0.25f, 0.25f}), c.bottomLeft);
        EXPECT_EQ(red({0.25f, 0.75f}), c.topLeft);
    }
}

TEST_F(WidgetArtCheck, ATextLongerThanItsRectShrinksToFitAndIsReportedWhenEvenHalfItsSizeDoesNot) {
    struct Case {
        const char* text;
        bool fits, shrunk;
    };
    const Case cases[] = {
        {"OK", true, false},
        {"A LONGER CAPTION", true, true},
        {"A caption far too long for this little rect at any size that still reads, for it goes on and on and "
         "on without an end in sight",
         false, true},
    };
    float full = 0;  // the pixel size of the text when it fits as it is
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GameObject* go = Widget("Caption", {0, 0}, {160, 40});
        auto* t = go->AddComponent<Text>();
        t->SetText(c.text);
        t->SetFontSize(24);
        t->alignment = TextAnchor::MiddleCenter;
        Picture();
        const auto& texts = frontend::LastUiReport().texts;
        ASSERT_EQ(texts.size(), 1u);
        if (full == 0) full = texts[0].size;
        EXPECT_EQ(texts[0].fits, c.fits);
        EXPECT_EQ(texts[0].size < full, c.shrunk) << texts[0].size;
        EXPECT_GE(texts[0].size, std::floor(full / 2)) << "never below half its size";
        if (c.fits) {
            EXPECT_LE(texts[0].needed.x, texts[0].box.width + 1);
            EXPECT_LE(texts[0].needed.y, texts[0].box.height + 1);
        }
        Object::DestroyImmediate(go);
    }
}

TEST_F(WidgetArtCheck, ASpriteWithNoPictureIsReportedAndKnownShapesKeepRoundCorners) {
    auto* unknown = Widget("Unknown", {-150, 0}, {100, 100})->AddComponent<Image>();
    unknown->sprite = "no_such_sprite";
    auto* button = Widget("Button", {100, 0}, {200, 100})->AddComponent<Image>();
    button->sprite = "ui/button";
    button->color = Color::green();
    RasterImage frame = Picture();
    EXPECT_EQ(frontend::LastUiReport().unknownSprites, std::vector<std::string>{"no_such_sprite"});
    EXPECT_FALSE(frontend::FindSpriteArt("no_such_sprite"));
    // No blank square passes for the picture: its inside stays the background.
    Color32 inside = At(frame, unknown, {0.5f, 0.5f}), outside = At(frame, unknown, {-0.5f, 0.5f});
    EXPECT_EQ(inside, outside);
    // The button is filled within and rounded at its corners.
    Color32 centre = At(frame, button, {0.5f, 0.5f}), corner = At(frame, button, {0.005f, 0.99f});
    EXPECT_GT(centre.g, 150);
    EXPECT_LT(corner.g, 60) << "a square corner";
}

}  // namespace
