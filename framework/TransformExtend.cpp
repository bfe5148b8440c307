/*
 * Changes single components of a transform's position, scale or rotation, works over its children,
 * and builds scale tweens. The one-axis setters read the whole vector, replace one part and write
 * it back, so the other two keep the values just read. Helpers that change a transform return it
 * for chaining. The three tween builders share one last step, which applies the ease and the
 * optional callback.
 */
#include "framework/TransformExtend.h"

#include "framework/ObjectPool.h"

Transform* TransformExtend::ClearChild(Transform* t) {
    // Counting down keeps the lower indices valid when a recycled child leaves the list; counting
    // up would skip the child that slides into its place.
    for (int i = t->childCount() - 1; i >= 0; --i) {
        // The count is read afresh each round. With five children, if recycling index 4 leaves
        // only two, indices 3 and 2 are passed over and work resumes at 1.
        if (i >= t->childCount()) continue;  // a recycle handler may have moved others away
        ObjectPool::Recycle(t->GetChild(i)->gameObject());
    }
    return t;
}

// The caller gets a vector of its own, but the pointers in it do not keep the children alive.
std::vector<Transform*> TransformExtend::GetChilds(const Transform* t) { return t->children(); }

// Works in world space, so under a rotated parent this one change can alter several local
// coordinates.
Transform* TransformExtend::SetX(Transform* t, float x) {
    Vector3 p = t->position();
    p.x = x;
    t->SetPosition(p);
    return t;
}
Transform* TransformExtend::SetY(Transform* t, float y) {
    Vector3 p = t->position();
    p.y = y;
    t->SetPosition(p);
    return t;
}
Transform* TransformExtend::SetZ(Transform* t, float z) {
    Vector3 p = t->position();
    p.z = z;
    t->SetPosition(p);
    return t;
}
Transform* TransformExtend::SetLocalX(Transform* t, float x) {
    Vector3 p = t->localPosition();
    p.x = x;
    t->SetLocalPosition(p);
    return t;
}
Transform* TransformExtend::SetLocalY(Transform* t, float y) {
    Vector3 p = t->localPosition();
    p.y = y;
    t->SetLocalPosition(p);
    return t;
}
Transform* TransformExtend::SetLocalZ(Transform* t, float z) {
    Vector3 p = t->localPosition();
    p.z = z;
    t->SetLocalPosition(p);
    return t;
}
Transform* TransformExtend::AddLocalX(Transform* t, float dx) { return SetLocalX(t, t->localPosition().x + dx); }
Transform* TransformExtend::AddLocalY(Transform* t, float dy) { return SetLocalY(t, t->localPosition().y + dy); }
Transform* TransformExtend::AddLocalZ(Transform* t, float dz) { return SetLocalZ(t, t->localPosition().z + dz); }

Transform* TransformExtend::SetScaleX(Transform* t, float x) {
    Vector3 s = t->localScale();
    s.x = x;
    t->SetLocalScale(s);
    return t;
}
Transform* TransformExtend::SetScaleY(Transform* t, float y) {
    Vector3 s = t->localScale();
    s.y = y;
    t->SetLocalScale(s);
    return t;
}
Transform* TransformExtend::SetScaleZ(Transform* t, float z) {
    Vector3 s = t->localScale();
    s.z = z;
    t->SetLocalScale(s);
    return t;
}

Vector3 TransformExtend::GetLocalRotation(const Transform* t) {
    Vector3 e = t->localEulerAngles();
    // Angles read back from a rotation carry float noise: 180 may read 180.00002.
    if (e.z > 180.0f + 1e-3f) e.z -= 360.0f;
    // So 270 becomes -90 and 90 stays 90, while 180.0005 lies within the tolerance and is returned
    // as read. Only z is folded; x and y pass through.
    return e;
}

Transform* TransformExtend::SetRotation2D(Transform* t, float z) {
    Vector3 e = t->eulerAngles();
    e.z = z;
    t->SetEulerAngles(e);
    return t;
}
Transform* TransformExtend::SetLocalRotation2D(Transform* t, float z) {
    Vector3 e = t->localEulerAngles();
    e.z = z;
    t->SetLocalEulerAngles(e);
    return t;
}

// Recursive: sets this object first, then descends into the children present at the time of the
// call.
Transform* TransformExtend::SetLayer(Transform* t, int layer) {
    t->gameObject()->layer = layer;
    for (Transform* child : t->children()) SetLayer(child, layer);
    return t;
}

namespace {
// The tween is dereferenced at once, so it must not be null. An empty callback is not installed.
TweenPtr Finish(TweenPtr tween, std::function<void()> actionOnDone, Ease ease) {
    tween->SetEase(ease);
    if (actionOnDone) tween->OnComplete(std::move(actionOnDone));
    return tween;
}
}  // namespace

TweenPtr TransformExtend::DOLocalScale(RectTransform* t, float end, float duration, std::function<void()> actionOnDone,
                                       Ease ease) {
    // The current z is used as the target, so depth scale does not change. A dead transform cannot
    // be read, so 1 stands in for it.
    float z = Alive(t) ? t->localScale().z : 1.0f;
    return Finish(Tweens::DOScale(t, Vector3(end, end, z), duration), std::move(actionOnDone), ease);
}

TweenPtr TransformExtend::DOLocalScaleX(RectTransform* t, float end, float duration,
                                        std::function<void()> actionOnDone, Ease ease) {
    return Finish(Tweens::DOScaleX(t, end, duration), std::move(actionOnDone), ease);
}

TweenPtr TransformExtend::DOLocalScaleY(RectTransform* t, float end, float duration,
                                        std::function<void()> actionOnDone, Ease ease) {
    return Finish(Tweens::DOScaleY(t, end, duration), std::move(actionOnDone), ease);
}
