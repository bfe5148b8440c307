#pragma once
// The level's pickups, mystery box and chests, registered as templates with the resources, and the drop
// manager of the game scene wired to them.
class GameObject;
class Transform;

namespace prefabs {
constexpr const char* kWeaponDrop = "Prefabs/WeaponDrop";
constexpr const char* kSpeedBoots = "Prefabs/SpeedBoots";
constexpr const char* kInvisibleCape = "Prefabs/InvisibleCape";
constexpr const char* kGold = "Prefabs/Gold";
constexpr const char* kOpenAbleBox = "Prefabs/OpenAbleBox";
constexpr const char* kGift = "Prefabs/Gift";
// The weapon models a weapon pickup shows are "Pickups/<weapon kind>", as the weapon catalogue names them.
constexpr const char* kPickupModels = "Pickups/";

// The templates. Safe to call again after an engine reset.
void RegisterItems();
// The drop manager of the game scene, at the world origin.
GameObject* CreateItemDropManager(Transform* parent = nullptr);
// The gift chain's manager of the game scene, with the gift template.
GameObject* CreateItemManager(Transform* parent = nullptr);
// A chest placed by the map builder: its value from the map, its animation flags and its look.
void MakeChest(GameObject& chest, int value);
}  // namespace prefabs
