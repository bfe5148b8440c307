/*
 * Drives a pooled enemy from spawn to recycling. Init resets and places it and starts the rise
 * with its colliders off, InitSchedule builds the tour, and DoActive ends the helpless phase
 * through a coroutine that switches on colliders, agent and states. From then on sightings and
 * hits lead to GoToChasing, which swaps the running state for a chase and puts it back afterwards.
 * Dead shuts all this down and starts the timed return to the pool. OnDisable stops the tweens and
 * coroutines, so a reused object starts without pending work.
 */
#include "gameplay/fighters/MonsterController.h"

#include <fmt/format.h>

#include "engine/tween/Tweens.h"
#include "framework/GameStateManager.h"
#include "framework/ObjectPool.h"
#include "gameplay/fighters/SpawnedFighter.h"
#include "gameplay/fsm/ChaseFiniteState.h"
#include "services/SoundManager.h"

namespace {
void SetShown(const Handle<GameObject>& go, bool shown) {
    if (GameObject* g = go.get()) g->SetActive(shown);
}
// Height is ignored, so (0, 0, 0) and (3, 10, 4) are 5 apart.
float FlatDistance(const Vector3& a, const Vector3& b) { return Vector2::Distance({a.x, a.z}, {b.x, b.z}); }
}  // namespace

std::string MonsterController::RoarOf(eMonsterType type) {
    switch (type) {
        case eMonsterType::Runeclaw: return "Runebook Roar";
        case eMonsterType::NextBoss: return "NextBoss Roar";
        case eMonsterType::Blue: return "PrismBlue_Roar";
        default: return "";
    }
}

// The instance id keeps the tween ids of two bosses apart, so disabling one does not stop the
// other's turn.
std::string MonsterController::BossDieRotateId() const {
    return fmt::format("{0}_NextBossDieRotate", gameObject()->GetInstanceID());
}

void MonsterController::Awake() {
    Character::Awake();
    // Gives ResetAll a speed to restore even if ChangeSpeed has not run yet.
    if (NavMeshAgent* a = agent.get()) agentSpeed = a->speed;
    SpawnedFighter::MakeFinish(*this);
}

void MonsterController::OnEnable() {
    Character::OnEnable();
    SpawnedFighter::SetAgentDriving(agent.get(), false);
    SetShown(atkRangeGo, false);
    target.reset();
    GameStateManager::OnGameStateChanged.Add(this, &MonsterController::OnGameStateChanged);
}

void MonsterController::OnDisable() {
    Tweens::Kill(BossDieRotateId());
    // The rise too: a monster recycled while rising must not be moved by it later.
    if (Transform* model = ModelScale.get()) Tweens::Kill(model);
    StopAllCoroutines();
    // The stopped coroutine's handle is dropped, so a later DoActive does not try to stop it
    // again.
    activeRoutine_ = {};
    GameStateManager::OnGameStateChanged.Remove(this, &MonsterController::OnGameStateChanged);
    Character::OnDisable();
}

void MonsterController::OnGameStateChanged(GameState current, GameState, const std::any&) {
    // The level is won: every monster falls, and none of these deaths is announced.
    if (current == GameState::WaitComplete) Dead();
}

void MonsterController::Init(const std::any& data) {
    Character::Init(data);
    const CharacterInitStats* stats = SpawnedFighter::TakeStats(*this, data);
    // Nothing of a former life carries into this one: no chase, no target, no death pose.
    fsm->Clear();
    target.reset();
    SetAnimationBool(AnimationConstant::defeatParam, false);
    // Without stats the monster stays where it stands. SetPosition also deactivates the object,
    // and the resulting OnDisable kills old tweens and coroutines, so the rise must be started
    // after this call.
    SetPosition(stats ? stats->spawnPos : tf->position());
    Transform* model = ModelScale.get();
    // A draw of 0 gives scale 1.1 and a draw of 2 gives 0.9, so monsters of one kind differ in
    // size.
    if (model) model->SetLocalScale(Vector3::one() * (1.1f - 0.1f * static_cast<float>(Random::Range(0, 4))));
    isActive = false;
    SetColliders(false);
    gameObject()->SetActive(true);
    if (model) {
        // Undoes the death turn, which leaves the boss's model tipped by -90 degrees.
        if (monsterType == eMonsterType::NextBoss) model->SetLocalRotation(Quaternion::identity());
        model->SetLocalPosition(Vector3(0, -kRiseDepth, 0));
        // The callback holds a handle rather than the raw pointer because the model may be gone
        // when the tween ends.
        Handle<Transform> rising(model);
        Tweens::DOMoveY(model, 0.0f, kRiseSeconds)->OnComplete([rising] {
            if (Transform* t = rising.get()) t->SetLocalPosition(Vector3::zero());
        });
    }
    // Comes after the activation above, since Stop halts the agent only while its object is
    // active.
    Stop();
}

void MonsterController::InitSchedule(const std::vector<Transform*>& schedulePoints, bool forceActive) {
    Character::InitSchedule(schedulePoints, forceActive);
    SpawnedFighter::BuildTour(*this, stopDistant + 0.1f, waitRateAfterMove, [this] { ChangeSpeed(); });
    // Without forceActive the monster stays passive until someone calls DoActive.
    if (forceActive) DoActive(0);
}

void MonsterController::DoActive(float delay) {
    // One pending activation at a time: a second request replaces the first.
    StopCoroutine(activeRoutine_);
    activeRoutine_ = StartCoroutine(YieldActive(delay));
}

Routine MonsterController::YieldActive(float delay) {
    co_await WaitForSeconds(delay);
    // A monster killed while it rose (the level was won meanwhile) stays dead.
    if (isDead) co_return;
    Character::Active();
    gameObject()->SetActive(true);
    SetColliders(true);
    SetShown(atkRangeGo, true);
    SpawnedFighter::SetAgentDriving(agent.get(), true);
    if (!allStates.empty()) fsm->Initialize(allStates.front());
    SetMarker(true);
    ChangeSpeed();
    // Set last: until here GoToPoint and OnHitHandle return at once, so a rising monster neither
    // walks nor takes damage.
    isActive = true;
}

void MonsterController::ChangeSpeed() {
    NavMeshAgent* a = agent.get();
    if (!a || a->isStopped()) return;
    // The animation gets the ratio to the base speed so that the steps match the pace: base 0.5
    // with a draw of 1.5 gives speed 2.0 and parameter 4.0.
    agentSpeed = speedAtPartrolling + Random::Range(0.0f, speedChangeMax);
    a->speed = agentSpeed;
    // A patrol speed of 0 would send infinity to the animation; the walk is then driven as at base speed.
    speedParamValue = speedAtPartrolling > 0 ? agentSpeed / speedAtPartrolling : 1.0f;
}

void MonsterController::GoToPoint(Vector3 point) {
    if (isDead || !isActive) return;
    NavMeshAgent* a = agent.get();
    if (!a) return;
    a->SetIsStopped(false);
    a->SetDestination(point);
    // The boss's speed parameter is left alone here; the other kinds get the ratio kept by
    // ChangeSpeed, GoToChasing or Partrol.
    if (monsterType != eMonsterType::NextBoss)
        SetAnimationFloat(AnimationConstant::speedParam, speedParamValue, false);
}

void MonsterController::Stop() {
    Character::Stop();
    if (NavMeshAgent* a = agent.get(); a && a->gameObject()->activeInHierarchy()) a->SetIsStopped(true);
    SetAnimationFloat(AnimationConstant::speedParam, 0.0f, true);
}

void MonsterController::GoToChasing(Character* t, bool force) {
    // A corpse chases nothing, even if its sight still reports fighters.
    if (!Alive(t) || t->isDead || isDead) return;
    if (Character* current = target.get()) {
        if (!force) return;
        const Vector3 here = tf->position();
        // The newcomer must be strictly nearer: with the current target at 5, one at 3 takes over
        // and one at 5 does not. A repeated hit by the current target therefore does not restart
        // the chase.
        if (FlatDistance(here, current->transform()->position()) <= FlatDistance(here, t->transform()->position()))
            return;
    }
    target = t;
    agentSpeed = speedAtChasing;
    if (NavMeshAgent* a = agent.get()) a->speed = speedAtChasing;
    speedParamValue = 2.5f;
    // The callback below shares ownership of the interrupted state, which keeps it alive until the
    // chase is done.
    std::shared_ptr<FiniteState> previous = fsm->CurrentState();
    auto chase = std::make_shared<ChaseFiniteState>(this, fsm.get(), chaseInterval, t, attackDistance);
    chase->OnDone = [this, previous] {
        // Runs before the state change so that the resumed state starts with no target and at
        // patrol speed.
        Partrol();
        if (previous)
            fsm->ChangeState(previous);
        else if (!allStates.empty())
            fsm->ChangeState(allStates.front());
        else
            fsm->Clear();
    };
    fsm->ChangeState(chase);
}

// Returns to the plain base speed, without the random extra that ChangeSpeed adds.
void MonsterController::Partrol() {
    target.reset();
    agentSpeed = speedAtPartrolling;
    if (NavMeshAgent* a = agent.get()) a->speed = speedAtPartrolling;
    speedParamValue = 1;
}

void MonsterController::DoMeleeAttack(Character* t) {
    if (!Alive(t) || t->isDead || isDead) return;
    ResetTriggerAnimation({AnimationConstant::attackParam});
    SetAnimationBool(AnimationConstant::attackParam, true);
    SoundManager::Play(RoarOf(monsterType));
    // The damage is dealt within this call and does not wait for the animation. Naming the
    // attacker lets the victim's handler find who struck it.
    HitMessage hit;
    hit.attacker = gameObject();
    hit.victim = t->gameObject();
    hit.damage = damageAdd;
    t->OnHitHandle(hit);
}

void MonsterController::OnHitHandle(const std::any& obj) {
    if (!isActive) return;
    Character::OnHitHandle(obj);
    // A lethal hit ends it here: a corpse neither turns nor gives chase.
    if (isDead) return;
    // The pointer form of any_cast yields null for another payload type; turning and chasing are
    // then skipped, while regeneration still starts.
    if (const HitMessage* msg = std::any_cast<HitMessage>(&obj)) {
        if (GameObject* attacker = msg->attacker.get()) {
            SpawnedFighter::FaceFlat(tf, attacker->transform()->position());
            if (Character* c = attacker->GetComponent<Character>()) GoToChasing(c, true);
        }
    }
    ReGenHp(nullptr);
}

void MonsterController::Dead() {
    if (isDead) return;
    Character::Dead();
    SetColliders(false);
    const bool boss = monsterType == eMonsterType::NextBoss;
    // Depends on the order of the enum: Runeclaw (0) and NextBoss (1) fall at normal speed, Blue
    // (2) and everything after it at double speed. A new kind's number decides its group.
    const bool small = static_cast<int>(monsterType) >= static_cast<int>(eMonsterType::Blue);
    SetAnimationFloat(AnimationConstant::speedAnim, small ? 2.0f : 1.0f, true);
    // The boss plays no defeat animation; its model is turned by a tween below instead.
    if (!boss) {
        ResetTriggerAnimation({AnimationConstant::defeatParam});
        SetAnimationBool(AnimationConstant::defeatParam, true);
    }
    // agentSpeed is left untouched, so ResetAll can give the agent its speed back.
    if (NavMeshAgent* a = agent.get()) a->speed = 0;
    Stop();
    target.reset();
    SetMarker(false);
    if (boss)
        if (Transform* model = ModelScale.get())
            Tweens::DOLocalRotate(model, Vector3(-90, 0, 0), kBossTurnSeconds)->SetId(BossDieRotateId());
    // Coroutines need an active object, so a monster that dies while inactive gets no timed
    // recycling.
    if (gameObject()->activeInHierarchy()) StartCoroutine(YieldRecycle());
}

// The corpse lies for delayDeadRecycle seconds, 10 by default. If the object is disabled earlier,
// OnDisable cancels this wait.
Routine MonsterController::YieldRecycle() {
    co_await WaitForSeconds(delayDeadRecycle);
    ObjectPool::Recycle(gameObject());
}

void MonsterController::ResetAll() {
    Character::ResetAll();
    fsm->Clear();
    if (NavMeshAgent* a = agent.get()) a->speed = agentSpeed;
    isDead = false;
}

void MonsterController::Reborn() { target.reset(); }

// Moves transform and agent together, so the agent does not keep navigating from the old place.
// The object is left inactive, and the caller must activate it again as Init does.
void MonsterController::SetPosition(Vector3 pos) {
    tf->SetPosition(pos);
    if (NavMeshAgent* a = agent.get()) a->Warp(pos);
    gameObject()->SetActive(false);
}

void MonsterController::TestChase() {
    if (NavMeshAgent* a = agent.get()) a->speed = speedAtChasing;
    speedParamValue = 2;
}

void MonsterController::SetColliders(bool enabled) {
    if (BoxCollider* c = col.get()) c->SetEnabled(enabled);
    if (BoxCollider* c = colHitBox.get()) c->SetEnabled(enabled);
}

void MonsterController::SetMarker(bool shown) { SetShown(miniMapNodeOb, shown); }
