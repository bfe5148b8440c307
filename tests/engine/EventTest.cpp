/*
 * Pins down the rules of Event and Delegate: call order, duplicates, removal, changes during an
 * invocation, dead targets and exceptions. Listeners append tagged strings to one shared vector,
 * so the order of entries shows the order of calls. A handler is identified by object and method,
 * or for a lambda by the delegate it was copied from.
 */
#include <gmock/gmock.h>

#include "tests/support/EngineTest.h"

using ::testing::ElementsAre;

namespace {
class Listener : public MonoBehaviour {
public:
    std::vector<std::string>* out = nullptr;
    std::string tag_ = "L";
    void OnA(int v) { out->push_back(tag_ + "A" + std::to_string(v)); }
    void OnB(int v) { out->push_back(tag_ + "B" + std::to_string(v)); }
};

class EventTest : public EngineTest {
protected:
    std::vector<std::string> calls;
    // The vector belongs to the fixture and the listener just points to it, so out must be set
    // before any handler runs.
    Listener* Make(const std::string& tag) {
        auto* l = GameObject::Create(tag)->AddComponent<Listener>();
        l->out = &calls;
        l->tag_ = tag;
        return l;
    }
};
}  // namespace

TEST_F(EventTest, OrderDuplicatesAndRemoveLastEqual) {
    Event<int> ev;
    auto* x = Make("x");
    auto* y = Make("y");
    ev.Add(x, &Listener::OnA);
    ev.Add(y, &Listener::OnA);
    ev.Add(x, &Listener::OnA);  // twice: runs twice
    ev.Add(x, &Listener::OnB);
    ev.Invoke(1);
    EXPECT_THAT(calls, ElementsAre("xA1", "yA1", "xA1", "xB1"));
    calls.clear();
    ev.Remove(x, &Listener::OnA);  // the last x.OnA goes, the first stays
    ev.Remove(y, &Listener::OnB);  // absent: nothing
    ev.Invoke(2);
    EXPECT_THAT(calls, ElementsAre("xA2", "yA2", "xB2"));
}

TEST_F(EventTest, InvocationRunsTheSnapshotTakenAtStart) {
    Event<int> ev;
    auto* x = Make("x");
    Delegate<int> late = [&](int v) { calls.push_back("late" + std::to_string(v)); };
    // Changes the event from inside its own invocation: the added handler waits for the next
    // Invoke, and the removed one still runs in this one.
    Delegate<int> adder = [&](int) { ev.Add(late); ev.Remove(x, &Listener::OnA); };
    ev.Add(adder);
    ev.Add(x, &Listener::OnA);
    ev.Invoke(1);  // x still called: it was in the snapshot
    EXPECT_THAT(calls, ElementsAre("xA1"));
    calls.clear();
    // Without this, the second Invoke would run adder again and add late once more.
    ev.Remove(adder);
    ev.Invoke(2);
    EXPECT_THAT(calls, ElementsAre("late2"));
}

TEST_F(EventTest, DeadTargetsAreSkippedAndPruned) {
    Event<int> ev;
    auto* x = Make("x");
    auto* y = Make("y");
    ev.Add(x, &Listener::OnA);
    // A lambda has no target of its own; Owned ties its life to y, so it is dropped together with
    // y's method handler and Count falls from 3 to 1.
    ev.Add(Delegate<int>::Owned(y, [&](int v) { calls.push_back("owned" + std::to_string(v)); }));
    ev.Add(y, &Listener::OnA);
    Object::Destroy(y->gameObject());
    // Destroy takes effect during the frame, so one has to pass before y counts as dead.
    Frames(1);
    ev.Invoke(3);
    EXPECT_THAT(calls, ElementsAre("xA3"));
    EXPECT_EQ(ev.Count(), 1);
}

TEST_F(EventTest, LambdaDelegatesEqualOnlyTheirCopiesAndExceptionsPropagate) {
    Event<> ev;
    int n = 0;
    // The two lambdas have the same text but are separate delegates. Removing aCopy therefore
    // takes out a and leaves b, and n ends at 1.
    Delegate<> a = [&] { ++n; };
    Delegate<> b = [&] { ++n; };
    Delegate<> aCopy = a;
    ev += a;
    ev += b;
    ev -= aCopy;
    ev.Invoke();
    EXPECT_EQ(n, 1);
    ev += Delegate<>([] { throw std::runtime_error("stop"); });
    // Added behind the thrower: the exception leaves Invoke at once, so this handler is not
    // reached and n rises by 1 through b.
    ev += a;
    EXPECT_THROW(ev.Invoke(), std::runtime_error);
    EXPECT_EQ(n, 2);  // b ran, a after the thrower did not
}
