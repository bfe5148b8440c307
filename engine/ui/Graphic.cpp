/*
 * Implements hit testing and size reporting for the visible widgets, along with the sprite-size
 * table and the text estimates those sizes come from. Graphic::Raycast turns a screen point into
 * local space and leaves the verdict to the virtual RaycastLocal; layouts ask for sizes through
 * the virtual LayoutSize. Sprite sizes and the names already warned about are shared by all
 * images, so a sprite must be registered before its image can report a size other than zero.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"

namespace engine::detail {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so the pair C3 A9 counts
// once.
int CodePoints(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string StripTags(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // A '<' with no '>' after it stays as text, so "1 < 2" comes out unchanged; otherwise
        // everything up to the first '>' goes, whatever it spells.
        if (s[i] == '<') {
            size_t close = s.find('>', i);
            if (close != std::string::npos) {
                i = close;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

}  // namespace engine::detail

// ---------------------------------------------------------------- Graphic

bool Graphic::Raycast(Vector2 screen) const {
    RectTransform* r = rectTransform();
    if (!r) return false;
    // The pixel position is used as a world position, which fits screen-space canvases.
    Vector3 local = r->InverseTransformPoint(Vector3(screen.x, screen.y, 0));
    return RaycastLocal(Vector2(local.x, local.y), r->rect());
}

bool Graphic::RaycastLocal(Vector2 local, const Rect& rect) const { return rect.Contains(local.x, local.y); }

bool Graphic::LayoutSize(int, float&) const { return false; }

void Graphic::RegisterDirtyLayoutCallback(Delegate<> listener) { dirtyLayout_.Add(std::move(listener)); }

void Graphic::UnregisterDirtyLayoutCallback(const Delegate<>& listener) { dirtyLayout_.Remove(listener); }

void Graphic::SetLayoutDirty() {
    if (dirtyLayout_.Empty()) return;
    Engine::Guard("layout dirty callback", [&] { dirtyLayout_.Invoke(); });
}

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(true); }

// ---------------------------------------------------------------- Image

namespace {
// Built on first use, so a call made during static initialisation still finds a live table.
std::unordered_map<std::string, Vector2>& SpriteSizes() {
    static std::unordered_map<std::string, Vector2> sizes;
    return sizes;
}
std::set<std::string>& WarnedSprites() {
    static std::set<std::string> warned;
    return warned;
}
}  // namespace

// NaN and both infinities become 0, so positive infinity empties the fill instead of clamping to
// 1.
void Image::SetFillAmount(float v) { fillAmount_ = std::isfinite(v) ? Mathf::Clamp01(v) : 0.0f; }

void Image::RegisterSpriteSize(const std::string& sprite, Vector2 size) {
    // The negated comparisons also reject NaN, which a plain "less than 0" would let through.
    if (sprite.empty() || !(size.x >= 0) || !(size.y >= 0)) {
        Log::Warning("Image::RegisterSpriteSize: bad size " + size.ToString() + " for '" + sprite + "'");
        return;
    }
    SpriteSizes()[sprite] = size;
}

std::optional<Vector2> Image::SpriteSize(const std::string& sprite) {
    auto it = SpriteSizes().find(sprite);
    if (it == SpriteSizes().end()) return std::nullopt;
    return it->second;
}

void Image::ClearSpriteSizes() {
    SpriteSizes().clear();
    // Forgetting the warnings too lets a sprite that is still unregistered be reported again.
    WarnedSprites().clear();
}

void Image::SetNativeSize() {
    auto size = SpriteSize(sprite);
    if (!size) {
        if (WarnedSprites().insert(sprite).second)
            Log::Warning("Image::SetNativeSize: no size known for sprite '" + sprite + "'; size kept");
        return;
    }
    if (RectTransform* r = rectTransform()) {
        // With both anchors at one point, sizeDelta is the full size; stretched anchors would add
        // the parent's share.
        r->anchorMax = r->anchorMin;
        r->sizeDelta = *size;
    }
}

Vector2 Image::preferredSize() const {
    auto size = SpriteSize(sprite);
    return size ? *size : Vector2::zero();
}

bool Image::LayoutSize(int axis, float& size) const {
    size = sprite.empty() ? 0.0f : preferredSize()[axis];
    return true;
}

// ---------------------------------------------------------------- Text

Text::Text() { color = Color(0.196f, 0.196f, 0.196f, 1); }

void Text::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    SetLayoutDirty();
}

void Text::SetFontSize(int size) {
    if (size < 0) size = 0;
    if (size == fontSize_) return;
    fontSize_ = size;
    SetLayoutDirty();
}

std::string Text::plainText() const { return richText ? engine::detail::StripTags(text_) : text_; }

namespace {
// For "ab", a newline and "cdef", widest is 4 and lines is 2. A trailing newline counts one more,
// empty line.
void Measure(const std::string& s, int& widest, int& lines) {
    widest = 0;
    lines = s.empty() ? 0 : 1;
    size_t start = 0;
    for (;;) {
        size_t nl = s.find('\n', start);
        std::string line = s.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        widest = std::max(widest, engine::detail::CodePoints(line));
        if (nl == std::string::npos) break;
        ++lines;
        start = nl + 1;
    }
}
}  // namespace

float Text::preferredWidth() const {
    int widest, lines;
    Measure(plainText(), widest, lines);
    // Four characters at font size 14 give 4 * 0.5 * 14 = 28.
    return static_cast<float>(widest) * 0.5f * static_cast<float>(fontSize_);
}

float Text::preferredHeight() const {
    int widest, lines;
    Measure(plainText(), widest, lines);
    return static_cast<float>(lines) * 1.2f * lineSpacing * static_cast<float>(fontSize_);
}

bool Text::LayoutSize(int axis, float& size) const {
    size = axis == 0 ? preferredWidth() : preferredHeight();
    return true;
}

// ---------------------------------------------------------------- InputBlocker

InputBlocker::InputBlocker() { color = Color::clear(); }

bool InputBlocker::RaycastLocal(Vector2 local, const Rect& rect) const {
    return fullScreen || Graphic::RaycastLocal(local, rect);
}
