#pragma once
// Real text: DejaVu Sans for Latin, Cyrillic, Greek and Vietnamese, Noto Sans CJK for Chinese, Japanese and
// Korean (a word the first lacks a glyph for is drawn in the second), rich-text colour, size, bold and
// italic tags, wrapping at spaces and between CJK characters.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace frontend {

class Painter;

struct TextRun {
    std::string text;
    Color color;
    float size = 14;  // pixels
    bool bold = false;
    bool italic = false;
    bool operator==(const TextRun&) const = default;
};

// The text cut into runs of one style. With rich off, or for a tag it does not know or that is not closed
// properly, the characters are kept as they are. Known: <color=#RRGGBB[AA]|name>, <size=N>, <b>, <i>.
std::vector<TextRun> ParseRichText(std::string_view text, const Color& color, float size, bool bold, bool italic,
                                   bool rich);

class Fonts {
public:
    // The font files: $SHOOTER_FONT_DIR when set (its DejaVuSans.ttf, DejaVuSans-Bold.ttf,
    // NotoSansCJK-Regular.ttc), else Debian's. False with the missing file in error.
    static bool Open(std::string& error);
    static void Close();
    static bool isOpen();
    // Drops cached pictures of texts when there are many (call between frames).
    static void Trim();

    // Lays the runs out inside the box (window pixels, top-left origin) and draws them; ax, ay are the
    // alignment fractions (0 left/top, 1 right/bottom).
    static void Draw(Painter& p, const std::vector<TextRun>& runs, const Rect& box, float ax, float ay,
                     float lineSpacing, bool wrap);
    // The size of the runs laid out as Draw would, lines no wider than width when wrapping.
    static Vector2 Measure(const std::vector<TextRun>& runs, float width, float lineSpacing, bool wrap);
    // Whether the icon font is there (MaterialIcons-Regular.ttf beside the text fonts); without it icons
    // are left out and their shapes still drawn.
    static bool hasIcons();
    // One icon of the icon font centred on (cx, cy), size pixels tall; false when not drawn.
    static bool Icon(Painter& p, uint32_t codePoint, float cx, float cy, float size, const Color& c);
    // One line of plain text centred on (x, y).
    static void Label(Painter& p, std::string_view text, float x, float y, float size, const Color& c);

    // For checks: the coverage (0..255) of one character as the drawing would show it (fallback chosen as
    // for text) and of the missing-glyph box of the main face, at the given size; width and height out.
    static std::vector<uint8_t> GlyphCoverage(uint32_t codePoint, int size, int& width, int& height);
    static std::vector<uint8_t> MissingGlyphCoverage(int size, int& width, int& height);
};

}  // namespace frontend
