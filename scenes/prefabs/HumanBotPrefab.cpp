/*
 * Describes the allied bot and its three models as builder functions and registers them with the
 * resources. The bot's root carries the physics body, the navigation agent and the controller,
 * while its child objects hold the sight trigger, the line of fire and the minimap marker; the
 * models are separate templates that it lists. The builders look up other templates by path and
 * skip those they do not find, so RegisterHumanBots registers the bullets, then the models, then
 * the bot.
 */
#include "scenes/prefabs/HumanBotPrefab.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/Resources.h"
#include "gameplay/fighters/BulletSimulation.h"
#include "gameplay/fighters/HumanBotAttackField.h"
#include "gameplay/fighters/HumanController.h"
#include "gameplay/fighters/InteractHumanRada.h"
#include "gameplay/fighters/RagdollController.h"
#include "gameplay/fighters/WeaponController.h"
#include "scenes/prefabs/BulletPrefab.h"
#include "scenes/prefabs/Look.h"

namespace prefabs {
namespace {
constexpr int kIgnoreRaycast = 2;
constexpr int kModels = 3;
constexpr float kGunHeight = 1.3f;
constexpr float kSight = 12.0f;
constexpr float kBodyRadius = 0.4f;
constexpr float kBodyHeight = 1.8f;
const WeaponType kGuns[] = {WeaponType::Pistol, WeaponType::Shotgun, WeaponType::Rifle, WeaponType::Sniper,
                            WeaponType::Gatling};

// Paths count from 1 and indexes from 0: index 2 gives "Prefabs/HumanBotModel_3".
std::string ModelPath(int i) { return "Prefabs/HumanBotModel_" + std::to_string(i + 1); }

// A soldier's body: the animation controller with its upper-body layer, a ragdoll whose head the camera
// could follow, and one hidden gun per kind held at chest height.
void BuildModel(GameObject& root, int index) {
    look::DressFigure(look::AddBody(root.transform(), look::AllyColor(index), kBodyRadius, kBodyHeight, "Body"),
                      look::HumanFigure(look::AllyColor(index)));
    auto controller = std::make_shared<AnimatorController>();
    controller->name = root.name;
    controller->layers = {"Base", "UpperBody"};
    root.AddComponent<Animator>(controller);
    GameObject* head = GameObject::Create("Head", root.transform());
    head->transform()->SetLocalPosition({0, 1.7f, 0});
    auto* ragdoll = root.AddComponent<RagdollController>();
    ragdoll->headTransform = head->transform();
    // Limp, it switches the animator off: the figure reads that as its fall.
    ragdoll->anim = root.GetComponent<Animator>();
    // Without this template the guns are still made, but their bulletSimulateOb stays unset.
    GameObject* bullet = Resources::LoadTemplate(kBulletTemplate);
    for (WeaponType kind : kGuns) {
        GameObject* gun = GameObject::Create(EnumToString(kind), root.transform());
        gun->transform()->SetLocalPosition({0.25f, kGunHeight, 0.3f});
        GameObject* muzzle = GameObject::Create("Muzzle", gun->transform());
        // The muzzle lies 0.3 + 0.4 = 0.7 ahead of the root, outside the body's radius of 0.4.
        muzzle->transform()->SetLocalPosition({0, 0, 0.4f});
        auto* weapon = gun->AddComponent<WeaponController>();
        weapon->attackData.weaponType = kind;
        weapon->bulletTf = muzzle->transform();
        if (bullet) weapon->bulletSimulateOb = bullet->GetComponent<BulletSimulation>();
        gun->SetActive(false);
    }
}

void BuildBot(GameObject& root) {
    root.tag = "Human";
    auto* body = root.AddComponent<Rigidbody>();
    // Collisions may push the bot but not tip it over.
    body->SetFreezeRotation(true);
    // Centred at half its height, 0.9, so that the capsule stands on the root's origin and ends at
    // 1.8.
    auto* capsule = root.AddComponent<CapsuleCollider>(kBodyRadius, kBodyHeight, 1, Vector3(0, kBodyHeight / 2, 0));
    auto* agent = root.AddComponent<NavMeshAgent>();
    agent->speed = 5;
    agent->radius = kBodyRadius;
    agent->height = kBodyHeight;
    agent->angularSpeed = 360;

    // Sight and line of fire on the layer rays ignore: neither blocks a shot.
    GameObject* sight = GameObject::Create("Sight", root.transform());
    sight->layer = kIgnoreRaycast;
    sight->transform()->SetLocalPosition({0, 1, 0});
    // A trigger notes who comes within 12 units without pushing them away.
    sight->AddComponent<SphereCollider>(kSight)->SetIsTrigger(true);
    auto* rada = sight->AddComponent<InteractHumanRada>();
    GameObject* aim = GameObject::Create("AttackField", root.transform());
    aim->layer = kIgnoreRaycast;
    auto* field = aim->AddComponent<HumanBotAttackField>();
    field->rayStartOffset = {0, kGunHeight, 0};

    GameObject* marker = GameObject::Create("MiniMapNode", root.transform());
    marker->transform()->SetLocalPosition({0, 3, 0});
    marker->SetActive(false);

    auto* bot = root.AddComponent<HumanController>();
    bot->col = capsule;
    bot->agent = agent;
    bot->atkRangeGo = sight;
    bot->atkField = field;
    bot->miniMapNodeOb = marker;
    bot->rigid = body;
    // A model that is not registered is left out, so the list can be shorter than kModels.
    for (int i = 0; i < kModels; ++i)
        if (GameObject* model = Resources::LoadTemplate(ModelPath(i))) bot->models.emplace_back(model);
    // The links run both ways, and they can be closed only now: the controller needed the two
    // parts first, and they needed the controller.
    rada->humanBot = bot;
    field->controller = bot;
}
}  // namespace

void RegisterHumanBots() {
    RegisterBullets();
    // The index is captured by value, so the builder does not depend on the loop variable still
    // being there.
    for (int i = 0; i < kModels; ++i)
        Resources::RegisterTemplate(ModelPath(i), [i](GameObject& g) { BuildModel(g, i); });
    Resources::RegisterTemplate(kHumanBot, BuildBot);
}
}  // namespace prefabs
