// The window front end's pure parts: window pixels to the UI's screen points and back, the top-down map,
// the bitmap font and its line breaking, the key map. No window is opened here.
#ifdef SHOOTER_HAS_FRONTEND
#include <gmock/gmock.h>

#include <SDL.h>

#include <set>
#include <string>
#include <vector>

#include "engine/frontend/Coords.h"
#include "engine/frontend/Font.h"
#include "engine/frontend/Frontend.h"
#include "engine/ui/UI.h"
#include "tests/support/EngineTest.h"

namespace {

using frontend::PixelRect;

// ---------------------------------------------------------------- coordinates

TEST(FrontendCoords, WindowCornersAreScreenPixelCentresWithYUp) {
    const Vector2 size(540, 960);
    struct Case {
        float x, y;
        Vector2 want;
    };
    const Case cases[] = {
        {0, 0, {0.5f, 959.5f}},        // top-left of the window is the top of the screen
        {539, 959, {539.5f, 0.5f}},    // bottom-right
        {100.7f, 10.2f, {100.5f, 949.5f}},  // a sub-pixel mouse position lands on its pixel
    };
    for (const Case& c : cases) {
        Vector2 got = frontend::WindowToScreen(c.x, c.y, size, size);
        EXPECT_FLOAT_EQ(got.x, c.want.x) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(got.y, c.want.y) << c.x << "," << c.y;
    }
    // A dense display: the mouse in points, the drawing in pixels twice as fine.
    Vector2 dense = frontend::WindowToScreen(10, 20, {270, 480}, size);
    EXPECT_FLOAT_EQ(dense.x, 20.5f);
    EXPECT_FLOAT_EQ(dense.y, 960 - 40.5f);
}

// Every window pixel drawn for a rect must also hit it, and the pixels around it must not.
TEST(FrontendCoords, DrawnPixelsOfARectAreExactlyTheOnesThatHitIt) {
    const float h = 960;
    const Rect rects[] = {{10, 20, 30, 40}, {0, 0, 540, 960}, {100.4f, 200.6f, 50.2f, 10.3f}, {5, 950, 20, 10}};
    for (const Rect& r : rects) {
        PixelRect px = frontend::ScreenToWindow(r, h);
        for (int y = px.y - 1; y <= px.y + px.h; ++y)
            for (int x = px.x - 1; x <= px.x + px.w; ++x) {
                Vector2 s = frontend::WindowToScreen(static_cast<float>(x), static_cast<float>(y), {540, h}, {540, h});
                bool drawn = x >= px.x && x < px.x + px.w && y >= px.y && y < px.y + px.h;
                ASSERT_EQ(drawn, r.Contains(s.x, s.y))
                    << "pixel " << x << "," << y << " of rect " << r.x << "," << r.y << " " << r.width << "x" << r.height;
            }
    }
    EXPECT_EQ(frontend::ScreenToWindow({10, 900, 30, 60}, h), (PixelRect{10, 0, 30, 60}));
}

TEST(FrontendCoords, IntersectionOfClipRects) {
    EXPECT_EQ(frontend::Intersect({0, 0, 100, 100}, {50, 60, 100, 100}), (PixelRect{50, 60, 50, 40}));
    PixelRect apart = frontend::Intersect({0, 0, 10, 10}, {20, 20, 5, 5});
    EXPECT_EQ(apart.w * apart.h, 0);
}

// A click on the window lands on the widget drawn under it: the top-left button of a half-size screen.
class FrontendUiTest : public EngineTest {};

TEST_F(FrontendUiTest, AWindowClickHitsTheWidgetDrawnThere) {
    Canvas::SetScreenSize({540, 960});
    auto* root = GameObject::CreateUI("Canvas");
    root->AddComponent<Canvas>();
    auto* go = GameObject::CreateUI("TopLeft", root->transform());
    auto* rect = static_cast<RectTransform*>(go->transform());
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 1};
    rect->sizeDelta = {200, 100};  // canvas units: 100 x 50 window pixels
    rect->SetAnchoredPosition({0, 0});
    go->AddComponent<Image>();
    Frames(1);

    PixelRect drawn = frontend::ScreenToWindow(rect->WorldRect(), 960);
    EXPECT_EQ(drawn, (PixelRect{0, 0, 100, 50}));
    auto hit = [](float x, float y) {
        return EventSystem::Raycast(frontend::WindowToScreen(x, y, {540, 960}, {540, 960}));
    };
    EXPECT_EQ(hit(5, 5), go);
    EXPECT_EQ(hit(99, 49), go);
    EXPECT_EQ(hit(5, 50), nullptr);
    EXPECT_EQ(hit(5, 955), nullptr);  // the same spot from the bottom
}

TEST(FrontendCoords, TopDownViewKeepsNorthUpAndFitsCentred) {
    // 20 m wide, 40 m deep into a 540 x 960 window: depth decides the scale.
    auto v = frontend::TopDownView::Fit(-10, -20, 10, 20, {0, 0, 540, 960});
    EXPECT_FLOAT_EQ(v.scale, 24.0f);
    Vector2 centre = v.ToWindow({0, 5, 0});
    EXPECT_FLOAT_EQ(centre.x, 270);
    EXPECT_FLOAT_EQ(centre.y, 480);
    Vector2 north = v.ToWindow({0, 0, 20}), east = v.ToWindow({10, 0, 0});
    EXPECT_FLOAT_EQ(north.y, 0);  // far z at the top edge
    EXPECT_FLOAT_EQ(east.x, 270 + 240);
    // Nothing of the box falls outside the window.
    Vector2 sw = v.ToWindow({-10, 0, -20});
    EXPECT_GE(sw.x, 0);
    EXPECT_LE(sw.y, 960);
}

// ---------------------------------------------------------------- font

bool Ink(const frontend::Glyph& g, int col, int row) { return g[row] & (1u << (frontend::kGlyphWidth - 1 - col)); }

TEST(FrontendFont, EveryPrintableCharacterHasItsOwnPicture) {
    std::set<frontend::Glyph> seen;
    for (uint32_t c = 32; c < 127; ++c) {
        const frontend::Glyph& g = frontend::GlyphFor(c);
        int ink = 0;
        for (uint8_t row : g) {
            EXPECT_EQ(row & ~0x1Fu, 0u) << "character " << c << " spills past 5 columns";
            ink += __builtin_popcount(row);
        }
        EXPECT_EQ(ink == 0, c == ' ') << "character " << static_cast<char>(c);
        EXPECT_TRUE(seen.insert(g).second) << "character " << static_cast<char>(c) << " looks like another";
        EXPECT_NE(g, frontend::ReplacementGlyph()) << static_cast<char>(c);
    }
    for (uint32_t c : {0u, 10u, 31u, 127u, 0xE9u, 0x4E2Du})
        EXPECT_EQ(frontend::GlyphFor(c), frontend::ReplacementGlyph()) << c;
}

TEST(FrontendFont, GlyphsReadLeftToRightTopToBottom) {
    const frontend::Glyph& l = frontend::GlyphFor('L');
    for (int row = 0; row < frontend::kGlyphHeight; ++row) EXPECT_TRUE(Ink(l, 0, row));
    for (int col = 0; col < frontend::kGlyphWidth; ++col) EXPECT_TRUE(Ink(l, col, frontend::kGlyphHeight - 1));
    EXPECT_FALSE(Ink(l, 4, 0));
    const frontend::Glyph& dot = frontend::GlyphFor('.');
    EXPECT_EQ(dot[0], 0);
    EXPECT_NE(dot[frontend::kGlyphHeight - 1], 0);
}

TEST(FrontendFont, Utf8DecodesAndBrokenBytesCountAlone) {
    EXPECT_EQ(frontend::DecodeUtf8("caf\xC3\xA9"), (std::vector<uint32_t>{'c', 'a', 'f', 0xE9}));
    EXPECT_EQ(frontend::DecodeUtf8("\xE4\xB8\xAD!"), (std::vector<uint32_t>{0x4E2D, '!'}));
    // A lead byte without its continuation, and a stray continuation byte.
    EXPECT_EQ(frontend::DecodeUtf8("\xC3x\x80"), (std::vector<uint32_t>{0xC3, 'x', 0x80}));
    EXPECT_EQ(frontend::DecodeUtf8("\xE4\xB8"), (std::vector<uint32_t>{0xE4, 0xB8}));
}

std::vector<std::string> Lines(const std::string& text, int columns) {
    std::vector<std::string> out;
    for (auto& line : frontend::BreakLines(text, columns)) {
        std::string s;
        for (uint32_t c : line) s += c < 0x80 ? static_cast<char>(c) : '?';
        out.push_back(s);
    }
    return out;
}

TEST(FrontendFont, LinesBreakAtNewlinesAndWrapAtSpaces) {
    struct Case {
        std::string text;
        int columns;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"", 10, {""}},
        {"one\ntwo", 0, {"one", "two"}},
        {"one\r\ntwo\n", 10, {"one", "two", ""}},
        {"the quick brown fox", 0, {"the quick brown fox"}},
        {"the quick brown fox", 10, {"the quick", "brown fox"}},
        {"the quick brown fox", 9, {"the quick", "brown fox"}},
        {"the   quick", 5, {"the", "quick"}},       // spaces at a wrap are dropped
        {"  indented", 20, {"  indented"}},          // but kept at the start of the text
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},   // a word too long is cut
        {"caf\xC3\xA9 ok", 4, {"caf?", "ok"}},       // columns count code points, not bytes
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(c.text, c.columns), c.want) << '"' << c.text << "\" in " << c.columns;
}

// ---------------------------------------------------------------- keys

TEST(FrontendKeys, WindowKeysMapToGameKeys) {
    const std::pair<int, KeyCode> cases[] = {
        {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_AC_BACK, KeyCode::Escape}, {SDLK_a, KeyCode::A},
        {SDLK_z, KeyCode::Z},           {SDLK_0, KeyCode::Alpha0},       {SDLK_9, KeyCode::Alpha9},
        {SDLK_EQUALS, KeyCode::Equals}, {SDLK_MINUS, KeyCode::Minus},    {SDLK_UP, KeyCode::UpArrow},
        {SDLK_SPACE, KeyCode::Space},   {SDLK_F1, KeyCode::None},        {SDLK_KP_5, KeyCode::None},
    };
    for (auto [sdl, want] : cases) EXPECT_EQ(Frontend::KeyFromSdl(sdl), want) << Input::ToString(want);
}

TEST(FrontendKeys, SteeringKeysGiveAUnitPush) {
    struct Case {
        bool up, down, left, right;
        Vector2 want;
    };
    const float d = 0.70710678f;
    const Case cases[] = {
        {false, false, false, false, {0, 0}}, {true, false, false, false, {0, 1}},
        {false, false, true, false, {-1, 0}}, {true, false, false, true, {d, d}},
        {true, true, false, false, {0, 0}},   {true, true, true, false, {-1, 0}},
    };
    for (const Case& c : cases) {
        Vector2 got = Frontend::SteeringDirection(c.up, c.down, c.left, c.right);
        EXPECT_NEAR(got.x, c.want.x, 1e-5f);
        EXPECT_NEAR(got.y, c.want.y, 1e-5f);
    }
}

}  // namespace
#endif
