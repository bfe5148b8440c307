/*
 * Moves a chest between closed and opened through isPickup, which OnEnable clears and the first
 * accepted player contact sets. The animator flags follow the same change, and the opened chest is
 * posted as the payload.
 */
#include "gameplay/world/InteractChest.h"

#include <tuple>

#include <fmt/format.h>

#include "framework/EventDispatcher.h"
#include "framework/GameStateManager.h"
#include "gameplay/world/OpenAbleBoxController.h"

InteractChest::InteractChest()
    : processingParam(Animator::StringToHash("IsProcessing")), doneParam(Animator::StringToHash("Done")) {}

void InteractChest::Init(const std::any& data) {
    // The pointer form of any_cast yields null on a type mismatch instead of throwing, so a wrong
    // payload leaves position and damage as they were.
    const auto* values = std::any_cast<std::tuple<int, int, Vector3, int>>(&data);
    if (!values) {
        Log::Error(fmt::format("[InteractChest] {}: expected (int, int, position, int); unchanged", gameObject()->name));
        return;
    }
    transform()->SetPosition(std::get<2>(*values));
    damage = std::get<3>(*values);
}

void InteractChest::OnEnable() {
    isPickup = false;
    ShowOpened(anim.get(), processingParam, doneParam, false);
}

void InteractChest::OnTriggerEnter(Collider* other) {
    if (!other || isPickup || !other->CompareTag(kPlayerTag)) return;
    // A touch outside Play leaves isPickup false, so a later entry can still open the chest.
    if (GameStateManager::CurrentState() != GameState::Play) return;
    // Opened before the report: a second contact from the report's own handlers finds it open.
    isPickup = true;
    ShowOpened(anim.get(), processingParam, doneParam, true);
    EventDispatcherExtension::PostEvent(this, EventID::OnItemPickup, this);
}
