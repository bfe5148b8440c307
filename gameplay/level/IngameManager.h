#pragma once
// The game scene's level manager: builds a playable level from the player's level record (its map loaded
// beside the game scene, the player on the start point, the navigation mesh, monsters, allies and the
// mission of its mode), wakes the fighters when the intro ends, routes deaths to the monster spawner and
// plays the kill-streak announcer.
#include <any>
#include <string>
#include <vector>

#include "engine/animation/SkeletonAnimation.h"
#include "engine/core/Core.h"
#include "framework/GameState.h"
#include "game/data/LevelConfig.h"

class HumanManager;
class ItemDropManager;
class MapController;
class MissionManager;
class MonstersManager;
class PlayerController;

class IngameManager : public MonoBehaviour {
public:
    // The scene's level manager; empty once its object is destroyed.
    static inline Handle<IngameManager> instance;

    Handle<PlayerController> playerController;
    Handle<GameObject> aimShooter;  // not used
    Handle<MonstersManager> monsterManager;
    Handle<HumanManager> humanManager;
    Handle<MissionManager> missionManager;
    Handle<ItemDropManager> itemDropManager;
    std::vector<Handle<GameObject>> team1;
    Handle<MapController> currMap;
    int currMapLevel = 0;
    LevelConfig currLevelConfig;
    // A level index forced for testing; -1 plays the player's level.
    int testLevelMap = -1;
    std::string loadedLevelSceneName;
    Handle<SkeletonAnimation> killFX;

    // The announcer's animation and sound for a kill count.
    static const char* KillStreakName(int kills);

    // Builds the level; the caller runs it to its end.
    Routine YieldInitLevel();
    // Wakes the allies, then the monsters.
    Routine ActiveAllToStart();
    const LevelConfig& CurrLevelConfig() const { return currLevelConfig; }

    void TestWin();
    void TestLose();
    void CheckGameComplete();
    void CheckGameOver();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnCharacterDied(const std::any& obj);
    void OnKillStreak(const std::any& obj);
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    // The level index: the forced one, else the player's (a negative saved level plays the first).
    int LevelIndex() const;
    // Places the mission and the pickups of the level's mode.
    Routine YieldInitMission();
    void Abort(const std::string& error);

    bool holdingPlayer_ = false;
};
