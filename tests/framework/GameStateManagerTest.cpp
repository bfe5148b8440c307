/*
 * Checks the game's state machine: a request that changes the state updates the current and last
 * state and announces both, with a payload, through one static event. The fixture creates the
 * manager and records each announcement in calls, which tests clear once they have reached a known
 * state. A table of requests drives both the normal path and the path without a manager. The
 * remaining tests cover payload rules, subscribers that nest, join late or throw, a second
 * manager, and the listener that narrows the event to one state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "framework/GameStateListener.h"
#include "framework/GameStateManager.h"
#include "tests/support/EngineTest.h"

namespace {
// Keeps its own copy of the payload, which the event passes by const reference, so it can be
// checked after later requests have replaced the stored one.
struct Call {
    GameState current, last;
    std::any data;
};

// Maps an empty payload to -1, so it cannot be confused with the non-negative numbers the tests
// send. A payload of another type makes any_cast throw.
int IntOf(const std::any& a) { return a.has_value() ? std::any_cast<int>(a) : -1; }

class GameStateTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        manager = GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
        // Tests that need full control over the order of subscribers call Clear on the event
        // first. That removes this recorder as well, so they keep their own record instead of
        // using calls.
        GameStateManager::OnGameStateChanged += [this](GameState c, GameState l, const std::any& d) {
            calls.push_back({c, l, d});
        };
    }
    GameStateManager* manager = nullptr;
    std::vector<Call> calls;
};

// Gives the requests one shape, a function of the payload, with the bool of Main and Revice fixed
// by the table. Pause is left out because it takes no payload.
struct RequestCase {
    const char* name;
    std::function<void(std::any)> request;
    GameState target;
};

const std::vector<RequestCase>& Requests() {
    static const std::vector<RequestCase> cases = {
        {"Main", [](std::any d) { GameStateManager::Main(false, d); }, GameState::Main},
        {"Load", [](std::any d) { GameStateManager::Load(d); }, GameState::Load},
        {"Init", [](std::any d) { GameStateManager::Init(d); }, GameState::Init},
        {"Ready", [](std::any d) { GameStateManager::Ready(d); }, GameState::Ready},
        {"Play", [](std::any d) { GameStateManager::Play(d); }, GameState::Play},
        {"Restart", [](std::any d) { GameStateManager::Restart(d); }, GameState::Restart},
        {"Revice(false)", [](std::any d) { GameStateManager::Revice(false, d); }, GameState::ReviceContinue},
        {"Revice(true)", [](std::any d) { GameStateManager::Revice(true, d); }, GameState::ReviceCheckPoint},
        {"WaitGameOver", [](std::any d) { GameStateManager::WaitGameOver(d); }, GameState::WaitGameOver},
        {"GameOver", [](std::any d) { GameStateManager::GameOver(d); }, GameState::GameOver},
        {"WaitComplete", [](std::any d) { GameStateManager::WaitComplete(d); }, GameState::WaitComplete},
        {"Complete", [](std::any d) { GameStateManager::Complete(d); }, GameState::Complete},
        {"Next", [](std::any d) { GameStateManager::Next(d); }, GameState::Next},
        {"Shop", [](std::any d) { GameStateManager::Shop(d); }, GameState::Shop},
        {"Other", [](std::any d) { GameStateManager::Other(d); }, GameState::Other},
    };
    return cases;
}
}  // namespace

TEST_F(GameStateTest, EveryRequestEntersItsStateStoresThePayloadAndAnnouncesOnce) {
    for (const auto& c : Requests()) {
        SCOPED_TRACE(c.name);
        calls.clear();
        GameStateManager::Load(0);  // a known previous state (Load's own case starts from Main)
        // A request for the current state announces nothing, so Load needs another starting point.
        // Its case goes from Main to Load, while the others go from Load to their target.
        if (c.target == GameState::Load) GameStateManager::Main(false, 0);
        GameState before = GameStateManager::CurrentState();
        // Forgets the announcements of the setup steps, so that exactly one is expected from the
        // request under test.
        calls.clear();
        log.Clear();

        c.request(42);

        EXPECT_EQ(GameStateManager::CurrentState(), c.target);
        EXPECT_EQ(GameStateManager::Last(), before);
        EXPECT_EQ(IntOf(manager->data), 42);
        // An ASSERT, since the following lines index calls[0].
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].current, c.target);
        EXPECT_EQ(calls[0].last, before);
        EXPECT_EQ(IntOf(calls[0].data), 42);
        EXPECT_TRUE(log.Contains(LogLevel::Info, "StateChanged: " + ToString(before) + " --> " + ToString(c.target)));
    }
}

TEST_F(GameStateTest, RequestingTheCurrentStateAnnouncesNothingButReplacesThePayload) {
    GameStateManager::Ready(1);
    calls.clear();
    log.Clear();
    // The state stays Ready, so there is no announcement and no log line, yet the stored payload
    // changes from 1 to 2.
    GameStateManager::Ready(2);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(log.Contains("StateChanged"));
    EXPECT_EQ(IntOf(manager->data), 2);
    GameStateManager::Pause();  // Pause keeps the payload: its announcement shows the replaced one
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(IntOf(calls[0].data), 2);
}

TEST_F(GameStateTest, ForcedMainPassesThroughNoneEvenWhenAlreadyInMain) {
    GameStateManager::Main(false, 1);
    calls.clear();
    // Announces nothing because the state is already Main, but it does store 2, and that value
    // turns up in the first announcement of the forced request below.
    GameStateManager::Main(false, 2);
    EXPECT_TRUE(calls.empty());

    // The forced request makes two changes: Main to None still carries 2, and only then is 3
    // stored and None to Main announced. A subscriber that resets on entering Main therefore runs
    // again.
    GameStateManager::Main(true, 3);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].current, GameState::None);
    EXPECT_EQ(calls[0].last, GameState::Main);
    EXPECT_EQ(IntOf(calls[0].data), 2);  // the previous request's payload
    EXPECT_EQ(calls[1].current, GameState::Main);
    EXPECT_EQ(calls[1].last, GameState::None);
    EXPECT_EQ(IntOf(calls[1].data), 3);
}

TEST_F(GameStateTest, PauseCarriesThePreviousPayloadAndPlayAfterItHasLastPause) {
    GameStateManager::Play(7);
    calls.clear();
    GameStateManager::Pause();
    // The last state is what lets a subscriber tell a resumed game from a fresh one, as
    // GameManagerBase does when it calls ResumeGame instead of PlayGame.
    GameStateManager::Play(8);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].current, GameState::Pause);
    EXPECT_EQ(IntOf(calls[0].data), 7);
    EXPECT_EQ(calls[1].current, GameState::Play);
    EXPECT_EQ(calls[1].last, GameState::Pause);
    EXPECT_EQ(IntOf(calls[1].data), 8);
}

TEST_F(GameStateTest, WithoutAManagerEveryPayloadRequestThrowsTheErrorAndPauseDoesNothing) {
    // With the manager gone, the static getters fall back to None instead of failing.
    Object::DestroyImmediate(manager->gameObject());
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::None);
    EXPECT_EQ(GameStateManager::Last(), GameState::None);
    for (const auto& c : Requests()) {
        SCOPED_TRACE(c.name);
        try {
            c.request(1);
            // Reached only if the request returned normally, which would mean that the missing
            // manager went unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(),
                         "GameStateManager could not find the GameStateManager object. Please ensure you have added "
                         "the Base/GameStateManager Prefab to your scene.");
        }
    }
    // A forced Main must fail before its step through None, which the check for empty calls below
    // confirms.
    EXPECT_THROW(GameStateManager::Main(true, 1), std::runtime_error);
    EXPECT_NO_THROW(GameStateManager::Pause());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::None);
}

TEST_F(GameStateTest, FailedRequestLeavesStateAndPayloadOfALaterManagerUntouched) {
    // Before any manager exists nothing can be requested; the first manager then starts clean.
    Object::DestroyImmediate(manager->gameObject());
    // The failed request must not park its state or its 5 anywhere static, or the manager created
    // next would start with them.
    EXPECT_THROW(GameStateManager::Ready(5), std::runtime_error);
    auto* fresh = GameObject::Create("GSM")->AddComponent<GameStateManager>();
    EXPECT_EQ(fresh->current, GameState::None);
    EXPECT_FALSE(fresh->data.has_value());
}

TEST_F(GameStateTest, NestedRequestIsAnnouncedInsideAndLaterSubscribersKeepTheOuterValues) {
    std::vector<std::string> order;
    GameStateManager::OnGameStateChanged.Clear();
    GameStateManager::OnGameStateChanged += [&](GameState c, GameState, const std::any&) {
        order.push_back("A:" + ToString(c));
        // Makes a new request from inside the Ready announcement, before the second subscriber has
        // heard of Ready.
        if (c == GameState::Ready) GameStateManager::Play(2);
    };
    GameState liveSeenByB = GameState::None;
    GameStateManager::OnGameStateChanged += [&](GameState c, GameState l, const std::any& d) {
        order.push_back("B:" + ToString(c) + "<-" + ToString(l) + ":" + std::to_string(IntOf(d)));
        // Reads the live state during the outer announcement, to compare it with the state passed
        // as an argument.
        if (c == GameState::Ready) liveSeenByB = GameStateManager::CurrentState();
    };
    GameStateManager::Load(0);
    order.clear();
    GameStateManager::Ready(1);
    // A hears Ready and requests Play, which is announced to A and B in full before the outer
    // announcement goes on to B. B therefore hears Play first and Ready second, but with the outer
    // values: last state Load and payload 1. The live state is Play by then, so a subscriber
    // should rely on its arguments to know which change it is being told about.
    EXPECT_EQ(order, (std::vector<std::string>{"A:Ready", "A:Play", "B:Play<-Ready:2", "B:Ready<-Load:1"}));
    EXPECT_EQ(liveSeenByB, GameState::Play);
}

TEST_F(GameStateTest, SubscriberAddedOrRemovedDuringAnAnnouncementCountsFromTheNextOne) {
    int late = 0;
    GameStateManager::StateDelegate lateOne([&](GameState, GameState, const std::any&) { ++late; });
    bool added = false;
    GameStateManager::OnGameStateChanged += [&](GameState, GameState, const std::any&) {
        // The flag limits this to one subscription; otherwise each announcement would add lateOne
        // again and the count would grow.
        if (!added) {
            added = true;
            GameStateManager::OnGameStateChanged += lateOne;
        }
    };
    GameStateManager::Load(0);
    // The announcement in progress does not reach a subscriber added during it. Load leaves the
    // count at 0, and the following Main raises it to 1.
    EXPECT_EQ(late, 0);
    GameStateManager::Main(false, 0);
    EXPECT_EQ(late, 1);
}

TEST_F(GameStateTest, ThrowingSubscriberEndsTheAnnouncementWithTheNewStateInPlace) {
    int after = 0;
    GameStateManager::OnGameStateChanged.Clear();
    GameStateManager::OnGameStateChanged += [](GameState, GameState, const std::any&) {
        throw std::runtime_error("boom");
    };
    GameStateManager::OnGameStateChanged += [&](GameState, GameState, const std::any&) { ++after; };
    // The exception passes through the request to its caller. The state was set before the
    // announcement and is not rolled back, so CurrentState is already Load, while subscribers
    // after the throwing one never hear of it.
    EXPECT_THROW(GameStateManager::Load(0), std::runtime_error);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Load);
    EXPECT_EQ(after, 0);
}

TEST_F(GameStateTest, SecondManagerDestroysItselfAndTheFirstKeepsItsState) {
    GameStateManager::Shop(9);
    GameObject* second = GameObject::Create("Another")->AddComponent<GameStateManager>()->gameObject();
    // A raw pointer would dangle once the object is gone; the handle turns empty instead and can
    // be tested.
    Handle<GameObject> h(second);
    // Gives the duplicate a frame in which to be destroyed before the handle is checked.
    Frames(1);
    EXPECT_FALSE(h);
    EXPECT_EQ(GameStateManager::instance.get(), manager);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Shop);
    EXPECT_EQ(IntOf(manager->data), 9);
    // It is kept across scene loads.
    EXPECT_EQ(manager->gameObject()->scene()->name(), "DontDestroyOnLoad");
}

TEST_F(GameStateTest, InstanceForwardersUseAnEmptyPayload) {
    manager->SetRevice(true);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::ReviceCheckPoint);
    manager->SetRestart();
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Restart);
    // Stores a real payload first, so that the empty one after SetPlay is shown to come from that
    // call.
    manager->SetReady(5);
    EXPECT_EQ(IntOf(manager->data), 5);
    manager->SetPlay();
    EXPECT_FALSE(manager->data.has_value());
}

TEST_F(GameStateTest, ListenerFiresOnItsStateAndWhileDisabledOnlyWhenAskedTo) {
    struct Case {
        bool listeningOnDisable;
        bool disabled;
        int expected;
    };
    // Of the four combinations only one stays silent: a disabled listener that was not asked to
    // listen while disabled.
    for (Case c : {Case{true, false, 1}, Case{true, true, 1}, Case{false, false, 1}, Case{false, true, 0}}) {
        SCOPED_TRACE(testing::Message() << "listeningOnDisable=" << c.listeningOnDisable << " disabled=" << c.disabled);
        GameStateManager::Main(false, 0);
        auto* l = GameObject::Create("L")->AddComponent<GameStateListener>();
        l->state = GameState::Complete;
        l->listeningOnDisable = c.listeningOnDisable;
        int fired = 0;
        // No frame runs in this test, so the listener must already be subscribed when AddComponent
        // returns. The handlers based on GameManagerBase differ here, as they wait for their first
        // frame.
        l->onStateChanged += [&] { ++fired; };
        if (c.disabled) l->gameObject()->SetActive(false);
        // Passes through a state the listener is not set to. Had it fired here as well, the count
        // would be 2 instead of 1.
        GameStateManager::WaitComplete(0);
        GameStateManager::Complete(0);
        EXPECT_EQ(fired, c.expected);
        Object::DestroyImmediate(l->gameObject());
        // Leaves Complete first, because requesting it again while it is current would announce
        // nothing and the check below would pass without testing anything.
        GameStateManager::Main(false, 0);
        GameStateManager::Complete(0);
        EXPECT_EQ(fired, c.expected) << "a destroyed listener stays quiet";
    }
}

TEST(GameStateNames, MatchTheLogSpellings) {
    EXPECT_EQ(ToString(GameState::ReviceCheckPoint), "ReviceCheckPoint");
    EXPECT_EQ(ToString(GameState::Other), "Other");
    EXPECT_EQ(static_cast<int>(GameState::Other), 999);
    // A value without a name is printed as its number, so a log line still shows which state it
    // was.
    EXPECT_EQ(ToString(static_cast<GameState>(57)), "57");
}
