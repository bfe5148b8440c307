#pragma once
// The interface-side flow handler of the game scene. For now only its debug switch that hides in-game
// objects, which the touch input reads.
#include "engine/core/Core.h"
#include "engine/ui/Selectable.h"

class GameUIManager : public MonoBehaviour {
public:
    // Weak: empty once the handler's object is destroyed.
    static inline Handle<GameUIManager> instance;

    // The debug switch that hides in-game objects.
    Handle<Toggle> hideObjectInGameToggle;

    // True when the handler exists, has its hide switch and the switch is on.
    static bool IsHideObjectInGame() {
        GameUIManager* m = instance.get();
        if (!m) return false;
        Toggle* t = m->hideObjectInGameToggle.get();
        return t && t->isOn();
    }

protected:
    void Awake() override { instance = this; }
};
