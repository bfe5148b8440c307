#pragma once
// Prepares the game scene for the next level while the loading screen shows: drops the previous level map,
// makes sure the stage scene is loaded beside the game scene and active, prepares the player's character,
// runs the level set-up and fills the loading bar, then calls back.
//
// Scenes at play time, in loading order: the game scene (0), the stage scene (1, loaded once) and the
// current level map (2, loaded by the level set-up).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Core.h"

struct StageColorData;

class LoadGameContent : public MonoBehaviour {
public:
    using Action = std::function<void()>;

    // Loading tips (designer-set).
    std::vector<std::string> tips = {
        "[TIP] Update your damage and heath to stronger!!!",
        "[TIP] Be careful, hit and run!!!",
        "[TIP] Enemis is coming!!!",
    };

    // The loader in the game scene; empty once its object is destroyed.
    static inline Handle<LoadGameContent> instance;
    // Nothing reads or writes it.
    static inline StageColorData* currStageColorData = nullptr;

    // Starts the loading routine on the loader for the stage; onDone runs at its end (not after a failed
    // stage load). A request while a load runs is refused with a warning: two loads at once would both
    // see one scene and load the stage twice. Without a loader it logs an error and does nothing.
    static void PrepairDataToPlay(int stage, Action onDone);
    // Whether a loading routine is running.
    static bool IsLoading();

    // One of the tips, drawn uniformly; empty without tips.
    std::string randomTip() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Routine Loading(int stage, Action onDone);
    Routine UnloadPreviousMap();
    Coroutine running_;
};
