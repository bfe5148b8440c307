#pragma once
// The gift chain of the fight: gifts on the road (ItemOnRoad) that, when taken, pause the game and offer the
// three cards; a player who claims none gets a burst of gold coins instead, posted as OnGoldSpawn for the
// board to drop.
#include <any>
#include <string>
#include <vector>

#include "engine/core/Core.h"

class ItemOnRoad;

class ItemManager : public MonoBehaviour {
public:
    static constexpr int kPoolSize = 2;
    // Coins of a burst, and how far above its start they appear.
    static constexpr int kBurstCoins = 5;
    static constexpr float kBurstRise = 5;
    // What a player who claims no card gets.
    static constexpr int kConsolationGold = 50;

    std::vector<Handle<ItemOnRoad>> items;
    int maxItemOnMap = 1;
    float lastTimeSpawnItem = 0;
    std::vector<std::string> currentGiftKeys;

    static ItemManager* instance();

    // A random gift template's copy under parent, growing in at position; null (logged) without templates.
    ItemOnRoad* PlaceGift(Transform* parent, Vector3 position);
    void Spawn();
    void ShowPopup();
    // Five coins from `from` raised by kBurstRise, one a frame, the amount shared out rounded up.
    Routine SpawnGold(Vector3 from, int amount);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnDoorOpen(const std::any& obj);
    void OnGiftPickup(const std::any& obj);
};
