/*
 * Prepares a weapon button whose press must pass through a rewarded ad before anything changes.
 * The weapon overload of Init wraps the caller's callback in that ad request and hands it to the
 * base class as an ordinary click handle.
 */
#include "ui/UIButtonRoleHuman.h"

#include "ads/AdsManager.h"
#include "framework/EventDispatcher.h"
#include "game/data/DataManager.h"
#include "game/data/InteractWeaponItemDatum.h"

// Overridden beside the weapon overload, since declaring any Init here hides the base's under the
// same name.
void UIButtonRoleHuman::Init(eTeam t, const std::string& roleName, const std::string& iconSpr, Action btnHandle) {
    UIButtonRole::Init(t, roleName, iconSpr, std::move(btnHandle));
}

void UIButtonRoleHuman::Init(WeaponType wpType, const std::string& wpName, const std::string& iconSpr,
                             Action callback) {
    weaponType = wpType;
    Handle<UIButtonRoleHuman> self(this);
    Init(eTeam::Team1, wpName, iconSpr, [self, wpType, callback] {
        AdsManager::ShowVideoReward(kAdPlacement, kAdItem, [self, wpType, callback](AdEvent outcome, AdType) {
            // A failed or skipped ad leaves the weapon as it was and never runs the callback.
            if (outcome != AdEvent::ShowSuccess) return;
            EventDispatcherExtension::PostEvent(self.get(), EventID::OnWeaponChange, InteractWeaponItemDatum{{}, wpType});
            DataManager::currPlayerWeapon = wpType;
            if (callback) callback();
        });
    });
}
