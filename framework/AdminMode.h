#pragma once
// A switch kept in the preferences under "admin_mode"; on only when it holds exactly 1.
#include "engine/core/Core.h"

class AdminMode : public MonoBehaviour {
public:
    static constexpr const char* kPrefKey = "admin_mode";

    static inline bool isOn = false;
    static Event<bool> OnAdminModeChanged;
    static inline Handle<AdminMode> instance;

    static bool IsOn();

protected:
    // Stores a changed value, writes the preference and announces it.
    static void SetIsOn(bool value);
    void Awake() override { instance = this; }
};
