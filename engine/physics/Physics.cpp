/*
 * Turns the static query and settings calls into work on one shared PhysicsWorld, reached through
 * a helper that makes sure the physics module exists first. Ray and overlap queries check little
 * here and pass their filters on to the world, while the sphere cast runs its own search: it
 * gathers candidates from a swept box, tests each exactly and keeps the earliest touch. Code here
 * that reads the world's stored shapes directly calls Sync first, so moved transforms are seen.
 * Layer and pair exclusions are kept in the world as bit rows and a set of keys.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/physics/PhysicsWorld.h"

using engine::physics::PhysicsWorld;
using engine::physics::Shape;

namespace {
// Joins the loop as soon as the module is linked in, so its settings are reset between runs.
struct Join {
    Join() { engine::physics::EnsureModule(); }
} join;

// Ensures the module on every call, not just through the static object above: the order of static
// initialisers across source files is not fixed, so another one could call in here first.
PhysicsWorld& W() {
    engine::physics::EnsureModule();
    return PhysicsWorld::Get();
}

// Guards the shifts and row indexes that use a layer number: each row is a 32-bit mask, so only
// 0..31 may get through.
bool LayerOk(int layer, const char* where) {
    if (layer >= 0 && layer <= 31) return true;
    Log::Error(std::string(where) + ": layer " + std::to_string(layer) + " is outside 0..31");
    return false;
}
}  // namespace

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!LayerOk(layer1, "Physics.IgnoreLayerCollision") || !LayerOk(layer2, "Physics.IgnoreLayerCollision")) return;
    auto& w = W();
    // The matrix is kept symmetric by writing both rows. Ignoring layers 8 and 10 sets bit 10 in
    // row 8 and bit 8 in row 10, so a lookup from either side agrees. Equal layers just write the
    // same bit twice.
    auto set = [&](int a, int b) {
        if (ignore)
            w.ignoreMatrix[a] |= 1u << b;
        else
            w.ignoreMatrix[a] &= ~(1u << b);
    };
    set(layer1, layer2);
    set(layer2, layer1);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    if (!LayerOk(layer1, "Physics.GetIgnoreLayerCollision") || !LayerOk(layer2, "Physics.GetIgnoreLayerCollision"))
        return false;
    return !W().LayersCollide(layer1, layer2);
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!Alive(a) || !Alive(b)) {
        Log::Error("Physics.IgnoreCollision: both colliders must be present");
        return;
    }
    // The key is built from instance ids, not pointers, and the getter must build it the same way
    // to find the entry.
    uint64_t key = engine::physics::PairKey(a->GetInstanceID(), b->GetInstanceID());
    if (ignore)
        W().ignoredPairs.insert(key);
    else
        W().ignoredPairs.erase(key);
}

bool Physics::GetIgnoreCollision(Collider* a, Collider* b) {
    if (!Alive(a) || !Alive(b)) return false;
    return W().ignoredPairs.count(engine::physics::PairKey(a->GetInstanceID(), b->GetInstanceID())) > 0;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    return W().Raycast(origin, direction, maxDistance, layerMask, triggers, &hit, nullptr);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return W().Raycast(origin, direction, maxDistance, layerMask, triggers, nullptr, nullptr);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> all;
    // With no single-hit target, the world fills the list instead.
    W().Raycast(origin, direction, maxDistance, layerMask, triggers, nullptr, &all);
    return all;
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    if (!std::isfinite(radius) || radius < 0) {
        Log::Warning("Physics.SphereCast: radius must be a number not below 0; nothing cast");
        return false;
    }
    // A zero radius is a plain ray, so it follows the raycast's rules and leaves the sweep below
    // to real spheres.
    if (radius == 0) return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
    auto& w = W();
    float len = direction.magnitude();
    // The negated comparison also turns away a NaN distance, which a plain "<= 0" would let
    // through. Infinity passes and is replaced by a finite reach below.
    if (len < 1e-6f || !(maxDistance > 0) || !std::isfinite(origin.x + origin.y + origin.z)) return false;
    Vector3 dir = direction / len;
    w.Sync();
    // The sweep works in fractions of the motion, so its length must be finite: infinity times a
    // zero direction component would give NaN. With the farthest extent corner 50 units away and a
    // radius of 0.5, reach becomes at least 50.5.
    float reach = maxDistance;
    if (!std::isfinite(reach)) {
        // As far as anything in the world can be.
        const auto& e = w.grid.extent();
        reach = radius + 1;
        for (int i = 0; i < 8; ++i) {
            Vector3 corner((i & 1) ? e.max.x : e.min.x, (i & 2) ? e.max.y : e.min.y, (i & 4) ? e.max.z : e.min.z);
            reach = std::max(reach, Vector3::Distance(origin, corner) + radius);
        }
        // Colliders in the large list are measured one by one, each by the sphere around its box:
        // distance to the centre plus half the diagonal.
        for (int i : w.grid.large()) {
            const auto& b = w.hot[static_cast<size_t>(i)].box;
            reach = std::max(reach, Vector3::Distance(origin, (b.min + b.max) * 0.5f) +
                                        (b.max - b.min).magnitude() * 0.5f + radius);
        }
    }
    Shape ball = Shape::Sphere(origin, radius);
    Vector3 motion = dir * reach;
    std::vector<int> cands;
    // The box around the whole motion gives only possible hits; Sweep below decides.
    w.Candidates(ball.Bounds().Swept(motion), cands);
    bool hitTriggers = w.HitsTriggers(triggers);
    // Starts above the largest fraction Sweep can return (1), so the first hit always wins and the
    // tie test never indexes with -1.
    float bestT = 2;
    int bestIndex = -1;
    engine::physics::Contact bestC;
    for (int i : cands) {
        const auto& p = w.proxies[static_cast<size_t>(i)];
        if (!hitTriggers && p.collider->isTrigger()) continue;
        // Layer n is wanted when bit n is set: layer 8 tests against 256.
        if ((layerMask & (1 << PhysicsWorld::LayerOf(p.collider))) == 0) continue;
        float t;
        engine::physics::Contact c;
        if (!engine::physics::Sweep(ball, motion, p.shape, t, c)) continue;
        int id = w.hot[static_cast<size_t>(i)].id;
        // Equal fractions go to the lower id, so the result does not depend on candidate order.
        if (t < bestT || (t == bestT && id < w.hot[static_cast<size_t>(bestIndex)].id)) {
            bestT = t;
            bestIndex = i;
            bestC = c;
        }
    }
    if (bestIndex < 0) return false;
    // The fraction becomes the distance moved: 0.25 of a reach of 20 is 5.
    hit = w.MakeHit(bestIndex, bestC.point, bestC.normal, bestT * reach);
    return true;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    if (!std::isfinite(radius) || radius < 0) return {};
    return W().Overlap(Shape::Sphere(center, radius), layerMask, triggers, false);
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
    // Normalized because the shape's box axes must be unit length.
    return W().Overlap(Shape::Box(center, orientation.normalized(), halfExtents), layerMask, triggers, false);
}

bool Physics::CheckSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction triggers) {
    if (!std::isfinite(radius) || radius < 0) return false;
    // Only whether the list is empty matters here, hence the last flag differs from the overlap
    // queries.
    return !W().Overlap(Shape::Sphere(center, radius), layerMask, triggers, true).empty();
}

void Physics::Simulate(float dt) { W().Step(dt); }

void Physics::SyncTransforms() { W().Sync(); }

std::vector<DebugShape> Physics::DebugShapes() {
    auto& w = W();
    w.Sync();
    std::vector<int> live;
    for (size_t i = 0; i < w.proxies.size(); ++i)
        if (w.hot[i].live) live.push_back(static_cast<int>(i));
    // Slot order says nothing about collider ids, so sorting by id gives a stable list.
    std::sort(live.begin(), live.end(), [&](int x, int y) {
        return w.hot[static_cast<size_t>(x)].id < w.hot[static_cast<size_t>(y)].id;
    });
    std::vector<DebugShape> out;
    out.reserve(live.size());
    for (int i : live) {
        const auto* p = &w.proxies[static_cast<size_t>(i)];
        Rigidbody* body = w.hot[static_cast<size_t>(i)].body;
        DebugShape d;
        Collider* c = p->collider;
        d.type = c->type();
        d.center = p->shape.center;
        d.isTrigger = c->isTrigger();
        d.hasBody = body != nullptr;
        d.dynamic = body && body->isDynamic();
        d.layer = PhysicsWorld::LayerOf(c);
        d.name = c->gameObject()->name;
        if (p->shape.kind == engine::physics::ShapeKind::Box) {
            d.rotation = c->transform()->rotation();
            d.halfExtents = p->shape.half;
        } else {
            d.radius = p->shape.radius;
            Vector3 axis = p->shape.p1 - p->shape.p0;
            float len = axis.magnitude();
            // The segment joins the cap centres, so both radii are added: length 1 with radius 0.5
            // gives 2. For a sphere this is its diameter.
            d.height = len + 2 * p->shape.radius;
            // A sphere's segment has no length to divide by, so it takes the transform's rotation.
            d.rotation = len > 1e-6f ? Quaternion::FromToRotation(Vector3::up(), axis / len) : c->transform()->rotation();
        }
        out.push_back(d);
    }
    return out;
}

std::vector<StaticBox> Physics::CollectStaticGeometry(Transform* root) {
    std::vector<StaticBox> out;
    if (!Alive(root)) {
        Log::Warning("Physics.CollectStaticGeometry: no root given");
        return out;
    }
    W().Sync();
    for (Collider* c : root->gameObject()->GetComponentsInChildren<Collider>(false)) {
        if (!c->isActiveAndEnabled() || c->isTrigger()) continue;
        Rigidbody* body = c->attachedRigidbody();
        // A kinematic body stays in the list unless its transform drives it; dynamic bodies are
        // left out.
        if (body && (!body->isKinematic() || body->drivenByTransform())) continue;
        OrientedBox box = c->GetWorldBox();
        StaticBox s;
        s.center = box.center;
        s.halfExtents = box.halfExtents;
        s.rotation = box.rotation;
        s.layer = PhysicsWorld::LayerOf(c);
        s.tag = c->gameObject()->tag;
        s.collider = c;
        out.push_back(s);
    }
    return out;
}

void Physics::SetCellSize(float size) {
    if (!std::isfinite(size) || size < 0.1f) {
        Log::Warning("Physics.SetCellSize: a cell must be at least 0.1 units; kept as it was");
        return;
    }
    auto& w = W();
    // Entries were filed under the old cell size, so the grid is emptied before the size changes.
    // Every proxy is then marked as unfiled and dirty, and the closing Sync files them again.
    w.grid.Clear();
    w.grid.cell = size;
    for (auto& p : w.proxies) {
        p.inGrid = false;
        p.shapeDirty = true;
    }
    w.anyDirty = true;
    w.Sync();
}

Physics::Stats Physics::GetStats() {
    auto& w = W();
    // Reads the counters as they stand, without a Sync.
    return {w.liveProxies, w.bodyCount, static_cast<int>(w.pairs.size())};
}
