#pragma once
// A gift on the road: it grows in, and the player who runs into it takes it (OnGiftPickup with the gift's
// name). Left alone it goes back to the pool after aliveTime seconds.
#include "engine/core/Core.h"
#include "engine/physics/Collider.h"

class ItemOnRoad : public MonoBehaviour {
public:
    static constexpr const char* kPlayerTag = "Player";

    Handle<SphereCollider> col;
    float animTime = 0.5f;
    int index = 0;  // not read
    float aliveTime = 60;

    // Placed at `to`, growing from nothing; takeable once grown.
    void Init(Vector3 to);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider* other) override;

private:
    Routine ScheduledOff();
    void SetColliderEnabled(bool on);
};
