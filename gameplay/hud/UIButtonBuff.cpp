/*
 * Mirrors one kind of buff, activeByEventId, on a button. A suggestion shows the mark, activation
 * removes it, each update locks the button and lowers the fill, and the end of the buff brings
 * back the idle look. Messages about other kinds are ignored. Entering the main game state resets
 * the button as well, whether or not an end was announced.
 */
#include "gameplay/hud/UIButtonBuff.h"

#include <optional>

#include "framework/EventDispatcher.h"
#include "framework/GameStateManager.h"
#include "gameplay/world/MessageBuff.h"

namespace {
void Show(const Handle<GameObject>& go, bool shown) {
    if (GameObject* g = go.get()) g->SetActive(shown);
}

// A suggestion names its kind as an id or as its number.
std::optional<EventID> KindOf(const std::any& obj) {
    // A cast from std::any matches the exact type only, so an id and a plain int each need their
    // own attempt.
    if (const EventID* id = std::any_cast<EventID>(&obj)) return *id;
    if (const int* n = std::any_cast<int>(&obj)) return static_cast<EventID>(*n);
    return std::nullopt;
}
}  // namespace

void UIButtonBuff::Awake() {
    // Heard for the button's whole life; the bus drops the callbacks once it is destroyed.
    EventDispatcherExtension::RegisterListener(this, EventID::OnBuffActive, &UIButtonBuff::OnBuffActive);
    EventDispatcherExtension::RegisterListener(this, EventID::OnBuffUpdate, &UIButtonBuff::OnBuffUpdate);
    EventDispatcherExtension::RegisterListener(this, EventID::OnBuffDeActive, &UIButtonBuff::OnBuffDeActive);
    EventDispatcherExtension::RegisterListener(this, EventID::OnBuffSugguest, &UIButtonBuff::OnBuffSugguestHandle);
    GameStateManager::OnGameStateChanged.Add(this, &UIButtonBuff::OnGameStateChanged);
}

// This event is separate from the bus, so its listener is taken off by hand.
void UIButtonBuff::OnDestroy() { GameStateManager::OnGameStateChanged.Remove(this, &UIButtonBuff::OnGameStateChanged); }

void UIButtonBuff::ChangeSprite(const std::string& sprite) {
    // An empty name keeps the picture the button already has.
    if (sprite.empty()) return;
    if (Image* icon = iconImage.get()) icon->sprite = sprite;
}

bool UIButtonBuff::Mine(const std::any& obj) const {
    const MessageBuff* m = std::any_cast<MessageBuff>(&obj);
    // A payload of another type gives a null pointer and counts as not this button's.
    return m && m->eventID == activeByEventId;
}

// Leaves the suggestion mark as it is; callers that want it gone hide it themselves.
void UIButtonBuff::ShowIdle() {
    if (Button* b = btn.get()) b->interactable = true;
    Show(processObject, false);
    if (Image* fill = processImage.get()) fill->SetFillAmount(0);
}

void UIButtonBuff::OnBuffActive(const std::any& obj) {
    if (!Mine(obj)) return;
    // Activation alone does not lock the button; the first update does.
    ShowIdle();
    Show(sugguestObj, false);
}

void UIButtonBuff::OnBuffUpdate(const std::any& obj) {
    if (!Mine(obj)) return;
    // Mine has already proved the type, so this cast cannot throw.
    const auto& m = std::any_cast<const MessageBuff&>(obj);
    if (Button* b = btn.get()) b->interactable = false;
    Show(processObject, true);
    // The fill shows what is left: a process of 0.25 leaves it at 0.75.
    if (Image* fill = processImage.get()) fill->SetFillAmount(1.0f - m.process);
}

void UIButtonBuff::OnBuffDeActive(const std::any& obj) {
    if (Mine(obj)) ShowIdle();
}

void UIButtonBuff::OnBuffSugguestHandle(const std::any& obj) {
    std::optional<EventID> kind = KindOf(obj);
    GameObject* mark = sugguestObj.get();
    // A mark already showing is left alone, so repeated suggestions change nothing.
    if (!kind || *kind != activeByEventId || !mark || mark->activeSelf()) return;
    mark->SetActive(true);
}

void UIButtonBuff::OnGameStateChanged(GameState current, GameState, const std::any&) {
    if (current != GameState::Main) return;
    // A buff still running when the main state begins would otherwise leave the button locked and
    // partly filled.
    ShowIdle();
    Show(sugguestObj, false);
}
