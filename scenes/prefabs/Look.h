#pragma once
// How the game's stand-in shapes look: the colours of the level, the teams and the skins, and the one helper
// every template and builder gives its object a visible shape with. A look never collides: the colliders
// of the objects stay exactly as their builders made them.
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/Figure.h"
#include "engine/render/Mesh.h"
#include "game/data/CharacterMessages.h"
#include "gameplay/fighters/MonsterController.h"

class GameObject;
class Transform;

namespace look {
// The child a look is drawn on, unless named otherwise.
constexpr const char* kLookName = "Look";

// The level: a floor reads apart from the walls that stand on it.
inline constexpr Color kFloor{0.4f, 0.47f, 0.4f, 1};
inline constexpr Color kWall{0.86f, 0.8f, 0.7f, 1};
inline constexpr Color kDoor{0.45f, 0.28f, 0.14f, 1};
inline constexpr Color kSlidingDoor{0.35f, 0.45f, 0.55f, 1};
inline constexpr Color kTrap{0.6f, 0.14f, 0.1f, 1};
inline constexpr Color kChest{0.85f, 0.62f, 0.12f, 1};
inline constexpr Color kBullet{1.0f, 0.92f, 0.35f, 1};
inline constexpr Color kCrate{0.6f, 0.4f, 0.2f, 1};

// Cool blue for the player's side, warm red for the monsters'.
Color TeamColor(eTeam team);
// A skin of the player's catalogue, by its name: always a cool colour, a steady one for a name the table
// does not know.
Color SkinColor(const std::string& skinName);
// The allied bots' models, by index: cool colours apart from the player's skins.
Color AllyColor(int model);
// A monster kind: warm colours, one per kind.
Color MonsterColor(eMonsterType type);
// Map geometry by its tag: floors, walls, and anything else in the wall colour darkened.
Color GeometryColor(const std::string& tag);

// Adds a child named `name` under `parent` that draws the stock shape in `color`, centred at `center` and
// scaled to `size` (the shape's own size times it; see Mesh.h), without a collider and on the parent's
// layer. Returns the child.
GameObject* AddShape(Transform* parent, PrimitiveType shape, const Color& color, const Vector3& center,
                     const Vector3& size, const char* name = kLookName);
// A box drawn exactly over a box of that size and centre.
GameObject* AddBox(Transform* parent, const Color& color, const Vector3& center, const Vector3& size,
                   const char* name = kLookName);
// A box of the map's geometry by its tag: the ground checkered, everything else with edges that read and
// faded while it stands between the camera and the player.
GameObject* AddGeometry(Transform* parent, const std::string& tag, const Vector3& size);
// A soft shadow on the ground under the object (pickups, boxes).
void AddDropShadow(GameObject* g, float radius);
// A pickup's look: the model under `holder` spins and bobs over a soft glow of that colour, with a shadow.
void ShowPickup(GameObject* holder, float radius, const Color& glow);
// Letters floating over the object and facing the eye, on a round badge of that colour.
void AddIcon(GameObject* g, const std::string& text, const Color& badge, float above = 0.55f);
// Letters on the four sides and the top of a unit box (scaled by its object): `text`, or, when empty, the
// name of the material the box shows (a letter block's letter).
void AddFaceLetters(GameObject* box, const std::string& text = {});
// A lid on top of a box of this centre and size, under `parent`, that swings open about its back edge when
// the animator of the box's owner says "Done".
GameObject* AddLid(Transform* parent, const Color& color, const Vector3& boxCenter, const Vector3& boxSize);
// A bullet's bright streak, as long as the way it goes in a moment.
void AddTracer(GameObject* bullet);
// The particles of an effect drawn as hot sparks.
void AddSparks(GameObject* efx);
// The short letters a weapon pickup shows over its model.
std::string WeaponLetters(const std::string& weaponKind);

// A capsule drawn over a standing body of that radius and height whose feet are at the parent's origin.
GameObject* AddBody(Transform* parent, const Color& color, float radius, float height, const char* name = kLookName);

// The articulated figures drawn in place of a fighter's body capsule (which stays, for its bounds): people
// in their skin's or model's colour holding a gun, monsters hunched and bigger, one silhouette per kind.
FigureBuild HumanFigure(const Color& outfit);
FigureBuild MonsterFigure(eMonsterType type);
// Puts the figure on `body` (the capsule AddBody made) and reads the owning fighter's health for the hits.
// The player's figure is the one the camera keeps in view, with a ring under it.
Figure* DressFigure(GameObject* body, FigureBuild build, bool player = false);
}  // namespace look
