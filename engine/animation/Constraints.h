#pragma once
// Constraints that place an object from a weighted list of source transforms. They are evaluated once a
// frame in FramePhase::Constraints, after LateUpdate, in the order they were enabled, so they win over
// anything that moved the object earlier in the frame.
//
// While the live sources' weights add up to 0 (or there are none) a constraint leaves its object alone, so
// a tween can move it meanwhile. Otherwise the object goes to the constrained value, blended from the
// at-rest value by the constraint's own weight.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

struct ConstraintSource {
    Handle<Transform> sourceTransform;  // a destroyed source simply stops counting
    float weight = 1;
};

// Axis flags for the position constraint.
enum ConstraintAxis : int { AxisNone = 0, AxisX = 1, AxisY = 2, AxisZ = 4, AxisAll = 7 };

class Constraint : public Behaviour {
public:
    // Off: the constraint does nothing (the object keeps wherever it is).
    bool constraintActive = true;
    // Blend from the at-rest value (0) to the constrained value (1).
    float weight = 1;
    // Editing lock of the offsets; kept for the logic that reads it, the constraint applies either way.
    bool locked = true;

    int sourceCount() const { return static_cast<int>(sources_.size()); }
    // Appends a source; returns its index.
    int AddSource(const ConstraintSource& source);
    // Out-of-range indices are logged and ignored (GetSource then gives an empty source).
    void RemoveSource(int index);
    ConstraintSource GetSource(int index) const;
    void SetSource(int index, const ConstraintSource& source);
    void SetSources(std::vector<ConstraintSource> sources) { sources_ = std::move(sources); }
    const std::vector<ConstraintSource>& sources() const { return sources_; }

    // One evaluation now (the frame loop calls it; tests may too).
    virtual void Evaluate() = 0;

protected:
    void EngineEnable() override;
    void EngineDisable() override;
    // The weighted average of the live sources' positions; false when their weights add up to 0.
    bool WeightedSourcePosition(Vector3& out) const;
    float ClampedWeight() const;
    bool IndexOk(int index, const char* what) const;

    std::vector<ConstraintSource> sources_;
};

// Moves its object to the weighted average of the source positions plus translationOffset (world space).
class PositionConstraint : public Constraint {
public:
    Vector3 translationAtRest;
    Vector3 translationOffset;
    // Axes the constraint drives; the others keep the object's own value.
    int translationAxis = AxisAll;

    void Evaluate() override;
};

// Turns its object's forward axis toward the weighted average of the source positions.
class LookAtConstraint : public Constraint {
public:
    Vector3 rotationAtRest;  // Euler degrees, world space
    Vector3 rotationOffset;  // Euler degrees, applied after the look rotation
    float roll = 0;          // degrees about the forward axis
    // Up direction: the up object's up axis when useUpObject is set and the object lives, else world up.
    bool useUpObject = false;
    Handle<Transform> worldUpObject;

    void Evaluate() override;
};
