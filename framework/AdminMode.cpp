/*
 * Answers whether a switch is on by reading its preference afresh and caching it in a static flag;
 * a change updates both flag and preference before listeners run.
 */
#include "framework/AdminMode.h"

#include "engine/storage/Prefs.h"

Event<bool> AdminMode::OnAdminModeChanged;

namespace {
const bool kResetHooked = [] {
    Engine::AddResetHandler("AdminMode", [] {
        AdminMode::isOn = false;
        AdminMode::OnAdminModeChanged.Clear();
    });
    return true;
}();
}  // namespace

bool AdminMode::IsOn() {
    (void)kResetHooked;
    isOn = Prefs::GetInt(kPrefKey, 0) == 1;
    return isOn;
}

void AdminMode::SetIsOn(bool value) {
    if (value == isOn) return;
    isOn = value;
    Prefs::SetInt(kPrefKey, value ? 1 : 0);
    Prefs::Save();
    OnAdminModeChanged.Invoke(value);
}
