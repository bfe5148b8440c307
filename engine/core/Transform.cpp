/*
 * Keeps the scene hierarchy and turns local poses into world ones and back. World values aren't
 * stored: reads walk up through parent_ and combine the local position, rotation and scale found
 * on the way, while world setters convert into the parent's space and store the local result. Pose
 * setters end in Touch, which stamps a version readers can compare. Children and scene roots share
 * one slotted-list scheme, where removal leaves a null hole that is closed later. SetParent ties
 * these together: it saves the world pose, detaches, attaches, restores the pose and then fires
 * activation changes. RectTransform derives its x and y from anchors through Resolve and
 * LocalPositionWritten.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

using engine::detail::World;

namespace {
// One counter serves all transforms, so versions taken from different objects can be compared
// directly.
uint64_t& GlobalVersion() {
    static uint64_t v = 0;
    return v;
}
}  // namespace

// Ordered lists whose members know their slot: a transform's children and a scene's roots.
struct SlotAccess {
    // A transform sits in one list at a time, its parent's children or its scene's roots, so a
    // single slot_ serves both. A root's slot is kept on its transform.
    static int& Slot(Transform* t) { return t->slot_; }
    static int& Slot(GameObject* g) { return g->transform()->slot_; }

    // Packs the members to the front in their old order and renumbers them: [A, null, B] becomes
    // [A, B] with B's slot going from 2 to 1. Writing during the loop works because n never passes
    // the element being read.
    template <class T>
    static void Close(std::vector<T*>& list, int& holes) {
        size_t n = 0;
        for (T* x : list)
            if (x) {
                Slot(x) = static_cast<int>(n);
                list[n++] = x;
            }
        list.resize(n);
        holes = 0;
    }
    // Existing holes stay, so the slot is the raw index in the list, which can exceed the sibling
    // index until the next Close.
    template <class T>
    static void Append(std::vector<T*>& list, T* x) {
        Slot(x) = static_cast<int>(list.size());
        list.push_back(x);
    }
    template <class T>
    static void Insert(std::vector<T*>& list, int& holes, T* x, int index) {
        // The index counts members, so holes must go before it is applied.
        if (holes) Close(list, holes);
        index = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + index, x);
        // The new element and those pushed right by it have new positions; a stale slot would send
        // Remove to its slow search.
        for (size_t i = static_cast<size_t>(index); i < list.size(); ++i) Slot(list[i]) = static_cast<int>(i);
    }
    // Leaves a null instead of erasing, so the other slots stay valid. From [A, B, C, D], removing
    // B and then C gives [A, null, null, D]; 2 holes of 4 aren't over half. Removing A makes 3, so
    // the list closes to [D] with slot 0.
    template <class T>
    static void Remove(std::vector<T*>& list, int& holes, T* x) {
        int s = Slot(x);
        // The slot is believed only if the list really holds x there. Otherwise a linear search
        // finds it, and an absent x leaves the list unchanged.
        if (s < 0 || static_cast<size_t>(s) >= list.size() || list[static_cast<size_t>(s)] != x) {
            auto it = std::find(list.begin(), list.end(), x);
            if (it == list.end()) return;
            s = static_cast<int>(it - list.begin());
        }
        list[static_cast<size_t>(s)] = nullptr;
        Slot(x) = -1;
        ++holes;
        // Holes at the end are dropped at once, without renumbering, since no member follows them.
        while (!list.empty() && !list.back()) {
            list.pop_back();
            --holes;
        }
        // Closing when half are holes keeps the list's size within twice its members.
        if (holes > 0 && static_cast<size_t>(holes) * 2 > list.size()) Close(list, holes);
    }
};

void Transform::CloseChildHoles() const { SlotAccess::Close(children_, childHoles_); }

void Scene::AddRoot(GameObject* go) { SlotAccess::Append(roots_, go); }
void Scene::RemoveRoot(GameObject* go) { SlotAccess::Remove(roots_, rootHoles_, go); }
void Scene::CloseRootHoles() const { SlotAccess::Close(roots_, rootHoles_); }

Transform::~Transform() = default;

void Transform::Touch() {
    hasChanged = true;
    version_ = ++GlobalVersion();
}

// Versions only grow, so an ancestor's change is the newest version on the way up: a move costs the same
// however many transforms hang below it, and a read walks the few above.
uint64_t Transform::version() const {
    // With 5 here and 7 on the parent the result is 7, so moving the parent alone is enough to
    // make this transform read as changed.
    uint64_t v = version_;
    for (const Transform* t = parent_; t; t = t->parent_) v = std::max(v, t->version_);
    return v;
}
uint64_t Transform::globalVersion() { return GlobalVersion(); }

void Transform::SetLocalPosition(const Vector3& v) {
    localPosition_ = v;
    // Must follow the write: RectTransform recomputes its anchored offset here, and without that
    // the next Resolve would put the old x and y back.
    LocalPositionWritten();
    Touch();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = q.normalized();
    Touch();
}
void Transform::SetLocalScale(const Vector3& v) {
    localScale_ = v;
    Touch();
}

Vector3 Transform::position() const {
    // A RectTransform's local x and y depend on the parent's rect, which may have changed since
    // they were last computed.
    Resolve();
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& v) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(v) : v;
    LocalPositionWritten();
    Touch();
}

Quaternion Transform::rotation() const {
    return parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    // Solves parent * local = q for local, hence the inverse on the left.
    localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * q).normalized() : q.normalized();
    Touch();
}

// Multiplies per axis and ignores rotation, so the skew of a rotated child under an unevenly
// scaled parent isn't represented.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
    return s;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    Resolve();
    // Scale, then rotate, then move. With scale 2, no rotation and position x = 10, a point at x =
    // 1 lands at 12 in the parent's space.
    Vector3 local = localPosition_ + localRotation_ * Vector3::Scale(localScale_, p);
    return parent_ ? parent_->TransformPoint(local) : local;
}

namespace {
// An axis scaled to nothing can't be inverted; it gives 0 instead of an infinity that would spread
// through later positions.
float SafeInv(float v) { return std::fabs(v) < 1e-12f ? 0.0f : 1.0f / v; }
Vector3 InvScale(const Vector3& s, const Vector3& v) { return {v.x * SafeInv(s.x), v.y * SafeInv(s.y), v.z * SafeInv(s.z)}; }
}  // namespace

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    // The outermost transform is undone first, so the recursion precedes this level's own step:
    // subtract position, unrotate, unscale. With position 10 and scale 2, x = 12 returns to 1.
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    Resolve();
    return InvScale(localScale_, Quaternion::Inverse(localRotation_) * (inParent - localPosition_));
}

// Position plays no part, so no Resolve is needed; scale does change the vector's length.
Vector3 Transform::TransformVector(const Vector3& v) const {
    Vector3 local = localRotation_ * Vector3::Scale(localScale_, v);
    return parent_ ? parent_->TransformVector(local) : local;
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformVector(v) : v;
    return InvScale(localScale_, Quaternion::Inverse(localRotation_) * inParent);
}

void Transform::Translate(const Vector3& d, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(d) : d));
}

void Transform::Rotate(const Vector3& euler, Space space) {
    Quaternion q = Quaternion::Euler(euler);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float deg, Space space) {
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * Quaternion::AngleAxis(deg, axis));
    else
        SetRotation(Quaternion::AngleAxis(deg, axis) * rotation());
}

// The object both orbits the point and turns by the same angle, so it keeps the same side towards
// the point.
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float deg) {
    Quaternion q = Quaternion::AngleAxis(deg, axis);
    Vector3 p = position();
    SetPosition(point + q * (p - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 d = target - position();
    // With the target closer than about 1e-6 there is no usable direction, so the rotation is
    // kept.
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::LookAt(const Transform* target, const Vector3& worldUp) {
    if (target) LookAt(target->position(), worldUp);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Error("Transform child out of bounds");
        return nullptr;
    }
    return children()[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    // With the holes closed, a member's slot is its index.
    if (parent_) {
        const auto& list = parent_->children();
        return slot_ >= 0 && static_cast<size_t>(slot_) < list.size() && list[static_cast<size_t>(slot_)] == this
                   ? slot_
                   : 0;
    }
    Scene* s = gameObject()->scene_;
    // Without a scene there is no root list; 0 is also the answer when the slot doesn't match the
    // list.
    if (!s) return 0;
    const auto& roots = s->GetRootGameObjects();
    return slot_ >= 0 && static_cast<size_t>(slot_) < roots.size() && roots[static_cast<size_t>(slot_)] == gameObject()
               ? slot_
               : 0;
}

// The index is the place after removal: moving A to 1 in [A, B, C] gives [B, A, C].
void Transform::SetSiblingIndex(int index) {
    if (parent_) {
        Transform* self = this;
        SlotAccess::Remove(parent_->children_, parent_->childHoles_, self);
        SlotAccess::Insert(parent_->children_, parent_->childHoles_, self, index);
    } else if (Scene* s = gameObject()->scene_) {
        GameObject* go = gameObject();
        const auto& roots = s->GetRootGameObjects();
        // An object that isn't in the root list is left alone; otherwise Insert would add one that
        // Remove never took out.
        if (slot_ < 0 || static_cast<size_t>(slot_) >= roots.size() || roots[static_cast<size_t>(slot_)] != go) return;
        SlotAccess::Remove(s->roots_, s->rootHoles_, go);
        SlotAccess::Insert(s->roots_, s->rootHoles_, go, index);
    }
}

// Insert clamps this oversized index to the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform* Transform::Find(const std::string& path) const {
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (Transform* c : children()) {
        if (c->gameObject()->name != head) continue;
        if (slash == std::string::npos) return c;
        // A failed branch doesn't end the search: for "a/b", a second child named "a" is tried
        // when the first has no "b".
        if (Transform* r = c->Find(path.substr(slash + 1))) return r;
    }
    return nullptr;
}

// Counts a transform as its own child, which lets SetParent refuse both itself and its descendants
// with one test. A null other gives false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::DetachChildren() {
    // Has to be a copy, because SetParent changes children_ during the loop.
    auto kids = children();
    for (Transform* c : kids) c->SetParent(nullptr, true);
}

void Transform::Detach() {
    GameObject* go = gameObject();
    if (parent_) {
        Transform* self = this;
        SlotAccess::Remove(parent_->children_, parent_->childHoles_, self);
        parent_ = nullptr;
    } else if (go->scene_) {
        go->scene_->RemoveRoot(go);
    }
    go->scene_ = nullptr;
}

// Expects Detach to have run, since it never removes the object from an earlier list. A negative
// or too large index appends.
void Transform::AttachTo(Transform* parent, int index) {
    GameObject* go = gameObject();
    if (parent) {
        parent_ = parent;
        Transform* self = this;
        if (index < 0 || index >= parent->childCount())
            SlotAccess::Append(parent->children_, self);
        else
            SlotAccess::Insert(parent->children_, parent->childHoles_, self, index);
        go->scene_ = nullptr;
    } else {
        Scene* s = go->scene_;
        if (!s) s = World::Get().EnsureActiveScene();
        World::Get().AddRoot(s, go);
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    GameObject* go = gameObject();
    if (parent && parent->IsChildOf(this)) {
        Log::Error("Cannot make '" + go->name + "' a child of its own descendant.");
        return;
    }
    if (parent && parent->gameObject()->isTemplate_ != go->isTemplate_ && go->isTemplate_) {
        Log::Error("Cannot move a template into a scene.");
        return;
    }
    // Activity depends on the ancestors, so it is read before the move and compared afterwards.
    bool was = go->activeInHierarchy();
    Resolve();
    // The world pose has to be taken while the old parent chain is still in place.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    // Read before Detach clears scene_.
    Scene* scene = go->scene();
    Detach();
    if (!parent) go->scene_ = scene;  // a new root stays in the scene it was in
    AttachTo(parent, -1);
    if (worldPositionStays) {
        localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
        localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * wr).normalized() : wr;
        // Divides the old world scale by the new parent's: 6 under a parent of 3 becomes 2. A zero
        // parent axis gives 0.
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        localScale_ = InvScale(ps, ws);
        LocalPositionWritten();
    }
    // The new ancestors may carry lower versions than the old ones; a fresh stamp keeps version()
    // from going backwards.
    Touch();
    OnParentChanged();
    bool now = go->activeInHierarchy();
    auto& w = World::Get();
    if (!was && now)
        w.Activate(go);
    else if (was && !now)
        w.Deactivate(go);
}

// ---------------------------------------------------------------- RectTransform

namespace {
// With no parent, or a plain Transform as parent, the rect is empty, so anchors add nothing and
// the size is just sizeDelta.
Rect ParentRect(const Transform* t) {
    if (auto* p = dynamic_cast<const RectTransform*>(t->parent())) return p->rect();
    return Rect(0, 0, 0, 0);
}
}  // namespace

// In local space with the pivot at the origin. A parent 200 wide, anchors 0.25 to 0.75 and
// sizeDelta 20 give a width of 120; pivot 0.5 then puts x at -60.
Rect RectTransform::rect() const {
    Rect pr = ParentRect(this);
    float w = pr.width * (anchorMax.x - anchorMin.x) + sizeDelta.x;
    float h = pr.height * (anchorMax.y - anchorMin.y) + sizeDelta.y;
    return Rect(-pivot.x * w, -pivot.y * h, w, h);
}

Vector2 RectTransform::AnchorReference() const {
    Rect pr = ParentRect(this);
    // The anchors' rectangle in the parent's local space; the reference point sits at the pivot within it.
    float ax = pr.x + pr.width * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x);
    float ay = pr.y + pr.height * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y);
    return {ax, ay};
}

// Only x and y follow the anchors; z keeps its stored value.
void RectTransform::Resolve() const {
    Vector2 ref = AnchorReference();
    localPosition_.x = ref.x + anchored_.x;
    localPosition_.y = ref.y + anchored_.y;
}

// The reverse of Resolve: with a reference at -50, a local x of -30 is stored as an anchored 20.
void RectTransform::LocalPositionWritten() {
    Vector2 ref = AnchorReference();
    anchored_ = {localPosition_.x - ref.x, localPosition_.y - ref.y};
}

void RectTransform::SetAnchoredPosition(const Vector2& p) {
    anchored_ = p;
    Resolve();
    Touch();
}

Vector3 RectTransform::anchoredPosition3D() const {
    Vector2 a = anchoredPosition();
    return {a.x, a.y, localPosition().z};
}

// Solves rect()'s size formula for sizeDelta: 150 wide in a 200 wide parent with anchors 0 to 1
// needs -50. Any axis other than 0 means height.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Rect pr = ParentRect(this);
    if (axis == 0)
        sizeDelta.x = size - pr.width * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - pr.height * (anchorMax.y - anchorMin.y);
}

// Corners go round the edge from the minimum one, so neighbours in the array share a side.
void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    Rect r = rect();
    out[0] = TransformPoint(Vector3(r.xMin(), r.yMin(), 0));
    out[1] = TransformPoint(Vector3(r.xMin(), r.yMax(), 0));
    out[2] = TransformPoint(Vector3(r.xMax(), r.yMax(), 0));
    out[3] = TransformPoint(Vector3(r.xMax(), r.yMin(), 0));
}

// The upright box around the corners, ignoring z; a 2 by 2 square turned 45 degrees about z gives
// about 2.83 per side.
Rect RectTransform::WorldRect() const {
    Vector3 c[4];
    GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}
