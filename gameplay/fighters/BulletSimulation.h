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
#include "gameplay/fighters/WeaponData.h"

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

class BulletSimulation : public MonoBehaviour {
public:
    Handle<Rigidbody> rigid;
    std::vector<std::string> targetsTag;
    std::vector<Handle<BulletTrail>> trails;
    float speed = 50;
    int damage = 0;
    Handle<GameObject> attacker;

    float Speed() const { return speed; }
    // Starts a flight along dir (normalised here) at speed; one trail object shows, the shot's kind's.
    void Init(Vector3 dir, int damage, GameObject* atk, WeaponType wpType);
    // In flight: initialised and not yet stopped by a listed contact.
    bool inFlight() const { return inFlight_; }

protected:
    void Awake() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider* other) override;

private:
    bool inFlight_ = false;
    uint64_t flight_ = 0;  // counts Init calls
};

// The older plain bullet: the same contact rule, no trails. Nothing spawns it.
class Bullet : public MonoBehaviour {
public:
    Handle<Rigidbody> rigid;
    float speed = 30;
    std::vector<std::string> targetsTag;
    int damage = 0;
    Handle<GameObject> attacker;

    float Speed() const { return speed; }
    void Init(Vector3 velocity, int damage, GameObject* atk);
    bool inFlight() const { return inFlight_; }

protected:
    void Awake() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider* other) override;

private:
    bool inFlight_ = false;
    uint64_t flight_ = 0;  // counts Init calls
};
