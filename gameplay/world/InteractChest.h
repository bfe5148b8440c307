#pragma once
// A chest on the map; its value (damage) sizes the cash cards it offers. The player's first touch during
// play opens it for good and reports it; it stays in place, open.
#include <any>

#include "engine/animation/Animator.h"
#include "engine/core/Core.h"
#include "engine/physics/Collider.h"

class InteractChest : public MonoBehaviour {
public:
    static constexpr const char* kPlayerTag = "Player";

    Handle<Animator> anim;
    int damage = 0;
    bool isPickup = false;
    int processingParam = 0;
    int doneParam = 0;

    InteractChest();

    // Four values (int, int, position, int): the chest moves to the position and takes the last as its
    // value. Anything else is refused with an error.
    void Init(const std::any& data);

protected:
    void OnEnable() override;
    void OnTriggerEnter(Collider* other) override;
};
