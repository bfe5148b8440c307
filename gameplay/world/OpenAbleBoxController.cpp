/*
 * Carries a box from filled to emptied: Init stores the content, DoOpen shows the box open and
 * schedules Release, and Release posts the event that fits the content before returning the object
 * to the pool. The isPickup flag refuses a second opening until OnEnable clears it for the next
 * use.
 */
#include "gameplay/world/OpenAbleBoxController.h"

#include <fmt/format.h>

#include "engine/tween/Tweens.h"
#include "framework/EventDispatcher.h"
#include "framework/GameStateManager.h"
#include "gameplay/world/InteractItemDrop.h"

OpenAbleBoxController::OpenAbleBoxController()
    : processingParam(Animator::StringToHash("IsProcessing")), doneParam(Animator::StringToHash("Done")) {}

void OpenAbleBoxController::Init(const std::any& data) {
    OpenBoxDatum datum;
    // The pointer form of any_cast yields null on a type mismatch instead of throwing, so the
    // default datum stays.
    if (const OpenBoxDatum* d = std::any_cast<OpenBoxDatum>(&data))
        datum = *d;
    else if (data.has_value())
        Log::Error(fmt::format("[OpenAbleBoxController] {}: content of an unknown kind; the box is empty",
                               gameObject()->name));
    m_datum = datum;
    currDatum = datum;
}

void OpenAbleBoxController::OnEnable() {
    isPickup = false;
    ShowOpened(anim.get(), processingParam, doneParam, false);
}

// The pending release targets the box, so a box returned before it runs releases nothing.
void OpenAbleBoxController::OnDisable() { Tweens::Kill(this); }

void OpenAbleBoxController::DoOpen() {
    if (GameStateManager::CurrentState() != GameState::Play || isPickup) return;
    Log::Info(fmt::format("Open box {0} - receipted item: {1}", gameObject()->name, EnumName(m_datum.item)));
    isPickup = true;
    ShowOpened(anim.get(), processingParam, doneParam, true);
    // SetTarget ties the delay to this component, which is how the Kill in OnDisable finds it.
    Tweens::DelayedCall(kReleaseDelay, [self = Handle<OpenAbleBoxController>(this)] {
        if (OpenAbleBoxController* box = self.get()) box->Release();
    })->SetTarget(this);
}

void OpenAbleBoxController::Release() {
    const int item = static_cast<int>(m_datum.item);
    EventID event = EventID::None;
    // A range test: the weapons must stay contiguous in eItemInBox, from Pistol to Gatling.
    if (item >= static_cast<int>(eItemInBox::Pistol) && item <= static_cast<int>(eItemInBox::Gatling))
        event = EventID::OnBoxOpenedWeapon;
    else if (m_datum.item == eItemInBox::Boots || m_datum.item == eItemInBox::InviCape)
        event = EventID::OnBoxOpenedBuffItem;
    else if (m_datum.item == eItemInBox::Monster)
        event = EventID::OnBoxOpenedMonster;
    // Taken before the listeners run, so the return below does not go through this.
    Handle<GameObject> self(gameObject());
    if (event != EventID::None) EventDispatcherExtension::PostEvent(this, event, m_datum);
    InteractItemDrop::ReturnToPool(self.get());
}
