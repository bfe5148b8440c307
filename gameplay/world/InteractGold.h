#pragma once
// A gold coin with physics: once the player touches it during play (and not in its first second) it shrinks,
// flies into the player and pays its amount, once.
#include "engine/core/Core.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

class InteractGold : public MonoBehaviour {
public:
    static constexpr const char* kPlayerTag = "Player";
    // Seconds after it appears before a touch counts.
    static constexpr float kTouchDelay = 1.0f;
    // Closer than this to the player it is collected.
    static constexpr float kCollectDistance = 0.5f;

    Handle<Rigidbody> rigid;
    Handle<BoxCollider> box;
    Handle<SphereCollider> sphere;
    float speed = 10;
    float gravityScale = 2;
    int amount = 0;
    Handle<Transform> target;
    float spawnTime = 0;

    void Init(Vector3 vel, int am);

protected:
    void OnEnable() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnTriggerEnter(Collider* other) override { Touch(other); }
    void OnCollisionEnter(const Collision& collision) override;

private:
    void Touch(Collider* other);
    void SetCollidersEnabled(bool on);
    bool extraFall_ = false;
};
