/*
 * Runs an allied bot from preparation to death. Init dresses, arms and places it while switched
 * off, InitSchedule builds its tour, and Active then starts the state machine, the agent and the
 * speed routine, so they are needed in that order. SetEnemy may turn a sighting into a burst
 * state, whose animation trigger calls Shoot and whose end resumes the interrupted state. isActive
 * gates moving, firing and taking hits, while a live target blocks further enemies until Partrol
 * or death clears it.
 */
#include "gameplay/fighters/HumanController.h"

#include <fmt/format.h>

#include "framework/GameStateManager.h"
#include "framework/ObjectPool.h"
#include "game/data/DataManager.h"
#include "gameplay/fighters/HumanBotAttackField.h"
#include "gameplay/fighters/SpawnedFighter.h"
#include "gameplay/fighters/RagdollController.h"
#include "gameplay/fighters/WeaponController.h"
#include "gameplay/fsm/BotGunFiniteState.h"

namespace {
void SetShown(const Handle<GameObject>& go, bool shown) {
    if (GameObject* g = go.get()) g->SetActive(shown);
}
}  // namespace

void HumanController::Awake() {
    Character::Awake();
    if (NavMeshAgent* a = agent.get()) agentSpeed = a->speed;
    SpawnedFighter::MakeFinish(*this);
}

void HumanController::OnEnable() {
    Character::OnEnable();
    // Being enabled starts nothing by itself; driving and the range object stay off until Active
    // turns them on.
    SpawnedFighter::SetAgentDriving(agent.get(), false);
    SetShown(atkRangeGo, false);
    target.reset();
}

void HumanController::OnDisable() {
    Character::OnDisable();
    StopAllCoroutines();
}

void HumanController::Init(const std::any& data) {
    Character::Init(data);
    const CharacterInitStats* stats = SpawnedFighter::TakeStats(*this, data);
    // Nothing of a former life carries into this one.
    fsm->Clear();
    target.reset();
    // Without stats the bot stays where it stands. SetPosition also switches the object off, so
    // the fitting below happens unseen and the bot waits for Active.
    SetPosition(stats ? stats->spawnPos : tf->position());
    isActive = false;
    if (CapsuleCollider* c = col.get()) c->SetEnabled(true);
    // Must come before ArmRandomWeapon, which searches the weapon list filled from the new model.
    WearRandomModel();
    ArmRandomWeapon();
    SetMarker(true);
    SetLayerWeight(1);
    if (RagdollController* r = ragdoll.get()) r->OnRecycleHandle();
    Stop();
}

void HumanController::WearRandomModel() {
    if (models.empty()) {
        Log::Error("[HumanController] " + GetName() + " has no model to wear; it goes without animation or weapon");
        return;
    }
    // The integer Range leaves out its upper bound, so three models give index 0, 1 or 2.
    GameObject* prefab = models[static_cast<size_t>(Random::Range(0, static_cast<int>(models.size())))].get();
    if (!prefab) {
        Log::Error("[HumanController] a model template of " + GetName() + " is gone; the model is kept");
        return;
    }
    if (GameObject* old = currentModel.get()) ObjectPool::Recycle(old);
    // Every reference into the old model is dropped before the spawn; if that fails, nothing
    // points into a recycled model that may be in use elsewhere.
    currentModel.reset();
    weaponGos.clear();
    currWeapon.reset();
    anim.reset();
    ragdoll.reset();
    GameObject* model = ObjectPool::Spawn(prefab, tf);
    if (!model) return;
    currentModel = model;
    model->transform()->SetLocalPosition(Vector3::zero());
    model->transform()->SetLocalRotation(Quaternion::identity());
    // During Init the bot is switched off, so these searches have to include inactive objects.
    anim = model->GetComponentInChildren<Animator>(true);
    ragdoll = model->GetComponentInChildren<RagdollController>(true);
    if (RagdollController* r = ragdoll.get()) r->characterTransform = tf;
    for (WeaponController* w : model->GetComponentsInChildren<WeaponController>(true)) weaponGos.emplace_back(w);
    SetLayerWeight(1);
}

void HumanController::ArmRandomWeapon() {
    const WeaponsAsset* weapons = DataManager::WeapAsset();
    const WeaponData* drawn = weapons ? weapons->GetRandom() : nullptr;
    wpType = drawn ? drawn->weaponType : WeaponType::None;
    currWeapon.reset();
    currWeaponDat.reset();
    for (const Handle<WeaponController>& h : weaponGos) {
        WeaponController* w = h.get();
        if (!w) continue;
        // The test of currWeapon lets only the first match show: with models of kinds A, B, B and
        // B drawn, the second is shown and the others are hidden. The test for None keeps a failed
        // draw from matching a model whose own kind is None.
        const bool match = wpType != WeaponType::None && w->attackData.weaponType == wpType && !currWeapon;
        w->gameObject()->SetActive(match);
        if (match) currWeapon = h;
    }
    if (currWeapon) {
        // A weapon is matched only after a successful draw, so the catalogue pointer is not null
        // here.
        if (const WeaponData* record = weapons->GetDataByType(wpType)) {
            currWeaponDat = std::make_shared<WeaponData>(*record);
            if (Animator* a = anim.get()) {
                AnimatorControllerPtr old = a->runtimeAnimatorController();
                // The controller is copied before it is renamed, since other animators may share
                // the old one.
                auto controller = std::make_shared<AnimatorController>(old ? *old : AnimatorController{});
                controller->name = record->anim;
                a->setRuntimeAnimatorController(controller);
            }
        }
    }
    if (!currWeapon || !currWeaponDat)
        Log::Error(fmt::format("[HumanController] {} has no {} of kind {}; its bursts fire nothing", GetName(),
                               drawn ? "weapon model" : "catalogue weapon", EnumToString(wpType)));
    SetLayerWeight(1);
}

void HumanController::InitSchedule(const std::vector<Transform*>& schedulePoints, bool isActive_) {
    // Has to run first: it shuffles the points into schedules and empties allStates before the
    // tour is built.
    Character::InitSchedule(schedulePoints, isActive_);
    SpawnedFighter::BuildTour(*this, kStopDistance, waitRateAfterMove, nullptr);
    if (isActive_)
        Active();
    else
        gameObject()->SetActive(false);
}

void HumanController::Active() {
    if (isDead) return;  // a fallen bot stays down until it is prepared again
    Character::Active();
    // Switching on an inactive object runs OnEnable, which turns the range and the driving off, so
    // this must precede the lines that turn them on.
    gameObject()->SetActive(true);
    ChangeSpeed();
    if (!allStates.empty()) fsm->Initialize(allStates.front());
    SetShown(atkRangeGo, true);
    SpawnedFighter::SetAgentDriving(agent.get(), true);
    isActive = true;
    SetLayerWeight(1);
    // One speed routine per life, however often the bot is activated.
    StopCoroutine(speedRoutine_);
    speedRoutine_ = StartCoroutine(YieldChangeSpeed());
    if (RagdollController* r = ragdoll.get()) r->OnRecycleHandle();
}

void HumanController::ChangeSpeed() {
    NavMeshAgent* a = agent.get();
    // A stopped agent is skipped, so the periodic change cannot undo the zero speed set for a
    // burst or a death.
    if (!a || a->isStopped()) return;
    // The animation value is 2 at exactly the patrol speed and scales with the draw: patrol speed
    // 4 plus a draw of 1 gives speed 5 and a value of 2.5.
    agentSpeed = speedAtPartrolling + Random::Range(0.0f, speedChangeMax);
    a->speed = agentSpeed;
    // A patrol speed of 0 would send infinity to the animation; the walk is then driven as at base speed.
    speedParamValue = speedAtPartrolling > 0 ? agentSpeed * 2.0f / speedAtPartrolling : 2.0f;
}

Routine HumanController::YieldChangeSpeed() {
    // Drawn once per activation, not per wait: a bot that draws 13 changes speed every 13 seconds.
    // The range gives 10 to 19.
    const int period = Random::Range(10, 20);
    while (true) {
        co_await WaitForSeconds(static_cast<float>(period));
        ChangeSpeed();
    }
}

void HumanController::GoToPoint(Vector3 point) {
    if (!isActive || isDead) return;
    NavMeshAgent* a = agent.get();
    if (!a) return;
    // Stop leaves the agent stopped, so a new destination alone would not get it walking.
    a->SetIsStopped(false);
    SetAnimationFloat(AnimationConstant::speedParam, speedParamValue, false);
    a->SetDestination(point);
}

void HumanController::Stop() {
    Character::Stop();
    // A NavMeshAgent accepts a stop only while it is active, and Init calls this with the object
    // switched off.
    if (NavMeshAgent* a = agent.get(); a && a->gameObject()->activeInHierarchy()) a->SetIsStopped(true);
    // The base call only eases the value towards 0; the forced write puts it there at once.
    SetAnimationFloat(AnimationConstant::speedParam, 0.0f, true);
}

// The draw runs from 1 to 9 and 6 to 9 skip, so about four sightings in nine are let go.
bool HumanController::IsSkipAttack() const { return Random::Range(1, 10) > 5; }

void HumanController::SetEnemy(Character* enemy) {
    if (!enemy || isDead || target) return;
    if (IsSkipAttack()) return;
    HumanBotAttackField* field = atkField.get();
    // Besides testing the line of fire, a successful check stores the point that Shoot aims at, so
    // it has to precede the burst.
    if (!field || !field->CheckToAttack(enemy->gameObject())) return;
    Log::Info("Human bot set enemy target = [" + enemy->gameObject()->name + "]");
    target = enemy;
    DOGunAttack(enemy);
}

void HumanController::DOGunAttack(Character* t) {
    if (!Alive(t) || !isActive || isDead) return;
    // A burst that replaces a burst (its target was destroyed) returns where the first one would have.
    std::shared_ptr<FiniteState> previous = fsm->CurrentState();
    if (dynamic_cast<BotGunFiniteState*>(previous.get())) previous = resumeAfterBurst_.lock();
    resumeAfterBurst_ = previous;
    if (NavMeshAgent* a = agent.get()) a->speed = 0;
    agentSpeed = 0;
    Stop();
    AttackData timing;
    timing.attackTiming = kBurstTiming;
    auto burst = std::make_shared<BotGunFiniteState>(this, t, fsm.get(), timing);
    burst->OnAnimTrigger = [this] { Shoot(); };
    burst->OnAnimComplete = [] {};
    // Partrol goes first because the agent's speed is still 0 and the state entered next may want
    // to move. The captured pointer keeps the interrupted state alive during the burst; without
    // one, the tour restarts at its first state.
    burst->OnDone = [this, previous] {
        Partrol();
        if (previous)
            fsm->ChangeState(previous);
        else if (!allStates.empty())
            fsm->ChangeState(allStates.front());
    };
    if (currWeaponDat)
        fsm->ChangeState(burst, currWeaponDat->messageAttack);
    else
        fsm->ChangeState(burst);
}

void HumanController::Shoot() {
    if (GameStateManager::CurrentState() != GameState::Play || !isActive) return;
    WeaponController* weapon = currWeapon.get();
    HumanBotAttackField* field = atkField.get();
    if (!weapon || !currWeaponDat || !field) return;
    // Set before the trigger, so the shot's animation starts at this weapon's rate.
    SetAnimationFloat(AnimationConstant::fireSpeedParam, currWeaponDat->messageAttack.fireSpeed, true);
    TriggerAnimation(AnimationConstant::fireParam);
    // Aims at the stored hit point, not at where the target stands now.
    weapon->Fire(wpType, field->targetPos, currWeaponDat->messageAttack.damage, gameObject(), false);
}

void HumanController::Partrol() {
    target.reset();
    agentSpeed = speedAtPartrolling;
    if (NavMeshAgent* a = agent.get()) a->speed = speedAtPartrolling;
    // Matches what ChangeSpeed computes for an agent at exactly the patrol speed.
    speedParamValue = 2;
}

void HumanController::OnHitHandle(const std::any& obj) {
    // A bot that is prepared but not yet activated takes no damage.
    if (!isActive) return;
    Character::OnHitHandle(obj);
    if (isDead) return;  // it lies where it fell
    // Also reached when the base ignored the hit because the bot is protected or hidden; it still
    // turns to the attacker.
    if (const HitMessage* msg = std::any_cast<HitMessage>(&obj)) {
        if (GameObject* attacker = msg->attacker.get()) SpawnedFighter::FaceFlat(tf, attacker->transform()->position());
    }
    // Restarting makes regeneration count from the lowered health; the old routine's running total
    // would wipe out the damage.
    ReGenHp(nullptr);
}

void HumanController::Dead() {
    // Tested before the base call, which sets the flag itself; tested after it, the rest would
    // never run.
    if (isDead) return;
    Character::Dead();
    StopCoroutine(speedRoutine_);
    if (CapsuleCollider* c = col.get()) c->SetEnabled(false);
    if (Rigidbody* body = rigid.get()) body->SetIsKinematic(true);
    if (NavMeshAgent* a = agent.get()) a->speed = 0;
    Stop();
    target.reset();
    // At weight 0 the second animation layer no longer affects the pose, leaving the defeat
    // animation to the base layer.
    SetLayerWeight(0);
    SetAnimationFloat(AnimationConstant::speedParam, 0.0f, true);
    // An attack trigger still pending could otherwise fire after the defeat flag is set.
    ResetTriggerAnimation({AnimationConstant::attackParam});
    SetAnimationBool(AnimationConstant::defeatParam, true);
    SetMarker(false);
}

void HumanController::ResetAll() {
    Character::ResetAll();
    fsm->Clear();
    if (NavMeshAgent* a = agent.get()) a->speed = agentSpeed;
    // Active refuses a dead bot, so clearing the flag is what allows it to start again.
    isDead = false;
}

void HumanController::SetPosition(Vector3 pos) {
    tf->SetPosition(pos);
    // Moving the transform alone would leave the agent's own position behind, so it is warped as
    // well, before the object is switched off.
    if (NavMeshAgent* a = agent.get()) a->Warp(pos);
    gameObject()->SetActive(false);
}

void HumanController::ChangeAnimLayerWeight() { SetLayerWeight(1); }

void HumanController::SetLayerWeight(float weight) {
    // Layers count from 0, so this is the second one; the base layer keeps its weight.
    if (Animator* a = anim.get()) a->SetLayerWeight(1, weight);
}

void HumanController::SetMarker(bool shown) { SetShown(miniMapNodeOb, shown); }
