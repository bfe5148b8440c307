#pragma once
// Everything of the widget layer, plus helpers that act the way a player does (tests, autoplay).
//
// A screen, as a scene or template builder makes it:
//   auto* root = GameObject::CreateUI("Canvas");
//   root->AddComponent<Canvas>();                      // 1080x1920 design size, follows the screen
//   auto* popup = GameObject::CreateUI("Popup", root->transform());
//   auto* rect = static_cast<RectTransform*>(popup->transform());
//   rect->anchorMin = {0, 0};                           // stretched over the whole canvas
//   rect->anchorMax = {1, 1};
//   rect->sizeDelta = {0, 0};
//   popup->AddComponent<CanvasGroup>();                 // fades and gates the popup as a whole
//   auto* ok = GameObject::CreateUI("Ok", popup->transform());
//   ok->AddComponent<Image>()->sprite = "btn_green";   // a graphic: what the pointer hits
//   auto* button = ok->AddComponent<Button>();
//   button->onClick.AddPersistentListener(Delegate<>::Bind(handler, &Handler::OnOk));  // scene wiring
//
// Within a frame: injected input and its pointer events run first (BeginFrame); after LateUpdate the canvas
// roots follow the screen, layouts are rebuilt and scroll views report moves (Constraints phase).
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIEvent.h"

namespace UI {

// The frame's UI work, now: canvas roots follow the screen, layouts are rebuilt, scroll views report moves.
void Update();

// A point of a rect in screen pixels: (0.5, 0.5) is its centre, (0, 0) its bottom-left corner.
Vector2 ScreenPoint(const RectTransform* rect, Vector2 normalized = {0.5f, 0.5f});
bool ContainsScreenPoint(const RectTransform* rect, Vector2 screen);
// A screen point in the rect's local space (relative to its pivot).
Vector2 ScreenToLocal(const RectTransform* rect, Vector2 screen);

// Presses and releases the pointer at the centre of the button's rect, after the frame's UI work: it works
// only when a player's tap there would (the button is on screen, on top, active, interactable, not behind a
// blocker or a closed canvas group). True when the button's onClick ran.
bool Click(Button* button);
// The same for any object: true when its own click handlers took the tap.
bool Click(GameObject* go);
// A tap at a screen point; the object whose click handlers ran, or null.
GameObject* TapAt(Vector2 screen, int pointerId = 0);
// Down at `from`, `steps` moves to `to`, up at `to`.
void Drag(Vector2 from, Vector2 to, int steps = 5, int pointerId = 0);

}  // namespace UI
