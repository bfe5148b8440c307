#pragma once
// Visible widgets: the Graphic base, images, texts, the input blocker, and world-space text.
// State only; a front end draws them from these fields.
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/ui/UIBehaviour.h"

class Canvas;

class Graphic : public UIBehaviour {
public:
    Color color = Color::white();
    // Off: the pointer passes through this graphic (it still draws).
    bool raycastTarget = true;

    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }

    // Whether a screen point falls on this graphic (inside its rect; an input blocker covers everything).
    bool Raycast(Vector2 screen) const;
    // The same for a point already in this object's local space, with its rect.
    virtual bool RaycastLocal(Vector2 local, const Rect& rect) const;
    // The size this graphic asks of layouts (text estimate, sprite size); false when it has none.
    virtual bool LayoutSize(int axis, float& size) const;

    // Listeners told synchronously whenever the graphic's layout size may have changed (a text's content
    // or size). Equality follows Delegate: bind a member to be able to unregister it.
    void RegisterDirtyLayoutCallback(Delegate<> listener);
    void UnregisterDirtyLayoutCallback(const Delegate<>& listener);
    // Tells the listeners. Layouts are rebuilt every frame in any case.
    void SetLayoutDirty();

    // The nearest canvas above (or on) this object.
    Canvas* canvas() const;

protected:
    Part UiPart() const override { return kGraphic; }

private:
    Event<> dirtyLayout_;
};

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    // The sprite's resource name; empty draws a plain rectangle of the colour.
    std::string sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void SetFillAmount(float v);

    // Sets the rect's size to the sprite's registered size; no change (logged once per sprite) otherwise.
    void SetNativeSize();
    // The size for layouts: the sprite's registered size, else 0.
    Vector2 preferredSize() const;
    bool LayoutSize(int axis, float& size) const override;

    // Pixel sizes of sprites, registered by whoever loads the content.
    static void RegisterSpriteSize(const std::string& sprite, Vector2 size);
    static std::optional<Vector2> SpriteSize(const std::string& sprite);
    static void ClearSpriteSizes();

private:
    float fillAmount_ = 1;
};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public Graphic {
public:
    Text();

    // Markup (<color=#hex>, <size=16>, <b>...) is kept verbatim; richText tells a front end to read it.
    const std::string& text() const { return text_; }
    // Marks the layout dirty when the text changes.
    void SetText(std::string text);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size);

    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1;
    std::string font;

    // The text with markup tags removed (when richText is on).
    std::string plainText() const;
    // A font-free estimate for layouts: half an em per character of the widest line, 1.2 em per line.
    float preferredWidth() const;
    float preferredHeight() const;
    bool LayoutSize(int axis, float& size) const override;

private:
    std::string text_;
    int fontSize_ = 14;
};

// A transparent full-screen catcher: while active it swallows every pointer event aimed at what is
// drawn below it. Whatever is drawn after it (later siblings, higher canvases) stays reachable.
class InputBlocker : public Graphic {
public:
    InputBlocker();
    // Off: it blocks only inside its own rect.
    bool fullScreen = true;
    bool RaycastLocal(Vector2 local, const Rect& rect) const override;
};

// Text placed in the 3D world (floating numbers over heads); on plain objects, drawn by a front end.
class WorldText : public Component {
public:
    enum class Alignment { Left, Center, Right };

    std::string text;
    Color color = Color::white();
    int fontSize = 0;
    float characterSize = 1;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    Alignment alignment = Alignment::Center;
    bool richText = true;
};

namespace engine::detail {
// Code points of UTF-8 text (bytes of a broken sequence count one each).
int CodePoints(const std::string& s);
// Removes <...> tags.
std::string StripTags(const std::string& s);
}  // namespace engine::detail
