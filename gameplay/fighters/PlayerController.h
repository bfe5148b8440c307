#pragma once
// The player's fighter: prepared with the selected skin during Load, activated with its upgraded statistics
// when play begins, steered by the joystick, turned by drags on the screen, and armed with one catalogue
// weapon at a time whose ammunition it counts. There is one in the game scene.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Constraints.h"
#include "engine/physics/Collider.h"
#include "framework/GameState.h"
#include "game/data/Catalogues.h"
#include "game/data/WeaponData.h"
#include "gameplay/fighters/Character.h"

class AttackField;
class AttackLoopFiniteState;
class RagdollController;
class WeaponController;

class PlayerController : public Character {
public:
    static constexpr const char* kTag = "Player";
    static constexpr float kActivateDelay = 1.0f;
    static constexpr float kReviveHideSeconds = 2.0f;
    static constexpr float kDefeatDelay = 0.5f;
    static constexpr float kGroundRay = 0.2f;
    static constexpr float kPitchLimit = 45.0f;
    static constexpr float kPowerUpSeconds = 1.6f;

    // The character, set when its object is created; empty once destroyed.
    static inline Handle<PlayerController> instance;

    float timeToMove = 0.5f;
    float maxSpeed = 6;
    float jumpForce = 100;
    Handle<RagdollController> ragdoll;
    Handle<CapsuleCollider> col;
    Handle<PositionConstraint> cameraFollow;
    Handle<GameObject> atkRangeGo;
    Handle<GameObject> victoryConffetiGo;
    bool isWaitDefeat = false;
    bool verticleDragLimit = false;
    Handle<AttackField> attackField;
    Handle<Transform> aimTf;
    std::vector<Handle<WeaponController>> weaponGos;
    Handle<WeaponController> currWeapon;
    std::shared_ptr<WeaponData> currWeaponDat;
    Handle<GameObject> hidenFX, protectedFX, speedUpFX;
    float dragVerticalSpeed = 0.1f;
    float dragHorizontalSpeed = 0.35f;
    std::string groundTag = "Ground";
    std::shared_ptr<FiniteState> idle, motion, victory, power;
    std::shared_ptr<FiniteState> reloadMagazine;  // a slot that stays empty
    std::shared_ptr<AttackLoopFiniteState> attack;
    Vector3 currVelocity;
    float speedBuffScale = 1;
    std::shared_ptr<SkinData> currentSkinData;
    Handle<GameObject> currentModel;
    Vector3 beginDrag;
    float beginXRot = 0, beginYRot = 0;
    Handle<Transform> cameraFollowTf;
    bool isOnGround = true;
    bool IsReloading = false;
    int bulletMagazineLeft = 0;
    int bulletCartridge = 0;
    float currAnimLayerWeight_1 = 0;

    float currentSpeed() const { return maxSpeed * speedMulti * speedBuffScale; }
    bool IsAttacking() const;
    int KillCount() const { return killCount; }
    // Stores the count and announces a streak above 1.
    void KillCount(int value);

    void Init(const std::any& data) override;
    void Active() override;
    void Reborn();
    void Victory() {}
    void Jump(float force) override;
    void Move(Vector3 direction, float speed) override;
    void Stop() override;
    void Dead() override;
    void ResetAll() override;
    void OnHitHandle(const std::any& obj) override;
    void OnCharacterDied(const std::any& obj) override;
    void Attack(bool reset) override;
    void CancelAttack() override;
    void ShowAnimShooting() { Attack(true); }
    void OnReloadMagazine(const std::any& obj);

    // The in-game sensitivity sliders; the drag speeds keep their set values.
    void ChangeRotationVerticleDragSpeed(float) {}
    void ChangeRotationHorizontalDragSpeed(float) {}
    void ChangeLayerWeight(int index, float lastWeight, float changeTime);

    // Drag look, with pointer positions in screen pixels.
    void OnDragBegin(Vector3 screen);
    void OnDrag(Vector3 screen);
    void OnDragEnd(Vector3) {}

    // Test aids.
    bool CheckIsOnGound();
    void CheckRegenHP();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    // Shows or hides an optional object of the scene.
    static void SetShown(const Handle<GameObject>& go, bool shown);
    bool GroundBelow() const;
    void ChangeModel(const std::shared_ptr<SkinData>& skin);
    void OnSkinChanged(std::shared_ptr<SkinData> skin, std::vector<std::shared_ptr<SkinData>> unlocked);
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    void PostHealth();
    void SetModelWeaponsVisible();
    Routine HideForSeconds(float seconds);
    void DoJump(const std::any&);

    // Weapons, ammunition, buffs and pickups.
    void OnWeaponChange(const std::any& obj);
    void OnBulletCartridgeChange();
    void Fire();
    void OnBuffActive(const std::any& obj);
    void OnBuffDeActive(const std::any& obj);
    void OnGoldPickup(const std::any& obj);
    void OnItemPickup(const std::any& obj);
    void OnBlockInteract(const std::any& obj);
    void OnBuffItemInteracted(const std::any& obj);
    bool HasWeapon() const;

    Coroutine hideRoutine_;
    Handle<GameObject> skinListener_;
};
