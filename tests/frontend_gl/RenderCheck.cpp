// The window's drawing, checked on its pictures: run under a virtual display with Mesa's software renderer
// (tests/extra/frontend_smoke.sh). A small scene of a floor, a wall and a capsule must show where the
// camera's projection puts them; Japanese and Russian labels must draw real glyphs; what is drawn on top
// of the widgets must be what a tap hits.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/device/Screen.h"
#include "engine/frontend/Font.h"
#include "engine/frontend/Frontend.h"
#include "engine/frontend/Text.h"
#include "engine/frontend/WidgetList.h"
#include "engine/render/CameraRender.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "tests/support/EngineTest.h"

namespace {

using frontend::PixelRect;

class RenderCheck : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string why;
        // A fatal failure here skips the test body, but TearDown still runs, so Frontend::Close is
        // also reached when Open has failed.
        ASSERT_TRUE(Frontend::Open(why, "check", 540, 960, true)) << why;
    }
    // The window closes before the engine beneath it is torn down, the reverse of the order in
    // SetUp.
    void TearDown() override {
        Frontend::Close();
        EngineTest::TearDown();
    }
    // Floor (grey), wall (red), capsule (blue) under a camera looking down at them.
    Camera* BuildScene() {
        auto* camGo = GameObject::Create("Main Camera");
        camGo->tag = "MainCamera";
        auto* cam = camGo->AddComponent<Camera>();
        cam->backgroundColor = Color(0.1f, 0.1f, 0.3f, 1);
        camGo->transform()->SetPosition({0, 9, -9});
        camGo->transform()->LookAt(Vector3(0, 0, 1));
        CreatePrimitive(PrimitiveType::Plane, "Floor", nullptr, Color(0.6f, 0.6f, 0.6f));
        auto* wall = CreatePrimitive(PrimitiveType::Cube, "Wall", nullptr, Color(0.9f, 0.1f, 0.1f));
        wall->transform()->SetPosition(kWall);
        // The centre height of 1.5 is half the scaled height of 3, so a one-unit cube stands with
        // its base on the floor at y 0.
        wall->transform()->SetLocalScale({1.5f, 3, 1.5f});
        auto* capsule = CreatePrimitive(PrimitiveType::Capsule, "Fighter", nullptr, Color(0.1f, 0.2f, 0.95f));
        capsule->transform()->SetPosition(kCapsule);
        return cam;
    }
    static Color32 At(const RasterImage& img, const Vector3& screen) {
        // Screen y counts up from the bottom while picture rows count down from the top, so y is
        // flipped: in a picture 960 high, y 0 reads row 959. The point must lie inside the
        // picture, as nothing is clamped here.
        return img.Get(static_cast<int>(screen.x), img.height - 1 - static_cast<int>(screen.y));
    }
    // These centres both place the objects and choose the pixels to sample. A ray from the camera
    // to the centre of a solid meets its surface first, so the projected centre shows the colour
    // of the object.
    static constexpr Vector3 kWall{2.5f, 1.5f, 2};
    static constexpr Vector3 kCapsule{-2, 1, 0};
};

TEST_F(RenderCheck, TheSceneShowsWhereTheCameraProjectsIt) {
    Camera* cam = BuildScene();
    Frames(2);
    auto frame = Frontend::LastFrame();
    ASSERT_TRUE(frame);
    // Projected points are used directly as pixel positions, which works only if the picture has
    // the size of the screen.
    ASSERT_EQ(frame->width, Screen::width());
    if (const char* keep = std::getenv("RENDER_CHECK_KEEP")) PngFile::Write(std::string(keep) + "/scene.png", *frame);
    // Not blank: many distinct colours.
    std::set<uint32_t> colours;
    // Pixels take four bytes, so this samples one pixel in 97, about 5,300 of the 540 by 960
    // picture. Since 97 does not divide the row width, the samples drift across the columns
    // instead of reading the same ones in each row.
    for (size_t i = 0; i < frame->pixels.size(); i += 4 * 97)
        colours.insert(frame->pixels[i] << 16 | frame->pixels[i + 1] << 8 | frame->pixels[i + 2]);
    EXPECT_GT(colours.size(), 8u);

    Color32 wall = At(*frame, cam->WorldToScreenPoint(kWall));
    // Lighting changes the brightness of a surface, so the checks compare channels with each other
    // instead of expecting the exact material colour.
    EXPECT_GT(wall.r, 2 * wall.b) << "wall " << int(wall.r) << "," << int(wall.g) << "," << int(wall.b);
    Color32 fighter = At(*frame, cam->WorldToScreenPoint(kCapsule));
    EXPECT_GT(fighter.b, 2 * fighter.r) << "fighter";
    Color32 floor = At(*frame, cam->WorldToScreenPoint({-3, 0, 4}));
    EXPECT_NEAR(floor.r, floor.b, 20) << "floor is grey";
    // Near-equal channels would also fit black, so the floor must be bright enough as well.
    EXPECT_GT(floor.r, 60);
    // Above the horizon: the camera's background.
    Color32 sky = frame->Get(frame->width / 2, 2);
    EXPECT_GT(sky.b, sky.r + 40);

    // The camera picture for tools comes from the same drawing, at its own size.
    auto shot = CameraRender::Render(*cam, 270, 480);
    ASSERT_TRUE(shot);
    // The projection has to use the size of the smaller picture, or the point would fall outside
    // it or on the wrong object. The size is set just around this one projection and then put back
    // to 0, 0.
    cam->SetTargetSize(270, 480);
    Color32 small = At(*shot, cam->WorldToScreenPoint(kWall));
    cam->SetTargetSize(0, 0);
    EXPECT_GT(small.r, 2 * small.b);
}

TEST_F(RenderCheck, JapaneseAndRussianLabelsDrawRealGlyphs) {
    int mw = 0, mh = 0;
    // A font without a character can still draw a placeholder with plenty of ink, so counting ink
    // is not enough. The placeholder is fetched at the same size of 32 to be compared with each
    // glyph.
    auto missing = frontend::Fonts::MissingGlyphCoverage(32, mw, mh);
    ASSERT_FALSE(missing.empty());
    for (const char* label : {"日本語のテキスト", "Русский текст"}) {
        for (uint32_t cp : frontend::DecodeUtf8(label)) {
            if (cp == ' ') continue;
            int w = 0, h = 0;
            auto glyph = frontend::Fonts::GlyphCoverage(cp, 32, w, h);
            ASSERT_FALSE(glyph.empty()) << label;
            int ink = 0;
            for (uint8_t v : glyph) ink += v > 128;
            EXPECT_GT(ink, 10) << label << " U+" << std::hex << cp;
            // The sizes are compared along with the bytes, since equal bytes laid out at another
            // width make a different shape.
            EXPECT_FALSE(w == mw && h == mh && glyph == missing) << label << " U+" << std::hex << cp;
        }
    }
    // And on screen: white text on a black panel leaves ink inside the panel.
    Canvas::SetScreenSize({540, 960});
    auto* root = GameObject::CreateUI("Canvas");
    root->AddComponent<Canvas>();
    auto* panel = GameObject::CreateUI("Panel", root->transform());
    auto* rt = static_cast<RectTransform*>(panel->transform());
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = {500, 120};
    panel->AddComponent<Image>()->color = Color::black();
    auto* textGo = GameObject::CreateUI("Label", panel->transform());
    auto* trt = static_cast<RectTransform*>(textGo->transform());
    // Anchors at opposite corners with no extra size stretch the label over the whole panel, so
    // its centred text falls inside the box that is counted below.
    trt->anchorMin = {0, 0};
    trt->anchorMax = {1, 1};
    trt->sizeDelta = {0, 0};
    auto* text = textGo->AddComponent<Text>();
    text->SetText("日本語 <color=#FF0000>Русский</color>");
    text->SetFontSize(40);
    text->color = Color::white();
    text->alignment = TextAnchor::MiddleCenter;
    Frames(2);
    auto frame = Frontend::LastFrame();
    ASSERT_TRUE(frame);
    if (const char* keep = std::getenv("RENDER_CHECK_KEEP")) PngFile::Write(std::string(keep) + "/labels.png", *frame);
    // The panel's rectangle is converted to picture rows here, so the loops can read pixels
    // without flipping y again.
    PixelRect box = frontend::ScreenToWindow(rt->WorldRect(), static_cast<float>(frame->height));
    int white = 0, red = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x) {
            Color32 c = frame->Get(x, y);
            // Both colours need a strong red channel and green separates them: above 200 counts as
            // white, below 60 as red. Softened edge pixels of white on black have equal channels,
            // so dim ones count for neither.
            white += c.r > 200 && c.g > 200;
            red += c.r > 200 && c.g < 60;
        }
    EXPECT_GT(white, 100);
    EXPECT_GT(red, 100);  // the colour tag was honoured
}

TEST_F(RenderCheck, WhatIsDrawnOnTopIsWhatATapHits) {
    Canvas::SetScreenSize({540, 960});
    auto* root = GameObject::CreateUI("Canvas");
    root->AddComponent<Canvas>();
    auto* high = GameObject::CreateUI("High");
    high->AddComponent<Canvas>()->sortingOrder = 5;
    // Overlapping widgets: siblings, a child, a masked child and a higher canvas; one not hit at all.
    auto add = [](const char* name, Transform* parent, Vector2 pos, Vector2 size, bool target = true) {
        auto* go = GameObject::CreateUI(name, parent);
        auto* r = static_cast<RectTransform*>(go->transform());
        // Anchors and pivot at the lower left make pos the lower left corner within the parent. A
        // then covers 0 to 300 and B 100 to 400 on both axes, and B, the later sibling, wins where
        // they overlap.
        r->anchorMin = r->anchorMax = r->pivot = {0, 0};
        r->sizeDelta = size;
        r->SetAnchoredPosition(pos);
        go->AddComponent<Image>()->raycastTarget = target;
        return go;
    };
    auto* a = add("A", root->transform(), {0, 0}, {300, 300});
    add("B", root->transform(), {100, 100}, {300, 300});
    // Child covers 50 to 150, so from 100 upwards it lies under B although it is drawn over its
    // own parent.
    add("Child", a->transform(), {50, 50}, {100, 100});
    auto* clipped = add("Clipped", root->transform(), {0, 500}, {100, 100});
    clipped->AddComponent<RectMask2D>();
    // Outside starts at x 150 while its mask ends at 100, so it must be neither visible nor hit.
    add("Outside", clipped->transform(), {150, 0}, {100, 100});
    add("Top", high->transform(), {250, 250}, {100, 100});
    // Glass is the last sibling and covers the whole screen, but it takes no taps, so the widget
    // below it must still answer.
    add("Glass", root->transform(), {0, 0}, {540, 960}, false);
    Frames(1);
    auto items = frontend::CollectWidgets(540, 960);
    // The steps of 37 and 41 give 15 by 24 points, and none falls on a widget edge, as those lie
    // on multiples of 50. Rounding at a border therefore cannot decide a result.
    for (float x = 5; x < 540; x += 37)
        for (float y = 5; y < 960; y += 41) {
            Vector2 p{x, y};
            GameObject* drawn = nullptr;
            PixelRect px = frontend::ScreenToWindow(Rect(x - 0.5f, y - 0.5f, 1, 1), 960);
            // Items come in drawing order, so the loop runs to the end and keeps the last match,
            // the topmost one. Where nothing matches, drawn stays null and the raycast must return
            // null too.
            for (const auto& item : items) {
                // The clip must contain the whole pixel; a partial overlap makes the intersection
                // differ from px and the item does not count.
                bool visible = frontend::Intersect(item.clip, px) == px && item.screen.Contains(x, y);
                if (visible && item.graphic->raycastTarget) drawn = item.graphic->gameObject();
            }
            EXPECT_EQ(EventSystem::Raycast(p), drawn) << x << "," << y;
        }
}

}  // namespace
