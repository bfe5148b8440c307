/*
 * Hands a Team2 fighter entering the trigger to the bot's SetEnemy, but only while the bot has no
 * target.
 */
#include "gameplay/fighters/InteractHumanRada.h"

#include "engine/physics/Collider.h"
#include "gameplay/fighters/HumanController.h"

void InteractHumanRada::OnTriggerEnter(Collider* other) {
    HumanController* bot = humanBot.get();
    if (!bot || !other) return;
    Character* c = other->gameObject()->GetComponent<Character>();
    if (c && c->Team() == eTeam::Team2 && !bot->pTarget()) bot->SetEnemy(c);
}
