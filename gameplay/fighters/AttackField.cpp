/*
 * Keeps three things in step with the physics world: the list of enemies in the trigger, the one
 * box on offer and the start time of the current attack. Each FixedUpdate prunes the list in every
 * game state, but casts the attack ray and the box ray, both from one origin, only during play.
 * While it runs, the box changes through Offer and Withdraw, so each change is also posted as an
 * event; OnTryOpenBox then acts on whatever box is held at that moment.
 */
#include "gameplay/fighters/AttackField.h"

#include <algorithm>

#include "framework/EventDispatcher.h"
#include "framework/GameStateManager.h"
#include "gameplay/fighters/Character.h"
#include "gameplay/fighters/PlayerController.h"
#include "gameplay/world/OpenAbleBoxController.h"

namespace {
bool Gone(const Handle<GameObject>& h) {
    GameObject* go = h.get();
    return !go || !go->activeInHierarchy();
}

// The object an enemy's collider stands for: its fighter's, else its body's, else its own.
GameObject* EnemyOf(Collider* c) {
    if (auto* fighter = c->GetComponentInParent<Character>(true)) return fighter->gameObject();
    Rigidbody* body = c->attachedRigidbody();
    return body ? body->gameObject() : c->gameObject();
}
}  // namespace

void AttackField::Start() {
    objInAttackField.clear();
    boxInRange = nullptr;
}

void AttackField::OnEnable() {
    // Once per showing of the range, taken off when it hides, so the requests never pile up.
    EventDispatcherExtension::RegisterListener(this, EventID::OnTryOpenBox, &AttackField::OnTryOpenBox);
}

void AttackField::OnDisable() {
    EventDispatcherExtension::RemoveListener(this, EventID::OnTryOpenBox, &AttackField::OnTryOpenBox);
    // A hidden range hears no exits: what it held would be carried into the next level.
    objInAttackField.clear();
    // Tests identity(), not get(): a box destroyed while on offer must still be withdrawn, or
    // listeners would go on showing it.
    if (boxInRange.identity()) Withdraw();
}

void AttackField::RemoveObjectInAttackField(GameObject* obj) {
    auto it = std::find_if(objInAttackField.begin(), objInAttackField.end(),
                           [obj](const Handle<GameObject>& h) { return h.identity() == obj; });
    if (it != objInAttackField.end()) objInAttackField.erase(it);
    // Entries of destroyed objects no longer count.
    std::erase_if(objInAttackField, [](const Handle<GameObject>& h) { return !h; });
    // An entry that is merely inactive still counts here. With two live enemies listed, removing
    // one keeps the attack and removing the second cancels it.
    if (objInAttackField.empty())
        if (PlayerController* p = player.get()) p->CancelAttack();
}

// Unlike RemoveObjectInAttackField, emptying the list here does not cancel the attack; during play
// the ray in CheckAttack decides that.
void AttackField::DropGoneEnemies() { std::erase_if(objInAttackField, Gone); }

void AttackField::FixedUpdate() {
    DropGoneEnemies();
    if (GameStateManager::CurrentState() != GameState::Play) return;
    Transform* from = bulletSpawnTf.get();
    // bulletSpawnTf gives only the starting point; the direction comes from this object's own
    // forward.
    const Vector3 origin = from ? from->position() : transform()->position();
    const Vector3 direction = transform()->forward();
    CheckAttack(origin, direction);
    CheckBox(origin, direction);
}

void AttackField::CheckAttack(const Vector3& origin, const Vector3& direction) {
    PlayerController* p = player.get();
    if (!p) return;
    RaycastHit hit;
    // The field is a mask of layers to skip, so its complement is what the ray can meet.
    const bool any = Physics::Raycast(origin, direction, hit, gunAttackRange, ~raycastIgnoreLayer);
    const bool attacking = p->IsAttacking();
    if (!any) {
        if (attacking) p->CancelAttack();
        return;
    }
    if (hit.collider->CompareTag(targetTag)) {
        if (!attacking) {
            p->Attack(true);
            // Written only at the start of an attack, not on later hits. With a delay of 0.3, an
            // attack begun at 10.0 s survives a wall crossing the ray at 10.2 s, but one crossing
            // at 15.0 s cancels it at once.
            lastTimeAttack = Time::time();
        }
    } else if (attacking && Time::time() - lastTimeAttack > cancelDelay) {
        p->CancelAttack();
    }
}

void AttackField::CheckBox(const Vector3& origin, const Vector3& direction) {
    // A box offered and since gone back to the pool is withdrawn, so the next one in reach can be offered.
    if (boxInRange.identity()) {
        OpenAbleBoxController* offered = boxInRange.get();
        if (!offered || !offered->gameObject()->activeInHierarchy()) Withdraw();
    }
    RaycastHit hit;
    const bool any = Physics::Raycast(origin, direction, hit, openBoxRange, ~raycastIgnoreLayer);
    if (any && hit.collider->CompareTag(openBoxTag)) {
        auto* box = hit.collider->GetComponentInParent<OpenAbleBoxController>();
        // While a box is held, a tagged hit leaves the offer as it is, so the event is not posted
        // again on every physics step.
        if (box && !boxInRange.identity() && !box->isPickup) Offer(box);
        return;
    }
    if (boxInRange.identity()) Withdraw();
}

void AttackField::Offer(OpenAbleBoxController* box) {
    // Stored before the post, so a listener that answers within it already finds the box.
    boxInRange = box;
    EventDispatcherExtension::PostEvent(this, EventID::OnOpenAbleBoxInTouch, true);
}

void AttackField::Withdraw() {
    boxInRange = nullptr;
    EventDispatcherExtension::PostEvent(this, EventID::OnOpenAbleBoxInTouch, false);
}

void AttackField::OnTryOpenBox(const std::any&) {
    OpenAbleBoxController* box = boxInRange.get();
    // The box may have been recycled or picked up since the last physics step, so it is tested
    // again here.
    if (box && box->gameObject()->activeInHierarchy() && !box->isPickup) box->DoOpen();
}

void AttackField::OnTriggerEnter(Collider* other) {
    if (!Alive(other) || !other->CompareTag(targetTag)) return;
    GameObject* enemy = EnemyOf(other);
    // Several colliders of one fighter map to the same object; three of them entering still give
    // one entry.
    const bool listed = std::any_of(objInAttackField.begin(), objInAttackField.end(),
                                    [enemy](const Handle<GameObject>& h) { return h.identity() == enemy; });
    if (!listed) objInAttackField.emplace_back(enemy);
}

void AttackField::OnTriggerExit(Collider* other) {
    if (!Alive(other) || !other->CompareTag(targetTag)) return;
    // Leaving takes the same path as an explicit removal, so the last enemy to leave also cancels
    // the attack.
    RemoveObjectInAttackField(EnemyOf(other));
}
