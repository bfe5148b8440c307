#pragma once
// A settings switch with a localized on/off label; remembers its state under its object's name.
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Selectable.h"
#include "services/LocalizedManager.h"

class UIToggle : public MonoBehaviour {
public:
    Handle<Toggle> toggle;
    Handle<UILocalizedText> status;
    std::string keyOn = "On";
    std::string keyOff = "Off";
    bool autoSaveLoad = true;

    // Weak: the last toggle widget created.
    static inline Handle<UIToggle> instance;

    virtual void OnChangedAction(Delegate<bool> listener);
    void UpdateStatus();
    void Reset() { UpdateStatus(); }
    bool isOn() const;
    // The toggle's listeners hear a real change.
    void SetIsOn(bool on);

protected:
    void Awake() override;
    void Start() override;
    virtual void OnValueChanged(bool on);
};
