/*
 * Places and turns objects from a weighted average of source transforms. Enabling a constraint
 * puts it in the animation module's list and disabling takes it out. Both Evaluate methods get
 * their target through WeightedSourcePosition and leave the object untouched when no source
 * counts.
 */
#include "engine/animation/Constraints.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/animation/AnimationModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void Constraint::EngineEnable() {
    engine::animation::EnsureModule();
    engine::animation::Constraints().Add(this);
}

void Constraint::EngineDisable() { engine::animation::Constraints().Remove(this); }

bool Constraint::IndexOk(int index, const char* what) const {
    if (index >= 0 && index < sourceCount()) return true;
    Log::Error(fmt::format("{} on '{}': source index {} is out of range (count {})", what,
                           gameObject() ? gameObject()->name : std::string(), index, sourceCount()));
    return false;
}

int Constraint::AddSource(const ConstraintSource& source) {
    sources_.push_back(source);
    return sourceCount() - 1;
}

void Constraint::RemoveSource(int index) {
    // Later sources move down by one, so indices kept from AddSource for them go stale.
    if (IndexOk(index, "RemoveSource")) sources_.erase(sources_.begin() + index);
}

ConstraintSource Constraint::GetSource(int index) const {
    return IndexOk(index, "GetSource") ? sources_[static_cast<size_t>(index)] : ConstraintSource{};
}

void Constraint::SetSource(int index, const ConstraintSource& source) {
    if (IndexOk(index, "SetSource")) sources_[static_cast<size_t>(index)] = source;
}

float Constraint::ClampedWeight() const { return std::isfinite(weight) ? Mathf::Clamp01(weight) : 0.0f; }

// Dead sources and those with a zero, negative or non-finite weight are skipped, and out is
// written only on success. Sources at x 0 and 4 with weights 1 and 3 give 12 / 4 = 3.
bool Constraint::WeightedSourcePosition(Vector3& out) const {
    Vector3 sum;
    float total = 0;
    for (const ConstraintSource& s : sources_) {
        Transform* t = s.sourceTransform.get();
        if (!t || !std::isfinite(s.weight) || s.weight <= 0) continue;
        sum += t->position() * s.weight;
        total += s.weight;
    }
    if (total <= 0) return false;
    out = sum / total;
    return true;
}

void PositionConstraint::Evaluate() {
    if (!constraintActive) return;
    Vector3 target;
    if (!WeightedSourcePosition(target)) return;
    target += translationOffset;
    // The blend starts at translationAtRest, not at the current position, so repeated evaluations
    // do not creep: rest 0, target 10 and weight 0.25 give 2.5 every time.
    Vector3 blended = Vector3::LerpUnclamped(translationAtRest, target, ClampedWeight());
    Vector3 p = transform()->position();
    if (translationAxis & AxisX) p.x = blended.x;
    if (translationAxis & AxisY) p.y = blended.y;
    if (translationAxis & AxisZ) p.z = blended.z;
    transform()->SetPosition(p);
}

void LookAtConstraint::Evaluate() {
    if (!constraintActive) return;
    Vector3 target;
    if (!WeightedSourcePosition(target)) return;
    Vector3 dir = target - transform()->position();
    // Within about 0.00001 units of the target there is no usable direction, so the rotation stays
    // as it is.
    if (dir.sqrMagnitude() < 1e-10f) return;
    Vector3 up = Vector3::up();
    if (useUpObject)
        if (Transform* u = worldUpObject.get()) up = u->up();
    Quaternion look = Quaternion::LookRotation(dir, up) * Quaternion::Euler(0, 0, roll) * Quaternion::Euler(rotationOffset);
    transform()->SetRotation(Quaternion::Slerp(Quaternion::Euler(rotationAtRest), look, ClampedWeight()));
}
