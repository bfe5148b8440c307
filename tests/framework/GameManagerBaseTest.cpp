/*
 * Checks how GameManagerBase turns announced state changes into calls of its virtual handlers. A
 * recording subclass writes its tag, the handler's name and the payload into one shared list; the
 * tests make requests through GameStateManager and compare that list. Order matters: the fixture
 * creates the state manager, then a test adds a handler and runs a frame, because a handler hears
 * nothing before its first frame. Two handler kinds with different tags show the order of calls
 * and that each kind keeps its own instance.
 */
#include <gtest/gtest.h>

#include "framework/GameManagerBase.h"
#include "tests/support/EngineTest.h"

namespace {
// One list for both handler kinds, so the order of calls across them can be compared. A static
// member of Recording would not do, as the template has a separate one for each Self. The list
// outlives a test, which is why SetUp clears it.
std::vector<std::string>& Heard() {
    static std::vector<std::string> h;
    return h;
}

// Records which handler ran and with what payload.
template <class Self>
class Recording : public GameManagerBase<Self> {
public:
    explicit Recording(std::string tag) : tag_(std::move(tag)) {}
    void MainGame(const std::any& d) override { Note("MainGame", d); }
    void LoadGame(const std::any& d) override { Note("LoadGame", d); }
    void InitGame(const std::any& d) override { Note("InitGame", d); }
    void PlayGame(const std::any& d) override { Note("PlayGame", d); }
    void PauseGame(const std::any& d) override { Note("PauseGame", d); }
    void ResumeGame(const std::any& d) override { Note("ResumeGame", d); }
    void RestartGame(const std::any& d) override { Note("RestartGame", d); }
    void NextGame(const std::any& d) override { Note("NextGame", d); }

protected:
    // These overrides are protected, and the tests reach them through announced states, as they do
    // the public ones.
    void WaitingGameOver(const std::any& d) override { Note("WaitingGameOver", d); }
    void WaitingGameComplete(const std::any& d) override { Note("WaitingGameComplete", d); }
    void RebornContinueGame(const std::any& d) override { Note("RebornContinueGame", d); }
    void RebornCheckPointGame(const std::any& d) override { Note("RebornCheckPointGame", d); }
    void GameOver(const std::any& d) override { Note("GameOver", d); }
    void CompleteGame(const std::any& d) override { Note("CompleteGame", d); }
    void ReadyGame(const std::any& d) override { Note("ReadyGame", d); }
    void GoToShop(const std::any& d) override { Note("GoToShop", d); }
    void TutotialGame(const std::any& d) override { Note("TutotialGame", d); }

private:
    // Builds entries such as core:LoadGame:1, with a dash in place of the number when the payload
    // is empty. A payload must hold an int, since any_cast throws for another type.
    void Note(const char* what, const std::any& d) {
        Heard().push_back(tag_ + ":" + what + ":" + (d.has_value() ? std::to_string(std::any_cast<int>(d)) : "-"));
    }
    std::string tag_;
};

// Passing the class itself as Self gives it a base of its own, and with it an instance pointer
// that UiHandler does not share.
class CoreHandler : public Recording<CoreHandler> {
public:
    CoreHandler() : Recording("core") {}
};
class UiHandler : public Recording<UiHandler> {
public:
    UiHandler() : Recording("ui") {}
};

class GameManagerBaseTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Heard().clear();
        // Has to exist before a test makes a request, because requests that carry a payload throw
        // when there is no manager.
        GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
    }
};
}  // namespace

TEST_F(GameManagerBaseTest, EachStateCallsExactlyItsHandlerWithThePayload) {
    GameObject::Create("Core")->AddComponent<CoreHandler>();
    Frames(1);
    // Sets the state directly before each case so every target is a real change from a known state.
    struct Case {
        // The starting state is part of the case because the handler can depend on it: Play calls
        // PlayGame from Ready but ResumeGame from Pause.
        GameState from;
        std::function<void()> request;
        const char* handler;  // nullptr: no handler
    };
    // Pause takes no payload and hands on the stored one, so the 1 expected for PauseGame is left
    // over from the Play(1) that led to its starting state.
    const std::vector<Case> cases = {
        {GameState::Load, [] { GameStateManager::Main(false, 1); }, "MainGame"},
        {GameState::Main, [] { GameStateManager::Load(1); }, "LoadGame"},
        {GameState::Main, [] { GameStateManager::Init(1); }, "InitGame"},
        {GameState::Main, [] { GameStateManager::Ready(1); }, "ReadyGame"},
        {GameState::Ready, [] { GameStateManager::Play(1); }, "PlayGame"},
        {GameState::Pause, [] { GameStateManager::Play(1); }, "ResumeGame"},
        {GameState::Play, [] { GameStateManager::Pause(); }, "PauseGame"},
        {GameState::Main, [] { GameStateManager::Revice(false, 1); }, "RebornContinueGame"},
        {GameState::Main, [] { GameStateManager::Revice(true, 1); }, "RebornCheckPointGame"},
        {GameState::Main, [] { GameStateManager::WaitGameOver(1); }, "WaitingGameOver"},
        {GameState::Main, [] { GameStateManager::GameOver(1); }, "GameOver"},
        {GameState::Main, [] { GameStateManager::WaitComplete(1); }, "WaitingGameComplete"},
        {GameState::Main, [] { GameStateManager::Complete(1); }, "CompleteGame"},
        {GameState::Main, [] { GameStateManager::Restart(1); }, "RestartGame"},
        {GameState::Main, [] { GameStateManager::Next(1); }, "NextGame"},
        {GameState::Main, [] { GameStateManager::Shop(1); }, "GoToShop"},
        {GameState::Main, [] { GameStateManager::Other(1); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handler ? c.handler : "none");
        // Reach `from` through the requests themselves, then forget what that announced.
        switch (c.from) {
            // Pause is entered from Play, as in a running game. If the state is already Play, the
            // first request announces nothing and only stores the payload.
            case GameState::Pause: GameStateManager::Play(1); GameStateManager::Pause(); break;
            case GameState::Play: GameStateManager::Ready(1); GameStateManager::Play(1); break;
            case GameState::Ready: GameStateManager::Main(false, 1); GameStateManager::Ready(1); break;
            case GameState::Load: GameStateManager::Load(1); break;
            default: GameStateManager::Main(false, 1); break;
        }
        // Drops what the steps towards the starting state announced, so the comparison below
        // covers the tested request alone and would catch an extra call.
        Heard().clear();
        c.request();
        if (c.handler)
            EXPECT_EQ(Heard(), std::vector<std::string>{std::string("core:") + c.handler + ":1"});
        else
            EXPECT_TRUE(Heard().empty());
    }
}

TEST_F(GameManagerBaseTest, NoneFromAForcedMainCallsNothingAndTutorialReachesItsHandler) {
    GameObject::Create("Core")->AddComponent<CoreHandler>();
    Frames(1);
    GameStateManager::Main(false, 1);
    Heard().clear();
    // A forced Main goes from Main to None and back to Main. The step to None has no handler, so
    // two announcements leave a single entry, carrying the new payload.
    GameStateManager::Main(true, 2);
    EXPECT_EQ(Heard(), std::vector<std::string>{"core:MainGame:2"});
    // Nothing requests Tutorial; an announcement of it still reaches its handler.
    Heard().clear();
    // Invokes the event directly with the same three arguments a request would announce: new
    // state, previous state and payload.
    GameStateManager::OnGameStateChanged.Invoke(GameState::Tutorial, GameState::Main, std::any(3));
    EXPECT_EQ(Heard(), std::vector<std::string>{"core:TutotialGame:3"});
}

TEST_F(GameManagerBaseTest, SubscribesOnlyBeforeItsFirstFrame) {
    GameObject::Create("Core")->AddComponent<CoreHandler>();
    // Announced before the handler's first frame, so it goes unheard. It is not replayed later
    // either: after the frame the list holds only the entry for Main.
    GameStateManager::Load(1);
    EXPECT_TRUE(Heard().empty());
    Frames(1);
    GameStateManager::Main(false, 1);
    EXPECT_EQ(Heard(), std::vector<std::string>{"core:MainGame:1"});
}

TEST_F(GameManagerBaseTest, TwoKindsHearEveryChangeInSubscriptionOrderWithTheirOwnInstances) {
    auto* core = GameObject::Create("Core")->AddComponent<CoreHandler>();
    auto* ui = GameObject::Create("Ui")->AddComponent<UiHandler>();
    // No frame has run yet, so the instance pointers and the frame rate settings below must be in
    // place by the time AddComponent returns.
    EXPECT_EQ(CoreHandler::instance.get(), core);
    EXPECT_EQ(UiHandler::instance.get(), ui);
    EXPECT_EQ(Application::vSyncCount(), 0);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_STREQ(CoreHandler::GameTweenId, "GAME_TWEEN_ID");
    Frames(1);
    core->gameObject()->SetActive(false);  // a disabled handler still hears the changes
    GameStateManager::Load(5);
    // Core comes first because it was added first, and both receive the same payload. Deactivating
    // the object does not end its subscription; only destroying it does, as the next test shows.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"core:LoadGame:5", "ui:LoadGame:5"}));
}

TEST_F(GameManagerBaseTest, ASecondHandlerReplacesTheInstanceAndADestroyedOneIsNotCalled) {
    auto* first = GameObject::Create("Core1")->AddComponent<CoreHandler>();
    Frames(1);
    auto* second = GameObject::Create("Core2")->AddComponent<CoreHandler>();
    // The newer handler takes over the instance at once, while the first one still exists.
    EXPECT_EQ(CoreHandler::instance.get(), second);
    // Lets the second handler subscribe as well. Without this frame its silence after destruction
    // would prove nothing.
    Frames(1);
    Object::DestroyImmediate(first->gameObject());
    Object::DestroyImmediate(second->gameObject());
    // The instance reads as empty once its object is destroyed, and the request that follows must
    // not reach either of the dead handlers.
    EXPECT_FALSE(CoreHandler::instance);
    GameStateManager::Load(1);
    EXPECT_TRUE(Heard().empty());
}
