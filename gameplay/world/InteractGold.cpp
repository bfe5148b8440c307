/*
 * Runs a coin from physics drop to collection, with target as the state: empty while it lies
 * loose, set once it homes in on the player. Both contact callbacks feed Touch, which sets target
 * and switches physics off; LateUpdate then moves the coin and posts the pickup on arrival.
 * OnEnable undoes all of this for a coin reused from the pool.
 */
#include "gameplay/world/InteractGold.h"

#include "engine/physics/Physics.h"
#include "engine/tween/Tweens.h"
#include "framework/EventDispatcher.h"
#include "framework/GameStateManager.h"
#include "gameplay/world/InteractItemDrop.h"

void InteractGold::Init(Vector3 vel, int am) {
    amount = am;
    if (Rigidbody* body = rigid.get()) body->SetVelocity(vel);
    // Each axis gets its own multiple of ten degrees; a draw of 9 turns it by 90.
    auto turn = [] { return 10.0f * static_cast<float>(Random::Range(0, 36)); };
    const float x = turn(), y = turn(), z = turn();
    transform()->SetRotation(Quaternion::Euler(x, y, z));
}

void InteractGold::SetCollidersEnabled(bool on) {
    if (BoxCollider* b = box.get()) b->SetEnabled(on);
    if (SphereCollider* s = sphere.get()) s->SetEnabled(on);
}

void InteractGold::OnEnable() {
    target.reset();
    SetCollidersEnabled(true);
    if (Rigidbody* body = rigid.get()) body->SetIsKinematic(false);
    // A shrink still running from the previous use would keep overwriting the scale restored
    // below.
    Tweens::Kill(transform());
    transform()->SetLocalScale(Vector3::one());
    spawnTime = Time::time();
    extraFall_ = true;
}

void InteractGold::FixedUpdate() {
    if (!extraFall_) return;
    extraFall_ = false;
    // Applied in a single physics step after enabling: with gravityScale 2 the acceleration is
    // 19.62 downwards.
    if (Rigidbody* body = rigid.get()) body->AddForce(Vector3(0, -9.81f * gravityScale, 0), ForceMode::Acceleration);
}

void InteractGold::OnCollisionEnter(const Collision& collision) { Touch(collision.collider); }

void InteractGold::Touch(Collider* other) {
    if (!other || target) return;
    if (GameStateManager::CurrentState() != GameState::Play) return;
    if (Time::time() - spawnTime < kTouchDelay) return;
    if (!other->CompareTag(kPlayerTag)) return;
    Tweens::DOScale(transform(), 0.2f, 1.0f);
    target = other->transform();
    SetCollidersEnabled(false);
    // Kinematic, so gravity and the launch velocity no longer compete with the positions set in
    // LateUpdate.
    if (Rigidbody* body = rigid.get()) body->SetIsKinematic(true);
}

void InteractGold::LateUpdate() {
    Transform* to = target.get();
    if (!to) return;
    if (Vector3::Distance(transform()->position(), to->position()) < kCollectDistance) {
        // Cleared first: the coin pays once, whatever its handlers do.
        target.reset();
        Handle<GameObject> self(gameObject());
        EventDispatcherExtension::PostEvent(this, EventID::OnGoldPickup, this);
        InteractItemDrop::ReturnToPool(self.get());
        return;
    }
    // The step scales with frame time: at speed 10, a 0.02 s frame covers 0.2 units, and
    // MoveTowards never overshoots the player.
    transform()->SetPosition(Vector3::MoveTowards(transform()->position(), to->position(), speed * Time::deltaTime()));
}
