#pragma once
// Places the pickups of a level: random weapon and buff pickups on the map's item drop points when the
// level is built, and the weapon or buff pickup an opened mystery box releases at the box's place. Every
// pickup stands on the navigation mesh: a point off the mesh is moved to the nearest walkable spot, and one
// with no walkable ground near it gets no pickup.
#include <any>
#include <optional>
#include <vector>

#include "engine/core/Core.h"
#include "game/data/ItemInBox.h"
#include "gameplay/world/InteractBuffItem.h"
#include "gameplay/world/InteractWeaponDrop.h"

class ItemDropManager : public MonoBehaviour {
public:
    // How far from its point a pickup may be moved to reach walkable ground.
    static constexpr float kGroundSearch = 2.0f;
    static constexpr int kPoolSize = 3;

    Handle<InteractWeaponDrop> weaponDropPrefab;
    Handle<InteractBuffItem> speedBootsPrefab;
    Handle<InteractBuffItem> invisibleCapePrefab;
    std::vector<Handle<InteractWeaponDrop>> interactWeaponDrops;
    std::vector<Handle<InteractBuffItem>> interactBuffItems;

    // One random pickup per point, in point order, up to amount; one per frame.
    Routine YieldInitItems(std::vector<Transform*> spawnPos, int amount);
    void ClearAll();

    // Where a pickup meant for point stands: the point itself without a navigation mesh, the nearest mesh
    // point within kGroundSearch with one, none when the mesh has nothing that near.
    static std::optional<Vector3> GroundFor(const Vector3& point);

    // Each places one pickup at the point (moved onto the ground) and lists it; null when nothing is placed.
    InteractWeaponDrop* DropWeapon(WeaponType type, const Vector3& point);
    InteractBuffItem* DropBuff(InteractBuffItem* prefab, const Vector3& point);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnBoxOpenedWeapon(const std::any& data);
    void OnBoxOpenedBuffItem(const std::any& data);
    GameObject* SpawnAt(GameObject* prefab, const Vector3& point, const char* what);
};
