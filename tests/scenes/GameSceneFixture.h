#pragma once
// The program's own scenes from an empty data folder: the splash opens the game scene, which boots, loads
// the first level and reaches Main. Helpers read the game's flow from its log and step until a state.
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UI.h"
#include "flow/GameUIManager.h"
#include "framework/GameStateManager.h"
#include "scenes/Scenes.h"
#include "tests/game/GameTest.h"

// A player who told their age at an earlier start: the splash goes on without its age gate.
inline void AgeAlreadyTold() { Prefs::SetInt("isShowBanner", 1); }

class GameSceneFixture : public GameTest {
protected:
    // Game seconds the boot may take at most (service waits included).
    static constexpr int kBootFrames = 60 * 30;

    void SetUp() override {
        GameTest::SetUp();
        AgeAlreadyTold();
        scenes::RegisterAll();
        ASSERT_TRUE(SceneManager::LoadScene(scenes::FirstScene()));
    }

    static bool Booted() {
        GameUIManager* ui = GameUIManager::instance.get();
        return ui && ui->booted();
    }
    // Steps frames until the state is reached; false when it is not within maxFrames.
    static bool StepUntilState(GameState state, int maxFrames = kBootFrames) {
        return Engine::StepUntil([state] { return GameStateManager::CurrentState() == state; }, maxFrames);
    }
    // Every announced change, in order, as "Last --> Current".
    std::vector<std::string> StateChanges() const {
        std::vector<std::string> out;
        const std::string marker = "StateChanged: ";
        for (const LogEntry& e : log.Entries())
            if (e.message.rfind(marker, 0) == 0) out.push_back(e.message.substr(marker.size()));
        return out;
    }
    int CountChange(const std::string& change) const {
        int n = 0;
        for (const std::string& c : StateChanges()) n += c == change;
        return n;
    }
    static int Played(const std::string& clip) {
        int n = 0;
        for (const std::string& c : AudioRecorder::Played()) n += c.find(clip) != std::string::npos;
        return n;
    }
};
