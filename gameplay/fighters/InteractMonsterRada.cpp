/*
 * Passes a visible Team1 fighter entering the trigger to GoToChasing with force, so a nearer one
 * can replace the current target.
 */
#include "gameplay/fighters/InteractMonsterRada.h"

#include "engine/physics/Collider.h"
#include "gameplay/fighters/MonsterController.h"

void InteractMonsterRada::OnTriggerEnter(Collider* other) {
    MonsterController* m = monster.get();
    if (!m || !other) return;
    Character* c = other->gameObject()->GetComponent<Character>();
    if (c && c->Team() == eTeam::Team1 && !c->IsHide()) m->GoToChasing(c, true);
}
