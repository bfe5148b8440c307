#pragma once
// A sprite stretched once into a line between two scene points (it does not follow later moves).
#include "engine/core/Core.h"
#include "engine/render/SpriteRenderer.h"

class LineScript : public MonoBehaviour {
public:
    float width = 1;
    Color color = Color::white();
    Handle<Transform> pointFrom;
    Handle<Transform> pointTo;
    Handle<SpriteRenderer> sprite;

    void setPoint(Vector3 _from, Vector3 _to);
    void setColor(Color _color);

    void Awake() override;
    void Start() override;
};
