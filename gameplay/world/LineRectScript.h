#pragma once
// An interface rectangle kept stretched into a line between two interface points, every frame.
#include "engine/core/Core.h"
#include "engine/ui/UI.h"

class LineRectScript : public MonoBehaviour {
public:
    float width = 1;
    float length = 1;
    Handle<RectTransform> pointFrom;
    Handle<RectTransform> pointTo;
    Handle<RectTransform> _rectTransform;
    // Interface units per world unit, shared by every line; 0 until it could be computed.
    static inline float ratio = 0;

    void SetPoint(Vector3 _from, Vector3 _to);

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    // The angle about z of a line from `from` to `to` in 0..360 (the x and y parts only).
    static float LineAngle(const Vector3& from, const Vector3& to);

private:
    // The root rectangle's anchored y over the main camera's view height; stays 0 (and is tried again next
    // frame) while there is no camera or its orthographic size is not positive.
    static void ComputeRatio();
    void UpdateLine();
};
