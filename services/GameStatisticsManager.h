#pragma once
// Play statistics: follows the game state into the player's record (plays, play time, finished levels, the
// level and the win streak) and holds the current run's values that the HUD and the result screen share.
#include <any>
#include <cstdint>
#include <optional>

#include "engine/core/Core.h"
#include "engine/storage/DateTime.h"
#include "framework/GameState.h"

class GameStatisticsManager : public MonoBehaviour {
public:
    // Weak: the last one created, empty once destroyed.
    static inline Handle<GameStatisticsManager> instance;

    // Cleared at a win; nothing reads it.
    bool lastFail = false;

    // Coins earned since the program started; never reset between levels.
    static inline int coinEarn = 0;
    static inline int gemEarn = 0;
    static inline float ProcessToStar = 0;

    static int Score() { return score_; }
    static void SetScore(int v);
    // Stored only when it differs; raises nothing.
    static int Combo() { return combo_; }
    static void SetCombo(int v);
    static float Process() { return process_; }
    static void SetProcess(float v);
    // Raises on every assignment, the same value included.
    static float TotalProcess() { return totalProcess_; }
    static void SetTotalProcess(float v);
    static int Perfect() { return perfect_; }
    static void SetPerfect(int v);
    static int Stars() { return stars_; }
    static void SetStars(int v);

    // The latest entry into Play; none before the first.
    static std::optional<DateTime> TimePlayInGameStart() { return timePlayStart_; }
    // Whole seconds since the latest entry into Play: 0 without one, never negative (a clock set back).
    static int TimePlayInGameEnd();

    static inline Event<int> OnScoreChanged;
    static inline Event<int> OnComboChanged;  // never raised
    static inline Event<float> OnProcessChanged;
    static inline Event<float> OnTotalProcessChanged;
    static inline Event<int> OnPerfectChanged;
    static inline Event<int> OnStarsChanged;

    // Program-start values (the engine reset calls it).
    static void ResetStatics();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);

    // This fight's play is counted: a fight entered again (the first start's intro, a resume, a revive)
    // is still one play. Cleared when the fight is left.
    bool playCounted_ = false;

    static inline int score_ = -1;
    static inline int combo_ = 0;
    static inline float process_ = 0;
    static inline float totalProcess_ = 0;
    static inline int perfect_ = -1;
    static inline int stars_ = 0;
    static inline std::optional<DateTime> timePlayStart_;
};
