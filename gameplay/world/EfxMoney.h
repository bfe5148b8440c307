#pragma once
// The floating money text: rises from the ground under a point, holds, and returns to the pool.
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Graphic.h"

class EfxMoney : public MonoBehaviour {
public:
    Handle<WorldText> txtMoney;
    // Local height it rises to.
    float height = 3;
    float animTime = 0.5f;
    // Seconds it holds at the top.
    float autoHide = 1;
    Handle<Transform> tf;

    void DoInit(const std::string& money, Vector3 pos);

protected:
    void Awake() override;
};
