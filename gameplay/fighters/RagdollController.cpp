/*
 * Switches a model's bones between following the animation and falling freely. DoRagdoll does the
 * work both ways: Awake and OnDisable call it to make the body inert, Active to let it drop with a
 * push. The pose recorded on first use is what each switch returns the bones to.
 */
#include "gameplay/fighters/RagdollController.h"

#include "framework/TransformExtend.h"

void RagdollController::Awake() {
    RecordPose();
    DoRagdoll(false, Vector3::zero(), false);
}

void RagdollController::OnDisable() { DoRagdoll(false, Vector3::zero(), false); }

// Recorded once, before bodies first move, since a later recording would capture a limp pose.
// Empty entries get a zero so that pose_ and rigids share their indices.
void RagdollController::RecordPose() {
    if (poseRecorded_) return;
    poseRecorded_ = true;
    pose_.clear();
    for (const Handle<Rigidbody>& h : rigids)
        pose_.push_back(h ? h->transform()->localPosition() : Vector3::zero());
}

void RagdollController::DoRagdoll(bool on, Vector3 dir, bool explosion) {
    RecordPose();
    for (const Handle<Collider>& h : cols)
        if (Collider* c = h.get()) c->SetEnabled(on);
    for (const Handle<CharacterJoint>& h : joints)
        if (CharacterJoint* j = h.get()) j->enableCollision = on;
    if (Animator* a = anim.get()) a->SetEnabled(!on);

    // Stays -1 when no index is listed, which matches no body, so nothing is pushed.
    int pushed = -1;
    if (!rigidIndexs.empty())
        pushed = rigidIndexs[static_cast<size_t>(Random::Range(0, static_cast<int>(rigidIndexs.size())))];
    float r1 = Random::value();
    float r2 = Random::value();
    float lift = explosion ? 1.0f : 0.25f;
    // With force 20, a unit dir and both random values 0.5, the push is 30 along dir and 10 up, or
    // 25 up for an explosion.
    Vector3 push = ((1 + r1) * dir + (lift + 0.5f * r2) * Vector3::up()) * force;

    int count = 0;
    for (size_t i = 0; i < rigids.size(); ++i) {
        Rigidbody* body = rigids[i].get();
        if (!body) continue;
        // Back to the pose the model was built with: zeroing the local positions would fold a skeleton
        // whose bodies sit on bones with offsets.
        if (i < pose_.size()) body->transform()->SetLocalPosition(pose_[i]);
        // Leftover motion is cleared before the push, which would otherwise add to it.
        body->SetVelocity(Vector3::zero());
        body->SetAngularVelocity(Vector3::zero());
        body->SetIsKinematic(!on);
        body->SetInterpolation(on ? RigidbodyInterpolation::Interpolate : RigidbodyInterpolation::None);
        body->SetUseGravity(on);
        if (on && count == pushed) {
            if (forceAtPosition) {
                Vector3 at = characterTransform ? characterTransform->position() : body->position();
                at += Vector3(Random::Range(-1.0f, 1.0f), Random::Range(0.0f, 1.0f), 0);
                body->AddForceAtPosition(push, at, ForceMode::VelocityChange);
            } else {
                body->AddForce(push, ForceMode::VelocityChange);
            }
        }
        ++count;
    }
}

// Unlike DoRagdoll(false), this leaves the bones where they are.
void RagdollController::OnRecycleHandle() {
    for (const Handle<Collider>& h : cols)
        if (Collider* c = h.get()) c->SetEnabled(false);
    for (const Handle<CharacterJoint>& h : joints)
        if (CharacterJoint* j = h.get()) j->enableCollision = false;
    for (const Handle<Rigidbody>& h : rigids)
        if (Rigidbody* b = h.get()) b->SetIsKinematic(true);
}

void RagdollController::Active(Vector3 forward) {
    if (Transform* t = characterTransform.get()) TransformExtend::SetY(t, 0.5f);
    DoRagdoll(true, forward, false);
}
