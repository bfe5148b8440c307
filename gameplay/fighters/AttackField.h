#pragma once
// The player's aim, on the attack-range object. Every physics step of play it looks along its object's
// forward: an enemy on the aim ray starts the player's attack, anything else (after a short delay) or
// nothing cancels it; a shorter ray offers the nearest unopened mystery box in reach to the overlay, which
// asks for it to be opened. It also lists the enemies inside its trigger volume; the character drops a dead
// enemy from it, which cancels the attack once none remain.
#include <any>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/Physics.h"

class OpenAbleBoxController;
class PlayerController;

class AttackField : public MonoBehaviour {
public:
    Handle<PlayerController> player;
    float gunAttackRange = 100;
    std::string targetTag = "Monster";
    // Least time after the start of an attack before a look at something else cancels it.
    float cancelDelay = 0.3f;
    Handle<Transform> bulletSpawnTf;  // where both rays start; the object itself without one
    int raycastIgnoreLayer = Physics::IgnoreRaycastLayer;
    std::string openBoxTag = "OpenAbleBox";
    float openBoxRange = 4;
    Handle<OpenAbleBoxController> boxInRange;
    float lastTimeAttack = 0;
    std::vector<Handle<GameObject>> objInAttackField;
    Vector3 rayOrigin;  // not used

    int pObjectCount() const { return static_cast<int>(objInAttackField.size()); }
    // Cancels the player's attack when the list ends up empty, also when it was empty before.
    void RemoveObjectInAttackField(GameObject* obj);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;

private:
    void CheckAttack(const Vector3& origin, const Vector3& direction);
    void CheckBox(const Vector3& origin, const Vector3& direction);
    void Offer(OpenAbleBoxController* box);
    void Withdraw();
    void OnTryOpenBox(const std::any&);
    // Enemies gone back to the pool or destroyed since they entered leave no exit behind.
    void DropGoneEnemies();
};
