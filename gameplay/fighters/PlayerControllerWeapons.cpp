// The player's weapons, ammunition, attack, buffs and pickups.
#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "framework/EventDispatcher.h"
#include "framework/GameStateManager.h"
#include "framework/ObjectPool.h"
#include "game/data/DataManager.h"
#include "game/data/InteractWeaponItemDatum.h"
#include "gameplay/fighters/PlayerController.h"
#include "gameplay/fighters/WeaponController.h"
#include "gameplay/fsm/AttackLoopFiniteState.h"
#include "gameplay/hud/PopupSkillSelect.h"
#include "gameplay/world/BuffItemInteractedDatum.h"
#include "gameplay/world/EffectManager.h"
#include "gameplay/world/InteractChest.h"
#include "gameplay/world/InteractGold.h"
#include "gameplay/world/InteractLetterEventDatum.h"
#include "gameplay/world/MessageBuff.h"
#include "services/GameStatisticsManager.h"
#include "services/SoundManager.h"
#include "ui/UIToast.h"

namespace {
const char* ReloadSound(WeaponType kind) {
    switch (kind) {
        case WeaponType::Sniper: return "Sniper_Reload";
        case WeaponType::Shotgun: return "Shotgun_Reload";
        case WeaponType::Pistol: return "Pistol_Reload";
        case WeaponType::Rifle: return "AK_Reload";
        case WeaponType::Gatling: return "Gatling_Reload";
        default: return "";
    }
}

// The pointer form of any_cast gives null instead of throwing, and it matches the exact type only.
// The result points into obj, so it must not be kept after the event's payload is gone.
template <class T>
const T* Payload(const std::any& obj, const char* what) {
    const T* p = std::any_cast<T>(&obj);
    if (!p) Log::Error(fmt::format("[PlayerController] {}: unexpected payload; ignored", what));
    return p;
}

// Components arrive as pointers or handles.
template <class T>
T* ComponentPayload(const std::any& obj, const char* what) {
    // A raw pointer is tried first and must still be alive; a handle answers for itself. A
    // component that is already gone gives null without a log, so only a payload of a foreign type
    // is reported.
    if (T* const* p = std::any_cast<T*>(&obj)) return Alive(*p) ? *p : nullptr;
    if (const Handle<T>* h = std::any_cast<Handle<T>>(&obj)) return h->get();
    Log::Error(fmt::format("[PlayerController] {}: unexpected payload; ignored", what));
    return nullptr;
}
}  // namespace

// Both halves are needed, because Fire dereferences the model's controller and the catalogue
// record without further tests.
bool PlayerController::HasWeapon() const { return currWeapon && currWeaponDat; }

// Arms the fighter only when the kind has both a catalogue record and a model in weaponGos. The
// loop shows that model, hides the others and sets the ammunition; if nothing was chosen, the code
// after it leaves the character unarmed.
void PlayerController::OnWeaponChange(const std::any& obj) {
    const InteractWeaponItemDatum* datum = Payload<InteractWeaponItemDatum>(obj, "weapon change");
    if (!datum) return;
    const WeaponType kind = datum->wpType;
    DataManager::currPlayerWeapon = kind;
    // Must be worked out before currWeapon is replaced below, since it decides whether the
    // ammunition is added to or starts afresh.
    const bool same = currWeapon && currWeapon->attackData.weaponType == kind;
    const bool inPlay = GameStateManager::CurrentState() == GameState::Play;
    const WeaponsAsset* weapons = DataManager::WeapAsset();
    const WeaponData* record = weapons ? weapons->GetDataByType(kind) : nullptr;
    Handle<WeaponController> chosen;
    for (const Handle<WeaponController>& h : weaponGos) {
        WeaponController* w = h.get();
        if (!w) continue;
        const bool match = w->attackData.weaponType == kind && record;
        // The test on chosen lets only the first matching model show; a second model of the same
        // kind is switched off like the rest.
        w->gameObject()->SetActive(match && !chosen);
        if (!match || chosen) continue;
        chosen = h;
        currWeaponDat = std::make_shared<WeaponData>(*record);
        if (Animator* a = anim.get()) {
            // The weapon's controller keeps the layers of the one the character was built with.
            AnimatorControllerPtr old = a->runtimeAnimatorController();
            // A copy is renamed rather than the running controller, so anything else holding the
            // old one keeps its name. With no old controller, a default one is used.
            auto controller = std::make_shared<AnimatorController>(old ? *old : AnimatorController{});
            controller->name = record->anim;
            a->setRuntimeAnimatorController(controller);
        }
        bulletMagazineLeft = record->magazine;
        // Picking up the held kind again during play adds rounds: with 40 left and a record of 90
        // the total becomes 130. Another kind, or a change outside play, starts at 90. The
        // magazine is refilled either way.
        bulletCartridge = same && inPlay ? bulletCartridge + record->cartridge : record->cartridge;
        OnBulletCartridgeChange();
        EventDispatcherExtension::PostEvent(this, EventID::OnBuffSugguestDone,
                                            static_cast<int>(EventID::OnBuffAddBullet));
    }
    currWeapon = chosen;
    if (!chosen) {
        // No record or no model of that kind: unarmed until the next change, and the HUD shows nothing left.
        if (kind != WeaponType::None)
            Log::Error(fmt::format("[PlayerController] no {} of kind {}; the character is unarmed",
                                   record ? "weapon model" : "catalogue record", EnumToString(kind)));
        // With the record gone and currWeapon empty, HasWeapon is false, so Attack, Fire and
        // reloading all refuse until a later change succeeds.
        currWeaponDat.reset();
        bulletMagazineLeft = 0;
        bulletCartridge = 0;
        OnBulletCartridgeChange();
    }
    // The pickup is used up even when no weapon was found for it.
    if (GameObject* item = datum->itemOb.get()) ObjectPool::Recycle(item);
    // Outside play the weapon stays selected with its record and ammunition ready; only its model
    // is hidden and animation layer 1 is sent to weight 0.
    if (!inPlay) {
        if (WeaponController* w = currWeapon.get()) w->gameObject()->SetActive(false);
        ChangeLayerWeight(1, 0, 0);
    }
}

// Call this after every change of the counts. Listeners get three numbers in a fixed order: rounds
// in the magazine, magazine size, total rounds left.
void PlayerController::OnBulletCartridgeChange() {
    const int magazine = currWeaponDat ? currWeaponDat->magazine : 0;
    EventDispatcherExtension::PostEvent(this, EventID::OnBulletCountChange,
                                        std::vector<int>{bulletMagazineLeft, magazine, bulletCartridge});
    // The division is whole: a magazine of 30 asks for bullets at 15 rounds or fewer in total, one
    // of 5 at 2 or fewer. The suggestion is repeated at each change while the total is that low,
    // and never made when unarmed.
    if (currWeaponDat && magazine / 2 >= bulletCartridge)
        EventDispatcherExtension::PostEvent(this, EventID::OnBuffSugguest, static_cast<int>(EventID::OnBuffAddBullet));
}

void PlayerController::Attack(bool reset) {
    if (isDead || IsReloading || !isActive || bulletMagazineLeft <= 0 || !HasWeapon()) return;
    if (fsm->CurrentState() == reloadMagazine) return;  // the slot stays empty: refused while no state runs
    if (GameStateManager::CurrentState() != GameState::Play) return;
    SetAnimationBool(AnimationConstant::aimingParam, true);
    // With reset the state receives the weapon's attack message; without it the state is entered
    // with no data.
    if (reset)
        fsm->ChangeState(attack, currWeaponDat->messageAttack);
    else
        fsm->ChangeState(attack);
}

void PlayerController::CancelAttack() {
    SetAnimationBool(AnimationConstant::aimingParam, false);
    fsm->ChangeState(motion);
}

void PlayerController::Fire() {
    // The total includes the loaded rounds, so zero here means there is nothing left to fire, and
    // the attack ends instead.
    if (bulletCartridge <= 0 || IsReloading || !HasWeapon()) {
        CancelAttack();
        return;
    }
    // Both counts drop for one shot because bulletCartridge also covers the magazine: 30 and 90
    // become 29 and 89.
    --bulletMagazineLeft;
    --bulletCartridge;
    OnBulletCartridgeChange();
    // Without an aim transform, the shot goes to a point 10 units straight ahead.
    const Vector3 target = aimTf ? aimTf->position() : tf->position() + tf->forward() * 10.0f;
    currWeapon->Fire(currWeaponDat->weaponType, target, damageAdd + currWeaponDat->messageAttack.damage, gameObject(),
                     true);
    // An emptied magazine is refilled within the same shot while rounds remain. After the very
    // last round it stays at 0, and Attack then refuses.
    if (bulletMagazineLeft <= 0 && bulletCartridge > 0) OnReloadMagazine({});
    SetAnimationFloat(AnimationConstant::fireSpeedParam, currWeaponDat->messageAttack.fireSpeed, true);
    TriggerAnimation(AnimationConstant::fireParam);
}

void PlayerController::OnReloadMagazine(const std::any&) {
    if (!currWeaponDat || isDead || bulletCartridge <= 0) return;
    if (bulletMagazineLeft >= currWeaponDat->magazine) return;
    // The total is not reduced, since each round is taken from it when fired. With a magazine of
    // 30, a total of 60 loads 30, while a total of 12 loads only 12.
    bulletMagazineLeft = std::min(currWeaponDat->magazine, bulletCartridge);
    OnBulletCartridgeChange();
    SoundManager::Play(ReloadSound(currWeaponDat->weaponType));
}

// The speed, protection and hiding buffs last until OnBuffDeActive undoes them; the others have no
// end step there.
void PlayerController::OnBuffActive(const std::any& obj) {
    const MessageBuff* buff = Payload<MessageBuff>(obj, "buff start");
    if (!buff) return;
    const std::pair<float, int> powerUp{kPowerUpSeconds, AnimationConstant::powerParam};
    switch (buff->eventID) {
        case EventID::OnBuffSpeedUp:
            // Set, not multiplied, so a second speed buff does not stack and a single end event
            // restores 1. With maxSpeed 6 and speedMulti 1, currentSpeed gives 12.
            speedBuffScale = 2;
            // A dead fighter must not leave its state for the power animation, though the speed
            // and the effects are still applied.
            if (!isDead) fsm->ChangeState(power, powerUp);
            SetShown(speedUpFX, true);
            EffectManager::SpawnBuffEfx(tf->position());
            break;
        case EventID::OnBuffPowerUp:
            if (!isDead) fsm->ChangeState(power, powerUp);
            EffectManager::SpawnBuffEfx(tf->position());
            break;
        case EventID::OnBuffTeleport: Log::Info("Teleport!!!"); break;
        case EventID::OnBuffProtected:
            SetShown(protectedFX, true);
            isProtected = true;
            break;
        case EventID::OnBuffHiden:
            SetShown(hidenFX, true);
            isHide = true;
            break;
        case EventID::OnBuffAddBullet:
            // Unarmed, there is no record to say how many rounds to add, so the buff does nothing.
            if (!currWeaponDat) break;
            bulletCartridge += currWeaponDat->cartridge;
            bulletMagazineLeft = currWeaponDat->magazine;
            OnBulletCartridgeChange();
            break;
        default: break;
    }
}

void PlayerController::OnBuffDeActive(const std::any& obj) {
    const MessageBuff* buff = Payload<MessageBuff>(obj, "buff end");
    if (!buff) return;
    switch (buff->eventID) {
        case EventID::OnBuffHiden:
            SetShown(hidenFX, false);
            isHide = false;
            break;
        case EventID::OnBuffProtected:
            SetShown(protectedFX, false);
            isProtected = false;
            break;
        case EventID::OnBuffSpeedUp:
            speedBuffScale = 1;
            SetShown(speedUpFX, false);
            break;
        default: break;
    }
}

void PlayerController::OnGoldPickup(const std::any& obj) {
    InteractGold* gold = ComponentPayload<InteractGold>(obj, "gold pickup");
    if (!gold) return;
    EffectManager::SpawnMoneyEfx(fmt::format("+{0}", gold->amount), tf->position());
    GameStatisticsManager::coinEarn += gold->amount;
    SoundManager::Play("sfx_click");
}

void PlayerController::OnItemPickup(const std::any& obj) {
    InteractChest* chest = ComponentPayload<InteractChest>(obj, "chest pickup");
    if (!chest) return;
    const int value = chest->damage;
    ::InteractsAsset* catalogue = DataManager::InteractsAsset();
    std::vector<std::shared_ptr<InteractData>> cards;
    if (catalogue)
        for (size_t i = 0; i < catalogue->list.size() && cards.size() < 3; ++i) {
            if (!catalogue->list[i]) continue;
            // Each card is a clone, so the value and name written here do not change the
            // catalogue's entry.
            auto card = catalogue->list[i]->Clone();
            // The factor follows the cards made so far, not the catalogue index, so skipped empty
            // entries leave no gap: a chest of 50 offers 50, 100 and 150.
            card->value = value * static_cast<int>(cards.size() + 1);
            card->name = fmt::format("{0} CASH", card->value);
            cards.push_back(card);
        }
    // Fewer than three cards: the ones there are; none: no popup and no freeze.
    if (cards.empty()) {
        Log::Error("[PlayerController] the card catalogue is empty; the chest offers nothing");
        return;
    }
    PopupSkillSelect::Show(std::move(cards), [](bool claimed) {
        Log::Info(fmt::format("PopupSkillSelect.Hide -> {0}", claimed ? "True" : "False"));
        // Time runs again whether or not a card was claimed. This can happen before Show returns,
        // which is why the freeze comes after it and only if the popup is open.
        Time::setTimeScale(1);
    });
    // Frozen only while the offer is on screen: a popup that could not open has already answered.
    if (PopupSkillSelect::IsOpen()) Time::setTimeScale(0);
}

void PlayerController::OnBlockInteract(const std::any& obj) {
    const InteractLetterEventDatum* datum = Payload<InteractLetterEventDatum>(obj, "letter block");
    // The event may concern another fighter; only the one named as target recycles the block.
    if (!datum || datum->target.get() != gameObject()) return;
    if (GameObject* block = datum->block.get()) ObjectPool::Recycle(block);
}

void PlayerController::OnBuffItemInteracted(const std::any& obj) {
    const BuffItemInteractedDatum* datum = Payload<BuffItemInteractedDatum>(obj, "buff item");
    if (!datum || datum->character.get() != gameObject()) return;
    const EventID kind = datum->buffType;
    // Taking an item changes no buff field here: it posts the buff's own event, shows the notice
    // and recycles the item.
    auto take = [&](const char* notice) {
        EventDispatcherExtension::PostEvent(this, kind, static_cast<int>(kind));
        UIToast::ShowNotice(notice);
        if (GameObject* item = datum->item.get()) ObjectPool::Recycle(item);
    };
    // An item of any other kind is neither announced nor recycled here.
    if (kind == EventID::OnBuffSpeedUp) take("Speed Up!!!");
    if (kind == EventID::OnBuffProtected) take("Damage Up!!!");
}
