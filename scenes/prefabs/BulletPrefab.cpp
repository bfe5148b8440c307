#include "scenes/prefabs/BulletPrefab.h"

#include <string>

#include "engine/animation/TrailRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/EnumNames.h"
#include "engine/storage/Resources.h"
#include "gameplay/fighters/BulletSimulation.h"
#include "gameplay/world/AutoRecycle.h"
#include "scenes/prefabs/Look.h"

namespace prefabs {
namespace {
// Bullets sit on "Ignore Raycast", so the aim ray and the bots' line of fire never see them.
constexpr int kIgnoreRaycast = 2;
constexpr float kDrawnSize = 0.16f;
const WeaponType kTrailKinds[] = {WeaponType::Pistol, WeaponType::Shotgun, WeaponType::Rifle, WeaponType::Sniper,
                                  WeaponType::Gatling};

void BuildBullet(GameObject& root) {
    root.layer = kIgnoreRaycast;
    auto* body = root.AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    root.AddComponent<SphereCollider>(0.05f)->SetIsTrigger(true);
    // Drawn a little larger than it hits, so that a shot reads at the fight's distance.
    look::AddShape(root.transform(), PrimitiveType::Sphere, look::kBullet, Vector3::zero(), Vector3::one() * kDrawnSize);
    look::AddTracer(&root);
    auto* bullet = root.AddComponent<BulletSimulation>();
    bullet->rigid = body;
    // Monsters take the hit; walls and the floor just stop it.
    bullet->targetsTag = {"Monster", "Wall", "Ground"};
    for (WeaponType kind : kTrailKinds) {
        GameObject* trail = GameObject::Create(std::string("Trail_") + EnumToString(kind), root.transform());
        trail->layer = kIgnoreRaycast;
        auto* renderer = trail->AddComponent<TrailRenderer>();
        renderer->time = 0.1f;
        auto* t = trail->AddComponent<BulletTrail>();
        t->wpType = kind;
        t->trailRenderer = renderer;
        bullet->trails.emplace_back(t);
        trail->SetActive(false);
    }
    root.AddComponent<AutoRecycle>()->ScheduledOffTime = kBulletLifetime;
}
}  // namespace

void RegisterBullets() { Resources::RegisterTemplate(kBulletTemplate, BuildBullet); }
}  // namespace prefabs
