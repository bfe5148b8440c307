#pragma once
// A pickup on a level map: shows its model under modelContaier and reacts to who runs into it. Each time
// it is placed it can be taken once, however many contacts arrive before it leaves the map.
#include "engine/core/Core.h"
#include "engine/physics/Collider.h"

class InteractItemDrop : public MonoBehaviour {
public:
    static constexpr const char* kPlayerTag = "Player";
    static constexpr const char* kHumanTag = "Human";

    Handle<Transform> modelContaier;

    // A collider entered the pickup's trigger; the base does nothing.
    virtual void OnContact(Collider* /*other*/) {}

    bool taken() const { return taken_; }

    // Back to the pool, unless something already sent it there (a handler of the pickup's own post may
    // have): a copy returned twice would be destroyed while its pool still lists it.
    static void ReturnToPool(GameObject* go);

protected:
    void OnEnable() override { taken_ = false; }
    void OnTriggerEnter(Collider* other) override;

    // Marks the pickup taken; false when it already was.
    bool Take();

private:
    bool taken_ = false;
};
