#pragma once
// An allied bot: wears a random model and a random catalogue weapon, walks a shuffled tour of the map and
// shoots a short burst at a monster that comes into sight with a clear line of fire. It does not chase,
// does not strike back, and lies where it fell.
#include <any>
#include <memory>
#include <vector>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "framework/GameState.h"
#include "game/data/Catalogues.h"
#include "game/data/WeaponData.h"
#include "gameplay/fighters/Character.h"

class HumanBotAttackField;
class RagdollController;
class WeaponController;

class HumanController : public Character {
public:
    static constexpr float kStopDistance = 1.5f;
    static constexpr float kBurstTiming = 0.5f;  // the burst then lasts 1 s

    HumanController() { team = eTeam::Team1; }

    std::vector<Handle<GameObject>> models;  // model templates
    float waitRateAfterMove = 0.3f;
    float chaseInterval = 10;   // not read
    float attackDistance = 6;   // not read
    float speedAtPartrolling = 5;
    float speedChangeMax = 3;
    Handle<CapsuleCollider> col;
    Handle<NavMeshAgent> agent;
    Handle<GameObject> atkRangeGo;
    Handle<HumanBotAttackField> atkField;
    Handle<RagdollController> ragdoll;
    Handle<Character> target;
    Vector3 currVelocity;  // not used
    float agentSpeed = 0;
    std::vector<Handle<WeaponController>> weaponGos;
    Handle<WeaponController> currWeapon;
    std::shared_ptr<WeaponData> currWeaponDat;
    std::shared_ptr<SkinData> currentSkinData;  // not used
    WeaponType wpType = WeaponType::None;
    Handle<GameObject> currentModel;
    Handle<Transform> cameraFollowTf;  // not used
    float speedParamValue = 0.2f;

    Character* pTarget() const { return target.get(); }

    void Init(const std::any& data) override;
    void InitSchedule(const std::vector<Transform*>& schedulePoints, bool isActive) override;
    void Active() override;
    void GoToPoint(Vector3 point) override;
    void Stop() override;
    void Dead() override;
    void ResetAll() override;
    void OnHitHandle(const std::any& obj) override;

    // A monster came into sight: shoot at it, unless busy, unlucky or without a clear line of fire.
    void SetEnemy(Character* enemy);
    void DOGunAttack(Character* t);
    void Partrol();
    void ChangeSpeed();
    void SetPosition(Vector3 pos);
    void ChangeAnimLayerWeight();
    // True four times in nine: the monster is ignored.
    bool IsSkipAttack() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void WearRandomModel();
    void ArmRandomWeapon();
    void Shoot();
    void SetLayerWeight(float weight);
    void SetMarker(bool shown);
    Routine YieldChangeSpeed();

    Coroutine speedRoutine_;
    std::weak_ptr<FiniteState> resumeAfterBurst_;
};
