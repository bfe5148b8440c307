#pragma once
// The fighter base: team, health with armour and a damage bonus, regeneration, hit handling and death.
// The player's character, the allied bots and the monsters derive from it.
#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "game/data/CharacterMessages.h"
#include "gameplay/fighters/AnimationConstant.h"
#include "gameplay/fighters/Unit.h"

class Character : public Unit {
public:
    Character();

    eTeam team = eTeam::Team1;
    Handle<Animator> anim;
    bool isDead = false;
    int damageAdd = 0;
    int index = 0;
    int maxHealth = 0;
    int lastHealth = 0;
    float speedMulti = 1;
    int regenHPperSecond = 0;
    int armor = 0;
    int killCount = 0;
    float lastKillTime = 0;
    Handle<GameObject> killer;
    Handle<GameObject> miniMapNodeOb;
    Handle<Rigidbody> rigid;
    std::vector<Handle<Transform>> schedules;
    bool moveWhileAttacking = false;
    std::vector<std::shared_ptr<FiniteState>> allStates;
    std::shared_ptr<FiniteState> finish;
    bool isActive = false;
    bool isProtected = false;
    bool isHide = false;
    int speedParam = 0;

    eTeam Team() const { return team; }
    int Health() const { return health; }
    // Keeps the old value in lastHealth; a negative value is stored as 0.
    void SetHealth(int value);
    bool MoveWhileAttacking() const { return moveWhileAttacking; }
    bool IsProtected() const { return isProtected; }
    bool IsHide() const { return isHide; }
    const std::shared_ptr<FiniteState>& CurrentState() const { return fsm->CurrentState(); }
    bool IsRegenerating() const { return regenRoutine_.running(); }

    // The hit rule, given a HitMessage. Ignored while protected, dead or hidden.
    virtual void OnHitHandle(const std::any& obj);
    // Heard on the event bus (Normal phase) while enabled; a CharacterDiedMsg.
    virtual void OnCharacterDied(const std::any& obj);
    virtual void Attack(bool reset);
    virtual void CancelAttack();
    // Announces OnInit and clears the killer and the dead, protected and hidden flags.
    virtual void Init(const std::any& data);
    // The points in a fresh random order; the subclasses build the tour from them.
    virtual void InitSchedule(const std::vector<Transform*>& schedulePoints, bool isActive);
    virtual void Active();
    // Turns towards the point in the horizontal plane.
    virtual void GoToPoint(Vector3 point);
    virtual void Jump(float jumpForce);
    virtual void Move(Vector3 direction, float speed);
    virtual void Stop();
    // Once per life: sets the flag, stops regeneration and empties the machine.
    virtual void Dead();
    virtual void ResetAll();
    virtual void ResetMoveParams();
    // Restarts regeneration (when the rate is positive); onchange runs after each health write.
    virtual void ReGenHp(std::function<void()> onchange);

    // Does nothing unless the animation controller exists and is active and enabled; without force the
    // value is approached with a damping time of 0.1 s.
    void SetAnimationFloat(int param, float value, bool force);
    void SetAnimationFloat(int param, int value);
    void SetAnimationBool(int param, bool value);
    void TriggerAnimation(int param);
    void ResetTriggerAnimation(std::initializer_list<int> params);
    void ResetTriggerAnimation(const std::vector<int>& params);
    // Editor aid: the first animation controller among the children.
    void EditorConfig();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void StopRegen();

    int health = 0;

private:
    Routine YieldRegenHP(std::function<void()> onchange);

    Coroutine regenRoutine_;
    bool inLethalHit_ = false;
};
