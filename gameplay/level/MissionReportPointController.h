#pragma once
// A check-point trigger on a map: notes in the log that the player's character reached it.
#include "engine/core/Core.h"

class MissionManager;

class MissionReportPointController : public MonoBehaviour {
public:
    Handle<MissionManager> missionManager;  // not used

protected:
    void OnTriggerEnter(Collider* other) override;
};
