/*
 * Sends toggle changes and button clicks to AdsManager::TriggerEvent under eventName, and on each
 * enable copies the manager's current switch value back into the toggle.
 */
#include "ads/AdsManagerUI.h"

#include <optional>

#include "ads/AdsManager.h"
#include "game/data/GameConfig.h"
#include "game/data/UserData.h"

void AdsManagerUI::Awake() {
    if (!toggle) toggle = GetComponent<Toggle>();
    if (!button) button = GetComponent<Button>();
    if (Toggle* t = toggle.get()) t->onValueChanged.AddListener(this, &AdsManagerUI::OnToggle);
    if (Button* b = button.get()) b->onClick.AddListener(this, &AdsManagerUI::OnClick);
}

void AdsManagerUI::OnToggle(bool on) { AdsManager::TriggerEvent(eventName, on); }
// A click carries no state of its own, so true is sent.
void AdsManagerUI::OnClick() { AdsManager::TriggerEvent(eventName, true); }

void AdsManagerUI::OnEnable() {
    Toggle* t = toggle.get();
    if (!t) return;
    ::GameConfig* config = AdsManager::GameConfig();
    ::UserData* user = AdsManager::UserData();
    // Both are required even though a given name reads at most one of them; otherwise the toggle
    // is left alone.
    if (!config || !user) return;
    // Stays empty for a name outside the five below, such as an ad test, and the toggle then keeps
    // its present state.
    std::optional<bool> value;
    if (eventName == AdsManager::TestForceBackupName) value = AdsManager::TestForceBackup();
    else if (eventName == AdsManager::AdUseBackupName) value = config->adUseBackup;
    else if (eventName == AdsManager::AdUseBackupBannerInterName) value = config->adUseBackupBannerInter;
    else if (eventName == AdsManager::AdUseBackupRewardInterName) value = config->adUseBackupRewardInter;
    else if (eventName == AdsManager::IsRemoveAdsName) value = user->isRemovedAds();
    // A real change calls the manager with the value it already has, which changes nothing.
    if (value) t->SetIsOn(*value);
}
