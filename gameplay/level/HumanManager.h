#pragma once
// Gives the player's character its allied bots: the previous level's are removed and the level's placed,
// asleep, on the map's ally points while the level is built; they wake at the end of the mission intro.
// No bot is added during a fight, and a dead one lies where it fell until the next level.
#include <vector>

#include "engine/core/Core.h"

class HumanController;

class HumanManager : public MonoBehaviour {
public:
    std::vector<Handle<HumanController>> list;
    // The kinds that may be spawned, each drawn with equal chance.
    std::vector<Handle<GameObject>> humanTemplates;
    int spawnedCount = 0;

    // Places amount bots on the points (point i modulo their number), one per frame.
    Routine YieldInit(std::vector<Transform*> spawnPoints, int amount);
    // Wakes every bot of the list, one per frame.
    Routine ActiveAll();
    // Returns every bot of the list to the pool (without a pool: destroys it).
    void ClearAll();
    int SpawnedCount() const { return spawnedCount; }
    void OnHumanDiedHandle(GameObject*) {}
};
