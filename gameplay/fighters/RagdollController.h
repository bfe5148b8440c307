#pragma once
// The physics bodies, colliders and bone links of a skin model's bones: inert (kinematic, colliders off)
// while the animation controller drives the model, and able to go limp with a push.
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Core.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

class RagdollController : public MonoBehaviour {
public:
    bool forceAtPosition = false;
    float force = 20;
    Handle<Transform> characterTransform;  // the owning fighter's, set by the owner
    Handle<Transform> headTransform;       // the camera's follow point
    Handle<Animator> anim;
    std::vector<Handle<Rigidbody>> rigids;  // entries may be empty
    std::vector<Handle<Collider>> cols;     // entries may be empty
    std::vector<Handle<CharacterJoint>> joints;
    // Which body, counted among the non-empty entries of rigids, may take the push.
    std::vector<int> rigidIndexs{0, 5, 8};

    // On: colliders and links on, animation off, bodies free with gravity and one of them pushed along dir
    // (higher for an explosion). Off: the reverse, bodies kinematic. Both put the bones back in their pose.
    void DoRagdoll(bool on, Vector3 dir, bool explosion);
    // Inert again for reuse; the animation controller is left as it is.
    void OnRecycleHandle();
    // Goes limp with a push along forward, the fighter lowered to half a unit.
    void Active(Vector3 forward);

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void RecordPose();
    // The bones' local positions at creation, by entry of rigids.
    std::vector<Vector3> pose_;
    bool poseRecorded_ = false;
};
