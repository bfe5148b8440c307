/*
 * Builds an object, places it, then adds its collider; a test adds bodies and Listeners to what
 * comes back and advances the scene with Steps(). Listeners share one static list, so SetUp()
 * empties it before a test runs, and a test that checks several phases clears it in between.
 */
#pragma once
// Small scenes for the physics tests: shapes placed by their world pose, and a listener that writes every
// physics message it gets as "receiver:Message:other".
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "tests/support/EngineTest.h"

class Listener;

// The builders are static so that lambdas in case tables can call them without capturing anything.
class PhysicsTest : public EngineTest {
protected:
    static constexpr float kStep = 0.02f;

    void SetUp() override;

    static void Steps(int n = 1) {
        for (int i = 0; i < n; ++i) Physics::Simulate(kStep);
    }

    // size is the full edge length and yaw is in degrees. The pose is set in world space after
    // parenting, so a parent's offset does not move the box, while its scale still applies.
    static GameObject* Box(const std::string& name, const Vector3& pos, const Vector3& size, float yaw = 0,
                           bool trigger = false, Transform* parent = nullptr) {
        auto* go = GameObject::Create(name, parent);
        go->transform()->SetPosition(pos);
        go->transform()->SetRotation(Quaternion::Euler(0, yaw, 0));
        go->AddComponent<BoxCollider>(size)->SetIsTrigger(trigger);
        return go;
    }
    static GameObject* Ball(const std::string& name, const Vector3& pos, float radius, bool trigger = false,
                            Transform* parent = nullptr) {
        auto* go = GameObject::Create(name, parent);
        go->transform()->SetPosition(pos);
        go->AddComponent<SphereCollider>(radius)->SetIsTrigger(trigger);
        return go;
    }
    // A standing capsule whose transform is at its feet, as the fighters are built.
    static GameObject* Fighter(const std::string& name, const Vector3& feet, float radius = 0.5f, float height = 2,
                               bool trigger = false) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(feet);
        // height counts the round caps: by default the capsule reaches from the feet to 2 above,
        // its core from 0.5 to 1.5.
        go->AddComponent<CapsuleCollider>(radius, height, 1, Vector3(0, height / 2, 0))->SetIsTrigger(trigger);
        return go;
    }
    static Rigidbody* Body(GameObject* go, bool kinematic = false, bool gravity = true, float mass = 1) {
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetIsKinematic(kinematic);
        rb->SetUseGravity(gravity);
        rb->SetMass(mass);
        return rb;
    }
};

class Listener : public MonoBehaviour {
public:
    // A function-local static outlives the scene's objects, so messages can be read after their
    // receiver is destroyed.
    static std::vector<std::string>& Heard() {
        static std::vector<std::string> heard;
        return heard;
    }
    std::function<void(Collider*)> onTriggerEnter;
    std::function<void(const Collision&)> onCollisionEnter;
    std::vector<Collision> collisions;

    void OnTriggerEnter(Collider* other) override {
        // Written before the callback, which may throw or destroy either object.
        Note("TriggerEnter", other);
        if (onTriggerEnter) onTriggerEnter(other);
    }
    void OnTriggerExit(Collider* other) override { Note("TriggerExit", other); }
    void OnTriggerStay(Collider* other) override { Note("TriggerStay", other); }
    void OnCollisionEnter(const Collision& c) override {
        Note("CollisionEnter", c.collider);
        // A copy, so a test can read it after the step.
        collisions.push_back(c);
        if (onCollisionEnter) onCollisionEnter(c);
    }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit", c.collider); }

private:
    void Note(const char* what, Collider* other) {
        Heard().push_back(gameObject()->name + ":" + what + ":" + other->gameObject()->name);
    }
};

inline void PhysicsTest::SetUp() {
    EngineTest::SetUp();
    Listener::Heard().clear();
}
