/*
 * Drives game state changes and bus events through the listener components and checks which bound
 * events fire, by counting calls under string labels. The fixture puts a GameStateManager in the
 * scene, then each test builds a listener, gives it events whose handlers raise counters in one
 * shared map, and requests states or posts events. Enabling, disabling and destroying the listener
 * between requests shows when it still hears them. The last two tests exchange the state manager
 * for the event dispatcher, and the final one destroys that dispatcher before its listener.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "flow/GameStateListeners.h"
#include "flow/LastHitDefeatListener.h"
#include "framework/EventDispatcher.h"
#include "framework/GameStateManager.h"
#include "tests/support/EngineTest.h"

namespace {
class StateListenersTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
    }
    // A bound event that counts its firings under a label.
    UIEvent<> Counting(const std::string& label) {
        UIEvent<> e;
        // The label is captured by value because the handler runs long after the caller's string
        // is gone; this is captured as a pointer, so the event must not fire once the fixture is
        // destroyed.
        e.AddPersistentListener([this, label] { ++fired[label]; });
        return e;
    }
    GameStateListeners* Listeners(std::vector<GameStateEvent> rows) {
        auto* l = GameObject::Create("Rows")->AddComponent<GameStateListeners>();
        // The rows arrive only after AddComponent has returned, so anything the component does
        // while being added sees an empty list. The object's name, Rows, is the prefix of the log
        // lines counted below.
        l->events = std::move(rows);
        return l;
    }
    // Indexing the map inserts a missing label with 0, so a handler that never ran reads as zero.
    int Fired(const std::string& label) { return fired[label]; }

    std::map<std::string, int> fired;
};
}  // namespace

TEST_F(StateListenersTest, FirstRowOfTheNewStateFiresOncePerChange) {
    Listeners({{GameState::Main, Counting("main")},
               {GameState::Play, Counting("play")},
               {GameState::Play, Counting("second play")},
               {GameState::Load, std::nullopt}});
    struct Step {
        std::function<void()> request;
        // Running totals after the step, not the calls made by that step.
        int main, play;
    };
    // Pause stands between the two Play requests so that the second is a real change and takes
    // play from 1 to 2.
    const Step steps[] = {
        {[] { GameStateManager::Load(); }, 0, 0},
        {[] { GameStateManager::Main(); }, 1, 0},
        {[] { GameStateManager::Main(); }, 1, 0},  // no change, no call
        {[] { GameStateManager::Play(); }, 1, 1},
        {[] { GameStateManager::Pause(); }, 1, 1},
        {[] { GameStateManager::Play(); }, 1, 2},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        steps[i].request();
        EXPECT_EQ(Fired("main"), steps[i].main);
        EXPECT_EQ(Fired("play"), steps[i].play);
    }
    EXPECT_EQ(Fired("second play"), 0);
    // Every change is logged; the row without an event adds nothing.
    EXPECT_EQ(log.Count("Rows Load"), 1);
    EXPECT_EQ(log.Count("Rows Load UIEvent"), 0);
    EXPECT_EQ(log.Count("Rows Play UIEvent(1 listeners)"), 2);
}

TEST_F(StateListenersTest, FiresWhileDisabledAndFallsSilentOnceDestroyed) {
    GameStateListeners* l = Listeners({{GameState::Main, Counting("main")}});
    l->SetEnabled(false);
    GameStateManager::Main();
    EXPECT_EQ(Fired("main"), 1);
    l->gameObject()->SetActive(false);
    // Main is already the current state, so it has to be left before a request for it counts as a
    // change.
    GameStateManager::Play();
    GameStateManager::Main();
    EXPECT_EQ(Fired("main"), 2);

    // The pointer l dangles from here on; the two requests below only check that the destroyed
    // listener's counter stays at 2.
    Object::DestroyImmediate(l->gameObject());
    GameStateManager::Play();
    GameStateManager::Main();
    EXPECT_EQ(Fired("main"), 2);
}

TEST_F(StateListenersTest, ActionOnEnableFiresTheCurrentRowEachTimeItIsEnabled) {
    // Play is entered before the listener exists, so no change reaches it and only the enable step
    // can fire the row.
    GameStateManager::Play();
    GameStateListeners* l = Listeners({{GameState::Play, Counting("play")}, {GameState::Main, Counting("main")}});
    EXPECT_EQ(Fired("play"), 0) << "not asked to fire on enable yet";
    l->actionOnEnable = true;
    l->gameObject()->SetActive(false);
    l->gameObject()->SetActive(true);
    EXPECT_EQ(Fired("play"), 1);
    GameStateManager::Pause();
    GameStateManager::Play();
    EXPECT_EQ(Fired("play"), 2);
    l->SetEnabled(false);
    l->SetEnabled(true);
    EXPECT_EQ(Fired("play"), 3);
    EXPECT_EQ(Fired("main"), 0);
}

TEST_F(StateListenersTest, ARowHandlerMayRewriteTheRows) {
    // The component starts without rows because the handler captures its pointer, which must exist
    // first.
    GameStateListeners* l = Listeners({});
    UIEvent<> clearing;
    clearing.AddPersistentListener([this, l] {
        ++fired["cleared"];
        // This destroys the row whose event is running at that moment, so the component must not
        // depend on the row surviving the call.
        l->events.clear();
    });
    l->events.push_back({GameState::Main, clearing});
    GameStateManager::Main();
    GameStateManager::Play();
    GameStateManager::Main();
    EXPECT_EQ(Fired("cleared"), 1);
}

TEST_F(StateListenersTest, LastHitListenerHearsTheBusOnlyWhileEnabled) {
    auto* l = GameObject::Create("LastHit")->AddComponent<LastHitDefeatListener>();
    l->action = Counting("hit");
    auto post = [] { EventDispatcherExtension::PostEvent(nullptr, EventID::OnLastHitDefeat, 42); };
    post();
    EXPECT_EQ(Fired("hit"), 1);
    l->SetEnabled(false);
    post();
    EXPECT_EQ(Fired("hit"), 1);
    l->SetEnabled(true);
    post();
    EXPECT_EQ(Fired("hit"), 2) << "registered once, not once per enable";
    EventDispatcherExtension::PostEvent(nullptr, EventID::OnHit, 0);
    EXPECT_EQ(Fired("hit"), 2);

    l->action.reset();
    post();  // no event bound: nothing to fire
    Object::DestroyImmediate(l->gameObject());
    l = nullptr;
    // Destroying the listener has to take its registration off the bus, or the bus would keep a
    // callback into a dead object.
    EXPECT_EQ(EventDispatcher::Instance()->CountListeners(static_cast<int>(EventID::OnLastHitDefeat),
                                                          DispatcherType::Normal),
              0);
}

TEST_F(StateListenersTest, LastHitListenerOutlivingTheBusNeitherFailsNorRebuildsIt) {
    auto* l = GameObject::Create("LastHit")->AddComponent<LastHitDefeatListener>();
    l->action = Counting("hit");
    ASSERT_NE(EventDispatcher::instance.get(), nullptr);
    // The bus goes first, so the listener's later disable and destruction have nothing to
    // unregister from.
    Object::DestroyImmediate(EventDispatcher::instance->gameObject());
    log.Clear();
    l->SetEnabled(false);
    Object::DestroyImmediate(l->gameObject());
    // Reads the stored pointer directly, so the check itself cannot create a new bus.
    EXPECT_EQ(EventDispatcher::instance.get(), nullptr);
    EXPECT_EQ(GameObject::Find(EventDispatcher::kFullTypeName), nullptr);
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "Singleton"));
}
