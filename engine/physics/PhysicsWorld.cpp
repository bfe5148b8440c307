/*
 * Steps the simulation and answers ray and overlap queries against one shared set of colliders.
 * Each registered collider owns an index into two parallel arrays, proxies and hot, and the grid,
 * pairs and bodies all refer to it by that index. Sync refreshes world shapes and grid cells from
 * the transforms, so it runs before anything reads them. Step then applies requested moves, moves
 * each dynamic body, finds the touching pairs, compares them with the remembered ones and sends
 * the resulting enter, exit and stay messages last. Queries use the same synced shapes between
 * steps.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine::physics {
namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool FiniteShape(const Shape& s) {
    return Finite(s.center) && Finite(s.p0) && Finite(s.p1) && std::isfinite(s.radius) && Finite(s.half) &&
           Finite(s.axis[0]) && Finite(s.axis[1]) && Finite(s.axis[2]);
}

// Folds the address of the transform and of each ancestor into one FNV-style hash. SyncProxy
// compares it with the stored value to notice that a collider hangs under different parents and
// may belong to another body. The order counts, so swapping two ancestors changes the result as
// well.
uint64_t ChainHash(const Transform* t) {
    uint64_t h = 1469598103934665603ull;
    for (; t; t = t->parent()) h = (h ^ reinterpret_cast<uintptr_t>(t)) * 1099511628211ull;
    return h;
}

// Zeroes the components along frozen world axes. It is applied to velocities as well as to
// position corrections, so a push out of a wall can't shift a body along an axis it must keep.
Vector3 MaskFrozen(Vector3 v, RigidbodyConstraints c) {
    if (Has(c, RigidbodyConstraints::FreezePositionX)) v.x = 0;
    if (Has(c, RigidbodyConstraints::FreezePositionY)) v.y = 0;
    if (Has(c, RigidbodyConstraints::FreezePositionZ)) v.z = 0;
    return v;
}

Vector3 MaskFrozenRotation(Vector3 w, RigidbodyConstraints c) {
    if (Has(c, RigidbodyConstraints::FreezeRotationX)) w.x = 0;
    if (Has(c, RigidbodyConstraints::FreezeRotationY)) w.y = 0;
    if (Has(c, RigidbodyConstraints::FreezeRotationZ)) w.z = 0;
    return w;
}

}  // namespace

// Tells whether a collider named by a queued event is still the one the event was made for.
// Register raises epoch_ each time, so a collider that was unregistered and registered again fails
// the comparison even though its pointer is unchanged.
bool PhysicsWorld::Valid(Collider* c, uint32_t epoch) {
    return c && c->inWorld() && c->IsAlive() && !c->IsDestroying() && c->gameObject()->activeInHierarchy() &&
           !c->gameObject()->IsDestroying() && epoch == c->epoch_;
}

PhysicsWorld& PhysicsWorld::Get() {
    static PhysicsWorld* w = [] {
        auto* p = new PhysicsWorld();  // never destroyed: colliders may unregister from static destructors
        // Row 2 starts with bit 2 set, which is the entry for layer 2 against itself. Reset clears
        // the matrix and has to put this same bit back.
        p->ignoreMatrix[2] = 1u << 2;
        return p;
    }();
    return *w;
}

void EnsureModule() {
    static bool joined = false;
    if (joined) return;
    // Set before the hooks are added, and not cleared by Reset, so the step and the reset handler
    // are joined once per run however many colliders and bodies register.
    joined = true;
    Engine::AddHook(FramePhase::FixedStep, "physics", [] { PhysicsWorld::Get().Step(Time::fixedDeltaTime()); });
    Engine::AddResetHandler("physics", [] { PhysicsWorld::Get().Reset(); });
}

// ---------------------------------------------------------------- grid

int Grid::Coord(float v) const {
    float c = std::floor(v / cell);
    if (!(c > -1e6f)) return -1000000;
    if (c > 1e6f) return 1000000;
    return static_cast<int>(c);
}

void Grid::Clear() {
    for (auto& b : buckets_) b.clear();
    large_.clear();
    hasExtent_ = false;
    extent_ = {{0, 0, 0}, {0, 0, 0}};
}

// Removes one occurrence by moving the last entry into its place, so list order is not kept.
// Stopping at the first match matters: two cells of one proxy can hash to the same bucket, which
// then holds its index twice, and Remove calls this once per cell.
void Grid::Erase(std::vector<int>& list, int index) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == index) {
            list[i] = list.back();
            list.pop_back();
            return;
        }
    }
}

// Works from the cell range stored by Place, not from the current box, because the proxy has to be
// taken out of the buckets it was put in. Calling it for a proxy that is not in the grid does
// nothing.
void Grid::Remove(Proxy& p, int index) {
    if (!p.inGrid) return;
    if (p.large) {
        Erase(large_, index);
    } else {
        for (int x = p.cx0; x <= p.cx1; ++x)
            for (int z = p.cz0; z <= p.cz1; ++z) Erase(buckets_[Hash(x, z)], index);
    }
    p.inGrid = false;
}

void Grid::Place(Proxy& p, const Aabb& box, int index) {
    int x0 = Coord(box.min.x), x1 = Coord(box.max.x), z0 = Coord(box.min.z), z1 = Coord(box.max.z);
    // Counted in 64 bits: clamped coordinates can span 2,000,001 cells on each axis, and that
    // product is far beyond an int.
    int64_t cells = (static_cast<int64_t>(x1) - x0 + 1) * (static_cast<int64_t>(z1) - z0 + 1);
    bool large = cells > kLargeCells;
    // Most small movements stay within the same cells, and a large proxy sits in one list wherever
    // it is, so in both cases the buckets need no change. The stored range must equal the one used
    // for insertion, which is why it is rewritten below only after Remove.
    if (p.inGrid && p.large == large && (large || (x0 == p.cx0 && x1 == p.cx1 && z0 == p.cz0 && z1 == p.cz1))) return;
    Remove(p, index);
    p.large = large;
    p.cx0 = x0;
    p.cx1 = x1;
    p.cz0 = z0;
    p.cz1 = z1;
    p.inGrid = true;
    if (large) {
        large_.push_back(index);
    } else {
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) buckets_[Hash(x, z)].push_back(index);
        // The extent covers boxes put into buckets and leaves out the large list. It grows as
        // boxes are placed and is not shrunk by Remove; Clear is what resets it.
        if (!hasExtent_) {
            extent_ = box;
            hasExtent_ = true;
        } else {
            extent_.Add(box);
        }
    }
}

// ---------------------------------------------------------------- key index

void KeyIndex::Clear() {
    if (size_ == 0) return;
    std::fill(keys_.begin(), keys_.end(), kEmpty);
    size_ = 0;
}

// Linear probing from the key's home slot until the key or a free slot turns up. The loop ends
// because Insert keeps at least half the slots free. kEmpty marks a free slot and so can't serve
// as a key. The returned pointer is good until the next Insert or Erase, which may move entries.
const uint32_t* KeyIndex::Find(uint64_t key) const {
    if (keys_.empty()) return nullptr;
    for (size_t i = Home(key);; i = (i + 1) & mask_) {
        if (keys_[i] == key) return &values_[i];
        if (keys_[i] == kEmpty) return nullptr;
    }
}

// Returns false and keeps the old value when the key is already there; DetectPairs uses that to
// drop repeated pairs. Growth is checked first: 64 slots hold 32 keys, and the next call sees 2 *
// 33 > 64 and doubles the table.
bool KeyIndex::Insert(uint64_t key, uint32_t value) {
    if (2 * (size_ + 1) > keys_.size()) Grow();
    size_t i = Home(key);
    for (; keys_[i] != kEmpty; i = (i + 1) & mask_)
        if (keys_[i] == key) return false;
    keys_[i] = key;
    values_[i] = value;
    ++size_;
    return true;
}

void KeyIndex::Erase(uint64_t key) {
    if (keys_.empty()) return;
    size_t i = Home(key);
    while (keys_[i] != key) {
        if (keys_[i] == kEmpty) return;
        i = (i + 1) & mask_;
    }
    // Close the gap: pull back every later key of the run that may sit in it.
    for (size_t j = (i + 1) & mask_; keys_[j] != kEmpty; j = (j + 1) & mask_) {
        const size_t home = Home(keys_[j]);
        // Tells whether the key at j has its home after the gap i, going round the table, in which
        // case a probe for it does not cross the gap and it must stay. With i = 5 and j = 7, home
        // 6 stays while home 5 is pulled back to 5. When the run wraps, as with i = 62 and j = 1,
        // homes 63, 0 and 1 stay. Leaving a plain hole instead would make Find stop too early for
        // the keys behind it.
        const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (between) continue;
        keys_[i] = keys_[j];
        values_[i] = values_[j];
        i = j;
    }
    keys_[i] = kEmpty;
    --size_;
}

void KeyIndex::Grow() {
    std::vector<uint64_t> oldKeys = std::move(keys_);
    std::vector<uint32_t> oldValues = std::move(values_);
    // Capacity stays a power of two, starting at 64, because mask_ wraps probe positions with a
    // bitwise and. shift_ ends as 64 minus the base-two logarithm of the capacity: 58 for 64
    // slots, 57 for 128.
    const size_t capacity = oldKeys.empty() ? 64 : oldKeys.size() * 2;
    keys_.assign(capacity, kEmpty);
    values_.assign(capacity, 0);
    mask_ = capacity - 1;
    shift_ = 64;
    for (size_t c = capacity; c > 1; c >>= 1) --shift_;
    // Insert counts the entries again as they are put back. It can't call Grow from here, since
    // the old keys fill at most a quarter of the new table.
    size_ = 0;
    for (size_t i = 0; i < oldKeys.size(); ++i)
        if (oldKeys[i] != kEmpty) Insert(oldKeys[i], oldValues[i]);
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::Register(Collider* c) {
    EnsureModule();
    if (c->proxy_ >= 0) return;
    int index;
    if (!freeProxies.empty()) {
        index = freeProxies.back();
        freeProxies.pop_back();
    } else {
        index = static_cast<int>(proxies.size());
        proxies.emplace_back();
        hot.emplace_back();
    }
    Proxy& p = proxies[static_cast<size_t>(index)];
    p = Proxy{};
    p.collider = c;
    p.alive = true;
    Hot& h = hot[static_cast<size_t>(index)];
    // A recycled slot must not keep its old stamp, body or sweep flag. SortForPairSweep relies on
    // the cleared flag to drop the index's former place in the sweep order before adding it anew.
    h = Hot{};
    h.id = c->GetInstanceID();
    h.object = c->gameObject();
    h.trigger = c->isTrigger();
    c->proxy_ = index;
    c->epoch_++;
    ++liveProxies;
    anyDirty = true;
}

// Frees the index for reuse. The pairs go first, while the proxy's key list is intact, and are
// dropped without exit messages; the grid entry goes while the stored cells still hold. The check
// on the stored collider keeps an outdated index from freeing a slot that belongs to someone else.
void PhysicsWorld::Unregister(Collider* c) {
    int index = c->proxy_;
    if (index < 0) return;
    c->proxy_ = -1;
    if (index >= static_cast<int>(proxies.size()) || proxies[static_cast<size_t>(index)].collider != c) return;
    ForgetPairs(index);
    Proxy& p = proxies[static_cast<size_t>(index)];
    grid.Remove(p, index);
    p.alive = false;
    p.collider = nullptr;
    hot[static_cast<size_t>(index)].live = false;
    hot[static_cast<size_t>(index)].body = nullptr;
    freeProxies.push_back(index);
    --liveProxies;
}

void PhysicsWorld::ForgetPairs(Collider* c) {
    if (c->proxy_ >= 0 && c->proxy_ < static_cast<int>(proxies.size()) &&
        proxies[static_cast<size_t>(c->proxy_)].collider == c)
        ForgetPairs(c->proxy_);
}

// Erases from the back of the proxy's key list until it is empty. Each ErasePair removes the key
// from this list as well as from the other collider's, so the list shrinks on every turn.
void PhysicsWorld::ForgetPairs(int proxy) {
    std::vector<uint64_t>& keys = proxies[static_cast<size_t>(proxy)].pairKeys;
    while (!keys.empty()) {
        const uint32_t* at = pairAt.Find(keys.back());
        if (!at) {  // cannot happen while the lists are exact; never loop on it
            keys.pop_back();
            continue;
        }
        ErasePair(*at);
    }
}

// Stores a new pair in three places that must agree: the pairs array, pairAt from key to array
// index, and the key list of each of the two proxies. slotA and slotB remember where the key
// stands in those lists, which lets ErasePair unlink it without a search. The key must not be
// present yet.
size_t PhysicsWorld::AddPair(PairState ps) {
    std::vector<uint64_t>& a = proxies[static_cast<size_t>(ps.proxyA)].pairKeys;
    std::vector<uint64_t>& b = proxies[static_cast<size_t>(ps.proxyB)].pairKeys;
    ps.slotA = static_cast<uint32_t>(a.size());
    a.push_back(ps.key);
    ps.slotB = static_cast<uint32_t>(b.size());
    b.push_back(ps.key);
    pairAt.Insert(ps.key, static_cast<uint32_t>(pairs.size()));
    pairs.push_back(std::move(ps));
    return pairs.size() - 1;
}

// Removes a pair in constant time by filling every hole with the last element. That changes the
// order of pairs and moves the last one to this index, so indices and references into pairs must
// be looked up again after a call.
void PhysicsWorld::ErasePair(size_t index) {
    const uint64_t key = pairs[index].key;
    // Swap-and-pop from each side's list; the key moved into the hole gets its new slot.
    auto unlink = [&](int proxy, uint32_t slot) {
        std::vector<uint64_t>& keys = proxies[static_cast<size_t>(proxy)].pairKeys;
        if (slot >= keys.size() || keys[slot] != key) return;
        const uint64_t moved = keys.back();
        keys[slot] = moved;
        keys.pop_back();
        if (moved == key) return;
        const uint32_t* m = pairAt.Find(moved);
        if (!m) return;
        // The moved key belongs to another pair that also has this proxy on one of its sides; the
        // slot to correct is the one for that side.
        PairState& ms = pairs[*m];
        (ms.proxyA == proxy ? ms.slotA : ms.slotB) = slot;
    };
    unlink(pairs[index].proxyA, pairs[index].slotA);
    unlink(pairs[index].proxyB, pairs[index].slotB);
    pairAt.Erase(key);
    // The former last pair now lives at index, and pairAt must follow it. This comes after
    // pairAt.Erase, because closing the gap there can shift entries and leave an earlier pointer
    // stale.
    if (index + 1 != pairs.size()) {
        pairs[index] = std::move(pairs.back());
        *pairAt.Find(pairs[index].key) = static_cast<uint32_t>(index);
    }
    pairs.pop_back();
}

void PhysicsWorld::MarkShapeDirty(Collider* c) {
    if (c->proxy_ < 0) return;
    proxies[static_cast<size_t>(c->proxy_)].shapeDirty = true;
    anyDirty = true;
}

// Adds the body at the end of the list and leaves sorting to PackBodies at the next step.
// Colliders below it are marked so that Sync looks up their body again, since this one may now be
// nearer than the one they had. With two bodies on one object, bodyOf keeps the first.
void PhysicsWorld::RegisterBody(Rigidbody* b) {
    EnsureModule();
    if (b->registered_) return;
    b->registered_ = true;
    b->hasPrevious_ = false;
    b->bodySlot_ = static_cast<int>(bodies.size());
    bodies.push_back(b);
    ++bodyCount;
    bodiesSorted = false;
    auto [it, inserted] = bodyOf.emplace(b->gameObject(), b);
    if (!inserted) Log::Error("'" + b->gameObject()->name + "' has more than one Rigidbody; the first one counts.");
    for (Collider* c : b->gameObject()->GetComponentsInChildren<Collider>(true))
        if (c->proxy_ >= 0) proxies[static_cast<size_t>(c->proxy_)].bodyDirty = true;
    anyDirty = true;
}

void PhysicsWorld::UnregisterBody(Rigidbody* b, bool walk) {
    if (!b->registered_) return;
    b->registered_ = false;
    const size_t slot = static_cast<size_t>(b->bodySlot_);
    // The slot is set to null and not removed, so the bodySlot_ of the other bodies stays right
    // and the sorted front part keeps its order. PackBodies closes the holes before Step walks the
    // list.
    if (b->bodySlot_ >= 0 && slot < bodies.size() && bodies[slot] == b) bodies[slot] = nullptr;
    b->bodySlot_ = -1;
    --bodyCount;
    bodiesSorted = false;
    auto it = bodyOf.find(b->gameObject());
    if (it != bodyOf.end() && it->second == b) bodyOf.erase(it);
    // Colliders that moved out from under it find their new body by their changed parent chain.
    if (walk) {
        for (Collider* c : b->gameObject()->GetComponentsInChildren<Collider>(true))
            if (c->proxy_ >= 0) proxies[static_cast<size_t>(c->proxy_)].bodyDirty = true;
    } else {
        for (auto& p : proxies)
            if (p.alive) p.bodyDirty = true;
    }
    // proxies_ was filled by the last step, and its indices may since have been recycled or
    // cleared. Each is checked for range and for still naming this body before the pointer is cut;
    // bodyDirty then lets Sync find the replacement.
    for (int i : b->proxies_)
        if (static_cast<size_t>(i) < hot.size() && hot[static_cast<size_t>(i)].body == b)
            hot[static_cast<size_t>(i)].body = nullptr;
    b->proxies_.clear();
    anyDirty = true;
}

// The nearest body wins, starting with the collider's own object and going up through its parents.
// Null means that the collider belongs to no body.
Rigidbody* PhysicsWorld::FindBody(const Collider* c) const {
    for (const Transform* t = c->transform(); t; t = t->parent()) {
        auto it = bodyOf.find(t->gameObject());
        if (it != bodyOf.end()) return it->second;
    }
    return nullptr;
}

// ---------------------------------------------------------------- sync

void PhysicsWorld::Sync() {
    uint64_t gv = Transform::globalVersion();
    if (!anyDirty && gv == syncedVersion) return;
    anyDirty = false;
    for (size_t i = 0; i < proxies.size(); ++i)
        if (proxies[i].alive) SyncProxy(proxies[i], static_cast<int>(i));
    syncedVersion = gv;
}

void PhysicsWorld::SyncProxy(Proxy& p, int index) {
    Collider* c = p.collider;
    Transform* t = c->transform();
    uint64_t v = t->version();
    if (v != p.version || p.shapeDirty) {
        uint64_t chain = ChainHash(t);
        // A changed parent chain can mean a different body. Setting the flag here has the lookup
        // at the end of this same call resolve it.
        if (chain != p.chain) {
            p.chain = chain;
            p.bodyDirty = true;
        }
        p.shape = c->WorldShape();
        // Makes the error appear when a collider turns invalid, or when it is invalid at its first
        // sync, and not again on each later change while it stays so.
        bool wasValid = p.valid || p.version == ~0ull;
        p.valid = FiniteShape(p.shape);
        Hot& h = hot[static_cast<size_t>(index)];
        h.live = p.valid;
        if (!p.valid) {
            if (wasValid)
                Log::Error("Collider on '" + c->gameObject()->name + "' has a non-finite pose or size; it is left out");
            // An invalid shape leaves the grid and has live cleared, so neither queries nor pair
            // detection see it. It comes back by itself once a later change gives finite values.
            grid.Remove(p, index);
        } else {
            h.box = p.shape.Bounds();
            grid.Place(p, h.box, index);
        }
        p.version = v;
        p.shapeDirty = false;
    }
    if (p.bodyDirty) {
        hot[static_cast<size_t>(index)].body = FindBody(c);
        p.bodyDirty = false;
    }
}

// ---------------------------------------------------------------- filters

int PhysicsWorld::LayerOf(const Collider* c) {
    int l = c->gameObject()->layer;
    return (l < 0 || l > 31) ? 0 : l;
}

// Uses the layers that Step copied into hot, so both sides are judged by the same values
// throughout a step. The emptiness test saves a hash lookup per pair in the usual case of no
// ignored pairs.
bool PhysicsWorld::MayPair(int p, int q) const {
    const Hot& a = hot[static_cast<size_t>(p)];
    const Hot& b = hot[static_cast<size_t>(q)];
    if (!a.live || !b.live || !LayersCollide(a.layer, b.layer)) return false;
    if (!ignoredPairs.empty() && ignoredPairs.count(PairKey(a.id, b.id))) return false;
    return true;
}

// Issues a new mark for one query, so that proxies reported from several cells are handled once
// without clearing a visited list. Zero is not issued: when the counter wraps, all marks are reset
// and counting restarts at 1, otherwise an old mark could look current.
uint32_t PhysicsWorld::NextStamp() {
    if (++stamp == 0) {
        for (auto& h : hot) h.stamp = 0;
        stamp = 1;
    }
    return stamp;
}

// Replaces out with the live proxies whose boxes overlap the given one, each listed once. The
// order follows the grid and means nothing to callers; Overlap sorts its hits afterwards.
void PhysicsWorld::Candidates(const Aabb& box, std::vector<int>& out) {
    out.clear();
    uint32_t st = NextStamp();
    grid.Query(box, [&](int i) {
        Hot& h = hot[static_cast<size_t>(i)];
        if (h.stamp == st) return;
        h.stamp = st;
        if (h.live && h.box.Overlaps(box)) out.push_back(i);
    });
}

// A body moved through its transform gets the velocity measured from its change of position, so a
// pushed platform passes its motion on to what it hits. Colliders without a body count as still.
Vector3 PhysicsWorld::VelocityOf(int index) const {
    const Rigidbody* b = hot[static_cast<size_t>(index)].body;
    if (!b) return Vector3::zero();
    return b->isDynamic() ? b->velocity_ : b->motionVelocity_;
}

// ---------------------------------------------------------------- the step

int PhysicsWorld::SweepSlot(Rigidbody* body, const Vector3& endPosition) {
    for (size_t i = 0; i < sweeps.size(); ++i)
        if (sweeps[i].body.identity() == body) {
            sweeps[i].endPosition = endPosition;
            return static_cast<int>(i);
        }
    sweeps.push_back({Handle<Rigidbody>(body), endPosition, 0, false});
    return static_cast<int>(sweeps.size()) - 1;
}

// Stores a touch seen from the collider with the lower instance id, the same convention
// DetectPairs uses. The incoming normal points towards mine; if mine has the higher id the two
// indices are swapped and the normal is reversed.
void PhysicsWorld::AddTouch(int mineIndex, int otherIndex, bool trigger, float toi, const Contact& c, int sweep,
                            const Vector3& sweepPosition) {
    const Hot& mine = hot[static_cast<size_t>(mineIndex)];
    const Hot& other = hot[static_cast<size_t>(otherIndex)];
    SweptTouch t;
    t.key = PairKey(mine.id, other.id);
    t.trigger = trigger;
    t.toi = toi;
    t.sweep = sweep;
    t.sweepPosition = sweepPosition;
    t.contact = c;
    if (mine.id < other.id) {
        t.low = mineIndex;
        t.high = otherIndex;
    } else {
        t.low = otherIndex;
        t.high = mineIndex;
        t.contact.normal = -c.normal;
    }
    touches.push_back(t);
}

void PhysicsWorld::Step(float dt) {
    // The negated comparison rejects NaN along with zero and negative steps; an infinite step is
    // refused separately, since dt is used as a divisor and a factor below.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    if (stepping) {
        Log::Error("Physics.Simulate called from inside a physics step or its messages; ignored");
        return;
    }
    if (liveProxies == 0 && bodyCount == 0 && pairs.empty()) return;
    stepping = true;
    ++stepIndex;
    if (!bodiesSorted) PackBodies();
    // Moves asked for since the last step.
    for (Rigidbody* b : bodies) {
        Transform* t = b->transform();
        if (b->hasMovePosition_) t->SetPosition(b->movePosition_);
        if (b->hasMoveRotation_) t->SetRotation(b->moveRotation_);
        b->hasMovePosition_ = b->hasMoveRotation_ = false;
    }
    Sync();
    // Layers and trigger flags hold for the whole step.
    for (size_t i = 0; i < proxies.size(); ++i) {
        Proxy& p = proxies[i];
        if (!p.alive) continue;
        Hot& h = hot[i];
        int layer = p.collider->gameObject()->layer;
        if ((layer < 0 || layer > 31) && !p.warnedLayer) {
            p.warnedLayer = true;
            Log::Warning("'" + p.collider->gameObject()->name + "' is on layer " + std::to_string(layer) +
                         ", outside 0..31; it collides as layer 0");
        }
        h.layer = static_cast<uint8_t>(LayerOf(p.collider));
    }
    for (Rigidbody* b : bodies) {
        Vector3 pos = b->transform()->position();
        // Without a recorded position, a body's first step would read its whole distance from some
        // earlier point as speed; starting from the current position gives zero.
        if (!b->hasPrevious_) {
            b->previousPosition_ = pos;
            b->hasPrevious_ = true;
        }
        b->motionVelocity_ = (pos - b->previousPosition_) / dt;
        b->proxies_.clear();
    }
    for (size_t i = 0; i < hot.size(); ++i) {
        const Hot& h = hot[i];
        if (h.live && h.body) h.body->proxies_.push_back(static_cast<int>(i));
    }
    for (Rigidbody* b : bodies) {
        auto& list = b->proxies_;
        // Slots are recycled, so index order depends on what was destroyed before. Sorting by
        // instance id makes the order of contact handling independent of that.
        if (list.size() > 1)
            std::sort(list.begin(), list.end(), [&](int x, int y) {
                return hot[static_cast<size_t>(x)].id < hot[static_cast<size_t>(y)].id;
            });
        float r = 0;
        for (int i : list) {
            const Aabb& box = hot[static_cast<size_t>(i)].box;
            Vector3 e = (box.max - box.min) * 0.5f;
            r = std::max(r, std::max(e.x, std::max(e.y, e.z)));
        }
        // The largest half extent over all boxes, not their diagonal: a single 2 by 1 by 4 box
        // gives 2. Bodies without colliders use 0.5, so the value is above zero.
        b->radius_ = r > 0 ? r : 0.5f;
    }
    contactRecords.clear();
    touches.clear();
    sweeps.clear();

    // Motion made through the transform is examined first, because MoveBody changes the position
    // it is measured from. Bodies that are not dynamic have their queued forces dropped, so these
    // don't pile up and act at once when the body becomes dynamic.
    for (Rigidbody* b : bodies) {
        if (b->detection_ == CollisionDetectionMode::Continuous) SweepExternalMotion(b);
        if (b->isDynamic()) {
            MoveBody(b, dt);
        } else {
            b->force_ = b->torque_ = b->deltaV_ = b->deltaW_ = Vector3::zero();
        }
    }
    Sync();
    std::vector<PendingEvent> pending = std::move(events);
    DetectPairs(pending);
    // Recorded after the step's own movement and before any message runs. What scripts change from
    // here on therefore counts as outside motion in the next step.
    for (Rigidbody* b : bodies) b->previousPosition_ = b->transform()->position();
    std::vector<SweepState> sweepStates = std::move(sweeps);
    sweeps.clear();
    // Remembers each transform's version so that Deliver can tell whether a message handler has
    // moved the body in the meantime.
    for (auto& st : sweepStates)
        if (Rigidbody* body = st.body.get()) st.version = body->transform()->version();
    Deliver(pending, sweepStates);
    pending.clear();
    events = std::move(pending);  // keeps its storage for the next step
    stepping = false;
}

// Closes the holes left by removed bodies and restores instance id order. The first bodiesKept
// entries were sorted last time and removal kept their order, so sorting the newcomers alone and
// merging them in is enough. bodySlot_ is rewritten at the end because nearly any entry may have
// moved.
void PhysicsWorld::PackBodies() {
    auto byId = [](const Rigidbody* a, const Rigidbody* b) { return a->GetInstanceID() < b->GetInstanceID(); };
    size_t kept = 0, sorted = 0;
    for (size_t i = 0; i < bodies.size(); ++i) {
        if (!bodies[i]) continue;
        if (i < bodiesKept) ++sorted;
        bodies[kept++] = bodies[i];
    }
    bodies.resize(kept);
    const auto middle = bodies.begin() + static_cast<std::ptrdiff_t>(sorted);
    std::sort(middle, bodies.end(), byId);
    std::inplace_merge(bodies.begin(), middle, bodies.end(), byId);
    for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->bodySlot_ = static_cast<int>(i);
    bodiesKept = bodies.size();
    bodiesSorted = true;
}

// Looks for triggers crossed when a transform was moved directly since the last step. The synced
// shape already stands at the end of that path, so it is shifted back and swept forward again.
// With a previous x of 0, a current x of 10 and a hit at t = 0.4, the touch is recorded with the
// body at x = 4.
void PhysicsWorld::SweepExternalMotion(Rigidbody* b) {
    Vector3 pos = b->transform()->position();
    Vector3 ext = pos - b->previousPosition_;
    if (ext.sqrMagnitude() < 1e-12f) return;
    int slot = -1;
    for (int idx : b->proxies_) {
        const Hot& mine = hot[static_cast<size_t>(idx)];
        Shape start = proxies[static_cast<size_t>(idx)].shape;
        start.Translate(-ext);
        Candidates(start.Bounds().Swept(ext), candidates);
        for (int q : candidates) {
            const Hot& other = hot[static_cast<size_t>(q)];
            if (other.body == b || !MayPair(idx, q)) continue;
            // Transform-driven motion only reports triggers crossed on the way.
            if (!mine.trigger && !other.trigger) continue;
            if (mine.trigger && other.trigger && !Physics::triggersPairWithTriggers) continue;
            float t;
            Contact c;
            if (!Sweep(start, ext, proxies[static_cast<size_t>(q)].shape, t, c)) continue;
            if (slot < 0) slot = SweepSlot(b, pos);
            AddTouch(idx, q, true, t, c, slot, b->previousPosition_ + ext * t);
        }
    }
}

// Advances one dynamic body in a fixed order: velocity, rotation, swept translation, then pushing
// out of overlaps. The transform is written once for rotation and once for position, and the
// body's proxies are synced before returning, so bodies handled later meet it at its new place.
void PhysicsWorld::MoveBody(Rigidbody* b, float dt) {
    Transform* t = b->transform();
    const Vector3 start = t->position();
    Vector3 v = b->velocity_, w = b->angularVelocity_;
    const float invMass = 1.0f / b->mass_;
    // Anything queued since the last step wakes the body. Without this the sleeping branch would
    // set the velocity to zero and the request would be lost when the queues are cleared.
    if (b->force_ != Vector3::zero() || b->deltaV_ != Vector3::zero() || b->torque_ != Vector3::zero() ||
        b->deltaW_ != Vector3::zero())
        b->sleeping_ = false;
    if (!b->sleeping_) {
        // Velocity is updated before it is used for the displacement. From rest under a gravity of
        // -9.81 with dt = 0.02, it becomes -0.1962 and the body falls 0.003924 in that same step.
        if (b->useGravity_) v += Physics::gravity * dt;
        v += b->force_ * (dt * invMass) + b->deltaV_;
        w += b->torque_ * (dt / b->Inertia()) + b->deltaW_;
        // Dividing by 1 + drag * dt can slow a body but not reverse it, however large the product.
        // A drag of 2 over half a second halves the speed.
        if (b->drag_ > 0) v *= 1.0f / (1.0f + b->drag_ * dt);
        if (b->angularDrag_ > 0) w *= 1.0f / (1.0f + b->angularDrag_ * dt);
        float wl = w.magnitude();
        if (wl > b->maxAngularVelocity_ && wl > 0) w *= b->maxAngularVelocity_ / wl;
    } else {
        v = w = Vector3::zero();
    }
    b->force_ = b->torque_ = b->deltaV_ = b->deltaW_ = Vector3::zero();
    v = MaskFrozen(v, b->constraints_);
    w = MaskFrozenRotation(w, b->constraints_);
    if (!Finite(v) || !Finite(w)) {
        Log::Error("Rigidbody on '" + b->gameObject()->name + "' reached a non-finite velocity; stopped");
        v = w = Vector3::zero();
    }

    // Turning first, so the shapes below are the turned ones.
    if (w.sqrMagnitude() > 1e-12f) {
        float wl = w.magnitude();
        // Turns the angular velocity into one rotation about its own axis: pi radians per second
        // for 0.02 seconds is 3.6 degrees. Multiplying from the left applies it in world space.
        Quaternion dq = Quaternion::AngleAxis(wl * dt * Mathf::Rad2Deg, w / wl);
        t->SetRotation(dq * t->rotation());
        for (int idx : b->proxies_) SyncProxy(proxies[static_cast<size_t>(idx)], idx);
    }

    auto& shapes = bodyShapes;
    shapes.clear();
    float thin = Mathf::Infinity;
    bool anySolid = false;
    Aabb box{};
    for (size_t i = 0; i < b->proxies_.size(); ++i) {
        int idx = b->proxies_[i];
        const Proxy& p = proxies[static_cast<size_t>(idx)];
        shapes.push_back(p.shape);
        thin = std::min(thin, p.shape.Thickness());
        anySolid = anySolid || !hot[static_cast<size_t>(idx)].trigger;
        if (i == 0)
            box = hot[static_cast<size_t>(idx)].box;
        else
            box.Add(hot[static_cast<size_t>(idx)].box);
    }
    Vector3 d = v * dt;
    Vector3 move = d;
    Vector3 pos = start;
    const float mass = b->mass_;
    // How far around the body the push-out looks; a sweep's candidates cover it too.
    const float reach = Physics::contactOffset + 0.05f;
    bool haveCandidates = false;

    // Collects what the enter message will report about a solid contact, as seen from the collider
    // with the lower id. The first relative velocity is kept, since later rounds see one already
    // changed by the response. Impulses add up over all rounds, and over both bodies if each
    // pushes against the other.
    auto record = [&](int mine, int other, const Vector3& relVel, const Vector3& dv) {
        int mineId = hot[static_cast<size_t>(mine)].id, otherId = hot[static_cast<size_t>(other)].id;
        ContactRecord& r = contactRecords[PairKey(mineId, otherId)];
        bool low = mineId < otherId;
        if (!r.hasVelocity) {
            r.relativeVelocity = low ? relVel : -relVel;
            r.hasVelocity = true;
        }
        r.impulseOnLow += (low ? dv : -dv) * mass;
    };

    // A sweep is made if the body asks for it or if this step's travel exceeds its smallest
    // thickness. With a thickness of 0.2 and dt = 0.02, a speed of 15 travels 0.3 and is swept,
    // while a speed of 5 travels 0.1 and is left to the overlap test.
    if (!shapes.empty() && d.sqrMagnitude() > 1e-14f &&
        (b->detection_ == CollisionDetectionMode::Continuous || d.magnitude() > thin)) {
        // The motion is long enough to jump over something: sweep it.
        Candidates(box.Swept(d).Expanded(reach), candidates);
        haveCandidates = true;
        float solidT = 1;
        Contact solidC;
        int solidMine = -1, solidOther = -1;
        for (size_t i = 0; i < b->proxies_.size(); ++i) {
            int idx = b->proxies_[i];
            bool mineSolid = !hot[static_cast<size_t>(idx)].trigger;
            for (int q : candidates) {
                const Hot& other = hot[static_cast<size_t>(q)];
                if (other.body == b || !MayPair(idx, q)) continue;
                bool otherSolid = !other.trigger;
                if (!mineSolid && !otherSolid && !Physics::triggersPairWithTriggers) continue;
                float tt;
                Contact c;
                if (!Sweep(shapes[i], d, proxies[static_cast<size_t>(q)].shape, tt, c)) continue;
                if (mineSolid && otherSolid) {
                    // Keeps the earliest solid hit. Starting from 1 with a strict comparison means
                    // that a shape reached exactly at the end of the path doesn't stop the body.
                    if (tt < solidT) {
                        solidT = tt;
                        solidC = c;
                        solidMine = idx;
                        solidOther = q;
                    }
                } else {
                    // Set aside because the stopping time is unknown until all candidates are
                    // tested. Those with a later time than the final solidT are skipped below,
                    // since the body didn't get that far.
                    triggerHits.push_back({idx, q, tt, c});
                }
            }
        }
        move = d * solidT;
        if (solidMine >= 0) {
            const Collider* mineC = proxies[static_cast<size_t>(solidMine)].collider;
            const Collider* otherC = proxies[static_cast<size_t>(solidOther)].collider;
            Vector3 n = solidC.normal;
            Vector3 relVel = v - VelocityOf(solidOther);
            float vn = Vector3::Dot(relVel, n);
            Vector3 dv;
            // Responds only when the two approach each other. Falling at 10 onto a floor with
            // bounciness 0.5 gives vn = -10, so dv is 15 upwards and the body leaves at 5.
            if (vn < 0) {
                float e = std::max(mineC->bounciness(), otherC->bounciness());
                dv = MaskFrozen(n * (-vn * (1 + e)), b->constraints_);
                v += dv;
            }
            record(solidMine, solidOther, relVel, dv);
            int slot = SweepSlot(b, start);
            AddTouch(solidMine, solidOther, false, solidT, solidC, slot, start + move);
            // Slide the rest of the way along the surface.
            Vector3 rest = d * (1 - solidT);
            // Takes the part pointing into the surface out of the remaining path. For d = (4, -4,
            // 0), a hit at 0.25 and an upward normal, the rest (3, -3, 0) becomes (3, 0, 0) and
            // the whole move is (4, -1, 0).
            float rn = Vector3::Dot(rest, n);
            if (rn < 0) rest -= n * rn;
            move += rest;
        }
        for (const TriggerHit& h : triggerHits) {
            if (h.t > solidT) continue;
            int slot = SweepSlot(b, start);
            AddTouch(h.mine, h.other, true, h.t, h.c, slot, start + d * h.t);
        }
        triggerHits.clear();
    }
    // Sliding along a slanted surface can turn motion into a frozen axis, so the mask is applied
    // again to the finished move.
    move = MaskFrozen(move, b->constraints_);
    pos += move;
    for (auto& s : shapes) s.Translate(move);

    // Push out of every solid it overlaps, a few rounds for corners.
    if (anySolid) {
        if (!haveCandidates) {
            Aabb now = box;
            now.min += move;
            now.max += move;
            Candidates(now.Expanded(reach), candidates);
        }
        // Each correction shifts the shapes at once, so the next test already sees it. Leaving one
        // solid can press the body into another, as in a corner, hence the repeats; the loop ends
        // early after a round without corrections and is limited to four.
        for (int iter = 0; iter < 4; ++iter) {
            bool any = false;
            for (size_t i = 0; i < b->proxies_.size(); ++i) {
                int idx = b->proxies_[i];
                if (hot[static_cast<size_t>(idx)].trigger) continue;
                for (int q : candidates) {
                    const Hot& other = hot[static_cast<size_t>(q)];
                    if (other.body == b || other.trigger || !MayPair(idx, q)) continue;
                    Contact c = Separation(shapes[i], proxies[static_cast<size_t>(q)].shape);
                    if (c.separation >= 0) continue;
                    float share = 1;
                    Rigidbody* ob = other.body;
                    // Two dynamic bodies divide the correction by inverse mass, so the lighter one
                    // yields more: a mass of 1 against a mass of 3 takes 1 / (1 + 1/3) = 0.75 of
                    // it. This call moves only its own body. Against anything not dynamic the
                    // share stays 1.
                    if (ob && ob->isDynamic()) share = invMass / (invMass + 1.0f / ob->mass_);
                    Vector3 corr = MaskFrozen(c.normal * (-c.separation * share), b->constraints_);
                    if (corr.sqrMagnitude() < 1e-14f) continue;
                    pos += corr;
                    for (auto& s : shapes) s.Translate(corr);
                    Vector3 relVel = v - VelocityOf(q);
                    float vn = Vector3::Dot(relVel, c.normal);
                    Vector3 dv;
                    if (vn < 0) {
                        const Collider* mineC = proxies[static_cast<size_t>(idx)].collider;
                        const Collider* otherC = proxies[static_cast<size_t>(q)].collider;
                        float e = std::max(mineC->bounciness(), otherC->bounciness());
                        dv = c.normal * (-vn * (1 + e));
                        float mu = (mineC->friction() + otherC->friction()) * 0.5f;
                        Vector3 vt = relVel - c.normal * vn;
                        float vtl = vt.magnitude();
                        // Friction removes sliding speed up to mu times the normal velocity
                        // change. With a normal change of 2 and mu = 0.5 the limit is 1, so
                        // sliding at 3 drops to 2. The cap at vtl lets friction stop the slide but
                        // not reverse it.
                        if (mu > 0 && vtl > 1e-6f) dv -= vt * (std::min(vtl, mu * dv.magnitude()) / vtl);
                        dv = MaskFrozen(dv * share, b->constraints_);
                        v += dv;
                    }
                    record(idx, q, relVel, dv);
                    b->sleeping_ = false;
                    any = true;
                }
            }
            if (!any) break;
        }
    }

    // A body that ended where it began leaves its position unwritten, which avoids marking a
    // resting transform as changed on every step.
    if (pos != start) t->SetPosition(pos);
    b->velocity_ = v;
    b->angularVelocity_ = w;
    for (int idx : b->proxies_) SyncProxy(proxies[static_cast<size_t>(idx)], idx);
    // Slots were made with the starting position as a placeholder. The final one is known only
    // after the push-out, so it is filled in here, also for a slot made by SweepExternalMotion.
    for (auto& s : sweeps)
        if (s.body.identity() == b) s.endPosition = pos;
}

// Keeps the live proxies ordered by the low x edge of their boxes, as the early break in
// DetectPairs requires. inSweep says whether an index is already listed; entries that are dead, or
// whose slot was recycled, are dropped first so that no index is listed twice.
void PhysicsWorld::SortForPairSweep() {
    size_t kept = 0;
    for (int i : sweepOrder) {
        Hot& h = hot[static_cast<size_t>(i)];
        if (h.live && h.inSweep)
            sweepOrder[kept++] = i;
        else
            h.inSweep = false;
    }
    sweepOrder.resize(kept);
    // Things move little between steps: an insertion sort of last step's order is nearly linear.
    for (size_t a = 1; a < sweepOrder.size(); ++a) {
        int v = sweepOrder[a];
        float key = hot[static_cast<size_t>(v)].box.min.x;
        size_t b = a;
        while (b > 0 && hot[static_cast<size_t>(sweepOrder[b - 1])].box.min.x > key) {
            sweepOrder[b] = sweepOrder[b - 1];
            --b;
        }
        sweepOrder[b] = v;
    }
    // Newcomers (a recycled bullet comes back anywhere) are sorted alone and merged in, so a spawn costs
    // its share of one pass rather than a walk down the list each.
    const size_t old = sweepOrder.size();
    for (size_t i = 0; i < hot.size(); ++i) {
        Hot& h = hot[i];
        if (h.live && !h.inSweep) {
            h.inSweep = true;
            sweepOrder.push_back(static_cast<int>(i));
        }
    }
    if (sweepOrder.size() == old) return;
    auto byMinX = [&](int x, int y) {
        return hot[static_cast<size_t>(x)].box.min.x < hot[static_cast<size_t>(y)].box.min.x;
    };
    std::sort(sweepOrder.begin() + static_cast<std::ptrdiff_t>(old), sweepOrder.end(), byMinX);
    std::inplace_merge(sweepOrder.begin(), sweepOrder.begin() + static_cast<std::ptrdiff_t>(old), sweepOrder.end(),
                       byMinX);
}

// Deals the sorted proxies out into strips along z. The contact offset is added to the far edge
// alone, which is enough for either order of two boxes: with an offset of 0.01, one ending at z =
// 1 reaches 1.01 and shares a strip with one starting at 1.005.
void PhysicsWorld::FillStripes() {
    const float off = Physics::contactOffset;
    float lo = std::numeric_limits<float>::infinity(), hi = -lo;
    for (int i : sweepOrder) {
        const Aabb& b = hot[static_cast<size_t>(i)].box;
        lo = std::min(lo, b.min.z);
        hi = std::max(hi, b.max.z + off);
    }
    for (auto& s : stripes) s.clear();
    wide.clear();
    stripeBase = lo;
    // Strips widen as the world spreads, so that their number stays within kMaxStripes. If the
    // span overflows to infinity the normal width is used again, and StripeOf puts whatever lies
    // beyond into the last strip.
    stripeWidth = std::max(kStripeWidth, (hi - lo) / static_cast<float>(kMaxStripes - 1));
    if (!(stripeWidth < std::numeric_limits<float>::infinity())) stripeWidth = kStripeWidth;
    stripes.resize(sweepOrder.empty() ? 0 : static_cast<size_t>(StripeOf(hi)) + 1);
    firstStripe.resize(hot.size());
    // Walking the x order keeps every stripe's list in x order too.
    for (int i : sweepOrder) {
        const Aabb& b = hot[static_cast<size_t>(i)].box;
        const int s0 = StripeOf(b.min.z), s1 = StripeOf(b.max.z + off);
        firstStripe[static_cast<size_t>(i)] = s0;
        // Copying a very long box into each strip would cost more than testing it directly. The
        // value -1 in firstStripe marks such a proxy, and DetectPairs reads it to avoid taking two
        // of them twice.
        if (s1 - s0 >= kWideStripes) {
            firstStripe[static_cast<size_t>(i)] = -1;
            wide.push_back(i);
            continue;
        }
        const StripeEntry e{b.min.x, b.max.x + off, hot[static_cast<size_t>(i)].body, s0, i};
        for (int s = s0; s <= s1; ++s) stripes[static_cast<size_t>(s)].push_back(e);
    }
}

// Clamps to the existing strips. The negated test sends NaN and anything before the base to strip
// 0, so the conversion to int stays within range.
int PhysicsWorld::StripeOf(float z) const {
    float s = std::floor((z - stripeBase) / stripeWidth);
    if (!(s > 0)) return 0;
    return s >= static_cast<float>(kMaxStripes - 1) ? kMaxStripes - 1 : static_cast<int>(s);
}

// Builds the list of pairs touching now, then compares it with the remembered pairs to produce
// messages. A new pair gives an enter, one not refreshed in this step an exit, and a continuing
// trigger pair a stay if that is enabled. out receives exits first, then enters, then stays.
void PhysicsWorld::DetectPairs(std::vector<PendingEvent>& out) {
    found.clear();
    foundAt.Clear();
    const float off = Physics::contactOffset;
    auto consider = [&](int i, int j) {
        const Hot& A = hot[static_cast<size_t>(i)];
        const Hot& B = hot[static_cast<size_t>(j)];
        if (B.box.min.x > A.box.max.x + off || A.box.min.x > B.box.max.x + off ||
            B.box.min.y > A.box.max.y + off || A.box.min.y > B.box.max.y + off ||
            B.box.min.z > A.box.max.z + off || A.box.min.z > B.box.max.z + off)
            return;
        if (!MayPair(i, j)) return;
        bool trigger = A.trigger || B.trigger;
        if (A.trigger && B.trigger && !Physics::triggersPairWithTriggers) return;
        // Two solids pair only if at least one belongs to a dynamic body. Triggers have no such
        // condition.
        if (!trigger && !(A.body && A.body->isDynamic()) && !(B.body && B.body->isDynamic())) return;
        bool aLow = A.id < B.id;
        int lo = aLow ? i : j, hi = aLow ? j : i;
        Contact c = Separation(proxies[static_cast<size_t>(lo)].shape, proxies[static_cast<size_t>(hi)].shape);
        // Solids count as touching while still closer than the contact offset, which keeps a
        // resting contact from flickering after the push-out. Triggers need a real overlap.
        if (trigger ? c.separation >= 0 : c.separation >= off) return;
        uint64_t key = PairKey(A.id, B.id);
        if (!foundAt.Insert(key, static_cast<uint32_t>(found.size()))) return;
        // Pairs found at the end of the step get time 1 and no sweep, which places them after
        // those met on the way.
        found.push_back({key, lo, hi, trigger, 1.0f, c, -1, {}});
    };
    // Sweep and prune along x within stripes along z, so a collider meets only its own neighbourhood's x
    // range however wide the map. A pair sharing several stripes is taken in the first of them.
    SortForPairSweep();
    FillStripes();
    for (size_t s = 0; s < stripes.size(); ++s) {
        const std::vector<StripeEntry>& list = stripes[s];
        const size_t n = list.size();
        for (size_t a = 0; a < n; ++a) {
            const StripeEntry& A = list[a];
            for (size_t bi = a + 1; bi < n; ++bi) {
                const StripeEntry& B = list[bi];
                // The list is in order of minX, so once one entry starts beyond A's reach, all
                // later ones do too.
                if (B.minX > A.reachX) break;
                if (A.body == B.body) continue;  // same body, or neither has one
                // With A in strips 2 to 4 and B in 3 to 5, both meet in 3 and 4. The larger of the
                // two first strips is 3, so the pair is considered there and skipped in 4.
                if (static_cast<size_t>(std::max(A.first, B.first)) != s) continue;
                consider(A.index, B.index);
            }
        }
    }
    // The few that span too many stripes meet everything directly.
    for (size_t w = 0; w < wide.size(); ++w) {
        const int i = wide[w];
        for (int j : sweepOrder) {
            if (j == i || hot[static_cast<size_t>(i)].body == hot[static_cast<size_t>(j)].body) continue;
            if (firstStripe[static_cast<size_t>(j)] < 0 && j < i) continue;  // two wide ones: once
            consider(i, j);
        }
    }
    for (const SweptTouch& t : touches) {
        // A pair can be both touching now and met during a sweep; the earliest time wins and
        // brings its body position along. A touch with no match here was passed through
        // completely. It is added as found, so it gets its enter now and its exit in a later step
        // when it is no longer seen.
        if (const uint32_t* at = foundAt.Find(t.key)) {
            Found& f = found[*at];
            if (f.trigger == t.trigger && t.toi < f.toi) {
                f.toi = t.toi;
                f.sweep = t.sweep;
                f.sweepPosition = t.sweepPosition;
                if (!f.trigger) f.c = t.contact;
            }
            continue;
        }
        foundAt.Insert(t.key, static_cast<uint32_t>(found.size()));
        found.push_back({t.key, t.low, t.high, t.trigger, t.toi, t.contact, t.sweep, t.sweepPosition});
    }
    auto refresh = [&](PairState& ps, const Found& f) {
        ps.step = stepIndex;
        ps.contact = f.c;
        if (ps.bodyA.identity() != hot[static_cast<size_t>(f.low)].body)
            ps.bodyA = Handle<Rigidbody>(hot[static_cast<size_t>(f.low)].body);
        if (ps.bodyB.identity() != hot[static_cast<size_t>(f.high)].body)
            ps.bodyB = Handle<Rigidbody>(hot[static_cast<size_t>(f.high)].body);
    };
    // Pairs that go on without a message are refreshed as they come; the rest (new pairs, and stays when
    // asked for) are taken in path order: by time of impact, then by key.
    // The remembered pairs lie wherever they were made: look each up first and fetch a few ahead, so a big
    // table waits on memory once rather than once per pair.
    constexpr uint32_t kNone = ~0u;
    constexpr size_t kAhead = 8;
    foundOrder.clear();
    foundPair.resize(found.size());
    // These indices stay right during the next loop because refresh changes pairs in place. The
    // loop that makes events erases and adds pairs, so it looks each key up again.
    for (size_t i = 0; i < found.size(); ++i) {
        const uint32_t* at = pairAt.Find(found[i].key);
        foundPair[i] = at ? *at : kNone;
    }
    for (size_t i = 0; i < found.size(); ++i) {
        if (i + kAhead < found.size() && foundPair[i + kAhead] != kNone) {
            const char* ahead = reinterpret_cast<const char*>(&pairs[foundPair[i + kAhead]]);
            for (size_t line = 0; line < sizeof(PairState); line += 64) __builtin_prefetch(ahead + line, 1);
        }
        const Found& f = found[i];
        const uint32_t at = foundPair[i];
        if (at != kNone && pairs[at].trigger == f.trigger && !(f.trigger && Physics::sendTriggerStay)) {
            refresh(pairs[at], f);
            continue;
        }
        // Times are often equal, as all pairs found at rest share 1. The key, unique within found,
        // settles those cases, so the message order does not depend on the order of detection.
        foundOrder.push_back({f.toi, f.key, static_cast<uint32_t>(i)});
    }
    std::sort(foundOrder.begin(), foundOrder.end(), [](const FoundOrder& x, const FoundOrder& y) {
        if (x.toi != y.toi) return x.toi < y.toi;
        return x.key < y.key;
    });

    auto makeEvent = [&](EventKind kind, const PairState& ps) {
        PendingEvent e;
        e.kind = kind;
        e.a = ps.a;
        e.b = ps.b;
        e.epochA = ps.epochA;
        e.epochB = ps.epochB;
        e.bodyA = ps.bodyA;
        e.bodyB = ps.bodyB;
        e.seq = ps.seq;
        e.contact = ps.contact;
        return e;
    };
    std::vector<PendingEvent> exits, stays;
    out.clear();
    // The event is built before ErasePair runs, since that call puts another pair where ps refers
    // to.
    auto endPair = [&](size_t index) {
        const PairState& ps = pairs[index];
        exits.push_back(makeEvent(ps.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, ps));
        ErasePair(index);
    };

    // Enters go straight to the output, in path order; exits and stays are put around them below.
    std::vector<PendingEvent> enters;
    for (const FoundOrder& order : foundOrder) {
        const Found& f = found[order.index];
        Collider* lo = proxies[static_cast<size_t>(f.low)].collider;
        Collider* hi = proxies[static_cast<size_t>(f.high)].collider;
        const uint32_t* at = pairAt.Find(f.key);
        // A collider that switched between solid and trigger ends the pair of the old kind and
        // begins one of the new kind, so each enter is matched by an exit of its own sort.
        if (at && pairs[*at].trigger != f.trigger) {
            endPair(*at);
            at = nullptr;
        }
        const bool fresh = !at;
        size_t index = fresh ? 0 : *at;
        if (fresh) {
            PairState ps;
            ps.key = f.key;
            ps.a = Handle<Collider>(lo);
            ps.b = Handle<Collider>(hi);
            ps.epochA = lo->epoch_;
            ps.epochB = hi->epoch_;
            ps.proxyA = f.low;
            ps.proxyB = f.high;
            ps.trigger = f.trigger;
            ps.seq = ++pairSeq;
            index = AddPair(std::move(ps));
        }
        // Taken after AddPair, whose push_back can move the whole array.
        PairState& ps = pairs[index];
        refresh(ps, f);
        if (!fresh && !(ps.trigger && Physics::sendTriggerStay)) continue;
        PendingEvent e = makeEvent(fresh ? (f.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter)
                                         : EventKind::TriggerStay,
                                   ps);
        e.toi = f.toi;
        e.sweep = f.sweep;
        e.sweepPosition = f.sweepPosition;
        if (!f.trigger) {
            auto rec = contactRecords.find(f.key);
            if (rec != contactRecords.end() && rec->second.hasVelocity) {
                e.relativeVelocity = rec->second.relativeVelocity;
                e.impulseOnA = rec->second.impulseOnLow;
            } else {
                // No response was recorded for this pair, as when two bodies come within the
                // offset without being pushed apart. The current velocities are used instead, low
                // minus high, the same direction as in the records.
                e.relativeVelocity = VelocityOf(f.low) - VelocityOf(f.high);
            }
        }
        (fresh ? enters : stays).push_back(std::move(e));
    }
    for (size_t i = 0; i < pairs.size();) {
        if (pairs[i].step != stepIndex)
            endPair(i);  // the last pair moves into i
        else
            ++i;
    }
    // Swap-and-pop leaves the pairs in no useful order. Their sequence numbers bring exits and
    // stays into the order in which the pairs began.
    auto bySeq = [](const PendingEvent& x, const PendingEvent& y) { return x.seq < y.seq; };
    std::sort(exits.begin(), exits.end(), bySeq);
    std::sort(stays.begin(), stays.end(), bySeq);
    out.reserve(exits.size() + enters.size() + stays.size());
    for (auto& e : exits) out.push_back(std::move(e));
    for (auto& e : enters) out.push_back(std::move(e));
    for (auto& e : stays) out.push_back(std::move(e));
}

// ---------------------------------------------------------------- messages

namespace {

const char* NameOf(EventKind k) {
    switch (k) {
        case EventKind::TriggerEnter: return "OnTriggerEnter";
        case EventKind::TriggerExit: return "OnTriggerExit";
        case EventKind::TriggerStay: return "OnTriggerStay";
        case EventKind::CollisionEnter: return "OnCollisionEnter";
        case EventKind::CollisionExit: return "OnCollisionExit";
    }
    return "physics message";
}

// Events hold their data as seen from collider A, so the values are negated for B: a relative
// velocity of (0, -5, 0) reads (0, 5, 0) on the other side. The contact point is added for enters
// alone; an exit has an empty contact list.
Collision MakeCollision(const PendingEvent& e, Collider* self, Collider* other, Rigidbody* otherBody, bool selfIsA) {
    Collision c;
    c.collider = other;
    c.gameObject = other->gameObject();
    c.transform = other->transform();
    c.rigidbody = otherBody;
    float sign = selfIsA ? 1.0f : -1.0f;
    c.relativeVelocity = e.relativeVelocity * sign;
    c.impulse = e.impulseOnA * sign;
    if (e.kind == EventKind::CollisionEnter) {
        ContactPoint p;
        p.point = e.contact.point;
        p.normal = e.contact.normal * sign;
        p.thisCollider = self;
        p.otherCollider = other;
        p.separation = e.contact.separation;
        c.contacts.push_back(p);
    }
    return c;
}

}  // namespace

// Sends each event to both colliders' objects, and also to the object of the body if that is a
// different one. Handlers may destroy, disable or move anything, so handles and epochs are checked
// again before every call instead of trusting an earlier result.
void PhysicsWorld::Deliver(std::vector<PendingEvent>& events, std::vector<SweepState>& sweepStates) {
    bool restored = false;
    auto restore = [&] {
        for (auto& s : sweepStates) {
            Rigidbody* body = s.body.get();
            if (!s.placed || !body) continue;
            s.placed = false;
            Transform* t = body->transform();
            // Puts the body at its end position only if its version is still the one noted when it
            // was placed. A different version means that a handler has moved it, and that choice
            // is kept.
            if (t->version() == s.version) t->SetPosition(s.endPosition);
        }
    };
    std::vector<Handle<MonoBehaviour>> receivers;
    for (PendingEvent& e : events) {
        if (!restored && e.kind == EventKind::TriggerStay) {
            restore();
            restored = true;
        }
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        auto ok = [&] { return Valid(e.a.get(), e.epochA) && Valid(e.b.get(), e.epochB); };
        if (!ok()) continue;
        // A swept body reads as being where it touched while the message runs.
        if (e.sweep >= 0 && e.sweep < static_cast<int>(sweepStates.size())) {
            SweepState& s = sweepStates[static_cast<size_t>(e.sweep)];
            if (Rigidbody* body = s.body.get()) {
                Transform* t = body->transform();
                if (t->version() == s.version) {
                    t->SetPosition(e.sweepPosition);
                    // Placing the body changes its version, so the new one is stored. Otherwise
                    // the next touch of the same body would take this move for one made by a
                    // handler.
                    s.version = t->version();
                    s.placed = true;
                }
            }
        }
        const char* what = NameOf(e.kind);
        bool collision = e.kind == EventKind::CollisionEnter || e.kind == EventKind::CollisionExit;
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? a : b;
            Collider* other = side == 0 ? b : a;
            Rigidbody* selfBody = (side == 0 ? e.bodyA : e.bodyB).get();
            Rigidbody* otherBody = (side == 0 ? e.bodyB : e.bodyA).get();
            if (!ok()) break;
            GameObject* targets[2] = {self->gameObject(), nullptr};
            if (selfBody && selfBody->gameObject() != targets[0]) targets[1] = selfBody->gameObject();
            Collision info;
            if (collision) info = MakeCollision(e, self, other, otherBody, side == 0);
            for (GameObject* go : targets) {
                if (!go || !ok()) continue;
                // The receivers are collected as handles first, because a handler may add or
                // remove components while the list is being walked. One destroyed by an earlier
                // handler yields null and is skipped.
                receivers.clear();
                for (auto& comp : go->components())
                    if (auto* mb = dynamic_cast<MonoBehaviour*>(comp.get())) receivers.emplace_back(mb);
                for (auto& h : receivers) {
                    if (!ok()) break;
                    MonoBehaviour* mb = h.get();
                    if (!mb || !mb->gameObject()->activeInHierarchy()) continue;
                    Engine::Guard(what, [&] {
                        switch (e.kind) {
                            case EventKind::TriggerEnter: mb->OnTriggerEnter(other); break;
                            case EventKind::TriggerExit: mb->OnTriggerExit(other); break;
                            case EventKind::TriggerStay: mb->OnTriggerStay(other); break;
                            case EventKind::CollisionEnter: mb->OnCollisionEnter(info); break;
                            case EventKind::CollisionExit: mb->OnCollisionExit(info); break;
                        }
                    });
                }
            }
        }
    }
    if (!restored) restore();
}

// ---------------------------------------------------------------- queries

RaycastHit PhysicsWorld::MakeHit(int index, const Vector3& point, const Vector3& normal, float distance) const {
    RaycastHit h;
    Collider* c = proxies[static_cast<size_t>(index)].collider;
    Rigidbody* body = hot[static_cast<size_t>(index)].body;
    h.collider = c;
    h.point = point;
    h.normal = normal;
    h.distance = distance;
    h.rigidbody = body;
    // A hit on any collider of a body reports the body's transform, so a caller gets the moving
    // object and not the child that carries the shape.
    h.transform = body ? body->transform() : c->transform();
    return h;
}

namespace {
// Does the ray meet the box within [0, maxDistance]? The cheap test before the shape's own.
bool RayMeetsBox(const Vector3& o, const Vector3& invDir, float maxDistance, const Aabb& b) {
    float t0 = 0, t1 = maxDistance;
    for (int k = 0; k < 3; ++k) {
        float ta = (b.min[k] - o[k]) * invDir[k];
        float tb = (b.max[k] - o[k]) * invDir[k];
        if (std::isnan(ta) || std::isnan(tb)) {  // parallel and on a slab face
            if (o[k] < b.min[k] || o[k] > b.max[k]) return false;
            continue;
        }
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}
}  // namespace

// Finds the nearest hit, or every hit if all is given, in which case hit is not written. The
// direction may have any length but near zero; it is normalised, so distances are in world units.
// Hits are appended to all and the result says whether it is non-empty, so it has to be passed in
// empty.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int mask,
                           QueryTriggerInteraction q, RaycastHit* hit, std::vector<RaycastHit>* all) {
    if (!Finite(origin) || !Finite(direction) || !(maxDistance > 0)) return false;
    float len = direction.magnitude();
    if (len < 1e-6f) return false;
    Vector3 dir = direction / len;
    Vector3 inv(1.0f / dir.x, 1.0f / dir.y, 1.0f / dir.z);
    Sync();
    bool triggers = HitsTriggers(q);
    uint32_t st = NextStamp();
    float best = maxDistance;
    int bestIndex = -1;
    int bestId = 0;
    Vector3 bestNormal;
    grid.QueryRay(
        origin, dir, maxDistance,
        [&](int i) {
            Hot& h = hot[static_cast<size_t>(i)];
            if (h.stamp == st) return;
            h.stamp = st;
            // The search range shrinks to the best hit so far, which lets most later boxes fail
            // this cheap test. When all hits are wanted the full distance has to stay in force.
            if (!h.live || !RayMeetsBox(origin, inv, all ? maxDistance : best, h.box)) return;
            if (!triggers && h.trigger) return;
            // Read from the object and not from the copy in hot, which is refreshed only during a
            // step and may be out of date when a query comes between steps.
            int layer = h.object->layer;
            if ((mask & (1 << ((layer < 0 || layer > 31) ? 0 : layer))) == 0) return;
            const Proxy& p = proxies[static_cast<size_t>(i)];
            float d;
            Vector3 n;
            if (!RayCast(p.shape, origin, dir, all ? maxDistance : best, d, n)) return;
            if (all) {
                all->push_back(MakeHit(i, origin + dir * d, n, d));
                return;
            }
            // Equal distances are decided by the lower instance id, so the answer doesn't depend
            // on the order in which the grid visits its cells.
            if (bestIndex < 0 || d < best || (d == best && h.id < bestId)) {
                best = d;
                bestIndex = i;
                bestId = h.id;
                bestNormal = n;
            }
        },
        [&](float t) { return !all && bestIndex >= 0 && best <= t; });
    if (all) {
        std::sort(all->begin(), all->end(), [](const RaycastHit& x, const RaycastHit& y) {
            if (x.distance != y.distance) return x.distance < y.distance;
            return x.collider->GetInstanceID() < y.collider->GetInstanceID();
        });
        return !all->empty();
    }
    if (bestIndex < 0) return false;
    if (hit) *hit = MakeHit(bestIndex, origin + dir * best, bestNormal, best);
    return true;
}

// Returns the colliders that truly overlap the shape, in instance id order; shapes that just touch
// have a separation of 0 and are left out. With firstOnly the search ends at the first hit in grid
// order, which need not be the one with the lowest id. A non-finite shape gives an empty result.
std::vector<Collider*> PhysicsWorld::Overlap(const Shape& s, int mask, QueryTriggerInteraction q, bool firstOnly) {
    std::vector<Collider*> out;
    if (!FiniteShape(s)) return out;
    Sync();
    bool triggers = HitsTriggers(q);
    std::vector<int> cands;
    Candidates(s.Bounds(), cands);
    std::vector<std::pair<int, Collider*>> hits;
    for (int i : cands) {
        const Proxy& p = proxies[static_cast<size_t>(i)];
        if (!triggers && p.collider->isTrigger()) continue;
        if ((mask & (1 << LayerOf(p.collider))) == 0) continue;
        if (Separation(s, p.shape).separation >= 0) continue;
        hits.emplace_back(hot[static_cast<size_t>(i)].id, p.collider);
        if (firstOnly) break;
    }
    std::sort(hits.begin(), hits.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& h : hits) out.push_back(h.second);
    return out;
}

// Returns the world to its starting state while colliders and bodies may live on. Their indices
// and flags are cleared first, as a later Register or RegisterBody would otherwise take them for
// already present and return without doing anything.
void PhysicsWorld::Reset() {
    for (auto& p : proxies)
        if (p.alive && p.collider) p.collider->proxy_ = -1;
    proxies.clear();
    hot.clear();
    freeProxies.clear();
    liveProxies = 0;
    for (Rigidbody* b : bodies)
        if (b) {
            b->registered_ = false;
            b->bodySlot_ = -1;
        }
    bodies.clear();
    bodiesKept = 0;
    bodiesSorted = true;
    bodyCount = 0;
    bodyOf.clear();
    grid.Clear();
    // Changed only once the grid is empty, because entries already placed would stand in cells
    // worked out with the old size.
    grid.cell = 4.0f;
    // Together with anyDirty this makes the next Sync do a full pass, whatever the transform
    // version is by then.
    syncedVersion = ~0ull;
    anyDirty = true;
    stepIndex = 0;
    stepping = false;
    for (auto& m : ignoreMatrix) m = 0;
    ignoreMatrix[2] = 1u << 2;
    ignoredPairs.clear();
    pairs.clear();
    pairAt.Clear();
    pairSeq = 0;
    sweepOrder.clear();
    stripes.clear();
    wide.clear();
    contactRecords.clear();
    touches.clear();
    sweeps.clear();
    events.clear();
    Physics::gravity = Vector3(0.0f, -9.81f, 0.0f);
    Physics::queriesHitTriggers = true;
    Physics::triggersPairWithTriggers = true;
    Physics::sendTriggerStay = false;
    Physics::contactOffset = 0.01f;
    ResetLayerNames();
}

}  // namespace engine::physics
