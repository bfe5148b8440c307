#include "engine/frontend/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/frontend/Draw.h"
#include "engine/frontend/Font.h"
#include "engine/storage/Files.h"

namespace frontend {

// ---------------------------------------------------------------- rich text

std::vector<TextRun> ParseRichText(std::string_view text, const Color& color, float size, bool bold, bool italic,
                                   bool rich) {
    // Scans once from left to right; a tag takes effect only after the text before it is stored in
    // the old style. "a<b>c</b>d" gives three runs: "a" plain, "c" bold, "d" plain.
    std::vector<TextRun> out;
    Color c = color;
    float sz = size;
    // Depths instead of flags, so nested tags need as many closings: after <b><b> one </b> leaves
    // the text bold. A text that starts bold has depth 1, so a lone </b> turns bold off.
    int boldDepth = bold ? 1 : 0, italicDepth = italic ? 1 : 0;
    std::vector<Color> colorStack;
    std::vector<float> sizeStack;
    std::string current;
    // Must run before a style variable changes, because it stamps the pending text with the
    // current values. Neighbours of equal style are joined: "a<b></b>b" ends as the single run
    // "ab".
    auto flush = [&] {
        if (current.empty()) return;
        TextRun run{current, c, sz, boldDepth > 0, italicDepth > 0};
        if (!out.empty() && out.back().color == run.color && out.back().size == run.size &&
            out.back().bold == run.bold && out.back().italic == run.italic)
            out.back().text += current;
        else
            out.push_back(run);
        current.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (rich && text[i] == '<') {
            // A tag reaches to the first '>', so in "1 < 2 <b>" the first candidate is " 2 <b",
            // which is unknown. Only its '<' is then copied and the scan goes on behind it, so the
            // real <b> is still found.
            size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                bool known = true;
                if (tag.rfind("color=", 0) == 0) {
                    auto parsed = Color::ParseHtml(tag.substr(6));
                    if (parsed) {
                        flush();
                        colorStack.push_back(c);
                        c = *parsed;
                    } else {
                        known = false;
                    }
                } else if (tag == "/color" && !colorStack.empty()) {
                    // Colour and size have separate stacks and a closing tag looks only at its
                    // own, so overlapping pairs are accepted. A closing tag with nothing open
                    // stays in the text.
                    flush();
                    c = colorStack.back();
                    colorStack.pop_back();
                } else if (tag.rfind("size=", 0) == 0) {
                    char* end = nullptr;
                    std::string number(tag.substr(5));
                    float v = std::strtof(number.c_str(), &end);
                    // The whole value must be a number: "20" passes, "20px" stops at the p and the
                    // tag stays as text. An empty value parses as 0 and fails on v > 0; infinity
                    // fails on isfinite.
                    if (end && *end == '\0' && v > 0 && std::isfinite(v)) {
                        flush();
                        sizeStack.push_back(sz);
                        sz = v;
                    } else {
                        known = false;
                    }
                } else if (tag == "/size" && !sizeStack.empty()) {
                    flush();
                    sz = sizeStack.back();
                    sizeStack.pop_back();
                } else if (tag == "b" || tag == "i") {
                    flush();
                    ++(tag == "b" ? boldDepth : italicDepth);
                } else if ((tag == "/b" && boldDepth > 0) || (tag == "/i" && italicDepth > 0)) {
                    flush();
                    --(tag == "/b" ? boldDepth : italicDepth);
                } else {
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Copying single bytes keeps UTF-8 intact, since '<' and '>' do not occur inside a
        // multi-byte character.
        current += text[i++];
    }
    flush();
    return out;
}

// ---------------------------------------------------------------- fonts

namespace {

enum Face { kSans, kSansBold, kCjk, kIcons, kFaces };
// Faces every text needs; the icon face is optional (icons are left out without it).
constexpr int kTextFaces = kIcons;

// Texture 0 with zero size stands for a text that could not be rendered; it is cached like the
// others, so the attempt is not repeated.
struct Picture {
    GLuint texture = 0;
    int w = 0, h = 0;
};

struct FontState {
    bool open = false;
    bool icons = false;
    std::string files[kFaces];
    std::map<std::pair<int, int>, TTF_Font*> fonts;  // (face, pixel size)
    std::map<std::tuple<int, int, int, std::string>, Picture> pictures;  // (face, size, style, text)
};

FontState& F() {
    static FontState s;
    return s;
}

// Opens a font on first use and keeps it until Close; null when it cannot be opened. The size is
// clamped before the key is built, so 256 and 300 share an entry. The font is shared too: code
// that sets a style on it has to put the normal style back.
TTF_Font* FontFor(int face, int size) {
    size = std::clamp(size, 4, 256);
    auto& s = F();
    auto key = std::make_pair(face, size);
    if (auto it = s.fonts.find(key); it != s.fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFontIndex(s.files[face].c_str(), size, 0);
    s.fonts[key] = f;  // a failure is remembered too, so it is not retried every frame
    return f;
}

// Decides where a line may break without a space: a code point in these ranges becomes a piece of
// its own. It does not choose the face; FaceFor does that by looking for glyphs.
bool IsCjk(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// Builds the UTF-8 bytes of one code point: the lead byte holds the length and top bits, each
// further byte six bits. U+20AC gives E2 (0x20AC >> 12 is 2), then 82, then AC.
std::string Encode(uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// The face a piece of text is drawn in: the sans face when it has every glyph, else the CJK face.
int FaceFor(const std::vector<uint32_t>& cps, bool bold, int size) {
    // One missing glyph sends the whole word to the CJK face, so a word never mixes faces.
    // Characters up to the space are not tested and cannot cause the switch.
    int main = bold ? kSansBold : kSans;
    TTF_Font* f = FontFor(main, size);
    if (!f) return kCjk;
    for (uint32_t cp : cps)
        if (cp > ' ' && !TTF_GlyphIsProvided32(f, cp)) return kCjk;
    return main;
}

int StyleBits(bool bold, bool italic, int face) {
    // The CJK face has no bold file here; SDL_ttf emboldens it.
    return (italic ? TTF_STYLE_ITALIC : 0) | (bold && face == kCjk ? TTF_STYLE_BOLD : 0);
}

// Renders in white and leaves colour out of the key, so one texture serves a text in every colour.
// The returned pointer survives later insertions, because std::map does not move its elements, but
// not Trim or Close.
const Picture* PictureOf(int face, int size, int style, const std::string& text) {
    auto& s = F();
    auto key = std::make_tuple(face, size, style, text);
    if (auto it = s.pictures.find(key); it != s.pictures.end()) return &it->second;
    Picture pic;
    TTF_Font* font = FontFor(face, size);
    if (font) {
        TTF_SetFontStyle(font, style);
        SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
        SDL_Surface* rgba = drawn ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (rgba) {
            glGenTextures(1, &pic.texture);
            glBindTexture(GL_TEXTURE_2D, pic.texture);
            // Surface rows may be padded, so GL gets the true row length in pixels: pitch bytes
            // over 4 bytes a pixel. The setting belongs to the context and would spoil later
            // uploads if not put back to 0.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            pic.w = rgba->w;
            pic.h = rgba->h;
            SDL_FreeSurface(rgba);
        }
        if (drawn) SDL_FreeSurface(drawn);
    }
    return &(s.pictures[key] = pic);
}

// A piece of a line: one word, space or CJK character of one run.
struct Piece {
    std::string text;
    int face = kSans, size = 14, style = 0;
    Color color;
    float width = 0, height = 0, ascent = 0;
    // A newline piece has no text but carries a line height, so an empty line keeps its room.
    bool space = false, newline = false;
};

std::vector<Piece> Pieces(const std::vector<TextRun>& runs) {
    std::vector<Piece> out;
    for (const TextRun& run : runs) {
        int size = std::max(1, static_cast<int>(std::lround(run.size)));
        auto cps = DecodeUtf8(run.text);
        std::vector<uint32_t> word;
        auto emit = [&](std::vector<uint32_t>& w, bool space, bool newline) {
            if (w.empty() && !newline) return;
            Piece p;
            for (uint32_t cp : w) p.text += Encode(cp);
            p.face = newline ? kSans : FaceFor(w, run.bold, size);
            p.size = size;
            p.style = StyleBits(run.bold, run.italic, p.face);
            p.color = run.color;
            p.space = space;
            p.newline = newline;
            TTF_Font* f = FontFor(p.face, size);
            if (f) {
                int w2 = 0, h2 = 0;
                TTF_SetFontStyle(f, p.style);
                if (!p.text.empty()) TTF_SizeUTF8(f, p.text.c_str(), &w2, &h2);
                TTF_SetFontStyle(f, TTF_STYLE_NORMAL);
                p.width = static_cast<float>(w2);
                p.height = static_cast<float>(TTF_FontLineSkip(f));
                p.ascent = static_cast<float>(TTF_FontAscent(f));
            }
            out.push_back(std::move(p));
            w.clear();
        };
        for (uint32_t cp : cps) {
            if (cp == '\n') {
                emit(word, false, false);
                std::vector<uint32_t> none;
                emit(none, false, true);
            } else if (cp == ' ' || cp == '\t') {
                emit(word, false, false);
                std::vector<uint32_t> sp{' '};
                emit(sp, true, false);
            } else if (IsCjk(cp)) {
                emit(word, false, false);
                std::vector<uint32_t> one{cp};
                emit(one, false, false);
            } else {
                word.push_back(cp);
            }
        }
        emit(word, false, false);
    }
    return out;
}

// Takes the alpha of a white rendering as the coverage. Without a font, or when rendering fails,
// the result is empty and both sizes are 0.
std::vector<uint8_t> Coverage(TTF_Font* font, uint32_t cp, int& width, int& height) {
    width = height = 0;
    if (!font) return {};
    SDL_Surface* s = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
    SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    std::vector<uint8_t> out;
    if (rgba) {
        width = rgba->w;
        height = rgba->h;
        out.resize(static_cast<size_t>(width * height));
        // Source rows lie pitch bytes apart, which can be more than width * 4, while the output is
        // packed. The + 3 picks alpha, the last byte of an RGBA32 pixel.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out[static_cast<size_t>(y * width + x)] =
                    static_cast<const uint8_t*>(rgba->pixels)[y * rgba->pitch + x * 4 + 3];
        SDL_FreeSurface(rgba);
    }
    if (s) SDL_FreeSurface(s);
    return out;
}

}  // namespace

bool Fonts::Open(std::string& error) {
    auto& s = F();
    if (s.open) return true;
    const char* dir = std::getenv("SHOOTER_FONT_DIR");
    if (dir && *dir) {
        s.files[kSans] = Paths::Combine(dir, "DejaVuSans.ttf");
        s.files[kSansBold] = Paths::Combine(dir, "DejaVuSans-Bold.ttf");
        s.files[kCjk] = Paths::Combine(dir, "NotoSansCJK-Regular.ttc");
        s.files[kIcons] = Paths::Combine(dir, "MaterialIcons-Regular.ttf");
    } else {
        s.files[kSans] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        s.files[kSansBold] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
        s.files[kCjk] = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
        s.files[kIcons] = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
    }
    for (int face = 0; face < kTextFaces; ++face)
        if (!Files::Exists(s.files[face])) {
            error = "missing font " + s.files[face];
            return false;
        }
    s.icons = Files::Exists(s.files[kIcons]);
    if (!s.icons) Log::Warning("[Frontend] no icon font " + s.files[kIcons] + "; icons are left out");
    if (TTF_Init() != 0) {
        error = std::string("no font engine: ") + TTF_GetError();
        return false;
    }
    if (s.icons && !FontFor(kIcons, 16)) {
        Log::Warning("[Frontend] unreadable icon font " + s.files[kIcons] + "; icons are left out");
        s.icons = false;
    }
    for (int face = 0; face < kTextFaces; ++face)
        if (!FontFor(face, 16)) {
            error = "unreadable font " + s.files[face] + ": " + TTF_GetError();
            Close();
            TTF_Quit();
            return false;
        }
    s.open = true;
    return true;
}

// Fonts have to be closed before TTF_Quit. A second call finds empty maps and open false, and does
// nothing.
void Fonts::Close() {
    auto& s = F();
    for (auto& [key, pic] : s.pictures)
        if (pic.texture) glDeleteTextures(1, &pic.texture);
    s.pictures.clear();
    for (auto& [key, font] : s.fonts)
        if (font) TTF_CloseFont(font);
    s.fonts.clear();
    if (s.open) TTF_Quit();
    s.open = false;
}

bool Fonts::isOpen() { return F().open; }

// Below 2000 entries nothing happens; from there the whole cache goes, and texts still in use are
// rendered again when next drawn. Opened fonts stay.
void Fonts::Trim() {
    auto& s = F();
    if (s.pictures.size() < 2000) return;
    for (auto& [key, pic] : s.pictures)
        if (pic.texture) glDeleteTextures(1, &pic.texture);
    s.pictures.clear();
}

namespace {
struct LineOut {
    std::vector<const Piece*> pieces;
    float width = 0, height = 0, ascent = 0;
};

// The pieces broken into lines no wider than width (when wrapping); total is the height with the spacing.
std::vector<LineOut> Lines(const std::vector<Piece>& pieces, const std::vector<TextRun>& runs, float width,
                           bool wrap, float spacing, float& total) {
    std::vector<LineOut> lines(1);
    for (const Piece& pc : pieces) {
        LineOut* line = &lines.back();
        if (pc.newline) {
            if (line->height == 0) line->height = pc.height;
            lines.emplace_back();
            continue;
        }
        if (wrap && !pc.space && !line->pieces.empty() && line->width + pc.width > width + 0.5f) {
            // Spaces at the break are dropped.
            while (!line->pieces.empty() && line->pieces.back()->space) {
                line->width -= line->pieces.back()->width;
                line->pieces.pop_back();
            }
            lines.emplace_back();
            line = &lines.back();
        }
        if (pc.space && line->pieces.empty() && lines.size() > 1 && wrap) continue;
        line->pieces.push_back(&pc);
        line->width += pc.width;
        line->height = std::max(line->height, pc.height);
        line->ascent = std::max(line->ascent, pc.ascent);
    }
    total = 0;
    for (auto& l : lines) {
        if (l.height == 0 && !runs.empty()) l.height = runs.front().size * 1.17f;
        total += l.height * spacing;
    }
    return lines;
}
}  // namespace

Vector2 Fonts::Measure(const std::vector<TextRun>& runs, float width, float lineSpacing, bool wrap) {
    if (!F().open) return {};
    auto pieces = Pieces(runs);
    float total = 0;
    auto lines = Lines(pieces, runs, width, wrap, lineSpacing > 0 ? lineSpacing : 1.0f, total);
    float widest = 0;
    for (const auto& l : lines) widest = std::max(widest, l.width);
    return {widest, total};
}

void Fonts::Draw(Painter& p, const std::vector<TextRun>& runs, const Rect& box, float ax, float ay,
                 float lineSpacing, bool wrap) {
    if (!F().open) return;
    auto pieces = Pieces(runs);
    float spacing = lineSpacing > 0 ? lineSpacing : 1.0f;
    float total = 0;
    auto lines = Lines(pieces, runs, box.width, wrap, spacing, total);
    float y = box.y + (box.height - total) * ay;
    for (auto& l : lines) {
        float x = box.x + (box.width - l.width) * ax;
        for (const Piece* pc : l.pieces) {
            if (!pc->space) {
                const Picture* pic = PictureOf(pc->face, pc->size, pc->style, pc->text);
                // Pieces of a line share its baseline.
                float drop = l.ascent - pc->ascent;
                p.Texture(pic->texture, std::round(x), std::round(y + drop), static_cast<float>(pic->w),
                          static_cast<float>(pic->h), pc->color);
            }
            x += pc->width;
        }
        y += l.height * spacing;
    }
}

bool Fonts::hasIcons() { return F().open && F().icons; }

bool Fonts::Icon(Painter& p, uint32_t codePoint, float cx, float cy, float size, const Color& c) {
    auto& s = F();
    if (!s.open || !s.icons || size < 2 || c.a <= 0) return false;
    int px = std::clamp(static_cast<int>(std::lround(size)), 4, 256);
    const Picture* pic = PictureOf(kIcons, px, TTF_STYLE_NORMAL, Encode(codePoint));
    if (!pic->texture) return false;
    // The icon font's glyphs fill an em square; its picture is one line tall, so it is centred as a whole.
    p.Texture(pic->texture, std::round(cx - pic->w * 0.5f), std::round(cy - pic->h * 0.5f), static_cast<float>(pic->w),
              static_cast<float>(pic->h), c);
    return true;
}

void Fonts::Label(Painter& p, std::string_view text, float x, float y, float size, const Color& c) {
    if (!F().open || text.empty()) return;
    // Rich text is off, so a '<' shows as typed. The box is centred on the point and both
    // fractions are 0.5, which puts the middle of the text there; with wrapping off its width sets
    // no limit.
    auto runs = ParseRichText(text, c, size, false, false, false);
    Draw(p, runs, Rect(x - 2000, y - size, 4000, 2 * size), 0.5f, 0.5f, 1, false);
}

// Picks the face through FaceFor as Pieces does, but reads the rendered surface directly and makes
// no texture.
std::vector<uint8_t> Fonts::GlyphCoverage(uint32_t codePoint, int size, int& width, int& height) {
    int face = FaceFor({codePoint}, false, size);
    return Coverage(FontFor(face, size), codePoint, width, height);
}

std::vector<uint8_t> Fonts::MissingGlyphCoverage(int size, int& width, int& height) {
    // A private-use code point no shipped face draws.
    return Coverage(FontFor(kSans, size), 0x10FFFD, width, height);
}

}  // namespace frontend
