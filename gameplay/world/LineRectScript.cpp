/*
 * Each frame, reads the two end points and sets the rectangle's size, angle and centre from them.
 * World distance becomes interface length through the shared ratio, which is computed on first
 * need and retried while it is 0.
 */
#include "gameplay/world/LineRectScript.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/UISystem.h"
#include "framework/UIAnim.h"

namespace {
bool registered = [] {
    // The ratio is static and outlives the lines, so an engine reset clears it to be measured
    // again.
    Engine::AddResetHandler("LineRectScript", [] { LineRectScript::ratio = 0; });
    return true;
}();
}  // namespace

float LineRectScript::LineAngle(const Vector3& from, const Vector3& to) {
    Vector2 d(to.x - from.x, to.y - from.y);
    float a = Vector2::Angle(d, Vector2::right());
    // Vector2::Angle is unsigned, 0 to 180, so downward lines are mirrored: straight down measures
    // 90 and becomes 270.
    return to.y < from.y ? 360 - a : a;
}

void LineRectScript::ComputeRatio() {
    RectTransform* root = UIAnimManager::RootRectTransform.get();
    float y = root ? root->anchoredPosition().y : 0.0f;
    Camera* cam = Camera::main();
    float size = cam ? cam->orthographicSize : 0.0f;
    // Written as a negated comparison so that NaN is rejected along with zero and negative sizes.
    if (!(size > 0) || !std::isfinite(size)) return;
    // The orthographic size is half the view height: y 960 with size 5 gives 960 / 10 = 96.
    float r = y / (2 * size);
    if (std::isfinite(r)) ratio = r;
}

void LineRectScript::Awake() { _rectTransform = engine::detail::AsRect(transform()); }

void LineRectScript::Start() {
    (void)registered;
    if (ratio == 0) ComputeRatio();
    UpdateLine();
}

void LineRectScript::LateUpdate() {
    if (ratio == 0) ComputeRatio();
    UpdateLine();
}

void LineRectScript::UpdateLine() {
    RectTransform* from = pointFrom.get();
    RectTransform* to = pointTo.get();
    if (!from || !to) return;
    SetPoint(from->position(), to->position());
}

void LineRectScript::SetPoint(Vector3 _from, Vector3 _to) {
    RectTransform* rect = _rectTransform.get();
    if (!rect) return;
    length = ratio * Vector2::Distance(Vector2(_from), Vector2(_to));
    rect->sizeDelta = {length, width};
    Vector3 euler = rect->eulerAngles();
    rect->SetEulerAngles({euler.x, euler.y, LineAngle(_from, _to)});
    rect->SetPosition((_from + _to) * 0.5f);
}
