#pragma once
// The level's board: a grid-shaped store of the level's contents by cell key. The game uses two of its
// services: it spawns the gold coins a gold burst announces on the bus, and it offers the list of empty
// cells to the gift spawner. No code fills its stores, so they stay empty.
#include <any>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Core.h"

class GroundController;
class InteractChest;
class InteractGold;
class MonsterController;

// The payload of a gold spawn: where, with what velocity, worth how much.
using GoldSpawnMessage = std::tuple<Vector3, Vector3, int>;

class BoardManager : public MonoBehaviour {
public:
    // The board; empty once its object is destroyed.
    static inline Handle<BoardManager> instance;
    static inline int DamageStart = 0;   // not used
    static inline int TotalMonster = 0;  // not used

    Vector3 size;
    int col = 3;
    int row = 3;
    Handle<GameObject> wallPrefab;
    Handle<GameObject> doorPrefab;
    Handle<Transform> wallContainer;
    std::vector<Handle<MonsterController>> monsterPrefabs;
    Handle<Transform> monsterContainer;
    Handle<Transform> themeContainer;
    Handle<InteractChest> chestPrefab;
    Handle<Transform> chestContainer;
    Handle<InteractGold> goldPrefab;
    int goldCount = 0;  // coins spawned since creation
    Vector3 currentCoord;  // x = row, z = column
    std::map<std::string, Handle<GroundController>> dicOfGrounds;
    std::map<std::string, Handle<MonsterController>> dicOfMonters;
    std::map<std::string, Handle<GameObject>> dicOfTraps;
    std::map<std::string, Handle<InteractChest>> dicOfChests;
    std::map<std::string, int> dicOfGolds;
    std::vector<std::string> listOfEmpty;

    // Each reads the board; an empty answer without one.
    static std::vector<std::string> ListOfEmpty();
    static int GoldCount();
    static std::map<std::string, Handle<MonsterController>> DicOfMonters();
    static int MonsterCount();
    static Vector3 CurrentCoord();
    static void CurrentCoord(Vector3 coord);
    static bool IsLast();

    void Reborn();
    void Active();
    Routine SpawnLetterOnMap();
    Routine DoSpawnLetter(Vector3 begin, int amount);
    Routine Load();
    Routine UnLoad();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnDoorOpen(const std::any&) {}
    void OnGoldSpawn(const std::any& obj);
};
