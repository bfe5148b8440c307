// Play statistics: state sequences against the record with a fixed clock, the run values' change events,
// and the states reached without a record or without an entry into Play.
#include <vector>

#include "engine/device/SystemInfo.h"
#include "framework/GameStateManager.h"
#include "services/GameStatisticsManager.h"
#include "tests/game/GameTest.h"

namespace {

class GameStatisticsTest : public GameTest {
protected:
    // The record has to be loaded before the statistics manager is used, and the clock is fixed
    // last, so the durations in the tests are exact and do not depend on the speed of the machine.
    void SetUp() override {
        GameTest::SetUp();
        GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
        StartRun();
        GameObject::Create("Stats")->AddComponent<GameStatisticsManager>();
        clock = DateTime::FromParts(2026, 1, 1, 12, 0, 0).value();
        DateTime::SetNowOverride(clock);
    }
    void TearDown() override {
        // The clock override is global and would otherwise carry over into the next test.
        DateTime::SetNowOverride(std::nullopt);
        GameTest::TearDown();
    }
    // Moves only the wall clock and runs no frames, so nothing but the play time can change. A
    // negative value sets the clock back.
    void Wait(double seconds) {
        clock = clock.AddSeconds(seconds);
        DateTime::SetNowOverride(clock);
    }
    // Needs a loaded record, which StartRun provides in SetUp.
    UserData& user() { return *DataManager::UserData(); }
    DateTime clock;
};

TEST_F(GameStatisticsTest, APauseRestartsThePlayClockOfTheOnePlayAndALossLeavesLevelAndStreaks) {
    UserData& u = user();
    const auto plays = u.totalPlay(), time = u.totalTimePlay();
    const int wins = u.totalWin, level = u.level, streak = u.winStreak();
    GameStateManager::Play();
    Wait(10);
    GameStateManager::Pause();
    Wait(5);
    // Play starts the clock afresh, so the 10 seconds before the pause are dropped. The loss comes
    // 3.7 seconds after this, and the fraction is cut off, which leaves 3.
    GameStateManager::Play();
    Wait(3.7);
    GameStateManager::GameOver();
    EXPECT_EQ(u.totalPlay(), plays + 1) << "one fight, one play";
    EXPECT_EQ(u.totalTimePlay(), time + 3) << "only the whole seconds since the resume";
    EXPECT_EQ(u.totalWin, wins + 1) << "a finished level, lost";
    EXPECT_EQ(u.level, level);
    EXPECT_EQ(u.winStreak(), streak);
}

TEST_F(GameStatisticsTest, AWinRaisesLevelAndStreakAtWaitCompleteAndTheCountsAtComplete) {
    UserData& u = user();
    // Starting from a lose streak shows both steps of a win: the streak first turns from 2 losses
    // into 1, then the win makes it 2.
    u.SetLoseStreak(2);
    const int wins = u.totalWin, level = u.level;
    const auto time = u.totalTimePlay();
    GameStateManager::Ready();
    GameStateManager::Play();
    Wait(42);
    GameStateManager::WaitComplete();
    EXPECT_EQ(u.level, level + 1);
    EXPECT_EQ(u.winStreak(), 2) << "a lose streak turns into 1, then the win adds 1";
    EXPECT_EQ(u.loseStreak(), 0);
    EXPECT_EQ(u.totalWin, wins) << "counted at Complete";
    GameStateManager::Complete();
    EXPECT_EQ(u.totalWin, wins + 1);
    EXPECT_EQ(u.totalTimePlay(), time + 42);
    // No lose streak is left to turn round, so a second win adds just 1.
    GameStateManager::WaitComplete();
    EXPECT_EQ(u.winStreak(), 3);
}

TEST_F(GameStatisticsTest, TheCleanUpStatesCollectMemory) {
    const int before = Memory::collectCount();
    GameStateManager::Init();
    GameStateManager::Ready();
    GameStateManager::Play();
    // The sums run on from `before`: the first three states add two collections, the next three
    // add three and Complete adds one. A state that starts or stops collecting therefore shifts
    // the later sums as well.
    EXPECT_EQ(Memory::collectCount(), before + 2);
    GameStateManager::Revice(false);
    GameStateManager::Revice(true);
    GameStateManager::Restart();
    EXPECT_EQ(Memory::collectCount(), before + 5);
    GameStateManager::Complete();
    EXPECT_EQ(Memory::collectCount(), before + 6);
}

TEST_F(GameStatisticsTest, PlayCountsAreMirroredAndFinishedLevelsAreNot) {
    // Recording has to start before Play, or the play count would be mirrored unseen.
    RecordUserProperties();
    GameStateManager::Play();
    Wait(2);
    GameStateManager::GameOver();
    std::vector<std::string> titles;
    for (auto& [title, value] : properties) titles.push_back(title);
    EXPECT_NE(std::find(titles.begin(), titles.end(), "total_play"), titles.end());
    EXPECT_NE(std::find(titles.begin(), titles.end(), "total_timeplay"), titles.end());
    // The loss above does raise totalWin, so a mirrored count of finished levels would show up
    // here.
    for (auto& t : titles) EXPECT_EQ(t.find("win"), std::string::npos) << t;
}

TEST_F(GameStatisticsTest, GameOverWithoutPlayAddsNoTime) {
    const auto time = user().totalTimePlay();
    GameStateManager::GameOver();
    // There is no start time to measure from, and the result is 0, not an error.
    EXPECT_EQ(GameStatisticsManager::TimePlayInGameEnd(), 0);
    EXPECT_EQ(user().totalTimePlay(), time);
    // A clock set back while playing adds nothing either.
    GameStateManager::Play();
    // The difference would be -30 seconds, and it is reported as 0 so that the total cannot
    // shrink.
    Wait(-30);
    EXPECT_EQ(GameStatisticsManager::TimePlayInGameEnd(), 0);
}

TEST_F(GameStatisticsTest, EachFightCountsOnePlayHoweverOftenItEntersPlay) {
    UserData& u = user();
    const auto plays = u.totalPlay();
    // The first start: the intro asks for Ready again, so Play comes twice in one fight.
    GameStateManager::Ready();
    GameStateManager::Play();
    // Ready alone does not end a fight, so the Play after it is not counted again.
    GameStateManager::Ready();
    GameStateManager::Play();
    EXPECT_EQ(u.totalPlay(), plays + 1);
    // A revive goes on with the same fight.
    GameStateManager::Revice(false);
    GameStateManager::Play();
    EXPECT_EQ(u.totalPlay(), plays + 1);
    // Every way out of a fight lets the next one count.
    using Leave = void (*)();
    // The plus turns each lambda into a plain function pointer. Lambdas have a type of their own
    // each, and the loop's braced list needs a single one.
    for (Leave leave : {+[] { GameStateManager::GameOver(); }, +[] { GameStateManager::Complete(); },
                        +[] { GameStateManager::Main(); }, +[] { GameStateManager::Restart(); },
                        +[] { GameStateManager::Next(); }, +[] { GameStateManager::Load(); }}) {
        // Taken anew in each pass, while the fight of the pass before is still open. The two Play
        // calls that follow must raise it by exactly 1.
        const auto before = u.totalPlay();
        leave();
        GameStateManager::Ready();
        GameStateManager::Play();
        GameStateManager::Play();
        EXPECT_EQ(u.totalPlay(), before + 1);
    }
}

TEST_F(GameStatisticsTest, ADestroyedManagerNoLongerCounts) {
    Object::Destroy(GameStatisticsManager::instance.get()->gameObject());
    // Destroy takes effect at the end of the frame, so one frame must pass before the manager is
    // gone.
    Frames(1);
    EXPECT_FALSE(GameStatisticsManager::instance);
    const auto plays = user().totalPlay();
    // The state change itself still works without the statistics manager, but the record must stay
    // untouched.
    GameStateManager::Play();
    EXPECT_EQ(user().totalPlay(), plays);
}

TEST_F(GameStatisticsTest, RunValuesAndTheirEvents) {
    EXPECT_EQ(GameStatisticsManager::Score(), -1);
    EXPECT_EQ(GameStatisticsManager::Perfect(), -1);
    std::vector<std::string> heard;
    GameStatisticsManager::OnScoreChanged += [&](int v) { heard.push_back("score " + std::to_string(v)); };
    GameStatisticsManager::OnPerfectChanged += [&](int v) { heard.push_back("perfect " + std::to_string(v)); };
    // The cast to int keeps the text short, since a float 3 would be written as "3.000000".
    GameStatisticsManager::OnProcessChanged += [&](float v) { heard.push_back("process " + std::to_string(int(v))); };
    GameStatisticsManager::OnTotalProcessChanged += [&](float v) { heard.push_back("total " + std::to_string(int(v))); };
    GameStatisticsManager::OnStarsChanged += [&](int v) { heard.push_back("stars " + std::to_string(v)); };
    GameStatisticsManager::OnComboChanged += [&](int) { heard.push_back("combo"); };
    // The first four calls set the value that is already there and must stay silent. Setting the
    // total process to 0 is heard nonetheless.
    GameStatisticsManager::SetScore(-1);
    GameStatisticsManager::SetPerfect(-1);
    GameStatisticsManager::SetProcess(0);
    GameStatisticsManager::SetStars(0);
    GameStatisticsManager::SetTotalProcess(0);
    // The combo takes the new value but raises no event, so "combo" is missing from the expected
    // list.
    GameStatisticsManager::SetCombo(7);
    GameStatisticsManager::SetScore(5);
    GameStatisticsManager::SetPerfect(2);
    GameStatisticsManager::SetProcess(3);
    GameStatisticsManager::SetStars(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"total 0", "score 5", "perfect 2", "process 3", "stars 1"}));
    EXPECT_EQ(GameStatisticsManager::Combo(), 7);
}

TEST_F(GameStatisticsTest, EarnedCoinsOutlastALevel) {
    // The value is carried through the end of a level, the step to the next one and a new Play
    // without being reset.
    GameStatisticsManager::coinEarn = 120;
    GameStateManager::Play();
    GameStateManager::Complete();
    GameStateManager::Next();
    GameStateManager::Ready();
    GameStateManager::Play();
    EXPECT_EQ(GameStatisticsManager::coinEarn, 120);
}

// Built on the engine fixture instead of the game one, so that no run is started and no record is
// loaded.
class GameStatisticsWithoutRecordTest : public EngineTest {};

TEST_F(GameStatisticsWithoutRecordTest, StatesBeforeTheRecordLoadsOnlyRunTheClock) {
    GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
    GameObject::Create("Stats")->AddComponent<GameStatisticsManager>();
    // Guards the point of the test: with a record present the calls below would prove nothing.
    ASSERT_FALSE(DataManager::UserData());
    GameStateManager::Play();
    // These two states write level, streaks and counts when there is a record, so they are the
    // ones that could trip over its absence.
    GameStateManager::WaitComplete();
    GameStateManager::Complete();
    // The start time shows that Play was handled and not skipped as a whole.
    EXPECT_TRUE(GameStatisticsManager::TimePlayInGameStart());
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

}  // namespace
