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
    // How the front end patterns the surface: a checker of 1 m squares on the ground, darkened edges and
    // lighter tops on walls.
    enum class Pattern { Plain, Checker, Edged };
    Pattern pattern = Pattern::Plain;
    // Drawn faded while it stands between the camera and the figure the camera keeps in view.
    bool fadesInTheWay = false;

    bool transparent() const { return color.a < 0.999f; }
    static std::shared_ptr<Material> Create(std::string name, const Color& c = Color::white()) {
        return std::make_shared<Material>(std::move(name), c);
    }
};
