/*
 * Offers the weapons the player does not hold as pooled cells, then leads on to the mission panel.
 * Awake prepares the cells, Show switches them off, and FillList refreshes them from the show
 * callback. A cell's confirm callback and the no-thanks button both reach StartConfirm, whose
 * coroutine displays the weapon now held, waits and calls Hide(true). That hide opens the mission
 * panel from its own callback.
 */
#include "ui/UIRoleSelectScreen.h"

#include "framework/ObjectPool.h"
#include "game/data/Catalogues.h"
#include "game/data/DataManager.h"
#include "ui/FlowCalls.h"
#include "ui/UIButtonRoleHuman.h"

void UIRoleSelectScreen::Awake() {
    if (!anim) anim = GetComponent<UIAnim>();
    if (Button* b = nothankBtn.get()) b->onClick.AddListener(this, &UIRoleSelectScreen::OnNoThanks);
    // The cells are made with the screen, so that opening it makes nothing new.
    if (UIButtonRoleHuman* prefab = humanRolePrefab.get()) {
        ObjectPool::CreatePool(prefab, kPoolSize);
        if (weaponAsset()) FillCells();
    }
}

UIAnimStatus UIRoleSelectScreen::Status() const {
    UIAnim* a = anim.get();
    // Without an animation this reports IsHide, so the main screen's OnPlay counts the show as
    // refused and stays up.
    return a ? a->status() : UIAnimStatus::IsHide;
}

WeaponsAsset* UIRoleSelectScreen::weaponAsset() { return DataManager::WeapAsset(); }

void UIRoleSelectScreen::Show() {
    // YieldShowRoleSelected shows this panel and does not hide it, so the one from the last visit
    // is taken down here.
    if (UIAnim* sel = animSelected.get()) sel->Hide(nullptr, true);
    if (Button* b = nothankBtn.get()) b->gameObject()->SetActive(false);
    // The old cells may include the weapon held now, so they stay off until FillCells has written
    // them again.
    for (auto& h : roleButtons)
        if (UIButtonRoleHuman* cell = h.get()) cell->gameObject()->SetActive(false);
    UIAnim* a = anim.get();
    if (!a) return;
    Handle<UIRoleSelectScreen> self(this);
    a->Show([self] {
        if (UIRoleSelectScreen* s = self.get()) s->FillList();
    });
}

void UIRoleSelectScreen::FillList() {
    FillCells();
    if (Button* b = nothankBtn.get()) b->gameObject()->SetActive(true);
}

void UIRoleSelectScreen::FillCells() {
    // Counts the cells used, not the position in the catalogue. With weapons A, B and C and B in
    // hand, A takes cell 0 and C takes cell 1.
    size_t i = 0;
    const WeaponsAsset* weapons = weaponAsset();
    // Without a catalogue the player can still go on with the weapon in hand.
    if (!weapons) Log::Error("[UIRoleSelectScreen] no weapon catalogue; only the current weapon is offered");
    UIButtonRoleHuman* prefab = humanRolePrefab.get();
    if (weapons && !prefab) Log::Error("[UIRoleSelectScreen] no weapon cell template; no weapon is offered");
    Handle<UIRoleSelectScreen> self(this);
    auto confirm = [self] {
        if (UIRoleSelectScreen* s = self.get()) s->StartConfirm();
    };
    if (weapons && prefab) {
        for (const WeaponData& weapon : weapons->list) {
            if (weapon.weaponType == DataManager::currPlayerWeapon) continue;
            // A slot whose cell was destroyed also yields null and gets a new cell in the same
            // place.
            UIButtonRoleHuman* cell = i < roleButtons.size() ? roleButtons[i].get() : nullptr;
            if (!cell) {
                cell = ObjectPool::Spawn(prefab, container.get());
                if (!cell) break;
                if (i < roleButtons.size())
                    roleButtons[i] = cell;
                else
                    roleButtons.emplace_back(cell);
            }
            cell->Init(weapon.weaponType, weapon.wpName, weapon.icon, confirm);
            cell->gameObject()->SetActive(true);
            ++i;
        }
    }
    // Cells beyond the last one used are switched off. Without a catalogue or template i is still
    // 0, so this covers the whole list.
    for (; i < roleButtons.size(); ++i)
        if (UIButtonRoleHuman* cell = roleButtons[i].get()) cell->gameObject()->SetActive(false);
}

void UIRoleSelectScreen::Hide(bool startPlay) {
    UIAnim* a = anim.get();
    if (!a) return;
    // Copied so that the callback does not need this screen to exist when the hide ends.
    Handle<UIInfo> info = inforScreen;
    a->Hide(
        [startPlay, info] {
            if (!startPlay) return;
            if (UIInfo* i = info.get()) FlowCalls::ShowInfo(*i, false);
        },
        false);
}

void UIRoleSelectScreen::OnNoThanks() { StartConfirm(); }

void UIRoleSelectScreen::StartConfirm() { StartCoroutine(YieldShowRoleSelected()); }

Routine UIRoleSelectScreen::YieldShowRoleSelected() {
    if (Button* b = nothankBtn.get()) b->gameObject()->SetActive(false);
    // Looks up currPlayerWeapon at this moment, so a newly taken weapon must be stored there
    // before the confirm callback runs. The panel's cell gets an empty callback because it only
    // displays.
    if (const WeaponsAsset* weapons = weaponAsset())
        if (const WeaponData* held = weapons->GetDataByType(DataManager::currPlayerWeapon))
            if (UIButtonRoleHuman* shown = roleSelected.get()) shown->Init(held->weaponType, held->wpName, held->icon, {});
    if (UIAnim* sel = animSelected.get()) sel->Show();
    co_await WaitForSeconds(kSelectedLeadIn);
    // With the default timeShowSelected of 1 the two waits add up to 1.25 seconds.
    co_await WaitForSeconds(timeShowSelected);
    Hide(true);
}
