/*
 * Gives each test a clean engine and an empty data folder, and removes both traces afterwards. The
 * recorded calls live in one static list shared by all recorders, so they are cleared on both
 * sides of a test.
 */
#include "tests/support/EngineTest.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "engine/storage/Files.h"

std::vector<std::string>& Recorder::Calls() {
    static std::vector<std::string> calls;
    return calls;
}

void EngineTest::SetUp() {
    // Every test keeps its save file and preferences in a folder of its own, never the player's.
    static std::atomic<int> serial{0};
    dataDir_ = (std::filesystem::temp_directory_path() /
                ("shooter-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++)))
                   .string();
    std::filesystem::remove_all(dataDir_);
    Paths::SetPersistentDataPath(dataDir_);
    Engine::Reset();
    Random::InitState(1);
    Log::SetConsoleMinimum(LogLevel::Error);
    Recorder::Calls().clear();
}

void EngineTest::TearDown() {
    Engine::Reset();
    Recorder::Calls().clear();
    std::error_code ignored;
    // With an error code passed in, a failed removal does not throw.
    std::filesystem::remove_all(dataDir_, ignored);
    Paths::SetPersistentDataPath("");
}
