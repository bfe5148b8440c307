/*
 * Turns bus events, touch drags, physics callbacks and game-state changes into the movement, aim,
 * fighting and death of the player's character. Awake builds the states, and OnEnable and
 * OnDisable add and remove the same set of handlers. Init leaves the character dressed, unhurt and
 * still; Active then works out the statistics and starts the state machine. Dead ends a life, and
 * Reborn leads back through Active with the same model. ChangeModel renews the handles that point
 * into the model, so the animation, ragdoll, weapon and camera code depends on it having run.
 */
#include "gameplay/fighters/PlayerController.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/physics/Physics.h"
#include "engine/storage/Resources.h"
#include "engine/tween/Tweens.h"
#include "framework/EventDispatcher.h"
#include "framework/GameStateManager.h"
#include "framework/ObjectPool.h"
#include "game/data/DataManager.h"
#include "game/data/InteractWeaponItemDatum.h"
#include "gameplay/fighters/AttackField.h"
#include "gameplay/fighters/RagdollController.h"
#include "gameplay/fighters/WeaponController.h"
#include "gameplay/fsm/AttackLoopFiniteState.h"
#include "gameplay/fsm/DefaultFiniteState.h"
#include "gameplay/fsm/IdleFiniteState.h"
#include "gameplay/fsm/MotionFiniteState.h"
#include "gameplay/fsm/VictoryFiniteState.h"
#include "gameplay/hud/TouchPanelEventScript.h"
#include "services/SoundManager.h"

namespace {
// Upgrade levels come from the save file, which the player can edit: a negative level counts as 0.
int Level(int32_t stored) { return std::max<int32_t>(0, stored); }
// An angle brought into -180..180.
float Signed(float deg) {
    // fmod keeps the sign and leaves a value between -360 and 360, so one correction is enough:
    // 350 becomes -10, -190 becomes 170, and 540 becomes 180.
    deg = std::fmod(deg, 360.0f);
    if (deg > 180.0f) deg -= 360.0f;
    if (deg < -180.0f) deg += 360.0f;
    return deg;
}
}  // namespace

void PlayerController::SetShown(const Handle<GameObject>& go, bool shown) {
    if (GameObject* g = go.get()) g->SetActive(shown);
}

// Stores the streak and announces it from the second kill on; a value of 0 or 1 is stored
// silently.
void PlayerController::KillCount(int value) {
    killCount = value;
    if (value > 1) EventDispatcherExtension::PostEvent(this, EventID::OnKillStreak, value);
}

bool PlayerController::IsAttacking() const {
    return attack && fsm && fsm->CurrentState() == std::static_pointer_cast<FiniteState>(attack);
}

void PlayerController::Awake() {
    Character::Awake();
    instance = this;
    FiniteStateMachine* m = fsm.get();
    // A state may finish after the character has died. Death empties the machine, and without the
    // isDead test this callback would put a corpse back into motion.
    auto backToMotion = [this] {
        if (!isDead) fsm->ChangeState(motion);
    };
    idle = std::make_shared<IdleFiniteState>(this, m);
    motion = std::make_shared<MotionFiniteState>(this, m);
    victory = std::make_shared<VictoryFiniteState>(this, m, 9999.0f);
    power = std::make_shared<DefaultFiniteState>(this, m, 9999.0f, AnimationConstant::powerParam, true);
    power->OnDone = backToMotion;
    attack = std::make_shared<AttackLoopFiniteState>(this, m);
    attack->OnDone = backToMotion;
    attack->OnAnimTrigger = [this] { Fire(); };
    attack->OnAnimComplete = [] {};
    if (PositionConstraint* follow = cameraFollow.get()) cameraFollowTf = follow->transform();
    currAnimLayerWeight_1 = 0;
}

// A handler added here needs its counterpart in OnDisable, or it stays registered while the
// character is disabled.
void PlayerController::OnEnable() {
    Character::OnEnable();
    using E = EventDispatcherExtension;
    E::RegisterListener(this, EventID::OnItemPickup, &PlayerController::OnItemPickup);
    E::RegisterListener(this, EventID::OnGoldPickup, &PlayerController::OnGoldPickup);
    E::RegisterListener(this, EventID::OnBuffActive, &PlayerController::OnBuffActive);
    E::RegisterListener(this, EventID::OnBuffDeActive, &PlayerController::OnBuffDeActive);
    E::RegisterListener(this, EventID::OnWeaponChange, &PlayerController::OnWeaponChange);
    E::RegisterListener(this, EventID::OnBlockInteract, &PlayerController::OnBlockInteract);
    E::RegisterListener(this, EventID::OnBuffItemInteracted, &PlayerController::OnBuffItemInteracted);
    E::RegisterListener(this, EventID::OnJump, &PlayerController::DoJump);
    E::RegisterListener(this, EventID::OnReLoadBullet, &PlayerController::OnReloadMagazine);
    BaseAsset<SkinData>::OnChanged.Add(this, &PlayerController::OnSkinChanged);
    GameStateManager::OnGameStateChanged.Add(this, &PlayerController::OnGameStateChanged);
    TouchPanelEventScript::OnDragBeginHandle.Add(this, &PlayerController::OnDragBegin);
    TouchPanelEventScript::OnDragHandle.Add(this, &PlayerController::OnDrag);
    TouchPanelEventScript::OnDragEndHandle.Add(this, &PlayerController::OnDragEnd);
    isWaitDefeat = false;
    isOnGround = true;
}

void PlayerController::OnDisable() {
    // The bus can be destroyed before this object when a scene closes; there is then nothing to
    // unregister from.
    if (EventDispatcher* bus = EventDispatcher::instance.get()) {
        using C = EventDispatcher::Callback;
        auto off = [&](EventID id, void (PlayerController::*m)(const std::any&)) {
            bus->RemoveListener(static_cast<int>(id), C::Bind(this, m));
        };
        off(EventID::OnItemPickup, &PlayerController::OnItemPickup);
        off(EventID::OnGoldPickup, &PlayerController::OnGoldPickup);
        off(EventID::OnBuffActive, &PlayerController::OnBuffActive);
        off(EventID::OnBuffDeActive, &PlayerController::OnBuffDeActive);
        off(EventID::OnWeaponChange, &PlayerController::OnWeaponChange);
        off(EventID::OnBlockInteract, &PlayerController::OnBlockInteract);
        off(EventID::OnBuffItemInteracted, &PlayerController::OnBuffItemInteracted);
        off(EventID::OnJump, &PlayerController::DoJump);
        off(EventID::OnReLoadBullet, &PlayerController::OnReloadMagazine);
    }
    BaseAsset<SkinData>::OnChanged.Remove(this, &PlayerController::OnSkinChanged);
    GameStateManager::OnGameStateChanged.Remove(this, &PlayerController::OnGameStateChanged);
    TouchPanelEventScript::OnDragBeginHandle.Remove(this, &PlayerController::OnDragBegin);
    TouchPanelEventScript::OnDragHandle.Remove(this, &PlayerController::OnDrag);
    TouchPanelEventScript::OnDragEndHandle.Remove(this, &PlayerController::OnDragEnd);
    Character::OnDisable();
}

void PlayerController::OnDestroy() {
    // The fade is registered under an id made from this object, so it has to be stopped by that id
    // before the object goes.
    Tweens::Kill(Tweens::ObjectId(gameObject(), "_changeLayerWeight"));
    Character::OnDestroy();
}

void PlayerController::FixedUpdate() {
    Character::FixedUpdate();
    // An extra pull on top of gravity, 5% of the jump force at each physics step. Twenty steps of
    // it equal the single push that DoJump asks for, which makes jumps shorter and falls quicker.
    if (Rigidbody* body = rigid.get(); body && body->isDynamic())
        body->AddForce(Vector3::down() * (jumpForce * 0.05f), ForceMode::Force);
}

void PlayerController::Init(const std::any& data) {
    // Cleared before ChangeModel, which keeps a known weapon kind and draws a random one only for
    // None. Each Init therefore brings a fresh draw.
    DataManager::currPlayerWeapon = WeaponType::None;
    if (::SkinsAsset* skins = DataManager::SkinsAsset())
        ChangeModel(skins->Current());
    else
        Log::Error("[PlayerController] no skin catalogue; the model is kept");
    // Comes after ChangeModel, so that it reaches the ragdoll of the new model and not the one
    // just replaced.
    if (RagdollController* r = ragdoll.get()) r->OnRecycleHandle();
    ResetAll();
    Character::Init(data);
    isActive = false;
    IsReloading = false;
    Stop();
    if (GameObject* model = currentModel.get()) model->transform()->SetLocalScale(Vector3::one());
    if (GameObject* range = atkRangeGo.get()) range->transform()->SetLocalScale(Vector3::one());
    if (Rigidbody* body = rigid.get()) {
        body->SetIsKinematic(false);
        // A fall gathered while the old map was unloaded must not carry into the new one.
        body->SetVelocity(Vector3::zero());
        body->SetAngularVelocity(Vector3::zero());
    }
    SetShown(atkRangeGo, false);
    speedBuffScale = 1;
    SetShown(victoryConffetiGo, false);
}

void PlayerController::ResetAll() {
    Character::ResetAll();
    SetAnimationBool(AnimationConstant::defeatParam, false);
    ResetTriggerAnimation({AnimationConstant::attackParam});
}

void PlayerController::Active() {
    ::GameConfig* config = DataManager::GameConfig();
    ::UserData* user = DataManager::UserData();
    if (config && user) {
        // The statistics are a base plus a step per upgrade level: with a base of 100 and 20 per
        // level, level 3 gives 160. Armour is summed as a fraction and then cut to a whole number,
        // so 3.5 becomes 3.
        maxHealth = config->healthBase() + Level(user->hpLevel) * config->healthPerLevel();
        damageAdd = config->damageBase() + Level(user->damageLevel) * config->damagePerLevel();
        speedMulti = config->speedBase() + config->speedPerLevel() * static_cast<float>(Level(user->speedLevel));
        armor = static_cast<int>(config->amorBase() + config->amorPerLevel() * static_cast<float>(Level(user->armorLevel)));
        regenHPperSecond = config->hpPerSecondAlly();
    } else {
        Log::Error("[PlayerController] no configuration or record; statistics kept");
    }
    // Needs maxHealth from the lines above. It also moves the previous health into lastHealth, so
    // the message from PostHealth shows the step from the old value to the full one.
    SetHealth(maxHealth);
    killCount = 0;
    lastKillTime = Time::time();
    PostHealth();
    if (CapsuleCollider* c = col.get()) c->SetEnabled(true);
    isWaitDefeat = false;
    fsm->Initialize(motion);
    SetShown(atkRangeGo, true);
    if (WeaponController* w = currWeapon.get()) w->gameObject()->SetActive(true);
    ChangeLayerWeight(1, 1, 0);
    SetShown(hidenFX, false);
    SetShown(protectedFX, false);
    SetShown(miniMapNodeOb, true);
    // The character counts as active only after this delay, though its machine and attack range
    // already run. Reborn passes through the same wait.
    Invoke([this] { isActive = true; }, kActivateDelay);
}

// Brings a dead character back on the spot, with its model and weapon kept. The body is made
// dynamic again because Dead froze it, and the statistics and full health come from Active.
void PlayerController::Reborn() {
    if (Animator* a = anim.get()) a->SetEnabled(true);
    TriggerAnimation(AnimationConstant::appearParam);
    IsReloading = false;
    isDead = false;
    if (Rigidbody* body = rigid.get()) body->SetIsKinematic(false);
    SetShown(atkRangeGo, false);
    speedBuffScale = 1;
    Active();
    // A second revive during the hiding time must end the first routine, or that one would wake up
    // early and uncover the character before the new time is over.
    if (hideRoutine_.running()) StopCoroutine(hideRoutine_);
    hideRoutine_ = StartCoroutine(HideForSeconds(kReviveHideSeconds));
}

Routine PlayerController::HideForSeconds(float seconds) {
    // The base hit rule ignores a hidden character, so this flag also keeps a revived one from
    // being hurt until the wait ends.
    isHide = true;
    SetShown(hidenFX, true);
    co_await WaitForSeconds(seconds);
    isHide = false;
    SetShown(hidenFX, false);
}

void PlayerController::Dead() {
    if (isDead) return;
    // Stop, the change to idle and the freezing come before Character::Dead, which sets isDead and
    // empties the machine. Stop must also precede the freezing, because a kinematic body does not
    // take a velocity.
    Stop();
    fsm->ChangeState(idle);
    if (Rigidbody* body = rigid.get()) body->SetIsKinematic(true);
    ChangeLayerWeight(1, 0, 0.1f);
    SetAnimationBool(AnimationConstant::defeatParam, true);
    // Only a fight still running is lost: a win reached in the meantime stands, and so does a level left.
    Invoke(
        [this] {
            // isDead is tested again because the character may have been revived during the delay.
            if (isDead && GameStateManager::CurrentState() == GameState::Play) GameStateManager::WaitGameOver();
        },
        kDefeatDelay);
    Character::Dead();
    SetShown(miniMapNodeOb, false);
}

// The health is posted even when the base ignored the hit, so listeners may get the same numbers
// twice. A hit that leaves the character alive restarts regeneration, with each health gain posted
// as well.
void PlayerController::OnHitHandle(const std::any& obj) {
    Character::OnHitHandle(obj);
    PostHealth();
    // A corpse does not heal.
    if (!isDead) ReGenHp([this] { PostHealth(); });
}

void PlayerController::PostHealth() {
    HealthChangeDatum d;
    d.last = lastHealth;
    d.current = Health();
    d.max = maxHealth;
    EventDispatcherExtension::PostEvent(this, EventID::OnPlayerHealthChange, d);
}

void PlayerController::OnCharacterDied(const std::any& obj) {
    const CharacterDiedMsg* msg = std::any_cast<CharacterDiedMsg>(&obj);
    if (!msg) {
        Log::Error("[PlayerController] OnCharacterDied expects a CharacterDiedMsg; ignored");
        return;
    }
    // The field is asked only while it lists something: its removal method cancels the attack
    // whenever the list ends up empty, even if it already was, so an unrelated death would
    // otherwise interrupt the player.
    if (AttackField* field = attackField.get(); field && field->pObjectCount() > 0 && msg->team != team)
        field->RemoveObjectInAttackField(msg->victim.get());
    if (msg->killer.get() && msg->killer.get() == gameObject()) {
        const float now = Time::time();
        const ::GameConfig* config = DataManager::GameConfig();
        // The window runs from the previous kill, not from the first of the streak. With a window
        // of 5 s, kills at 10, 13, 17 and 25 s count 1, 2, 3 and then 1 again, and only the 2 and
        // the 3 are announced.
        if (config && now - lastKillTime <= config->timeForKillStreak())
            KillCount(killCount + 1);
        else
            killCount = 1;
        lastKillTime = now;
    }
}

void PlayerController::OnGameStateChanged(GameState current, GameState, const std::any&) {
    switch (current) {
        case GameState::Play: OnBulletCartridgeChange(); break;
        case GameState::WaitGameOver: isActive = false; break;
        case GameState::WaitComplete:
            // A dead character does not celebrate: its machine stays empty.
            if (!isDead) fsm->ChangeState(victory);
            // Shown for a dead character too; only the victory state is withheld from it.
            SetShown(victoryConffetiGo, true);
            isActive = false;
            break;
        default: break;
    }
}

void PlayerController::Move(Vector3 direction, float speed) {
    if (isWaitDefeat) return;
    Rigidbody* body = rigid.get();
    if (!body) return;
    currVelocity = body->velocity();
    // The direction is relative to where the character faces: forward (0, 0, 1) at a yaw of 90
    // degrees, with a combined speed of 5, becomes (5, 0, 0). The vertical velocity is taken over
    // from the body, or walking would cancel jumps and falls.
    Vector3 horizontal = tf->rotation() * direction * (speed * currentSpeed());
    body->SetVelocity({horizontal.x, body->velocity().y, horizontal.z});
}

void PlayerController::Stop() {
    Character::Stop();
    if (Rigidbody* body = rigid.get()) {
        currVelocity = body->velocity();
        // Only the horizontal part is cleared, so a character stopped in the air goes on falling.
        body->SetVelocity({0, body->velocity().y, 0});
    }
    SetAnimationFloat(AnimationConstant::speedParam, 0.0f, true);
}

// Looks a fixed distance straight down from the character's origin, without regard to groundTag.
// Jump trusts this ray and not isOnGround, which changes only on a jump, a landing or OnEnable.
bool PlayerController::GroundBelow() const {
    return Physics::Raycast(tf->position(), Vector3::down(), kGroundRay);
}

bool PlayerController::CheckIsOnGound() {
    bool grounded = GroundBelow();
    Log::Info(fmt::format("Is on ground = {0}", grounded ? "True" : "False"));
    return grounded;
}

// Deals the character 50 damage in its own name through the normal hit path, so it really costs
// health and then starts regeneration.
void PlayerController::CheckRegenHP() {
    HitMessage hit;
    hit.attacker = gameObject();
    hit.victim = gameObject();
    hit.damage = 50;
    OnHitHandle(hit);
}

void PlayerController::DoJump(const std::any&) { Jump(jumpForce); }

void PlayerController::Jump(float force) {
    if (!GroundBelow() || isDead || isWaitDefeat) return;
    // ForceMode::Force acts over one physics step, so the height reached depends on the step
    // length and the body's mass as well as on the force.
    if (Rigidbody* body = rigid.get()) body->AddForce(Vector3::up() * force, ForceMode::Force);
    isOnGround = false;
    SoundManager::Play("Jump");
}

void PlayerController::OnCollisionEnter(const Collision& collision) {
    Rigidbody* body = rigid.get();
    // A touch while still rising, such as brushing a ledge just after take-off, does not count as
    // a landing.
    if (collision.gameObject && collision.gameObject->CompareTag(groundTag) && body && body->velocity().y <= 0)
        isOnGround = true;
}

// Start point and angles are taken once per drag. OnDrag works from them and the whole distance
// dragged, so small errors do not add up from move to move.
void PlayerController::OnDragBegin(Vector3 screen) {
    beginDrag = screen;
    beginYRot = tf->eulerAngles().y;
    beginXRot = cameraFollowTf ? Signed(cameraFollowTf->localEulerAngles().x) : 0.0f;
}

void PlayerController::OnDrag(Vector3 screen) {
    // The raw angle is brought into -180..180 before the limit test, so a long drag cannot fold back
    // inside the limit upside down.
    float pitch = Signed(beginXRot - (screen.y - beginDrag.y) * dragVerticalSpeed);
    verticleDragLimit = pitch >= kPitchLimit || pitch <= -kPitchLimit;
    // Past the limit the last accepted pitch stays, while the yaw below still follows the finger.
    // Camera and model get the same pitch, which keeps the weapon in line with the view.
    if (!verticleDragLimit) {
        Quaternion q = Quaternion::Euler(pitch, 0, 0);
        if (Transform* follow = cameraFollowTf.get()) follow->SetLocalRotation(q);
        if (GameObject* model = currentModel.get()) model->transform()->SetLocalRotation(q);
    }
    // Needs no wrapping, since a yaw of 370 degrees is the same rotation as 10.
    float yaw = beginYRot + (screen.x - beginDrag.x) * dragHorizontalSpeed;
    tf->SetRotation(Quaternion::AngleAxis(yaw, Vector3::up()));
}

void PlayerController::OnSkinChanged(std::shared_ptr<SkinData> skin, std::vector<std::shared_ptr<SkinData>>) {
    ChangeModel(skin);
}

void PlayerController::ChangeModel(const std::shared_ptr<SkinData>& skin) {
    if (GameObject* old = currentModel.get()) Object::Destroy(old);
    // Emptied at once, so that a missing skin or template leaves no model set instead of the one
    // being destroyed.
    currentModel.reset();
    currentSkinData = skin;
    GameObject* model = nullptr;
    if (skin) {
        if (GameObject* prefab = Resources::LoadTemplate(skin->gameObject))
            model = ObjectPool::Spawn(prefab, tf);
        else
            Log::Error("[PlayerController] no model template " + skin->gameObject);
    }
    // These handles pointed into the old model; the list is filled again from the new one below.
    weaponGos.clear();
    currWeapon.reset();
    if (model) {
        currentModel = model;
        model->transform()->SetLocalPosition(Vector3::zero());
        model->transform()->SetLocalRotation(Quaternion::identity());
        anim = model->GetComponentInChildren<Animator>(true);
        ragdoll = model->GetComponentInChildren<RagdollController>(true);
        for (WeaponController* w : model->GetComponentsInChildren<WeaponController>(true)) weaponGos.emplace_back(w);
        if (RagdollController* r = ragdoll.get()) r->characterTransform = tf;
    }
    // A skin change during play keeps the weapon kind in hand; a draw happens only when none is
    // set.
    WeaponType kind = DataManager::currPlayerWeapon;
    if (kind == WeaponType::None) {
        const WeaponsAsset* weapons = DataManager::WeapAsset();
        const WeaponData* drawn = weapons ? weapons->GetRandom() : nullptr;
        if (drawn)
            kind = drawn->weaponType;
        else
            Log::Error("[PlayerController] the weapon catalogue is empty; the character is unarmed");
    }
    bulletMagazineLeft = 0;
    bulletCartridge = 0;
    InteractWeaponItemDatum datum;
    datum.wpType = kind;
    // Posted after weaponGos is filled, because this character listens to the event itself while
    // enabled and its weapons now belong to the new model.
    EventDispatcherExtension::PostEvent(this, EventID::OnWeaponChange, datum);
    if (PositionConstraint* follow = cameraFollow.get(); follow && follow->sourceCount() > 0) {
        if (RagdollController* r = ragdoll.get()) {
            // The old head goes away with the old model, so the camera is tied to the new one. The
            // source is a copy and takes effect only through SetSource.
            ConstraintSource source = follow->GetSource(0);
            source.sourceTransform = r->headTransform;
            follow->SetSource(0, source);
        }
    }
    Stop();
    TriggerAnimation(AnimationConstant::appearParam);
}

// Sets the weight of an animation layer, at once or as a fade. Active's call (1, 1, 0) puts layer
// 1 at full weight immediately; Dead's call (1, 0, 0.1) fades it out in a tenth of a second.
void PlayerController::ChangeLayerWeight(int index, float lastWeight, float changeTime) {
    const std::string id = Tweens::ObjectId(gameObject(), "_changeLayerWeight");
    // Stops a running fade in both cases, or it would go on overwriting the new weight.
    Tweens::Kill(id);
    Animator* a = anim.get();
    if (changeTime > 0) {
        // The controller may belong to a newly worn model with a weight of its own, so the stored
        // weight is applied before the fade starts from it.
        if (a) a->SetLayerWeight(index, currAnimLayerWeight_1);
        // The tween can outlive this component, so its callbacks hold a weak handle and do nothing
        // once it is empty.
        Handle<PlayerController> self(this);
        Tween::To([self] { return self ? self->currAnimLayerWeight_1 : 0.0f; },
                  [self, index](float v) {
                      if (!self) return;
                      if (Animator* an = self->anim.get()) an->SetLayerWeight(index, v);
                      self->currAnimLayerWeight_1 = std::clamp(v, 0.0f, 1.0f);
                  },
                  lastWeight, changeTime)
            ->SetId(id);
        return;
    }
    if (a) a->SetLayerWeight(index, lastWeight);
    currAnimLayerWeight_1 = lastWeight;
}
