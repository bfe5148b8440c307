#include "scenes/prefabs/MonsterPrefabs.h"

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/Resources.h"
#include "gameplay/fighters/InteractMonsterRada.h"
#include "scenes/prefabs/Look.h"

namespace prefabs {
namespace {
constexpr int kIgnoreRaycast = 2;

// What sets the kinds apart on the template: size, sight and the agent's own speed.
struct Kind {
    Vector3 body;   // body box; the hit box is a little larger
    float sight;    // radius of the sight trigger
    float agentSpeed;
};

Kind KindOf(eMonsterType type) {
    switch (type) {
        case eMonsterType::NextBoss: return {{2.0f, 4.0f, 2.0f}, 16.0f, 0.5f};
        case eMonsterType::Runeclaw: return {{1.2f, 2.4f, 1.2f}, 13.0f, 0.5f};
        case eMonsterType::GobGobTusk:
        case eMonsterType::GobGobRig: return {{0.8f, 1.4f, 0.8f}, 11.0f, 0.5f};
        default: return {{1.0f, 2.0f, 1.0f}, 12.0f, 0.5f};
    }
}

GameObject* Child(GameObject& parent, const std::string& name, Vector3 local = {}) {
    GameObject* go = GameObject::Create(name, parent.transform());
    go->transform()->SetLocalPosition(local);
    return go;
}

void BuildMonster(GameObject& root, eMonsterType type) {
    const Kind kind = KindOf(type);
    // Bullets look for the monster on the object they touch: body and hit box sit here, tagged.
    root.tag = "Monster";
    auto* body = root.AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    auto* col = root.AddComponent<BoxCollider>(kind.body, Vector3(0, kind.body.y * 0.5f, 0));
    const Vector3 hitSize = kind.body + Vector3(0.4f, 0.2f, 0.4f);
    auto* hitBox = root.AddComponent<BoxCollider>(hitSize, Vector3(0, hitSize.y * 0.5f, 0));
    hitBox->SetIsTrigger(true);
    auto* agent = root.AddComponent<NavMeshAgent>();
    agent->speed = kind.agentSpeed;
    agent->radius = std::max(kind.body.x, kind.body.z) * 0.5f;
    agent->height = kind.body.y;
    agent->angularSpeed = 360;

    GameObject* model = Child(root, "Model");
    model->AddComponent<Animator>();
    // Under the model, so that the controller's model scale grows the body it draws too.
    look::DressFigure(look::AddBody(model->transform(), look::MonsterColor(type),
                                    std::min(kind.body.x, kind.body.z) * 0.5f, kind.body.y, "Body"),
                      look::MonsterFigure(type));

    // Sight on the layer rays ignore, so that it blocks neither aim nor line of fire.
    GameObject* sight = Child(root, "Sight", {0, 1, 0});
    sight->layer = kIgnoreRaycast;
    sight->AddComponent<SphereCollider>(kind.sight)->SetIsTrigger(true);
    auto* rada = sight->AddComponent<InteractMonsterRada>();

    GameObject* marker = Child(root, "MiniMapNode", {0, 3, 0});
    marker->SetActive(false);

    auto* monster = root.AddComponent<MonsterController>();
    monster->monsterType = type;
    monster->anim = model->GetComponent<Animator>();
    monster->col = col;
    monster->colHitBox = hitBox;
    monster->agent = agent;
    monster->atkRangeGo = sight;
    monster->ModelScale = model->transform();
    monster->miniMapNodeOb = marker;
    monster->rigid = body;
    rada->monster = monster;
}
}  // namespace

std::string MonsterPath(eMonsterType type) { return "Prefabs/Monster_" + EnumToString(type); }

void RegisterMonsters() {
    for (const auto& entry : EnumEntries(eMonsterType{}))
        Resources::RegisterTemplate(MonsterPath(entry.value),
                                    [type = entry.value](GameObject& root) { BuildMonster(root, type); });
}
}  // namespace prefabs
