#include "gameplay/fighters/BulletSimulation.h"

#include <algorithm>
#include <utility>

#include "framework/EventDispatcher.h"
#include "framework/ObjectPool.h"
#include "gameplay/fighters/MonsterController.h"

namespace {
// Bullets hurt monsters only: the touched object itself must be tagged and carry the monster.
void Hurt(MonoBehaviour& bullet, const Handle<GameObject>& attacker, int damage, GameObject* touched) {
    if (!touched->CompareTag("Monster")) return;
    MonsterController* monster = touched->GetComponent<MonsterController>();
    if (!monster) return;
    Vector3 at = bullet.transform()->position();
    monster->OnHitHandle(HitMessage{attacker, touched, damage});
    EventDispatcherExtension::PostEvent(&bullet, EventID::OnHit, std::pair<GameObject*, Vector3>(attacker.get(), at));
}
}  // namespace

// ---------------------------------------------------------------- BulletTrail

void BulletTrail::Awake() {
    if (!trailRenderer) trailRenderer = GetComponent<TrailRenderer>();
}

void BulletTrail::EnableTrail(WeaponType type) {
    if (TrailRenderer* r = trailRenderer.get()) r->SetEnabled(type == wpType);
}

// ---------------------------------------------------------------- BulletBase

void BulletBase::Awake() {
    if (!rigid) rigid = GetComponent<Rigidbody>();
}

void BulletBase::StartFlight(Vector3 dir, int dmg, GameObject* atk) {
    attacker = atk;
    damage = dmg;
    inFlight_ = true;
    ++flight_;
    if (!rigid) rigid = GetComponent<Rigidbody>();
    Rigidbody* body = rigid.get();
    if (!body) {
        Log::Error("[Bullet] " + GetName() + " has no rigid body; it cannot fly");
        return;
    }
    body->SetVelocity(dir.normalized() * speed);
}

void BulletBase::OnDisable() {
    // Back in the pool: nothing of the old flight may carry over into the next one.
    inFlight_ = false;
    if (Rigidbody* body = rigid.get()) body->SetVelocity(Vector3::zero());
}

void BulletBase::OnTriggerEnter(Collider* other) {
    if (!inFlight_ || !Alive(other)) return;
    GameObject* touched = other->gameObject();
    if (std::find(targetsTag.begin(), targetsTag.end(), touched->tag) == targetsTag.end()) return;
    // Spent before the hit runs, so nothing the hit sets off can make this flight hit again.
    inFlight_ = false;
    const uint64_t flight = flight_;
    Handle<BulletBase> self(this);
    Hurt(*this, attacker, damage, touched);
    // Back to the pool, unless the hit already sent it there (or there and out again on a new flight):
    // recycling an idle copy would destroy it, and recycling a new flight would cut it short.
    if (!self || flight != flight_) return;
    GameObject* go = gameObject();
    if (!go->activeInHierarchy() || go->IsDestroying()) return;
    if (Rigidbody* body = rigid.get()) body->SetVelocity(Vector3::zero());
    ObjectPool::Recycle(go);
}

// ---------------------------------------------------------------- BulletSimulation

void BulletSimulation::Awake() {
    BulletBase::Awake();
    if (trails.empty())
        for (BulletTrail* t : GetComponentsInChildren<BulletTrail>(true)) trails.emplace_back(t);
}

void BulletSimulation::Init(Vector3 dir, int dmg, GameObject* atk, WeaponType wpType) {
    for (const Handle<BulletTrail>& h : trails)
        if (BulletTrail* t = h.get()) {
            t->gameObject()->SetActive(t->WpType() == wpType);
            // A reused bullet starts a fresh streak, not one joined to where it last flew.
            if (TrailRenderer* r = t->trailRenderer.get()) r->Clear();
        }
    StartFlight(dir, dmg, atk);
}

// ---------------------------------------------------------------- Bullet

void Bullet::Init(Vector3 velocity, int dmg, GameObject* atk) { StartFlight(velocity, dmg, atk); }
