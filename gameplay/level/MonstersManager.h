#pragma once
// Puts the level's monsters on the map and keeps them coming: the starting ones placed asleep while the
// level is built, one more on a timer, refills after deaths, the monster of a mystery box; and the win of a
// kill-the-enemies level. It counts spawned and dead monsters of the current level.
#include <any>
#include <vector>

#include "engine/core/Core.h"
#include "framework/GameState.h"
#include "game/data/CharacterMessages.h"
#include "game/data/LevelConfig.h"

class IngameManager;
class MonsterController;

class MonstersManager : public MonoBehaviour {
public:
    static constexpr int kPoolSize = 5;
    static constexpr float kRefillDelay = 1.0f;
    static constexpr float kBoxMonsterDelay = 1.5f;
    // How far a spawn position may be moved to reach the navigation mesh; farther, nothing spawns.
    static constexpr float kSpawnSnap = 1.5f;

    Handle<IngameManager> ingameManager;
    int minMonsterAmount = 3;
    float spawnNextCooldownTime = 30;
    // Every monster spawned for the current level, in spawn order; dead ones stay until the next set-up.
    std::vector<Handle<MonsterController>> list;
    // The kinds that may be spawned, each drawn with equal chance.
    std::vector<Handle<GameObject>> monsterTemplates;
    int spawnCount = 0;
    int diedCount = 0;
    std::vector<Handle<Transform>> spawnPointTFs;
    Handle<GameObject> testTemplate;  // not used
    int SpawnCount = 0, DieCount = 0;  // written only by CheckSpawnDieCount

    // The level's monster set-up: clears the last level's, places the starting ones, restarts the timer.
    Routine YieldInit(std::vector<Transform*> spawnTFs, LevelConfig config);
    // Wakes every monster of the list, one per frame.
    Routine ActiveAll();
    // Returns the level's monsters to the pool, one per frame, and resets the counters.
    Routine YieldClearAll();
    // A death of a monster; the level set-up routes every death of the monsters' team here.
    void OnMonsterDiedHandle(GameObject* victim);
    // One monster at spawnPos; it wakes after activeDelay seconds (0: at ActiveAll). With check, only
    // what isCouldSpawnNext allows. Returns the monster, or none.
    MonsterController* SpawnNext(Vector3 spawnPos, float activeDelay, bool CheckBeforSpawn);
    bool isCouldSpawnNext() const;
    int MonsterCount() const { return spawnCount - diedCount; }
    const LevelConfig& Config() const { return config_; }

    void OnGameOver();
    void ClearDiedObject();
    void CheckSpawnDieCount();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnBoxOpenedMonster(const std::any& obj);
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    void RequestWinIfPlaying();
    Routine SpawnByTimer();
    Vector3 RandomPoint() const;
    bool HasPoints() const;

    LevelConfig config_;
    Coroutine periodic_;
    bool winPending_ = false;
    // The monsters of this level that are alive, each once: a death counts only for one of them.
    std::vector<Handle<MonsterController>> alive_;
};
