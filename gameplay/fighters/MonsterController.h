#pragma once
// The enemy fighter. It rises out of the ground, walks a shuffled tour of the map, chases a fighter of the
// player's side that it sees or that shoots it, strikes it in melee when in reach, and goes back to the
// pool some seconds after its death.
#include <any>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/storage/EnumNames.h"
#include "framework/GameState.h"
#include "gameplay/fighters/Character.h"

enum class eMonsterType : int32_t {
    Runeclaw = 0,
    NextBoss = 1,
    Blue = 2,
    Vesk = 3,
    Green = 4,
    Orange = 5,
    GobGobTusk = 6,
    GobGobRig = 7,
};

inline std::span<const EnumEntry<eMonsterType>> EnumEntries(eMonsterType) {
    static constexpr std::array<EnumEntry<eMonsterType>, 8> entries{{
        {eMonsterType::Runeclaw, "Runeclaw"},
        {eMonsterType::NextBoss, "NextBoss"},
        {eMonsterType::Blue, "Blue"},
        {eMonsterType::Vesk, "Vesk"},
        {eMonsterType::Green, "Green"},
        {eMonsterType::Orange, "Orange"},
        {eMonsterType::GobGobTusk, "GobGobTusk"},
        {eMonsterType::GobGobRig, "GobGobRig"},
    }};
    return entries;
}

class MonsterController : public Character {
public:
    static constexpr float kRiseDepth = 4.0f;
    static constexpr float kRiseSeconds = 1.0f;
    static constexpr float kBossTurnSeconds = 0.5f;

    MonsterController() { team = eTeam::Team2; }

    eMonsterType monsterType = eMonsterType::Runeclaw;
    float waitRateAfterMove = 0.3f;
    float chaseInterval = 10;
    float attackDistance = 6;
    float speedAtPartrolling = 0.5f;
    float speedAtChasing = 3.5f;
    float speedChangeMax = 3;
    Handle<BoxCollider> col;
    Handle<BoxCollider> colHitBox;
    Handle<NavMeshAgent> agent;
    Handle<GameObject> atkRangeGo;
    Handle<Transform> ModelScale;
    float speedAtFlee = 2;   // not read
    float speedAtChase = 5;  // not read
    float stopDistant = 3;
    float delayDeadRecycle = 10;
    Handle<Character> target;
    float agentSpeed = 0;
    float speedParamValue = 1;

    // The roar of a kind; empty for the kinds without one.
    static std::string RoarOf(eMonsterType type);
    // The id of the boss's death turn.
    std::string BossDieRotateId() const;

    void Init(const std::any& data) override;
    void InitSchedule(const std::vector<Transform*>& schedulePoints, bool forceActive) override;
    void GoToPoint(Vector3 point) override;
    void Stop() override;
    void Dead() override;
    void ResetAll() override;
    void OnHitHandle(const std::any& obj) override;

    // Takes part in the fight after delay seconds of game time.
    void DoActive(float delay);
    // Chases t; with force a monster already chasing switches only to a nearer fighter.
    void GoToChasing(Character* t, bool force);
    // One strike at t for this monster's damageAdd.
    void DoMeleeAttack(Character* t);
    void Partrol();
    void Reborn();
    void SetPosition(Vector3 pos);
    void ChangeSpeed();
    void TestChase();
    void DoAction() {}

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    void SetColliders(bool enabled);
    void SetMarker(bool shown);
    Routine YieldActive(float delay);
    Routine YieldRecycle();

    Coroutine activeRoutine_;
};
