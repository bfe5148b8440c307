/*
 * Shows the player's level as a group and a position within it, and lets two buttons change that
 * level. FillData does all the drawing from the saved record and the configuration; it runs on
 * entering Main, on a change of language and after a button press. Both buttons go through
 * SetLevelAndReload, which writes the record, redraws, saves and then reloads the level in a
 * coroutine.
 */
#include "ui/StageProcessManager.h"

#include <algorithm>

#include "framework/GameStateManager.h"
#include "game/data/DataManager.h"
#include "game/data/GameConfig.h"
#include "game/data/UserData.h"
#include "services/LocalizedManager.h"
#include "ui/FlowCalls.h"
#include "ui/StageProcessItem.h"

void StageProcessManager::Awake() {
    if (Button* b = nextStage.get()) b->onClick.AddListener(this, &StageProcessManager::NextStage);
    if (Button* b = resetStage.get()) b->onClick.AddListener(this, &StageProcessManager::ResetStage);
}

void StageProcessManager::OnEnable() {
    // Both subscriptions last only while the widget is enabled; OnDisable must remove the same
    // two, or they would be doubled at the next enabling.
    GameStateManager::OnGameStateChanged.Add(this, &StageProcessManager::OnGameStateChanged);
    LocalizedManager::onSetLocalized.Add(this, &StageProcessManager::OnLanguageChange);
    // Enabled by the announcement of Main itself (the main screen shows on it), this widget is not among
    // the announcement's listeners: it fills itself.
    if (GameStateManager::instance && GameStateManager::CurrentState() == GameState::Main) FillData();
}

void StageProcessManager::OnDisable() {
    GameStateManager::OnGameStateChanged.Remove(this, &StageProcessManager::OnGameStateChanged);
    LocalizedManager::onSetLocalized.Remove(this, &StageProcessManager::OnLanguageChange);
}

void StageProcessManager::OnLanguageChange(bool) {
    // The language can be set before the player's data is loaded. Checking here passes over that
    // case quietly, where FillData would log an error.
    if (DataManager::UserData() && DataManager::GameConfig()) FillData();
}

void StageProcessManager::OnGameStateChanged(GameState current, GameState, const std::any&) {
    if (current == GameState::Main) FillData();
}

void StageProcessManager::FillData() {
    UserData* user = DataManager::UserData();
    GameConfig* config = DataManager::GameConfig();
    if (!user || !config) {
        Log::Error("[StageProcessManager] no player record or configuration; the row is left as it is");
        return;
    }
    // The configuration repairs a group size that is not positive; a damaged record's negative level reads
    // as the first one.
    const int perGroup = config->stagePerGroup();
    const int level = std::max(0, user->level);
    // With 5 levels a group, level 7 is group 1, position 2, and reads STAGE 2-3. Level 102 would
    // be group 20 but is held at 19, so it reads STAGE 20-3: the position still moves on.
    const int group = std::clamp(level / perGroup, 0, kLastGroup);
    const int position = level % perGroup;
    if (Text* t = stageName.get())
        t->SetText(LocalizedManager::Format("StageFormat", "STAGE {0}-{1}", group + 1, position + 1));
    const int money = config->stageForMoney(), boss = config->stageForBoss();
    for (size_t i = 0; i < stageProcesses.size(); ++i) {
        StageProcessItem* pip = stageProcesses[i].get();
        if (!pip) continue;
        const int stage = static_cast<int>(i);
        std::string picture;
        // Pips beyond the group's size get no picture, even if the money or boss stage is set
        // there. If both fall on one stage, money is shown.
        if (stage < perGroup) picture = stage == money ? sprThumMoney : stage == boss ? sprThumBoss : "";
        // Every pip receives the same position and its own index, from which it can tell passed,
        // current and coming.
        pip->FillData(stage, picture, position);
    }
}

void StageProcessManager::NextStage() {
    // A negative stored level counts as 0 here as it does in FillData, so the next stage after it
    // is level 1.
    if (UserData* user = DataManager::UserData()) SetLevelAndReload(SaturatingAdd(std::max(0, user->level), 1));
}

void StageProcessManager::ResetStage() { SetLevelAndReload(0); }

void StageProcessManager::SetLevelAndReload(int level) {
    UserData* user = DataManager::UserData();
    if (!user) return;
    // The record is changed first, so the redraw, the save and the reload all follow the new
    // level.
    user->level = level;
    FillData();
    DataManager::Save(true);
    StartCoroutine(ReloadLevel());
}

Routine StageProcessManager::ReloadLevel() {
    // Loading waits for the unloading to finish, so the two never overlap within one reload.
    co_await FlowCalls::UnloadAll();
    co_await FlowCalls::LoadAll();
}
