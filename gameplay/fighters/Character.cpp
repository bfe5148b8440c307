/*
 * Carries a fighter through one life: hits lower the health, the hit that empties it runs Dead and
 * then announces the death on the event bus, and a coroutine refills health in between. Health is
 * written through SetHealth, which does not declare a death itself; here only OnHitHandle leads to
 * Dead. Init clears the flags of the former life but leaves the health alone. The methods with
 * empty bodies are hooks for subclasses.
 */
#include "gameplay/fighters/Character.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/EventDispatcher.h"

Character::Character() : speedParam(AnimationConstant::speedParam) {}

void Character::SetHealth(int value) {
    // From a health of 80, SetHealth(-5) leaves lastHealth at 80 and health at 0. There is no
    // upper limit here; regeneration applies maxHealth itself.
    lastHealth = health;
    health = std::max(0, value);
}

void Character::Awake() {
    Unit::Awake();
    if (!rigid) rigid = GetComponent<Rigidbody>();
    allStates.clear();
}

void Character::OnEnable() {
    Unit::OnEnable();
    EventDispatcherExtension::RegisterListener(this, EventID::OnCharacterDied, &Character::OnCharacterDied,
                                               DispatcherType::Normal);
}

void Character::OnDisable() {
    // Only an existing bus: a disable at quit must not bring a new one to life.
    if (EventDispatcher* bus = EventDispatcher::instance.get())
        bus->RemoveListener(static_cast<int>(EventID::OnCharacterDied),
                            EventDispatcher::Callback::Bind(this, &Character::OnCharacterDied));
    Unit::OnDisable();
}

void Character::OnHitHandle(const std::any& obj) {
    // The pointer form of any_cast gives null for another type instead of throwing.
    const HitMessage* msg = std::any_cast<HitMessage>(&obj);
    if (!msg) {
        Log::Error("[Character] OnHitHandle expects a HitMessage; ignored on " + GetName());
        return;
    }
    // The lethal hit's own death and announcement may hit this fighter again; that hit is ignored.
    if (isProtected || isDead || isHide || inLethalHit_) return;
    // Computed in 64 bits so that extreme damage and armour values cannot overflow. With health 30
    // and armour 5, damage 12 takes 7 and leaves 23, while damage 4 takes 0 rather than healing.
    // Even a fully absorbed hit passes through SetHealth, so lastHealth then equals health.
    int64_t taken = std::max<int64_t>(0, static_cast<int64_t>(msg->damage) - armor);
    int64_t left = std::max<int64_t>(0, static_cast<int64_t>(health) - taken);
    SetHealth(static_cast<int>(left));
    if (health > 0) return;

    HitMessage hit = *msg;  // the caller's message may not outlive the calls below
    // An error in the death or in a listener ends the post and reaches the hitter; the guard must not stay.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    };
    inLethalHit_ = true;
    Guard guard{inLethalHit_};
    // Comes before the post, so listeners find the fighter already dead and its state machine
    // emptied.
    Dead();
    CharacterDiedMsg died;
    died.victim = gameObject();
    died.team = team;
    died.killer = hit.attacker;
    EventDispatcherExtension::PostEvent(this, EventID::OnCharacterDied, died);
}

void Character::OnCharacterDied(const std::any&) {}
void Character::Attack(bool) {}
void Character::CancelAttack() {}
void Character::Active() {}
void Character::Jump(float) {}
void Character::Move(Vector3, float) {}

void Character::Init(const std::any&) {
    // Posted before the flags are cleared, so a listener running within the post still sees those
    // of the former life.
    EventDispatcherExtension::PostEvent(this, EventID::OnInit, this);
    killer.reset();
    isDead = false;
    isProtected = false;
    isHide = false;
}

void Character::InitSchedule(const std::vector<Transform*>& schedulePoints, bool) {
    // Shuffles by sorting on one random key per point: keys 0.7, 0.2 and 0.5 for A, B and C give
    // B, C, A. Equal keys keep their given order.
    std::vector<std::pair<float, Transform*>> keyed;
    keyed.reserve(schedulePoints.size());
    for (Transform* p : schedulePoints) keyed.emplace_back(Random::value(), p);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    schedules.clear();
    for (auto& [key, p] : keyed) schedules.emplace_back(p);
    allStates.clear();
}

void Character::GoToPoint(Vector3 point) {
    Vector3 dir = point - tf->position();
    dir.y = 0;
    // A point straight above, below or underfoot has no horizontal direction, so the present
    // facing is kept.
    if (dir.sqrMagnitude() <= 1e-12f) return;
    tf->SetForward(dir.normalized());
}

void Character::Stop() { SetAnimationFloat(AnimationConstant::speedParam, 0.0f, false); }

void Character::Dead() {
    if (isDead) return;
    isDead = true;
    // The routine tests isDead only before its wait; left running, it would write health once more
    // after the death.
    StopRegen();
    fsm->Clear();
}

void Character::ResetAll() { ResetMoveParams(); }

void Character::ResetMoveParams() { SetAnimationFloat(speedParam, 0.0f, false); }

void Character::ReGenHp(std::function<void()> onchange) {
    // A rate of 0 or less returns before the stop, so a routine already running is left to go on.
    if (regenHPperSecond <= 0) return;
    StopRegen();
    regenRoutine_ = StartCoroutine(YieldRegenHP(std::move(onchange)));
}

void Character::StopRegen() {
    if (regenRoutine_.running()) StopCoroutine(regenRoutine_);
    regenRoutine_ = {};
}

Routine Character::YieldRegenHP(std::function<void()> onchange) {
    // Kept as a float because one frame often adds less than a whole point: 5 per second at 0.02 s
    // adds 0.1, so about ten frames pass before health rises by 1. Health is read only once, here,
    // so a change made elsewhere is overwritten on the next frame unless ReGenHp restarts the
    // routine.
    float accumulated = static_cast<float>(health);
    while (!isDead && health < maxHealth) {
        co_await WaitForEndOfFrame{};
        accumulated += Time::deltaTime() * static_cast<float>(regenHPperSecond);
        float capped = std::min(static_cast<float>(maxHealth), std::floor(accumulated));
        SetHealth(static_cast<int>(capped));
        if (onchange) onchange();
    }
}

void Character::SetAnimationFloat(int param, float value, bool force) {
    Animator* a = anim.get();
    if (!a || !a->isActiveAndEnabled()) return;
    if (force)
        a->SetFloat(param, value);
    else
        a->SetFloat(param, value, 0.1f, Time::deltaTime());
}

// Needs only an existing animator, not an active one, unlike the float version.
void Character::SetAnimationFloat(int param, int value) {
    if (Animator* a = anim.get()) a->SetInteger(param, value);
}

void Character::SetAnimationBool(int param, bool value) {
    if (Animator* a = anim.get()) a->SetBool(param, value);
}

void Character::TriggerAnimation(int param) {
    if (Animator* a = anim.get()) a->SetTrigger(param);
}

void Character::ResetTriggerAnimation(std::initializer_list<int> params) {
    ResetTriggerAnimation(std::vector<int>(params));
}

void Character::ResetTriggerAnimation(const std::vector<int>& params) {
    if (Animator* a = anim.get())
        for (int p : params) a->ResetTrigger(p);
}

void Character::EditorConfig() { anim = GetComponentInChildren<Animator>(true); }
