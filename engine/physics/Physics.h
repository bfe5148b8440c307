#pragma once
// The physics world: one fixed step per engine fixed step (after every FixedUpdate), contact and trigger
// messages after it, and queries that always see the transforms as they are now.
//
// Pair rules (triggers and collisions alike): both colliders enabled on active objects, on layers the matrix
// lets collide, not on the same body, and at least one side with a body (a kinematic or driven one counts).
// Trigger messages need a trigger on one side (two triggers pair unless triggersPairWithTriggers is off);
// collision messages need two solid colliders and a dynamic body on one side. Enter comes in the step the
// overlap begins, also when a collider is enabled or its object activated inside another; exit when it ends.
// Disabling a collider, or deactivating or destroying its object, forgets its pairs without an exit.
//
// Messages go, for each side, to every behaviour of the collider's object (switched-off ones too) and of its
// body's object when that is another one. They are sent after the step from a list taken then: exits, then
// enters in the order things were touched along a sweep (then pair order), then stays. Before each call both
// colliders must still be enabled on active objects not waiting to be destroyed, and in the same registration
// the message was queued for; otherwise the rest of that message is dropped. While a swept body's message
// runs, the body stands where it touched; afterwards it goes back to the end of its motion unless the
// message moved it.
//
// Fast bodies are swept: a dynamic body whose motion in a step is longer than its thinnest collider (or any
// motion when Continuous) stops at the first solid on its way and touches every trigger before it; a
// Continuous body moved by its transform reports the triggers it crossed.
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct ContactPoint {
    Vector3 point;
    // Points away from the other collider, toward the one receiving the message.
    Vector3 normal;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    float separation = 0;
};

// What a collision message tells one side about the other.
struct Collision {
    Collider* collider = nullptr;  // the other side's collider
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Rigidbody* rigidbody = nullptr;  // the other side's body, if any
    std::vector<ContactPoint> contacts;
    // This side's velocity minus the other's, before the contact was resolved.
    Vector3 relativeVelocity;
    // What the contact did to this side in the step (mass times velocity change).
    Vector3 impulse;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    ContactPoint GetContact(int i) const {
        return i >= 0 && i < contactCount() ? contacts[static_cast<size_t>(i)] : ContactPoint{};
    }
};

// One enabled collider as a debug view would draw it.
struct DebugShape {
    ColliderType type = ColliderType::Box;
    Vector3 center;
    Quaternion rotation;     // box: its rotation; capsule: turns +y onto its axis
    Vector3 halfExtents;     // box only
    float radius = 0;        // sphere and capsule
    float height = 0;        // capsule, end to end
    bool isTrigger = false;
    bool hasBody = false;
    bool dynamic = false;    // moved by the step
    int layer = 0;
    std::string name;
};

// A static solid box for the navigation build.
struct StaticBox {
    Vector3 center;
    Vector3 halfExtents;
    Quaternion rotation;
    int layer = 0;
    std::string tag;
    Collider* collider = nullptr;
};

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;

    static inline Vector3 gravity{0.0f, -9.81f, 0.0f};
    // What QueryTriggerInteraction::UseGlobal means.
    static inline bool queriesHitTriggers = true;
    static inline bool triggersPairWithTriggers = true;
    // OnTriggerStay every step for every lasting trigger pair; off unless asked for.
    static inline bool sendTriggerStay = false;
    // Solid colliders this close count as touching for collision messages.
    static inline float contactOffset = 0.01f;

    // ---- layers
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // No contacts and no trigger messages between these two colliders while set.
    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    static bool GetIgnoreCollision(Collider* a, Collider* b);

    // ---- queries: a zero direction hits nothing; a shape containing the origin is not hit
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider the ray enters, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = Mathf::Infinity,
                                              int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // A sphere moved along the ray; shapes it overlaps at the start are not hit. distance is how far it moved.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders overlapping the volume, in creation order.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& orientation = Quaternion::identity(),
                                             int layerMask = AllLayers,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(const Vector3& center, float radius, int layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // ---- the world
    // One step of dt seconds and its messages (the engine calls it every fixed step).
    static void Simulate(float dt);
    // Reads every moved transform now (queries and steps do it themselves).
    static void SyncTransforms();
    // Each enabled collider's shape, pose and kind, for a debug view.
    static std::vector<DebugShape> DebugShapes();
    // Enabled solid colliders under root (root included) without a dynamic body, as boxes: a box exactly,
    // a sphere or capsule as the box around it.
    static std::vector<StaticBox> CollectStaticGeometry(Transform* root);
    // Side of a broad-phase cell in world units (x and z).
    static void SetCellSize(float size);

    struct Stats {
        int colliders = 0;
        int bodies = 0;
        int pairs = 0;
    };
    static Stats GetStats();
};
