#pragma once
// Pooled bullets that fly on the physics world and stop at the first collider whose tag they list. Only a
// monster is hurt; every listed contact returns the bullet to the pool. A bullet hits once per flight: it is
// spent at its first listed contact and only a new Init makes it live again.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/animation/TrailRenderer.h"
#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "game/data/WeaponData.h"

// One trail under a bullet, shown for one weapon kind.
class BulletTrail : public MonoBehaviour {
public:
    WeaponType wpType = WeaponType::None;
    Handle<TrailRenderer> trailRenderer;

    WeaponType WpType() const { return wpType; }
    // Turns the renderer on exactly when the kind matches.
    void EnableTrail(WeaponType type);

protected:
    void Awake() override;
};

// What both bullets share: the flight and the contact rule.
class BulletBase : public MonoBehaviour {
public:
    Handle<Rigidbody> rigid;
    std::vector<std::string> targetsTag;
    float speed = 50;
    int damage = 0;
    Handle<GameObject> attacker;

    float Speed() const { return speed; }
    // In flight: initialised and not yet stopped by a listed contact.
    bool inFlight() const { return inFlight_; }

protected:
    void Awake() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider* other) override;
    // A new flight along dir (normalised here) at speed, for damage, shot by atk.
    void StartFlight(Vector3 dir, int damage, GameObject* atk);

private:
    bool inFlight_ = false;
    uint64_t flight_ = 0;  // counts flights
};

class BulletSimulation : public BulletBase {
public:
    std::vector<Handle<BulletTrail>> trails;

    // Starts a flight along dir; one trail object shows, the shot's kind's.
    void Init(Vector3 dir, int damage, GameObject* atk, WeaponType wpType);

protected:
    void Awake() override;
};

// The older plain bullet: the same contact rule, no trails. Nothing spawns it.
class Bullet : public BulletBase {
public:
    Bullet() { speed = 30; }
    void Init(Vector3 velocity, int damage, GameObject* atk);
};
