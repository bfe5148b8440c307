/*
 * Stretches a sprite between two points once, in Start; later movement of the points needs another
 * setPoint call. It shares LineRectScript's angle but uses world distance directly as length.
 */
#include "gameplay/world/LineScript.h"

#include "framework/SpriteRendererExtend.h"
#include "gameplay/world/LineRectScript.h"

void LineScript::Awake() { sprite = GetComponent<SpriteRenderer>(); }

void LineScript::Start() {
    Transform* from = pointFrom.get();
    Transform* to = pointTo.get();
    if (!from || !to) return;
    setPoint(from->position(), to->position());
    setColor(color);
}

void LineScript::setPoint(Vector3 _from, Vector3 _to) {
    SpriteRenderer* s = sprite.get();
    if (!s) return;
    // The drawn size is the size of the sliced mode.
    SpriteRendererExtend::SetSize(s, Vector2::Distance(Vector2(_from), Vector2(_to)), width);
    Vector3 euler = s->transform()->eulerAngles();
    // Only z follows the line; the existing x and y tilt is kept.
    s->transform()->SetEulerAngles({euler.x, euler.y, LineRectScript::LineAngle(_from, _to)});
    // The midpoint makes a centre-pivoted sprite reach both ends.
    transform()->SetPosition((_from + _to) * 0.5f);
}

void LineScript::setColor(Color _color) {
    if (SpriteRenderer* s = sprite.get()) s->color = _color;
}
