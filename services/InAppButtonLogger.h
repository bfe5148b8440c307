#pragma once
// A hook on the purchase buttons. A restore report of a button gives its product back when the player
// keeps it (ad removal, the multiplier).
#include "engine/core/Core.h"

class InAppButtonLogger : public MonoBehaviour {
public:
    void UpdateText() {}
    void RestoreSuccess(Transform* tf);
};
