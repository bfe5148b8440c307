#pragma once
// The mission of the two item modes. A letter level gets one letter block per character of its text on the
// monster points and is won when every block is collected; a mystery-box level gets one box on every item
// drop point, the required item in some of them, and is won when that many required items are collected.
// Kill levels are counted by the monster spawner; for them the mission is only cleared.
//
// The win is requested once per layout, and only during play: a count completed while the player is dying
// or otherwise away from play waits for the next return to play, and nothing is requested over a loss.
#include <any>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "framework/GameState.h"
#include "game/data/ItemInBox.h"

class InteractTextBlockController;
class OpenAbleBoxController;

class MissionManager : public MonoBehaviour {
public:
    static constexpr int kLetterPoolSize = 6;
    static constexpr int kBoxPoolSize = 15;

    // Weak: empty once the manager's object is destroyed.
    static inline Handle<MissionManager> instance;

    std::string missionText;
    Handle<InteractTextBlockController> textBlockPrefab;
    std::vector<Handle<InteractTextBlockController>> spawnedBlocks;
    int missionCharsCount = 0;
    Handle<OpenAbleBoxController> openAbleBoxPrefab;
    std::vector<Handle<OpenAbleBoxController>> canOpenBoxes;
    int totalItemNeedCollect = 0;
    int itemCollectCount = 0;

    // Letter layout on the given points (shuffled; point i modulo their count for character i), all blocks
    // in one frame. Without points nothing is placed and the mission has nothing left to collect.
    Routine YieldInitCollectTextMission(std::vector<Transform*> spawPoints, std::string text);
    // Box layout, one box per point and frame: the required item in the first itemRequireAmount of the
    // shuffled points, anything else from the box table in the rest. With fewer points than required
    // boxes, the count to collect is the number of required boxes placed.
    Routine YieldInitOpenAbleBoxes(std::vector<Transform*> spawPoints, eItemInBox itemNeed, int itemRequireAmount);
    // Returns every block and box to the pool; no mission is counted until the next layout.
    void ClearAll();

    int MissionCount() const { return missionCharsCount; }
    void MissionCount(int value);
    int ItemCollectCount() const { return itemCollectCount; }
    void ItemCollectCount(int value);
    eItemInBox ItemNeed() const { return itemNeed_; }
    bool WinRequested() const { return winRequested_; }

    void OnLetterCollected(const std::any& obj);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    enum class Mission { None, Letters, Boxes };

    void OnBuffItemCollected(const std::any& obj);
    void OnWeaponChange(const std::any& obj);
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    // Marks the mission complete and requests the win now if in play.
    void Complete();
    void RequestWinIfPlaying();
    void Begin(Mission mission);
    GameObject* SpawnAt(GameObject* prefab, Transform* point);

    Mission mission_ = Mission::None;
    eItemInBox itemNeed_ = eItemInBox::None;
    bool complete_ = false;
    bool winRequested_ = false;
};
