#pragma once
// A buff pickup (speed boots, invisibility cape): the player who takes it gets its buff; an ally who walks
// over it uses it up. Either way the collection is reported for the mystery-box mission.
#include "framework/EventID.h"
#include "gameplay/world/InteractItemDrop.h"

class InteractBuffItem : public InteractItemDrop {
public:
    EventID buffType = EventID::None;

    void OnContact(Collider* other) override;
};
