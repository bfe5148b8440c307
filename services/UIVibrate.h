#pragma once
// The vibration switch of the settings: a saved toggle that buzzes once each time it is turned on.
#include "services/UIToggle.h"

class UIVibrate : public UIToggle {
public:
    // Vibrates once when the switch exists and is on.
    static void Vibrate();
    // Weak; the switch's own, so another toggle widget never decides the vibration.
    static inline Handle<UIVibrate> vibrateInstance;

protected:
    void Awake() override;
    void Start() override;
};
