#pragma once
// The physics module's own state. Not for game code.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/physics/Physics.h"

namespace engine::physics {

// Joins the frame loop and the reset list once.
void EnsureModule();
void ResetLayerNames();

struct Proxy {
    Collider* collider = nullptr;
    Shape shape;
    uint64_t version = ~0ull;  // transform version the shape was read at
    uint64_t chain = 0;        // the parent chain the body was found along
    bool shapeDirty = true;
    bool bodyDirty = true;
    bool valid = false;  // a finite shape
    bool alive = false;
    bool warnedLayer = false;
    // Broad phase.
    bool inGrid = false;
    bool large = false;
    int cx0 = 0, cz0 = 0, cx1 = 0, cz1 = 0;
    // Keys of the pairs the world remembers for this proxy, so forgetting them never walks the whole table.
    std::vector<uint64_t> pairKeys;
};

// What the broad phase and the pair loops read of every proxy, packed apart from the shapes.
struct Hot {
    Aabb box;
    Rigidbody* body = nullptr;
    uint32_t stamp = 0;
    int id = 0;             // the collider's instance id: pair keys and tie breaks
    const GameObject* object = nullptr;  // the collider's, for its layer
    uint8_t layer = 0;      // as the step began; queries read the object's layer fresh
    bool trigger = false;   // kept up to date by the collider
    bool live = false;      // registered with a finite shape
    bool inSweep = false;   // listed in the pair sweep's order
};

// A uniform grid over x and z; cells hash into a fixed table, so far-apart cells may share a bucket.
class Grid {
public:
    static constexpr int kBuckets = 16384;
    static constexpr int kLargeCells = 256;

    Grid() : buckets_(kBuckets) {}
    float cell = 4.0f;

    void Clear();
    void Place(Proxy& p, const Aabb& box, int index);  // insert or move
    void Remove(Proxy& p, int index);
    // Calls visit(index) for every proxy in the cells the box touches (a proxy may come more than once).
    template <class F>
    void Query(const Aabb& box, F&& visit) const;
    // Walks the cells the ray crosses in order; visit(index) for each proxy there. Stops once nearer(t) says the
    // best hit so far is no farther than t, the distance at which the next cell starts.
    template <class F, class Near>
    void QueryRay(const Vector3& origin, const Vector3& dir, float maxDistance, F&& visit, Near&& nearer) const;
    const std::vector<int>& large() const { return large_; }
    const Aabb& extent() const { return extent_; }

private:
    int Coord(float v) const;
    static size_t Hash(int cx, int cz) {
        uint32_t h = static_cast<uint32_t>(cx) * 73856093u ^ static_cast<uint32_t>(cz) * 19349663u;
        return h & (kBuckets - 1);
    }
    void Erase(std::vector<int>& list, int index);

    std::vector<std::vector<int>> buckets_;
    std::vector<int> large_;
    Aabb extent_{{0, 0, 0}, {0, 0, 0}};
    bool hasExtent_ = false;
};

// Pair keys to slots in one flat table (open addressing, linear probing): no allocation per entry, and a
// clear that keeps the storage, for tables refilled every step. No key may be ~0, which no pair has.
class KeyIndex {
public:
    static constexpr uint64_t kEmpty = ~0ull;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void Clear();
    const uint32_t* Find(uint64_t key) const;
    uint32_t* Find(uint64_t key) { return const_cast<uint32_t*>(static_cast<const KeyIndex&>(*this).Find(key)); }
    // Adds the key with the value; false, leaving the table as it was, when the key is there already.
    bool Insert(uint64_t key, uint32_t value);
    void Erase(uint64_t key);

private:
    size_t Home(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }
    void Grow();

    std::vector<uint64_t> keys_;
    std::vector<uint32_t> values_;
    size_t size_ = 0;
    size_t mask_ = 0;
    int shift_ = 64;
};

enum class EventKind : uint8_t { TriggerExit, CollisionExit, TriggerEnter, CollisionEnter, TriggerStay };

struct PairState {
    uint64_t key = 0;
    Handle<Collider> a, b;  // a has the lower id
    int proxyA = -1, proxyB = -1;     // their slots, which stay theirs while the pair lives
    uint32_t slotA = 0, slotB = 0;    // where the key sits in each slot's pairKeys
    uint32_t epochA = 0, epochB = 0;
    Handle<Rigidbody> bodyA, bodyB;
    bool trigger = false;
    uint64_t seq = 0;
    int64_t step = 0;
    Contact contact;  // normal moves a out of b
};

struct PendingEvent {
    EventKind kind;
    Handle<Collider> a, b;
    uint32_t epochA = 0, epochB = 0;
    Handle<Rigidbody> bodyA, bodyB;
    float toi = 1;
    uint64_t seq = 0;
    Contact contact;
    Vector3 relativeVelocity;  // a's minus b's
    Vector3 impulseOnA;
    int sweep = -1;  // a swept body placed at its touch while the message is delivered
    Vector3 sweepPosition;
};

// Filled by the resolution of dynamic bodies: what a solid contact did.
struct ContactRecord {
    Vector3 relativeVelocity;  // lower-id side's minus the other's
    Vector3 impulseOnLow;
    bool hasVelocity = false;
};

struct SweptTouch {
    uint64_t key;
    int low, high;  // proxy indices, low by id
    bool trigger;
    float toi;
    Contact contact;  // normal moves low out of high
    int sweep;
    Vector3 sweepPosition;
};

struct Found {
    uint64_t key;
    int low, high;
    bool trigger;
    float toi;
    Contact c;
    int sweep;
    Vector3 sweepPosition;
};

struct FoundOrder {
    float toi;
    uint64_t key;
    uint32_t index;  // into found
};

struct TriggerHit {
    int mine, other;
    float t;
    Contact c;
};

struct SweepState {
    Handle<Rigidbody> body;
    Vector3 endPosition;
    uint64_t version = 0;
    bool placed = false;
};

struct PhysicsWorld {
    static PhysicsWorld& Get();

    std::vector<Proxy> proxies;
    std::vector<Hot> hot;  // by the same index
    std::vector<int> freeProxies;
    int liveProxies = 0;
    // Registered bodies by instance id, as of the last step: one that leaves only clears its place, and
    // newcomers wait at the end, so neither walks the list; the step packs and merges them.
    std::vector<Rigidbody*> bodies;
    size_t bodiesKept = 0;  // the sorted part; newcomers follow
    bool bodiesSorted = true;
    int bodyCount = 0;
    void PackBodies();
    std::unordered_map<const GameObject*, Rigidbody*> bodyOf;
    Grid grid;
    uint64_t syncedVersion = ~0ull;
    bool anyDirty = true;
    uint32_t stamp = 0;
    int64_t stepIndex = 0;
    bool stepping = false;

    uint32_t ignoreMatrix[32] = {};
    std::unordered_set<uint64_t> ignoredPairs;
    // The pairs remembered from step to step, packed; pairAt finds one by its key.
    std::vector<PairState> pairs;
    KeyIndex pairAt;
    uint64_t pairSeq = 0;

    // Per-step scratch.
    std::unordered_map<uint64_t, ContactRecord> contactRecords;
    std::vector<SweptTouch> touches;
    std::vector<SweepState> sweeps;
    std::vector<int> candidates;
    std::vector<Shape> bodyShapes;
    std::vector<PendingEvent> events;
    std::vector<Found> found;
    KeyIndex foundAt;
    std::vector<FoundOrder> foundOrder;
    std::vector<uint32_t> foundPair;  // by found: the remembered pair's place, or ~0
    std::vector<TriggerHit> triggerHits;
    // Pair detection: live proxies by the low x of their boxes, kept from step to step, dealt each step into
    // stripes along z (each stripe's list in the same order); those spanning too many stripes are wide.
    static constexpr float kStripeWidth = 8.0f;
    static constexpr int kMaxStripes = 1024;
    static constexpr int kWideStripes = 16;
    // What the sweep reads of a proxy, copied into its stripes so the inner loop walks memory in order.
    struct StripeEntry {
        float minX, reachX;  // reachX: the box's high x plus the contact offset
        const Rigidbody* body;
        int first;  // the stripe its box starts in
        int index;
    };
    std::vector<int> sweepOrder;
    std::vector<std::vector<StripeEntry>> stripes;
    std::vector<int> firstStripe;  // by proxy: the stripe its box starts in, -1 when wide
    std::vector<int> wide;
    float stripeBase = 0, stripeWidth = kStripeWidth;

    // Registration.
    void Register(Collider* c);
    void Unregister(Collider* c);
    void RegisterBody(Rigidbody* b);
    // walk: mark only the body's own subtree for a new attachment (not from a destructor).
    void UnregisterBody(Rigidbody* b, bool walk = true);
    void MarkShapeDirty(Collider* c);
    void TriggerChanged(Collider* c) {
        if (c->proxy_ >= 0) hot[static_cast<size_t>(c->proxy_)].trigger = c->isTrigger_;
    }
    void ForgetPairs(Collider* c);
    void ForgetPairs(int proxy);
    // Adds a pair to the table and to both sides' key lists, returning its place; drops it from all three
    // (the last pair moves into its place).
    size_t AddPair(PairState ps);
    void ErasePair(size_t index);

    // Fresh shapes from the transforms.
    void Sync();
    void SyncProxy(Proxy& p, int index);
    Rigidbody* FindBody(const Collider* c) const;
    // Still the registration a message was queued for, enabled on a live, active object.
    static bool Valid(Collider* c, uint32_t epoch);

    // Filters.
    static int LayerOf(const Collider* c);
    bool LayersCollide(int a, int b) const { return (ignoreMatrix[a] & (1u << b)) == 0; }
    // Layers (as snapshot at the step's start) and ignored pairs allow p and q to meet.
    bool MayPair(int p, int q) const;
    uint32_t NextStamp();
    void Candidates(const Aabb& box, std::vector<int>& out);
    Vector3 VelocityOf(int index) const;
    int SweepSlot(Rigidbody* body, const Vector3& endPosition);
    void AddTouch(int mine, int other, bool trigger, float toi, const Contact& c, int sweep,
                  const Vector3& sweepPosition);

    // The step.
    void Step(float dt);
    void MoveBody(Rigidbody* body, float dt);
    void SweepExternalMotion(Rigidbody* body);
    void SortForPairSweep();
    void FillStripes();
    int StripeOf(float z) const;
    void DetectPairs(std::vector<PendingEvent>& events);
    void Deliver(std::vector<PendingEvent>& events, std::vector<SweepState>& sweepStates);

    // Queries.
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int mask,
                 QueryTriggerInteraction q, RaycastHit* hit, std::vector<RaycastHit>* all);
    bool HitsTriggers(QueryTriggerInteraction q) const {
        return q == QueryTriggerInteraction::Collide ||
               (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
    }
    std::vector<Collider*> Overlap(const Shape& s, int mask, QueryTriggerInteraction q, bool firstOnly);
    RaycastHit MakeHit(int index, const Vector3& point, const Vector3& normal, float distance) const;

    void Reset();
};

inline uint64_t PairKey(int idA, int idB) {
    uint32_t lo = static_cast<uint32_t>(idA < idB ? idA : idB);
    uint32_t hi = static_cast<uint32_t>(idA < idB ? idB : idA);
    return (static_cast<uint64_t>(lo) << 32) | hi;
}

// ---------------------------------------------------------------- grid templates

template <class F>
void Grid::Query(const Aabb& box, F&& visit) const {
    for (int i : large_) visit(i);
    int x0 = Coord(box.min.x), x1 = Coord(box.max.x), z0 = Coord(box.min.z), z1 = Coord(box.max.z);
    int64_t cells = (static_cast<int64_t>(x1) - x0 + 1) * (static_cast<int64_t>(z1) - z0 + 1);
    if (cells > kBuckets) {
        for (const auto& b : buckets_)
            for (int i : b) visit(i);
        return;
    }
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z)
            for (int i : buckets_[Hash(x, z)]) visit(i);
}

template <class F, class Near>
void Grid::QueryRay(const Vector3& origin, const Vector3& dir, float maxDistance, F&& visit, Near&& nearer) const {
    for (int i : large_) visit(i);
    if (!hasExtent_) return;
    // Clip to the occupied extent so an endless ray ends.
    float t0 = 0, t1 = maxDistance;
    for (int k = 0; k < 3; k += 2) {
        float o = origin[k], d = dir[k];
        float lo = extent_.min[k], hi = extent_.max[k];
        if (std::fabs(d) < 1e-12f) {
            if (o < lo || o > hi) return;
            continue;
        }
        float ta = (lo - o) / d, tb = (hi - o) / d;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return;
    }
    Vector3 start = origin + dir * t0;
    int cx = Coord(start.x), cz = Coord(start.z);
    if (std::fabs(dir.x) < 1e-12f && std::fabs(dir.z) < 1e-12f) {  // straight up or down: one column
        for (int i : buckets_[Hash(cx, cz)]) visit(i);
        return;
    }
    int endX = Coord(origin.x + dir.x * t1), endZ = Coord(origin.z + dir.z * t1);
    int stepX = dir.x > 0 ? 1 : -1, stepZ = dir.z > 0 ? 1 : -1;
    constexpr float kInf = std::numeric_limits<float>::infinity();
    float nextX = std::fabs(dir.x) < 1e-12f
                      ? kInf
                      : ((static_cast<float>(cx) + (stepX > 0 ? 1.0f : 0.0f)) * cell - origin.x) / dir.x;
    float nextZ = std::fabs(dir.z) < 1e-12f
                      ? kInf
                      : ((static_cast<float>(cz) + (stepZ > 0 ? 1.0f : 0.0f)) * cell - origin.z) / dir.z;
    float deltaX = std::fabs(dir.x) < 1e-12f ? kInf : cell / std::fabs(dir.x);
    float deltaZ = std::fabs(dir.z) < 1e-12f ? kInf : cell / std::fabs(dir.z);
    for (int guard = 0; guard < 100000; ++guard) {
        for (int i : buckets_[Hash(cx, cz)]) visit(i);
        if (cx == endX && cz == endZ) return;
        float next = std::min(nextX, nextZ);
        if (next > t1 || nearer(next)) return;
        if (nextX < nextZ) {
            cx += stepX;
            nextX += deltaX;
        } else {
            cz += stepZ;
            nextZ += deltaZ;
        }
    }
}

}  // namespace engine::physics
