#pragma once
// A gun model inside a skin model: fires pooled bullets from its muzzle towards a point.
#include "engine/animation/ParticleSystem.h"
#include "engine/core/Core.h"
#include "game/data/WeaponData.h"
#include "gameplay/fighters/BulletSimulation.h"

class Character;

class WeaponController : public MonoBehaviour {
public:
    Handle<Character> character;
    // The owner's scene object; taken from character at creation when left empty.
    Handle<GameObject> characterGo;
    Handle<GameObject> gfx;
    Handle<ParticleSystem> gunEfx;
    Handle<Transform> bulletTf;
    bool hideAtAttack = false;
    AttackData attackData;
    Handle<BulletSimulation> bulletSimulateOb;  // the template
    int currentAmmo = 0;

    const AttackData& GetAttackData() const { return attackData; }
    // The muzzle's position (the model's own when no muzzle is set).
    Vector3 bulletPos() const;

    // One bullet from the pool at the muzzle, flying at targetPos; the muzzle effect and the shot sound.
    void Fire(WeaponType wpType, Vector3 targetPos, int damage, GameObject* atker, bool isPlayer);

protected:
    void Awake() override;
    void OnEnable() override;
};
