#pragma once
// Picture-only touches a look can carry: nothing here moves a transform or touches the logic, the front
// end reads them while it draws. A pickup that spins and bobs, a lid that swings open when its animator
// says "Done", letters or a small icon drawn on or over the object, a bullet's streak, sparks.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

// The touches of one kind that are switched on in the shown scene, kept as they switch, so that the drawer
// never searches the scene for them.
template <class T>
class Shown : public Behaviour {
public:
    ~Shown() override { Drop(); }
    // Some may sit under an inactive parent at the moment: check isActiveAndEnabled.
    static std::vector<T*> all() {
        std::vector<T*> out;
        out.reserve(List().size());
        for (Shown* s : List()) out.push_back(static_cast<T*>(s));
        return out;
    }
    static bool none() { return List().empty(); }
    // The first for which `pick` says yes, or null; without copying the list.
    template <class Pick>
    static T* First(Pick pick) {
        for (Shown* s : List())
            if (T* t = static_cast<T*>(s); pick(t)) return t;
        return nullptr;
    }

protected:
    void EngineEnable() override {
        Drop();
        List().push_back(this);
    }
    void EngineDisable() override { Drop(); }

private:
    // Kept as the base: a touch being destroyed is no longer a T.
    void Drop() { std::erase(List(), this); }
    static std::vector<Shown*>& List() {
        static std::vector<Shown*> list;
        return list;
    }
};

// Turns the meshes under it about the world's up through its own position, and lifts them up and down.
class Spin : public Shown<Spin> {
public:
    float degreesPerSecond = 120;
    float bob = 0.12f;  // metres up and down
    float bobHz = 0.7f;
};

// Swings its own mesh about the back edge of its top face when the nearest animator above sets "Done".
class Lid : public Shown<Lid> {
public:
    float openDegrees = 110;
    float seconds = 0.2f;  // to swing fully open
    // Kept by the drawer between frames.
    float open = 0;
    float lastDrawn = -1;
};

// Letters drawn over the object facing the eye (an icon), or on the four sides and the top of its box
// (a letter block). The text is the object's material name when `fromMaterial` is set.
class Icon : public Shown<Icon> {
public:
    enum class Placement { Over, OnFaces };
    std::string text;
    bool fromMaterial = false;
    Placement placement = Placement::Over;
    Color color = Color::white();
    Color outline{0.08f, 0.06f, 0.05f, 1};
    float height = 0.35f;    // of a letter, metres
    float above = 0.55f;     // metres over the object's position (Over)
    Color disc{0, 0, 0, 0};  // a round badge behind the letters (Over), none when clear
};

// A bright streak behind a moving bullet: its length is the distance the bullet covers in `seconds`.
class Tracer : public Shown<Tracer> {
public:
    float seconds = 0.04f;
    float width = 0.09f;
    Color core{1, 0.98f, 0.8f, 1};
    Color glow{1, 0.62f, 0.15f, 0.55f};
    // Kept by the drawer between frames.
    float firstSeen = -1;
    float lastDrawn = -1;
};

// The particles of this object's systems drawn as hot sparks stretched along their flight.
class Sparks : public Behaviour {};
