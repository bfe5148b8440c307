// The hidden debug panel (its tap unlock, what switching it on does, the in-app log, the streak line and
// the cheats), its listener, the frame-rate figures and the test-scene starter.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UI.h"
#include "framework/GameStateManager.h"
#include "game/data/Catalogues.h"
#include "game/data/UserData.h"
#include "services/DebugMode.h"
#include "services/FPSCounter.h"
#include "services/FPSDisplay.h"
#include "services/FakeGame.h"
#include "services/GameStatisticsManager.h"
#include "tests/game/GameTest.h"
#include "ui/UIToast.h"

namespace {
using ::testing::ElementsAre;

// Runs the panel against a started game, with a toast to read messages from and a fixed clock, so
// that log entries can be compared as whole strings.
class DebugModeTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        StartRun();
        GameObject* t = GameObject::CreateUI("UIToast");
        toast = t->AddComponent<UIToast>();
        toast->message = GameObject::CreateUI("Message", t->transform())->AddComponent<Text>();
        // 15:04:05 is chosen to show the twelve-hour format: every log entry in these tests begins
        // with 03:04:05 PM.
        DateTime::SetNowOverride(*DateTime::FromParts(2026, 3, 4, 15, 4, 5));
    }
    void TearDown() override {
        // The clock override is static, so it has to be cleared or later tests would run at the
        // fixed time.
        DateTime::SetNowOverride(std::nullopt);
        GameTest::TearDown();
    }

    // A panel as the scene has it, wired before it wakes.
    DebugMode* MakePanel() {
        // The root stays inactive until every field is assigned, because the panel reads its
        // widgets and hooks up their handlers when it wakes.
        GameObject* root = GameObject::CreateUI("DebugPanel");
        root->SetActive(false);
        auto widget = [&](const std::string& name) { return GameObject::CreateUI(name, root->transform()); };
        debugToggle = widget("DebugToggle")->AddComponent<Toggle>();
        hidden = widget("Hidden")->AddComponent<Button>();
        send = widget("Send")->AddComponent<Button>();
        logToggle = widget("LogToggle")->AddComponent<Toggle>();
        // The log switch starts off without raising its event, so turning it on later is a real
        // change that opens the log panel.
        logToggle->SetIsOnWithoutNotify(false);
        logPanel = widget("LogPanel");
        logText = logPanel->AddComponent<Text>();
        winLose = widget("WinLose")->AddComponent<Text>();
        group = widget("Group");
        cam = widget("Cam")->AddComponent<Dropdown>();
        cam->options = {"a", "b", "c"};
        auto* d = root->AddComponent<DebugMode>();
        // The tests count their taps against this threshold: five taps leave debug mode off and
        // the sixth turns it on.
        d->tapsToShowDebugMode = 5;
        d->debugModeToggle = debugToggle;
        d->buttonDebugModeButton = hidden;
        d->sendDebugButton = send;
        d->showLogPanelToggle = logToggle;
        d->logPanel = logPanel;
        d->textLog = logText;
        d->textWinLose = winLose;
        d->debugGroup = {Handle<GameObject>(group)};
        d->camMode = cam;
        root->SetActive(true);
        return d;
    }
    static UserData& user() { return *DataManager::UserData(); }

    UIToast* toast = nullptr;
    // MakePanel fills these pointers anew on each call, so after a restart they refer to the new
    // panel's widgets only once it has been called again.
    Toggle* debugToggle = nullptr;
    Button* hidden = nullptr;
    Button* send = nullptr;
    Toggle* logToggle = nullptr;
    GameObject* logPanel = nullptr;
    Text* logText = nullptr;
    Text* winLose = nullptr;
    GameObject* group = nullptr;
    Dropdown* cam = nullptr;
};

// Follows the switch through a whole cycle: unlocked by taps, kept over a restart, then turned
// off. The ads manager is created before the panel both times, so that it exists when the panel
// passes the debug state on.
TEST_F(DebugModeTest, TapsBeyondTheThresholdSwitchDebugModeOnAndItStaysOnAtTheNextStart) {
    GameObject::Create("AdsManager")->AddComponent<AdsManager>();
    DebugMode* panel = MakePanel();
    EXPECT_FALSE(DebugMode::IsOn());
    EXPECT_FALSE(debugToggle->gameObject()->activeSelf()) << "the switch hides while off";
    EXPECT_FALSE(group->activeSelf());
    // Set after the panel woke, so the streak text checked after the unlock must have been
    // refreshed at that moment.
    user().SetWinStreak(3);

    std::vector<bool> changes;
    DebugMode::OnDebugModeChanged.Add([&changes](bool on) { changes.push_back(on); });
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(hidden->Press());
    EXPECT_FALSE(DebugMode::IsOn()) << "taps up to the threshold change nothing";
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(toast->message->text(), "");
    // The fallback of -1 tells a saved 0 from a missing entry: the off state is already stored
    // before the unlock.
    EXPECT_EQ(Prefs::GetInt(panel->GetName(), -1), 0);

    ASSERT_TRUE(hidden->Press());
    EXPECT_TRUE(DebugMode::IsOn());
    EXPECT_THAT(changes, ElementsAre(true));
    EXPECT_EQ(toast->message->text(), "Debug mode is show!");
    EXPECT_EQ(UIToast::toastType, ToastType::Loading);
    EXPECT_TRUE(debugToggle->gameObject()->activeSelf());
    EXPECT_TRUE(debugToggle->isOn());
    EXPECT_TRUE(group->activeSelf());
    EXPECT_TRUE(AdsManager::IsDebug());
    EXPECT_EQ(winLose->text(), "WS:3  LS:0");
    EXPECT_EQ(Prefs::GetInt(panel->GetName()), 1) << "saved under the panel's name";

    // The next start: on at once, with its switch and objects, and the taps counted from 0 again.
    Restart();
    GameObject::Create("AdsManager")->AddComponent<AdsManager>();
    DebugMode* again = MakePanel();
    EXPECT_TRUE(AdsManager::IsDebug());
    EXPECT_TRUE(DebugMode::IsOn());
    EXPECT_TRUE(debugToggle->gameObject()->activeSelf());
    EXPECT_TRUE(group->activeSelf());
    // Only the on state is kept between starts, not the number of taps that led to it.
    EXPECT_EQ(again->showDebugModeCount, 0);

    // The switch turns it off again; every assignment is announced, the same value included.
    std::vector<bool> later;
    DebugMode::OnDebugModeChanged.Add([&later](bool on) { later.push_back(on); });
    debugToggle->SetIsOn(false);
    // The mode is already off here; this repeated assignment accounts for the second false in the
    // list.
    DebugMode::SetIsOn(false);
    EXPECT_THAT(later, ElementsAre(false, false));
    EXPECT_FALSE(group->activeSelf());
    EXPECT_FALSE(debugToggle->gameObject()->activeSelf());
    EXPECT_FALSE(AdsManager::IsDebug());
    EXPECT_EQ(Prefs::GetInt(again->GetName()), 0);
}

// New entries go to the front and the log holds at most 20, so the oldest fall off the back. An
// error adds three entries, a separator on each side of its text, and must respect the same limit.
TEST_F(DebugModeTest, TheLogKeepsOnlyTheNewestEntriesEvenWithErrors) {
    MakePanel();
    DebugMode::Log("first");
    EXPECT_THAT(DebugMode::events, ElementsAre("03:04:05 PM - first\n"));
    for (int i = 2; i <= 21; ++i) DebugMode::Log("line " + std::to_string(i));
    ASSERT_EQ(DebugMode::events.size(), 20u);
    EXPECT_EQ(DebugMode::events.front(), "03:04:05 PM - line 21\n");
    EXPECT_EQ(DebugMode::events.back(), "03:04:05 PM - line 2\n") << "the oldest went first";

    DebugMode::LogError("boom");
    ASSERT_EQ(DebugMode::events.size(), 20u) << "an error's three entries do not grow the log";
    EXPECT_EQ(DebugMode::events[0], DebugMode::kSeparator);
    EXPECT_EQ(DebugMode::events[1], "03:04:05 PM - [ERROR] - boom\n");
    EXPECT_EQ(DebugMode::events[2], DebugMode::kSeparator);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
    // Ten errors add 30 entries, more than the whole log holds, so the limit is also tested when
    // everything in it is replaced.
    for (int i = 0; i < 10; ++i) DebugMode::LogError("again");
    EXPECT_EQ(DebugMode::events.size(), 20u);

    // The label shows them run together once the log panel is open; closing it empties the log.
    logToggle->SetIsOn(true);
    EXPECT_TRUE(logPanel->activeSelf());
    // The expected label is the entries joined from front to back, newest first; no separator is
    // added because each text entry ends in its own newline.
    std::string all;
    for (const std::string& e : DebugMode::events) all += e;
    EXPECT_EQ(logText->text(), all);
    // Sending writes the same joined text to the system log, so it has to be pressed before the
    // panel is closed and the entries are cleared.
    send->Press();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "SendDebugMode " + all));
    logToggle->SetIsOn(false);
    EXPECT_FALSE(logPanel->activeSelf());
    EXPECT_TRUE(DebugMode::events.empty());
    EXPECT_EQ(logText->text(), "");
}

// The static log functions can be called at any time, so they must work with no panel in the
// scene. Nothing is stored then, since there is no panel to show or clear the entries.
TEST_F(DebugModeTest, WithoutAPanelTheLogGoesOnlyToTheSystemLogAndMissingPartsOnlyWarn) {
    DebugMode::Log("plain");
    DebugMode::LogError("bad");
    EXPECT_TRUE(DebugMode::events.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "plain"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "bad"));
    DebugMode::UpdateWinLose();  // nothing to show it on

    // This component is added to an active object, so it wakes with all its fields still null and
    // warns about them instead of failing.
    GameObject::Create("Bare")->AddComponent<DebugMode>();
    for (const char* warning : {"[UILog] showLogPanel is NULL", "[UILog] sendDebugButton is NULL",
                                "[UILog] buttonDebugModeButton is NULL"})
        EXPECT_TRUE(log.Contains(LogLevel::Warning, warning)) << warning;
    // With no widgets to update, the mode itself must still change.
    DebugMode::SetIsOn(true);
    EXPECT_TRUE(DebugMode::IsOn());
}

TEST_F(DebugModeTest, TheStreakLineFollowsTheStatisticsAndTheCheatsDoWhatTheySay) {
    DebugMode* panel = MakePanel();
    // The state manager supplies the state changes and the statistics component turns them into
    // streaks, so the line on the panel needs both.
    GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
    GameObject::Create("Stats")->AddComponent<GameStatisticsManager>();
    // Written straight to the user data, so the text stays old until the change to Main refreshes
    // it.
    user().SetLoseStreak(2);
    GameStateManager::Main();
    EXPECT_EQ(winLose->text(), "WS:0  LS:2");
    GameStateManager::WaitComplete();
    EXPECT_EQ(winLose->text(), "WS:2  LS:0") << "a win after losses starts the streak at 2";

    panel->SwitchAutoPlay();
    EXPECT_TRUE(DebugMode::IsAuto);
    EXPECT_EQ(toast->message->text(), "Auto play is turned ON!");
    panel->SwitchAutoPlay();
    EXPECT_FALSE(DebugMode::IsAuto);

    std::vector<int> modes;
    DebugMode::OnCamModeChanged.Add([&modes](int m) { modes.push_back(m); });
    // The dropdown has three options, so index 2 is the last one, and the event passes on that
    // index.
    cam->SetValue(2);
    EXPECT_THAT(modes, ElementsAre(2));

    SkinsAsset* skins = DataManager::SkinsAsset();
    ASSERT_NE(skins, nullptr);
    // With a single skin the check could pass without the cheat unlocking more than the first.
    ASSERT_GT(skins->list.size(), 1u);
    panel->UnlockSkins();
    for (const auto& skin : skins->list) EXPECT_TRUE(skin->isUnlocked);
    EXPECT_EQ(toast->message->text(), "All Skins have been unlocked!");
    // Saved: a new start finds every skin unlocked.
    Restart();
    // The list is fetched again from the data manager, as the earlier pointer belongs to the run
    // before the restart.
    for (const auto& skin : DataManager::SkinsAsset()->list) EXPECT_TRUE(skin->isUnlocked);
}

// A listener sets its objects once when it wakes and again at each change of the mode. The empty
// handle in its list stands for an unassigned slot and must be skipped.
TEST_F(DebugModeTest, AListenerShowsItsObjectsExactlyWhileDebugModeIsOn) {
    GameObject* shown = GameObject::Create("Shown");
    GameObject* holder = GameObject::Create("Holder");
    // Kept inactive until the list is filled, so that waking already hides the object, which was
    // created active.
    holder->SetActive(false);
    holder->AddComponent<DebugModeListener>()->objects = {Handle<GameObject>(shown), Handle<GameObject>()};
    holder->SetActive(true);
    EXPECT_FALSE(shown->activeSelf());
    DebugMode::SetIsOn(true);
    EXPECT_TRUE(shown->activeSelf());
    DebugMode::SetIsOn(false);
    EXPECT_FALSE(shown->activeSelf());
    Object::Destroy(holder);
    // Destroy takes effect at the end of the frame, so one frame must pass before the listener is
    // gone and has unsubscribed.
    Frames(1);
    DebugMode::SetIsOn(true);  // a destroyed listener hears nothing
    EXPECT_FALSE(shown->activeSelf());
}

TEST_F(DebugModeTest, FakeGameStartsInitAfterASecondAndReadyOneFrameLater) {
    GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
    std::vector<GameState> states;
    // Subscribed before FakeGame is created, so no state change can be missed.
    GameStateManager::OnGameStateChanged.Add(
        [&states](GameState now, GameState, const std::any&) { states.push_back(now); });
    GameObject::Create("FakeGame")->AddComponent<FakeGame>();
    // At 60 frames a second, 55 frames are about 0.92 seconds, just short of the delay.
    Frames(55);
    EXPECT_TRUE(states.empty());
    // Steps singly to stop on the very frame that brings Init; the limit of 30 keeps a missing
    // state from hanging the test.
    int frames = 0;
    while (states.empty() && frames < 30) Frames(1), ++frames;
    EXPECT_THAT(states, ElementsAre(GameState::Init));
    Frames(1);
    EXPECT_THAT(states, ElementsAre(GameState::Init, GameState::Ready));
}

// ---------------------------------------------------------------- frame rate

TEST(FPSCounterRate, IsTheWholeRateClampedAndSafeForFramesWithoutDuration) {
    struct Case {
        float dt;
        int rate;
    };
    // 1 / 0.03 is 33.3 and is cut to 33, while 1 / 2 is 0.5 and becomes 0. Zero and negative
    // durations give 0 rather than a division. 1e-30 would give a rate far beyond int, and
    // converting that is undefined in C++, so the limit has to apply before the conversion.
    for (const Case& c : std::vector<Case>{{1.0f / 60, 60}, {0.03f, 33}, {2.0f, 0}, {0, 0}, {-0.01f, 0},
                                           {1e-30f, FPSCounter::kMaxFPS}}) {
        EXPECT_EQ(FPSCounter::RateOf(c.dt), c.rate) << c.dt;
    }
}

// The label has room for two digits: 7 is padded to 07, 120 shows as 99 and -5 as 00.
TEST(FPSDisplayDigits, ClampToTwoDigits) {
    struct Case {
        int value;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{0, "00"}, {7, "07"}, {42, "42"}, {99, "99"}, {120, "99"}, {-5, "00"}})
        EXPECT_EQ(FPSDisplay::TwoDigits(c.value), c.text) << c.value;
}

// Puts the counter and its display on one object, which stays inactive until labels and colours
// are set. Only the engine is needed, so the game data is not loaded.
class FPSTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* go = GameObject::CreateUI("FPS");
        go->SetActive(false);
        counter = go->AddComponent<FPSCounter>();
        display = go->AddComponent<FPSDisplay>();
        auto label = [go](const char* name) { return GameObject::CreateUI(name, go->transform())->AddComponent<Text>(); };
        display->highestFPSLabel = label("High");
        display->averageFPSLabel = label("Avg");
        display->lowestFPSLabel = label("Low");
        display->currentFPSLabel = label("Cur");
        // The list is searched from the top and the first minimum reached wins, so it must run
        // from high to low. 60 gives green, while 6 misses 50, 30 and 10 and falls to white; with
        // white first, everything would be white.
        display->coloring = {{green, 50}, {yellow, 30}, {red, 10}, {white, 0}};
        go->SetActive(true);
    }
    FPSCounter* counter = nullptr;
    FPSDisplay* display = nullptr;
    const Color green{0, 1, 0, 1}, yellow{1, 1, 0, 1}, red{1, 0, 0, 1}, white{1, 1, 1, 1};
};

TEST_F(FPSTest, TheFiguresComeFromRealFrameTimesWithUnwrittenEntriesCountedAsZero) {
    Time::setTimeScale(0);  // the game paused: the figures still count real time
    Frames(6);
    EXPECT_EQ(counter->HighestFPS, 60);
    EXPECT_EQ(counter->LowestFPS, 0) << "54 entries not yet written";
    // Six entries of 60 and 54 zeros add up to 360, and 360 / 60 is 6.
    EXPECT_EQ(counter->AverageFPS, 6 * 60 / 60);
    EXPECT_EQ(display->highestFPSLabel->text(), "60");
    EXPECT_EQ(display->highestFPSLabel->color, green);
    EXPECT_EQ(display->averageFPSLabel->text(), "06");
    EXPECT_EQ(display->averageFPSLabel->color, white) << "the first entry whose minimum the value reaches";

    // Sixty more frames overwrite the whole buffer, so the zeros disappear and the lowest figure
    // rises to 60.
    Frames(60);
    EXPECT_EQ(counter->AverageFPS, 60);
    EXPECT_EQ(counter->LowestFPS, 60);
    // Counted at half-second marks: 30 frames in each.
    EXPECT_EQ(counter->CurentFPS, 60);
    Time::setTimeScale(1);
}

TEST_F(FPSTest, ANewRangeRebuildsTheBuffer) {
    Frames(10);
    // The change takes effect at the next frame, which starts an empty buffer of four and writes
    // one entry: 60 / 4 is 15.
    counter->frameRange = 4;
    Frames(1);
    EXPECT_EQ(counter->AverageFPS, 15) << "one written entry of four";
    // A range of 0 would leave nothing to divide by; as 1, the single entry is its own average.
    counter->frameRange = 0;  // taken as 1
    Frames(1);
    EXPECT_EQ(counter->AverageFPS, 60);
}
}  // namespace
