#pragma once
// Where the player stands in the level sequence: "STAGE group-position" and a row of pips, one per level of
// the group, filled from the player's level each time the game reaches Main. Its two optional buttons move
// the player on by one level or back to the first, and reload the level.
#include <any>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "framework/GameState.h"

class StageProcessItem;

class StageProcessManager : public MonoBehaviour {
public:
    // Groups past the last one show as the last.
    static constexpr int kLastGroup = 19;

    Handle<GameObject> contentGo;
    Handle<Text> stageName;
    std::vector<Handle<StageProcessItem>> stageProcesses;
    std::string sprThumMoney;
    std::string sprThumBoss;
    Handle<Button> resetStage;
    Handle<Button> nextStage;

    void FillData();
    void NextStage();
    void ResetStage();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    // The stage's name, written from a format, follows a change of language.
    void OnLanguageChange(bool loaded);
    void SetLevelAndReload(int level);
    Routine ReloadLevel();
};
