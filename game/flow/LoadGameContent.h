#pragma once
// Prepares the game scene for the next level: drops the last level map, makes sure the stage scene is
// loaded beside the game scene and active, prepares the player's character and runs the level set-up,
// then calls back. The loading screen's bar is not part of this yet.
#include <functional>

#include "engine/core/Core.h"

class LoadGameContent : public MonoBehaviour {
public:
    // The loader in the game scene; empty once its object is destroyed.
    static inline Handle<LoadGameContent> instance;

    // Starts the loading routine on the loader for the stage; onDone runs at its end (not after a failed
    // stage load). Without a loader it logs an error and does nothing.
    static void PrepairDataToPlay(int stage, std::function<void()> onDone);

protected:
    void Awake() override { instance = this; }

private:
    Routine Loading(int stage, std::function<void()> onDone);
};
