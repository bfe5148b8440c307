/*
 * Opens doors by tween when the player enters their trigger. Enabling arms the box collider as a
 * trigger, and opening disables it, so further contacts do not restart the movement.
 */
#include "gameplay/world/DoorController.h"

#include "engine/tween/Tweens.h"

namespace {
// 0 counts as positive.
float SignOf(float v) { return v >= 0 ? 1.0f : -1.0f; }

void ArmTrigger(BoxCollider* c) {
    if (!c) return;
    c->SetIsTrigger(true);
    c->SetEnabled(true);
}
}  // namespace

void DoorController::OnEnable() {
    if (!col) col = GetComponent<BoxCollider>();
    ArmTrigger(col.get());
    bool right = gameObject()->name.find("Right") != std::string::npos;
    transform()->SetLocalEulerAngles(Vector3(0, right ? -90.0f : 90.0f, 0));
}

void DoorController::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag(kPlayerTag)) return;
    BoxCollider* c = col.get();
    if (c && !c->enabled()) return;
    // Points from the player to the door, flattened so that height does not affect the side test.
    Vector3 d = transform()->position() - other->transform()->position();
    d.y = 0;
    d = d.normalized();
    float s1 = SignOf(Vector3::Angle(transform()->right(), d) - 90.0f);
    float t = transform()->localEulerAngles().y;
    // Brings the yaw into -180 to 180 so its sign tells the two door kinds apart: 270 becomes -90.
    if (t >= 180) t -= 360;
    float s2 = SignOf(t);
    // A closed door at 90 opens to 0 or 180, one at -90 to 0 or -180. For the door at 90, a player
    // on its right-axis side gives s1 = 1 and s2 = 1, hence 0.
    Vector3 open = s1 * s2 > 0 ? Vector3::zero() : Vector3(0, 2 * t, 0);
    Tweens::DOLocalRotate(transform(), open, timeToAnim);
    if (c) c->SetEnabled(false);
}

void SlidingDoorController::OnEnable() {
    col = GetComponent<BoxCollider>();
    ArmTrigger(col.get());
}

void SlidingDoorController::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag(DoorController::kPlayerTag) || !unlockAbale) return;
    if (BoxCollider* c = col.get()) c->SetEnabled(false);
    // Enabling the door again arms the collider but does not restore this flag.
    unlockAbale = false;
    Tweens::DOLocalMove(transform(), openLocalPos, timeToAnim);
}
