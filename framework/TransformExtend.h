/*
 * Stateless static helpers over a transform: readers, setters, offsets, child handling and scale
 * tweens. The whole-vector forms are inline and the one-axis forms build on a read and a write of
 * the full vector. Helpers that change a transform hand it back, so calls nest, as in
 * SetX(SetLayer(t, 3), 2); the tween helpers return the tween instead. The readers and setters use
 * the pointer without a check, so it must be valid.
 */
#pragma once
// One-line transform helpers. "Position" is world space, "local" is relative to the parent, "scale" is
// always the local scale.
#include <functional>
#include <vector>

#include "engine/core/Core.h"
#include "engine/tween/Tweens.h"

class TransformExtend {
public:
    // Return every child to the object pool, last child first.
    static Transform* ClearChild(Transform* t);
    // An alias: any change to ClearChild changes this too.
    static Transform* RecycleChild(Transform* t) { return ClearChild(t); }
    // Direct children only; deeper levels need a further call on each child.
    static std::vector<Transform*> GetChilds(const Transform* t);

    // World coordinates include the placement of the parents; the GetLocalPos readers below leave
    // it out.
    static float GetPosX(const Transform* t) { return t->position().x; }
    static float GetPosY(const Transform* t) { return t->position().y; }
    static float GetPosZ(const Transform* t) { return t->position().z; }
    static float GetLocalPosX(const Transform* t) { return t->localPosition().x; }
    static float GetLocalPosY(const Transform* t) { return t->localPosition().y; }
    static float GetLocalPosZ(const Transform* t) { return t->localPosition().z; }

    static Transform* SetPosition(Transform* t, const Vector3& v) {
        t->SetPosition(v);
        return t;
    }
    // The braced list becomes a Vector3, so this form goes through the vector overload above.
    static Transform* SetPosition(Transform* t, float x, float y, float z) { return SetPosition(t, {x, y, z}); }
    // Each one-axis setter costs a read and a write; to change several axes together, SetPosition
    // does it in one write.
    static Transform* SetX(Transform* t, float x);
    static Transform* SetY(Transform* t, float y);
    static Transform* SetZ(Transform* t, float z);

    static Transform* SetLocalPosition(Transform* t, const Vector3& v) {
        t->SetLocalPosition(v);
        return t;
    }
    static Transform* SetLocalPosition(Transform* t, float x, float y, float z) {
        return SetLocalPosition(t, {x, y, z});
    }
    static Transform* SetLocalX(Transform* t, float x);
    static Transform* SetLocalY(Transform* t, float y);
    static Transform* SetLocalZ(Transform* t, float z);
    // Offsets are in the parent's units: under a parent whose world scale is 2, adding 1 moves the
    // object 2 world units. A negative offset moves it back.
    static Transform* AddLocalX(Transform* t, float dx);
    static Transform* AddLocalY(Transform* t, float dy);
    static Transform* AddLocalZ(Transform* t, float dz);

    // The parent's scale is not reflected: a child at 1 under a parent scaled by 2 still reads 1.
    static float GetScaleX(const Transform* t) { return t->localScale().x; }
    static float GetScaleY(const Transform* t) { return t->localScale().y; }
    static float GetScaleZ(const Transform* t) { return t->localScale().z; }
    // Scales all three axes, so 2 gives (2, 2, 2), unlike DOLocalScale, which leaves z alone. A
    // list of three values cannot become a float, so the call picks the vector overload and does
    // not recurse.
    static Transform* SetScale(Transform* t, float s) { return SetScale(t, {s, s, s}); }
    static Transform* SetScale(Transform* t, const Vector3& v) {
        t->SetLocalScale(v);
        return t;
    }
    static Transform* SetScale(Transform* t, float x, float y, float z) { return SetScale(t, {x, y, z}); }
    static Transform* SetScaleX(Transform* t, float x);
    static Transform* SetScaleY(Transform* t, float y);
    static Transform* SetScaleZ(Transform* t, float z);
    // Same effect as SetScale, but takes and returns a RectTransform, so a chain of calls keeps
    // that type.
    static RectTransform* SetLocalScale(RectTransform* t, float s) {
        t->SetLocalScale({s, s, s});
        return t;
    }
    static RectTransform* SetLocalScale(RectTransform* t, const Vector3& v) {
        t->SetLocalScale(v);
        return t;
    }

    // Tweens the scale to (end, end, current z); actionOnDone, when given, runs on completion.
    static TweenPtr DOLocalScale(RectTransform* t, float end, float duration, std::function<void()> actionOnDone = nullptr,
                                 Ease ease = kDefaultEase);
    // Animates one axis. To choose an ease without a callback, pass nullptr for actionOnDone,
    // since ease comes last.
    static TweenPtr DOLocalScaleX(RectTransform* t, float end, float duration,
                                  std::function<void()> actionOnDone = nullptr, Ease ease = kDefaultEase);
    static TweenPtr DOLocalScaleY(RectTransform* t, float end, float duration,
                                  std::function<void()> actionOnDone = nullptr, Ease ease = kDefaultEase);

    // Angles exactly as the transform reports them, in degrees, without the folding that
    // GetLocalRotation applies.
    static Vector3 GetRotation(const Transform* t) { return t->eulerAngles(); }
    // The local angles with z above 180 brought into (-180, 180].
    static Vector3 GetLocalRotation(const Transform* t);
    static float GetRotation2D(const Transform* t) { return t->eulerAngles().z; }
    // Not folded either: where the transform reports 270, this returns 270 while GetLocalRotation
    // gives a z of -90.
    static float GetLocalRotation2D(const Transform* t) { return t->localEulerAngles().z; }
    static Transform* SetRotation(Transform* t, const Vector3& euler) {
        t->SetEulerAngles(euler);
        return t;
    }
    static Transform* SetLocalRotation(Transform* t, const Vector3& euler) {
        t->SetLocalEulerAngles(euler);
        return t;
    }
    // These set an absolute angle; to turn by an amount, add it to the angle read first.
    static Transform* SetRotation2D(Transform* t, float z);
    static Transform* SetLocalRotation2D(Transform* t, float z);

    // The layer of the object and of every descendant.
    static Transform* SetLayer(Transform* t, int layer);
};
