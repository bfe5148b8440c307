#pragma once
// The window's only font: 5x7 bitmap glyphs for printable ASCII, and the line breaking texts need.
// Pure functions, no SDL: tests read them directly.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace frontend {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
// A character cell: the glyph plus one column and one row of spacing.
constexpr int kCellWidth = kGlyphWidth + 1;
constexpr int kCellHeight = kGlyphHeight + 1;

// Seven rows, top first; bit 4 of each row is the leftmost column.
using Glyph = std::array<uint8_t, kGlyphHeight>;

// The glyph of an ASCII character 32..126; anything else (control bytes, code points beyond ASCII) draws
// as the replacement box.
const Glyph& GlyphFor(uint32_t codePoint);
// The box drawn for characters the font lacks.
const Glyph& ReplacementGlyph();

// UTF-8 decoded to code points; a broken byte counts as one code point of its own.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

// The text split at '\n' and, when maxColumns > 0, wrapped at spaces so that no line is wider than
// maxColumns characters (a word longer than that is cut). Trailing spaces at a break are dropped.
std::vector<std::vector<uint32_t>> BreakLines(std::string_view text, int maxColumns);

}  // namespace frontend
