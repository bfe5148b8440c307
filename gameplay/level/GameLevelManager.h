#pragma once
// The difficulty curve of the game scene: a level's progress (0..1) to a share of a range.
#include "engine/animation/AnimationCurve.h"
#include "engine/core/Core.h"

class GameLevelManager : public MonoBehaviour {
public:
    AnimationCurve difficult = AnimationCurve::Linear(0, 0, 1, 1);

    static GameLevelManager* instance();

    // min + (max - min) x the curve at process, clamped to 0..1; min when there is no manager.
    static float GetDiff(float min, float max, float process);

protected:
    void Awake() override;
    void OnDestroy() override;
};
