/*
 * Checks the event bus by registering callbacks that append to one list and comparing that list,
 * in order, with what a post should deliver. A post runs the early, normal and late callbacks of
 * an id in turn, and several tests change the registrations from inside a callback to pin down
 * what the running post still sees. Some tests call the bus directly and others go through the
 * extension functions that take a sender; both reach the same instance. The last test uses no
 * fixture and checks the numbers of the event ids.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "framework/EventDispatcher.h"
#include "tests/support/EngineTest.h"

namespace {
using Callback = EventDispatcher::Callback;
// The bus is keyed by plain int; this is also the number of EventID::OnCharacterDied.
constexpr int kId = 4000;

// A listener whose method is registered and removed by name.
class Listener : public MonoBehaviour {
public:
    std::vector<std::string>* out = nullptr;
    std::string tag;
    // A post without a payload arrives as an empty any and is noted as "tag:-"; any payload other
    // than std::string would make the cast throw.
    void OnEvent(const std::any& p) { out->push_back(tag + ":" + (p.has_value() ? std::any_cast<std::string>(p) : "-")); }
};

class EventBusTest : public EngineTest {
protected:
    EventDispatcher* bus() { return EventDispatcher::Instance(); }
    // The callback writes to heard through this, so it must not run after the fixture is gone.
    Callback Note(const std::string& tag) {
        return Callback([this, tag](const std::any&) { heard.push_back(tag); });
    }
    Listener* MakeListener(const std::string& tag) {
        auto* l = GameObject::Create(tag)->AddComponent<Listener>();
        l->out = &heard;
        l->tag = tag;
        return l;
    }
    std::vector<std::string> heard;
};
}  // namespace

TEST_F(EventBusTest, InstanceCreatesOneObjectNamedAfterTheType) {
    EventDispatcher* a = EventDispatcher::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject()->name, "Base.Observer.EventDispatcher");
    EXPECT_EQ(EventDispatcher::Instance(), a);
    EXPECT_EQ(Object::FindObjectsOfType<EventDispatcher>().size(), 1u);
    EXPECT_EQ(a->gameObject()->scene()->name(), "DontDestroyOnLoad");
}

TEST_F(EventBusTest, ASecondBusDestroysItsObjectAndTheFirstRemains) {
    EventDispatcher* first = bus();
    // The handle tests false once its object is destroyed, where a raw pointer would dangle; a
    // frame passes before the check.
    Handle<GameObject> second(GameObject::Create("Bus2")->AddComponent<EventDispatcher>()->gameObject());
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(EventDispatcher::Instance(), first);
}

TEST_F(EventBusTest, PhasesRunEarlyNormalLateAndEachInRegistrationOrder) {
    bus()->RegisterListener(kId, Note("A"), DispatcherType::Normal);
    bus()->RegisterListener(kId, Note("L"), DispatcherType::Late);
    bus()->RegisterListener(kId, Note("B"), DispatcherType::Normal);
    bus()->RegisterListener(kId, Note("C"), DispatcherType::Early);
    bus()->PostEvent(kId);
    EXPECT_EQ(heard, (std::vector<std::string>{"C", "A", "B", "L"}));
}

TEST_F(EventBusTest, DuplicatesRunTwiceAndOneRemovalTakesTheLastOccurrence) {
    Listener* l = MakeListener("L");
    Callback cb = Callback::Bind(l, &Listener::OnEvent);
    bus()->RegisterListener(kId, cb);
    bus()->RegisterListener(kId, Note("X"));
    bus()->RegisterListener(kId, cb);
    bus()->PostEvent(kId, std::string("p"));
    EXPECT_EQ(heard, (std::vector<std::string>{"L:p", "X", "L:p"}));
    heard.clear();
    // A freshly bound callback equals the registered one when target and method match. From L, X,
    // L the last L goes, leaving L, X; taking the first would leave X, L.
    bus()->RemoveListener(kId, Callback::Bind(l, &Listener::OnEvent));
    bus()->PostEvent(kId, std::string("q"));
    EXPECT_EQ(heard, (std::vector<std::string>{"L:q", "X"}));
}

TEST_F(EventBusTest, RemovalIsByTargetAndMethodAndReachesEveryPhase) {
    Listener* a = MakeListener("a");
    Listener* b = MakeListener("b");
    EventDispatcherExtension::RegisterListener(a, EventID::OnCharacterDied, &Listener::OnEvent);
    EventDispatcherExtension::RegisterListener(b, EventID::OnCharacterDied, &Listener::OnEvent);
    EventDispatcherExtension::RegisterListener(a, EventID::OnCharacterDied, &Listener::OnEvent, DispatcherType::Late);
    // No phase is given, so this one call removes a from both Normal and Late. The entry of b
    // stays although it names the same method.
    EventDispatcherExtension::RemoveListener(a, EventID::OnCharacterDied, &Listener::OnEvent);
    EventDispatcherExtension::PostEvent(a, EventID::OnCharacterDied, std::string("x"));
    EXPECT_EQ(heard, (std::vector<std::string>{"b:x"}));
}

TEST_F(EventBusTest, AnEmptiedEntryStaysUntilTheNextPostDropsIt) {
    Callback cb = Note("A");
    bus()->RegisterListener(kId, cb);
    bus()->RemoveListener(kId, cb);
    // CountListeners tells an empty entry (0) from no entry at all (-1). Removing the last
    // callback leaves the empty entry, and the next post drops it.
    EXPECT_EQ(bus()->CountListeners(kId, DispatcherType::Normal), 0);
    bus()->PostEvent(kId);
    EXPECT_EQ(bus()->CountListeners(kId, DispatcherType::Normal), -1);
    EXPECT_TRUE(heard.empty());
    // Ids nobody registered are no error either way.
    bus()->PostEvent(12345);
    bus()->RemoveListener(12345, cb);
}

TEST_F(EventBusTest, ChangesDuringAPostReachALaterPhaseButNotTheRunningOne) {
    Callback lateAdded = Note("late-added");
    Callback normalAdded = Note("normal-added");
    Callback removed = Note("removed");
    bool once = false;
    bus()->RegisterListener(kId, Callback([&](const std::any&) {
        heard.push_back("first");
        // Without this guard the second post would register lateAdded again, and it would be heard
        // twice.
        if (once) return;
        once = true;
        bus()->RegisterListener(kId, lateAdded, DispatcherType::Late);
        bus()->RegisterListener(kId, normalAdded, DispatcherType::Normal);
        bus()->RemoveListener(kId, removed);
    }));
    bus()->RegisterListener(kId, removed);
    bus()->PostEvent(kId);
    // The running Normal phase keeps the callbacks it began with, so "removed" is still called and
    // "normal-added" is not. Late has not begun yet, so it picks up its new callback in the same
    // post.
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "removed", "late-added"}));
    heard.clear();
    bus()->PostEvent(kId);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "normal-added", "late-added"}));
}

TEST_F(EventBusTest, ANestedPostRunsToItsEndBeforeTheOuterGoesOn) {
    bus()->RegisterListener(1, Callback([&](const std::any&) {
        heard.push_back("outer-normal");
        // Posting is synchronous: both phases of id 2 finish inside this call, and only then does
        // the outer post move on to its Late phase.
        bus()->PostEvent(2);
    }));
    bus()->RegisterListener(1, Note("outer-late"), DispatcherType::Late);
    bus()->RegisterListener(2, Note("inner-early"), DispatcherType::Early);
    bus()->RegisterListener(2, Note("inner-late"), DispatcherType::Late);
    bus()->PostEvent(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"outer-normal", "inner-early", "inner-late", "outer-late"}));
}

TEST_F(EventBusTest, ANestedPostThatDropsTheRunningEntryIsSafe) {
    Callback self;
    // self is captured by reference because it is still unassigned when the lambda is built; a
    // capture by value would hold the empty callback, and the removal would not match.
    self = Callback([&](const std::any&) {
        heard.push_back("once");
        bus()->RemoveListener(kId, self);
        bus()->PostEvent(kId);  // finds the entry empty and drops it while it is being delivered
    });
    bus()->RegisterListener(kId, self);
    bus()->PostEvent(kId);
    EXPECT_EQ(heard, std::vector<std::string>{"once"});
    EXPECT_EQ(bus()->CountListeners(kId, DispatcherType::Normal), -1);
}

TEST_F(EventBusTest, AThrowingCallbackEndsThatPostOnlyAndReachesThePoster) {
    bool fail = true;
    bus()->RegisterListener(kId, Note("A"));
    bus()->RegisterListener(kId, Callback([&](const std::any&) {
        if (fail) throw std::runtime_error("listener failed");
    }));
    bus()->RegisterListener(kId, Note("B"));
    bus()->RegisterListener(kId, Note("L"), DispatcherType::Late);
    // The exception passes through PostEvent to the caller. A has already run, while B and the
    // whole Late phase are skipped; the registrations survive, so the second post reaches all of
    // them.
    EXPECT_THROW(bus()->PostEvent(kId), std::runtime_error);
    EXPECT_EQ(heard, std::vector<std::string>{"A"});
    fail = false;
    heard.clear();
    bus()->PostEvent(kId);
    EXPECT_EQ(heard, (std::vector<std::string>{"A", "B", "L"}));
}

TEST_F(EventBusTest, APhaseOutsideTheThreeRegistersNothing) {
    // Neither value names a phase. Both calls must return without throwing and leave nothing for
    // the post to deliver.
    bus()->RegisterListener(kId, Note("bad"), static_cast<DispatcherType>(3));
    bus()->RegisterListener(kId, Note("bad"), static_cast<DispatcherType>(-1));
    bus()->PostEvent(kId);
    EXPECT_TRUE(heard.empty());
}

TEST_F(EventBusTest, ADestroyedListenerThatNeverRemovedItselfIsSkippedAndDropped) {
    Listener* gone = MakeListener("gone");
    Listener* kept = MakeListener("kept");
    EventDispatcherExtension::RegisterListener(gone, EventID::OnHit, &Listener::OnEvent);
    EventDispatcherExtension::RegisterListener(kept, EventID::OnHit, &Listener::OnEvent);
    // A lambda has no target object of its own, so Owned ties it to gone and it falls silent
    // together with that object.
    EventDispatcherExtension::RegisterListener(
        gone, EventID::OnHit, Callback::Owned(gone, [&](const std::any&) { heard.push_back("owned"); }));
    Object::DestroyImmediate(gone->gameObject());
    // gone is a dangling pointer from here on, so kept is the sender.
    EventDispatcherExtension::PostEvent(kept, EventID::OnHit, std::string("p"));
    EXPECT_EQ(heard, std::vector<std::string>{"kept:p"});
    // Three callbacks were registered in this phase, two of them belonging to gone, so one is left
    // after the post.
    EXPECT_EQ(bus()->CountListeners(static_cast<int>(EventID::OnHit), DispatcherType::Normal), 1);
}

TEST_F(EventBusTest, PayloadsTravelAsTheyWerePosted) {
    struct Msg {
        int damage;
        std::string who;
    };
    Msg got{};
    // any_cast throws if the stored type is not exactly Msg, so this also proves that the type
    // arrives unchanged.
    bus()->RegisterListener(kId, Callback([&](const std::any& p) { got = std::any_cast<Msg>(p); }));
    EventDispatcherExtension::PostEvent(nullptr, kId, Msg{12, "monster"});
    EXPECT_EQ(got.damage, 12);
    EXPECT_EQ(got.who, "monster");
}

TEST_F(EventBusTest, AfterTheBusIsDestroyedEveryCallWarnsAndDoesNothing) {
    int calls = 0;
    // Registering first makes sure a bus exists and holds a callback, which must stay silent after
    // the destruction.
    EventDispatcherExtension::RegisterListener(nullptr, kId, Callback([&](const std::any&) { ++calls; }));
    Object::DestroyImmediate(bus()->gameObject());
    // Clearing here limits the count below to four calls: the post, the registration, the removal
    // and Instance(). Using bus() after this point would add another warning, since it calls
    // Instance() too.
    log.Clear();
    EventDispatcherExtension::PostEvent(nullptr, kId);
    EventDispatcherExtension::RegisterListener(nullptr, kId, Callback([&](const std::any&) { ++calls; }));
    EventDispatcherExtension::RemoveListener(nullptr, kId, Callback([](const std::any&) {}));
    EXPECT_EQ(EventDispatcher::Instance(), nullptr);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(log.Count("[Singleton] Singleton was already destroyed by quiting game. Returning null"), 4);
    EXPECT_TRUE(Object::FindObjectsOfType<EventDispatcher>().empty());
}

TEST_F(EventBusTest, ClearAllListenerEmptiesEveryPhase) {
    bus()->RegisterListener(kId, Note("E"), DispatcherType::Early);
    bus()->RegisterListener(kId, Note("N"));
    bus()->RegisterListener(kId, Note("L"), DispatcherType::Late);
    // One callback waits in each phase, so a phase left uncleared would show up in heard.
    EventDispatcherExtension::ClearAllListener(nullptr);
    bus()->PostEvent(kId);
    EXPECT_TRUE(heard.empty());
}

TEST(EventIDTable, HasTheFiftyEightIdsWithTheirNumbers) {
    auto entries = EnumEntries(EventID{});
    EXPECT_EQ(entries.size(), 58u);
    std::set<int> numbers;
    for (auto& e : entries) numbers.insert(static_cast<int>(e.value));
    // A set drops repeats, so a size equal to the number of entries means no two ids share a
    // number.
    EXPECT_EQ(numbers.size(), 58u);
    // These samples pin single values across the table, so inserting or renumbering an id that
    // shifts one of them fails here.
    EXPECT_EQ(static_cast<int>(EventID::OnEmemyNearAlert), 13);
    EXPECT_EQ(static_cast<int>(EventID::OnBuffSpeedUp), 2100);
    EXPECT_EQ(static_cast<int>(EventID::OnBuffAddBullet), 2106);
    EXPECT_EQ(static_cast<int>(EventID::OnCharacterDied), 4000);
    EXPECT_EQ(static_cast<int>(EventID::OnShowRewardPopup), 400000);
    EXPECT_EQ(static_cast<int>(EventID::OnClaimGiftBox), 500004);
    // ToString must return the enumerator's name exactly as it is spelled in the code.
    EXPECT_EQ(ToString(EventID::OnBuffSugguestDone), "OnBuffSugguestDone");
}
