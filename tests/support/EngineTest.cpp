#include "tests/support/EngineTest.h"

#include "engine/storage/Files.h"

std::vector<std::string>& Recorder::Calls() {
    static std::vector<std::string> calls;
    return calls;
}

void EngineTest::SetUp() {
    // Every test keeps its save file and preferences in a folder of its own, never the player's; set up
    // again mid-test, it gets a new one and the old one goes.
    dataDir_ = TempDir("shooter-test");
    Paths::SetPersistentDataPath(dataDir_.path());
    Engine::Reset();
    Random::InitState(1);
    Log::SetConsoleMinimum(LogLevel::Error);
    Recorder::Calls().clear();
}

void EngineTest::TearDown() {
    Engine::Reset();
    Recorder::Calls().clear();
    dataDir_.Remove();
    Paths::SetPersistentDataPath("");
}
