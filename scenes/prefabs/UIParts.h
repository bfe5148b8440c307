#pragma once
// The widget parts the screen builders put together: positioned boxes, labels, buttons and panels on a
// canvas of 1080x1920 design units, origin at the centre.
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "framework/UIAnim.h"

namespace prefabs::ui {
RectTransform* Rect(GameObject* go);
// Stretched over its parent.
void Stretch(GameObject* go);
GameObject* Widget(const std::string& name, Transform* parent, Vector2 pos, Vector2 size);
// A centred label; a caption lets taps pass through to what lies beneath.
Text* Label(const std::string& name, Transform* parent, Vector2 pos, const std::string& text, int size = 48,
            bool caption = false);
// An image that catches no taps.
Image* Picture(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Color color,
               const std::string& sprite = "");
// A horizontal bar that fills from the left.
Image* FillBar(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Color color);
Button* MakeButton(const std::string& name, Transform* parent, Vector2 pos, const std::string& text,
                   Vector2 size = {420, 140});
// A full-screen panel, inactive until its screen component has been wired; its animation slides it in, or
// fades it.
GameObject* Panel(const std::string& name, Transform* parent, NavigationType navigation, bool fade = false);
// The label follows the text tables under key (rewritten on every table load).
Text* Localize(Text* label, const std::string& key);
// The caption of a button made by MakeButton.
Button* Localize(Button* button, const std::string& key);
// A label found below root by its path of names ("Title", "Win/Title").
void Localize(GameObject* root, const std::string& path, const std::string& key);
// A full-screen backdrop that also keeps taps from what lies beneath.
void Background(GameObject* panel, Color color);
// The style's dim behind a popup, over the whole screen.
void PopupBackdrop(GameObject* panel);
// A popup's card: the rounded panel its content sits on.
Image* Card(const std::string& name, Transform* parent, Vector2 pos, Vector2 size);
}  // namespace prefabs::ui
