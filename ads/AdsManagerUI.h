#pragma once
// Binds a debug panel's toggle or button to one of the ad manager's named switches or ad tests.
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Selectable.h"

class AdsManagerUI : public MonoBehaviour {
public:
    // Taken from the object when not set.
    Handle<Toggle> toggle;
    Handle<Button> button;
    // One of the manager's switch or test names.
    std::string eventName;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void OnToggle(bool on);
    void OnClick();
};
