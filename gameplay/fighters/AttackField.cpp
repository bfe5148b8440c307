#include "gameplay/fighters/AttackField.h"

#include <algorithm>

#include "gameplay/fighters/PlayerController.h"

void AttackField::RemoveObjectInAttackField(GameObject* obj) {
    auto it = std::find_if(objInAttackField.begin(), objInAttackField.end(),
                           [obj](const Handle<GameObject>& h) { return h.identity() == obj; });
    if (it != objInAttackField.end()) objInAttackField.erase(it);
    // Entries of destroyed objects no longer count.
    std::erase_if(objInAttackField, [](const Handle<GameObject>& h) { return !h; });
    if (objInAttackField.empty())
        if (PlayerController* p = player.get()) p->CancelAttack();
}
