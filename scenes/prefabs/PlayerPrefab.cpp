#include "scenes/prefabs/PlayerPrefab.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/Constraints.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/Resources.h"
#include "gameplay/fighters/AlertRange.h"
#include "gameplay/fighters/AttackField.h"
#include "gameplay/fighters/BulletSimulation.h"
#include "gameplay/fighters/PlayerController.h"
#include "gameplay/fighters/RagdollController.h"
#include "gameplay/fighters/WeaponController.h"
#include "scenes/prefabs/BulletPrefab.h"
#include "scenes/prefabs/Look.h"

namespace prefabs {
namespace {
constexpr int kIgnoreRaycast = 2;
constexpr float kBodyRadius = 0.4f;
constexpr float kBodyHeight = 1.8f;
constexpr float kAttackFieldRadius = 12.0f;
// Inside the aim's reach, so the warning comes before a monster is close enough to strike.
constexpr float kAlertRadius = 9.0f;
const char* const kSkins[] = {"Soldier", "Ranger", "Medic", "Veteran", "Commando", "Ghost"};
const WeaponType kWeapons[] = {WeaponType::Pistol, WeaponType::Shotgun, WeaponType::Rifle, WeaponType::Sniper,
                               WeaponType::Gatling};

GameObject* Child(GameObject& parent, const std::string& name, Vector3 local = {}) {
    GameObject* go = GameObject::Create(name, parent.transform());
    go->transform()->SetLocalPosition(local);
    return go;
}

// A skin is the body the player wears: a capsule over the body collider in the skin's colour.
void BuildSkin(GameObject& root, const std::string& skin) {
    // The upper-body layer is the one the aim and the shooting weigh in.
    auto controller = std::make_shared<AnimatorController>();
    controller->name = root.name;
    controller->layers = {"Base", "UpperBody"};
    root.AddComponent<Animator>(controller);
    look::DressFigure(look::AddBody(root.transform(), look::SkinColor(skin), kBodyRadius, kBodyHeight, "Body"),
                      look::HumanFigure(look::SkinColor(skin)), true);
    GameObject* head = Child(root, "Head", {0, 1.7f, 0});
    auto* ragdoll = root.AddComponent<RagdollController>();
    ragdoll->headTransform = head->transform();
    // Limp, it switches the animator off: the figure reads that as its fall.
    ragdoll->anim = root.GetComponent<Animator>();
    GameObject* hand = Child(root, "Hand", {0.3f, 1.3f, 0.3f});
    GameObject* bulletTemplate = Resources::LoadTemplate(kBulletTemplate);
    for (WeaponType kind : kWeapons) {
        GameObject* gun = Child(*hand, EnumToString(kind));
        GameObject* muzzle = Child(*gun, "Muzzle", {0, 0, 0.5f});
        auto* weapon = gun->AddComponent<WeaponController>();
        weapon->attackData.weaponType = kind;
        weapon->bulletTf = muzzle->transform();
        if (bulletTemplate) weapon->bulletSimulateOb = bulletTemplate->GetComponent<BulletSimulation>();
        gun->SetActive(false);
    }
}

void BuildPlayer(GameObject& root) {
    root.tag = PlayerController::kTag;
    auto* body = root.AddComponent<Rigidbody>();
    // Light enough that the jump force lifts it about a metre against the extra downward pull.
    body->SetMass(0.25f);
    body->SetFreezeRotation(true);
    // Only the body collider carries the player's tag.
    auto* capsule = root.AddComponent<CapsuleCollider>(kBodyRadius, kBodyHeight, 1, Vector3{0, kBodyHeight / 2, 0});
    capsule->SetEnabled(false);

    GameObject* follow = Child(root, "CameraFollow", {0, 1.7f, 0});
    auto* constraint = follow->AddComponent<PositionConstraint>();
    constraint->AddSource({});

    GameObject* range = Child(root, "AttackRange", {0, 1.3f, 0});
    range->layer = kIgnoreRaycast;
    // Enemies inside this volume are the ones the aim keeps a list of.
    range->AddComponent<SphereCollider>(kAttackFieldRadius)->SetIsTrigger(true);
    auto* field = range->AddComponent<AttackField>();
    GameObject* aim = Child(*range, "AimPoint", {0, 0, 20});

    // Counts the monsters near the player for the alert overlay and the minimap's sign.
    GameObject* alert = Child(root, "AlertRange", {0, 1.0f, 0});
    alert->layer = kIgnoreRaycast;
    alert->AddComponent<SphereCollider>(kAlertRadius)->SetIsTrigger(true);
    alert->AddComponent<AlertRange>()->targetTag = "Monster";

    auto* player = root.AddComponent<PlayerController>();
    // The stick keeps working while the aim fires: a player backs away from a monster shooting.
    player->moveWhileAttacking = true;
    player->col = capsule;
    player->cameraFollow = constraint;
    player->cameraFollowTf = follow->transform();
    player->atkRangeGo = range;
    player->attackField = field;
    player->aimTf = aim->transform();
    field->player = player;
    for (const char* name : {"HidenFX", "ProtectedFX", "SpeedUpFX", "Confetti"}) {
        GameObject* fx = Child(root, name);
        fx->SetActive(false);
        if (std::string(name) == "HidenFX") player->hidenFX = fx;
        if (std::string(name) == "ProtectedFX") player->protectedFX = fx;
        if (std::string(name) == "SpeedUpFX") player->speedUpFX = fx;
        if (std::string(name) == "Confetti") player->victoryConffetiGo = fx;
    }
    range->SetActive(false);
}
}  // namespace

void RegisterPlayer() {
    RegisterBullets();
    for (const char* skin : kSkins)
        Resources::RegisterTemplate(std::string("Skins/") + skin,
                                    [name = std::string(skin)](GameObject& g) { BuildSkin(g, name); });
    Resources::RegisterTemplate(kPlayer, BuildPlayer);
}
}  // namespace prefabs
