/*
 * Small builders that stack on each other: Widget makes a placed box, Label and Picture add a
 * graphic to it, and MakeButton, FillBar and Card build on those. Panel and Background make the
 * full-screen layers. The Localize overloads all end in the one taking a Text, which ties the
 * label to a key and fills it at once if a table is loaded.
 */
#include "scenes/prefabs/UIParts.h"

#include <algorithm>

#include "scenes/prefabs/Style.h"
#include "services/LocalizedManager.h"

namespace prefabs::ui {
// The cast is unchecked, so the object must carry a RectTransform, as those made with CreateUI do.
RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

// With the anchors on the parent's corners, sizeDelta is the difference from the parent's size, so
// zero means equal. The anchored position is left as it was.
void Stretch(GameObject* go) {
    RectTransform* r = Rect(go);
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->sizeDelta = {0, 0};
}

GameObject* Widget(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::CreateUI(name, parent);
    Rect(go)->sizeDelta = size;
    Rect(go)->SetAnchoredPosition(pos);
    return go;
}

Text* Label(const std::string& name, Transform* parent, Vector2 pos, const std::string& text, int size,
            bool caption) {
    // Every label starts with this box; callers needing another width set sizeDelta afterwards.
    GameObject* go = Widget(name, parent, pos, {900, 120});
    auto* t = go->AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->alignment = TextAnchor::MiddleCenter;
    t->color = style::kText;
    t->raycastTarget = !caption;
    return t;
}

Image* Picture(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Color color,
               const std::string& sprite) {
    auto* img = Widget(name, parent, pos, size)->AddComponent<Image>();
    img->color = color;
    img->sprite = sprite;
    img->raycastTarget = false;
    return img;
}

// The fill amount is not set here, so a bar that must start empty needs SetFillAmount(0) from its
// caller.
Image* FillBar(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Color color) {
    Image* fill = Picture(name, parent, pos, size, color);
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    return fill;
}

Button* MakeButton(const std::string& name, Transform* parent, Vector2 pos, const std::string& text, Vector2 size) {
    // A finger's hit area at the least, whatever the screen asks.
    size = {std::max(size.x, style::kTouchTarget), std::max(size.y, style::kTouchTarget)};
    GameObject* go = Widget(name, parent, pos, size);
    // The colours follow from the object's name, not from the caption, so a translated text never
    // changes them.
    const style::Role role = style::RoleOf(name);
    auto* face = go->AddComponent<Image>();
    face->sprite = style::kButtonShape;
    face->color = style::ButtonColor(role);
    // Localize finds the caption by the child name "Label"; renaming it here would leave buttons
    // untranslated. As a caption it also passes taps on to the face.
    Text* label = Label("Label", go->transform(), {0, 0}, text, style::kBodySize, true);
    label->color = style::TextOn(role);
    // Within the face, so a long translation shrinks or wraps inside the button rather than past it.
    Rect(label->gameObject())->sizeDelta = {size.x - 32, size.y - 16};
    return go->AddComponent<Button>();
}

// Returned inactive, so the caller adds and wires its screen component first and then activates
// the object. Without fade, the animation types and positions keep UIAnim's own defaults.
GameObject* Panel(const std::string& name, Transform* parent, NavigationType navigation, bool fade) {
    GameObject* go = GameObject::CreateUI(name, parent);
    go->SetActive(false);
    Stretch(go);
    UIAnim* anim = go->AddComponent<UIAnim>();
    anim->navigation = navigation;
    if (fade) {
        anim->animationIn = AnimType::FadeIn;
        anim->animationOut = AnimType::FadeOut;
        // A fading panel only fades: it must start and end where it rests, not at a screen edge.
        anim->positionStart = MovePosition::ParentPosition;
        anim->positionOut = MovePosition::ParentPosition;
    }
    return go;
}

// Call this before adding the panel's other children: later siblings are drawn over earlier ones,
// so a late background would cover them.
void Background(GameObject* panel, Color color) {
    GameObject* bg = GameObject::CreateUI("Background", panel->transform());
    Stretch(bg);
    bg->AddComponent<Image>()->color = color;
}

void PopupBackdrop(GameObject* panel) { Background(panel, style::kBackdrop); }

Image* Card(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
    Image* card = Picture(name, parent, pos, size, style::kPanel, style::kPanelShape);
    // A card catches the taps that miss its buttons, so nothing beneath takes them.
    card->raycastTarget = true;
    return card;
}

// Returns the same label for chaining, or null after logging when there is none, so a caller that
// dereferences the result must pass a real label.
Text* Localize(Text* label, const std::string& key) {
    if (!label) {
        Log::Error("[UI] no label for the text " + key);
        return nullptr;
    }
    // An existing component is reused, so a second call changes the key instead of adding a rival
    // that writes to the same label.
    UILocalizedText* localized = label->GetComponent<UILocalizedText>();
    if (!localized) localized = label->gameObject()->AddComponent<UILocalizedText>();
    localized->InitKey(key);
    // A label built after the table was loaded shows its text at once.
    if (LocalizedManager::instance && !LocalizedManager::localizedData.empty()) LocalizedManager::UpdateText(localized);
    return label;
}

// A null button or one without a "Label" child is logged by the Text overload, and the button
// comes back as given, null included.
Button* Localize(Button* button, const std::string& key) {
    Transform* caption = button ? button->transform()->Find("Label") : nullptr;
    Localize(caption ? caption->GetComponent<Text>() : nullptr, key);
    return button;
}

void Localize(GameObject* root, const std::string& path, const std::string& key) {
    Transform* at = root ? root->transform()->Find(path) : nullptr;
    if (!at) {
        Log::Error("[UI] no label " + path + " for the text " + key);
        return;
    }
    // An object found at the path but lacking a Text gives null here, and the Text overload logs
    // that case with the key alone.
    Localize(at->GetComponent<Text>(), key);
}
}  // namespace prefabs::ui
