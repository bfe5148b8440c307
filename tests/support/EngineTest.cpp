#include "tests/support/EngineTest.h"

std::vector<std::string>& Recorder::Calls() {
    static std::vector<std::string> calls;
    return calls;
}

void EngineTest::SetUp() {
    Engine::Reset();
    Random::InitState(1);
    Log::SetConsoleMinimum(LogLevel::Error);
    Recorder::Calls().clear();
}

void EngineTest::TearDown() {
    Engine::Reset();
    Recorder::Calls().clear();
}
