#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

enum class Space { World, Self };

class Transform : public Component {
public:
    Transform() = default;
    ~Transform() override;

    Vector3 localPosition() const {
        Resolve();
        return localPosition_;
    }
    void SetLocalPosition(const Vector3& v);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& v);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& deg) { SetLocalRotation(Quaternion::Euler(deg)); }

    Vector3 position() const;
    void SetPosition(const Vector3& v);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& deg) { SetRotation(Quaternion::Euler(deg)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
        SetPosition(p);
        SetRotation(q);
    }
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }
    void SetUp(const Vector3& u) { SetRotation(Quaternion::FromToRotation(Vector3::up(), u)); }
    void SetRight(const Vector3& r) { SetRotation(Quaternion::FromToRotation(Vector3::right(), r)); }

    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()) - childHoles_; }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const {
        if (childHoles_) CloseChildHoles();
        return children_;
    }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A direct child by name, or a "a/b/c" path below this transform.
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform* other) const;
    void DetachChildren();

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, Space space = Space::Self);
    void Rotate(const Vector3& eulerDeg, Space space = Space::Self);
    void Rotate(const Vector3& axis, float deg, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float deg);
    void LookAt(const Vector3& target, const Vector3& worldUp = Vector3::up());
    void LookAt(const Transform* target, const Vector3& worldUp = Vector3::up());

    // Set by every change of this transform; cleared by whoever reads it.
    bool hasChanged = true;
    // Bumped on every change below or at this transform's ancestors; caches compare it.
    uint64_t version() const;
    // Bumped on every change of any transform: a cache over many transforms compares it to skip a scan.
    static uint64_t globalVersion();

protected:
    virtual void OnParentChanged() {}
    // A rect transform places itself from its anchors whenever it is read, and keeps its anchored
    // position when its local position is written.
    virtual void Resolve() const {}
    virtual void LocalPositionWritten() {}
    void Touch();
    mutable Vector3 localPosition_;

private:
    friend class GameObject;
    friend class Scene;
    friend struct engine::detail::World;
    friend struct SlotAccess;
    void AttachTo(Transform* parent, int index);
    void Detach();
    void CloseChildHoles() const;

    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    Transform* parent_ = nullptr;
    // A child that leaves leaves a hole, so leaving costs the same however many siblings there are; the
    // holes close, keeping the order, before the list is next read by index or handed out.
    mutable std::vector<Transform*> children_;
    mutable int childHoles_ = 0;
    int slot_ = -1;  // where this stands in its parent's children or in its scene's roots
    uint64_t version_ = 0;
};

// A rectangle in its parent's rectangle: anchors, pivot, size and the position of its pivot.
class RectTransform : public Transform {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};

    // The pivot's offset from the anchors' reference point; kept when the parent's rectangle changes.
    Vector2 anchoredPosition() const { return anchored_; }
    void SetAnchoredPosition(const Vector2& p);
    Vector3 anchoredPosition3D() const;
    // The rectangle in local space, relative to the pivot.
    Rect rect() const;
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 out[4]) const;
    // The rectangle in world space (x and y; z ignored).
    Rect WorldRect() const;

protected:
    void Resolve() const override;
    void LocalPositionWritten() override;

private:
    Vector2 AnchorReference() const;
    Vector2 anchored_;
};
