// Modules join the frame loop lazily, often from inside another module's hook. Hooks survive Reset, so
// the ones made here do nothing once their test has ended (their counters are cleared).
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/EngineTest.h"

namespace {

std::vector<std::string>* calls = nullptr;
void Note(const char* what) {
    if (calls) calls->push_back(what);
}

class FrameHookTest : public EngineTest {
protected:
    void TearDown() override {
        calls = nullptr;
        EngineTest::TearDown();
    }
    std::vector<std::string> seen;
};

TEST_F(FrameHookTest, HooksAddedDuringAHookRunNeitherTwiceNorOutOfTurn) {
    calls = &seen;
    Engine::AddHook(FramePhase::AfterFrame, "test.hooks.drawer", [] {
        Note("drawer");
        // Sorts before this hook (an earlier phase) and after it (same phase, later order).
        Engine::AddHook(FramePhase::BeginFrame, "test.hooks.early", [] { Note("early"); });
        Engine::AddHook(FramePhase::AfterFrame, "test.hooks.late", [] { Note("late"); }, 10);
    });
    Frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"drawer", "late"}));
    seen.clear();
    Frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"early", "drawer", "late"}));
}

// A short name (kept inside the string itself) moves with the list; the log must not read the old copy.
TEST_F(FrameHookTest, AThrowingHookThatGrewTheListIsLoggedOnceByName) {
    calls = &seen;
    Engine::AddHook(FramePhase::EndOfFrame, "test.grower", [] {
        if (!calls) return;
        for (int i = 0; i < 64; ++i) Engine::AddHook(FramePhase::Tweens, "test.hooks.filler" + std::to_string(i), [] {});
        throw std::runtime_error("grower failed");
    });
    Frames(1);
    EXPECT_EQ(log.Count(LogLevel::Exception), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "test.grower"));
}

}  // namespace
