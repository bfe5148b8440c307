#pragma once
// How a surface looks: a name and a colour. Drawn alpha-blended when the colour's alpha is below 1.
#include <memory>
#include <string>

#include "engine/math/Color.h"

class Material {
public:
    Material() = default;
    explicit Material(std::string materialName, const Color& c = Color::white())
        : name(std::move(materialName)), color(c) {}

    std::string name;
    Color color = Color::white();
    // Lit by the scene's light; unlit surfaces show their colour as it is (lines, effects).
    bool lit = true;

    bool transparent() const { return color.a < 0.999f; }
    static std::shared_ptr<Material> Create(std::string name, const Color& c = Color::white()) {
        return std::make_shared<Material>(std::move(name), c);
    }
};
