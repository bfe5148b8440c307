/*
 * Holds the current run's values in class statics behind setters, and turns game-state changes
 * into updates of the player's record. An instance subscribes to GameStateManager in Awake and
 * unsubscribes in OnDestroy; the statics outlive it and keep their values until they are set again
 * or ResetStatics runs. Entering Play stamps a start time, and TimePlayInGameEnd measures from
 * that stamp when GameOver or Complete adds the play time.
 */
#include "services/GameStatisticsManager.h"

#include <limits>

#include "engine/device/SystemInfo.h"
#include "framework/GameStateManager.h"
#include "game/data/DataManager.h"
#include "game/data/UserData.h"
#include "services/DebugMode.h"

namespace {
const bool kResetHooked = [] {
    Engine::AddResetHandler("GameStatisticsManager", [] { GameStatisticsManager::ResetStatics(); });
    return true;
}();
}  // namespace

void GameStatisticsManager::ResetStatics() {
    instance.reset();
    coinEarn = 0;
    gemEarn = 0;
    ProcessToStar = 0;
    // Score and perfect start at -1, outside the counts from 0 up, so a first SetScore(0) or
    // SetPerfect(0) differs from the stored value and raises its event. Stars start at 0, so a
    // first SetStars(0) is silent.
    score_ = -1;
    combo_ = 0;
    process_ = 0;
    totalProcess_ = 0;
    perfect_ = -1;
    stars_ = 0;
    timePlayStart_.reset();
    OnScoreChanged.Clear();
    OnComboChanged.Clear();
    OnProcessChanged.Clear();
    OnTotalProcessChanged.Clear();
    OnPerfectChanged.Clear();
    OnStarsChanged.Clear();
}

void GameStatisticsManager::SetScore(int v) {
    if (v == score_) return;
    // Stored before the event, so a listener that calls Score() reads the new value, and one that
    // sets the same score again returns at the check above.
    score_ = v;
    OnScoreChanged.Invoke(v);
}

void GameStatisticsManager::SetCombo(int v) {
    if (v != combo_) combo_ = v;
}

void GameStatisticsManager::SetProcess(float v) {
    if (v == process_) return;
    process_ = v;
    OnProcessChanged.Invoke(v);
}

void GameStatisticsManager::SetTotalProcess(float v) {
    totalProcess_ = v;
    OnTotalProcessChanged.Invoke(v);
}

void GameStatisticsManager::SetPerfect(int v) {
    if (v == perfect_) return;
    perfect_ = v;
    OnPerfectChanged.Invoke(v);
}

void GameStatisticsManager::SetStars(int v) {
    if (v == stars_) return;
    stars_ = v;
    OnStarsChanged.Invoke(v);
}

int GameStatisticsManager::TimePlayInGameEnd() {
    if (!timePlayStart_) return 0;
    const int64_t ticks = DateTime::Now().ticks - timePlayStart_->ticks;
    if (ticks <= 0) return 0;
    // Integer division drops the fraction: 2.9 seconds count as 2.
    const int64_t seconds = ticks / TimeSpan::TicksPerSecond;
    return seconds > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(seconds);
}

void GameStatisticsManager::Awake() {
    (void)kResetHooked;
    instance = this;
    GameStateManager::OnGameStateChanged.Add(this, &GameStatisticsManager::OnGameStateChanged);
}

void GameStatisticsManager::OnDestroy() {
    GameStateManager::OnGameStateChanged.Remove(this, &GameStatisticsManager::OnGameStateChanged);
}

void GameStatisticsManager::OnGameStateChanged(GameState current, GameState, const std::any&) {
    // States reached before the record is loaded (test scenes) leave the record alone.
    UserData* user = DataManager::UserData();
    // This switch decides when the next entry into Play counts as a new play. Play,
    // ReviceContinue, Play adds one; Play, Restart, Play adds two, because Restart clears the
    // flag.
    switch (current) {
        case GameState::Main:
        case GameState::Load:
        case GameState::GameOver:
        case GameState::Complete:
        case GameState::Restart:
        case GameState::Next:
            playCounted_ = false;
            break;
        default:
            break;
    }
    // A separate switch because one state can need both steps: Restart clears the flag above and
    // still collects memory here.
    switch (current) {
        case GameState::Init:
        case GameState::Ready:
        case GameState::ReviceContinue:
        case GameState::ReviceCheckPoint:
        case GameState::Restart:
            Memory::Collect();
            break;
        case GameState::Play:
            // Without a record the flag stays false, so a later entry into Play is still counted
            // once the record exists.
            if (user && !playCounted_) {
                user->SetTotalPlay(user->totalPlay() + 1);
                playCounted_ = true;
            }
            timePlayStart_ = DateTime::Now();
            break;
        case GameState::GameOver:
        case GameState::Complete:
            Memory::Collect();
            if (user) {
                user->SetTotalTimePlay(user->totalTimePlay() + TimePlayInGameEnd());
                user->totalWin += 1;
            }
            break;
        case GameState::WaitComplete:
            lastFail = false;
            if (user) {
                user->level += 1;
                if (user->loseStreak() > 0) {
                    user->SetLoseStreak(0);
                    user->SetWinStreak(1);
                }
                user->SetWinStreak(user->winStreak() + 1);
            }
            DebugMode::UpdateWinLose();
            break;
        case GameState::Main:
            DebugMode::UpdateWinLose();
            break;
        default:
            break;
    }
}
