/*
 * Pins down when and in which order a component's callbacks run as objects are created, switched
 * on and off, stepped and destroyed. Recorder components write "name:callback" entries to one
 * shared list, which the tests compare with the expected order and clear when earlier entries are
 * of no interest. Awake, OnEnable and OnDisable come inside the call that causes them, whereas
 * Start, the updates and deferred destruction need a stepped frame.
 */
#include <gmock/gmock.h>

#include "tests/support/EngineTest.h"

using ::testing::ElementsAre;

namespace {
class LifecycleTest : public EngineTest {
protected:
    // Refers to the list that Recorder itself writes to, so later entries show up here and clear()
    // empties the real one.
    std::vector<std::string>& calls = Recorder::Calls();
};

// Updates only once a frame starts; unrelated to any other call.
class Adder : public MonoBehaviour {
public:
    // Adds the Recorder while the Update pass is running. The flag limits it to one, or the second
    // frame would add another and change the expected list.
    void Update() override {
        if (!added) {
            added = true;
            gameObject()->AddComponent<Recorder>("late");
        }
    }
    bool added = false;
};
}  // namespace

TEST_F(LifecycleTest, AddOnActiveObjectAwakesAndEnablesInsideTheCall) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    EXPECT_THAT(calls, ElementsAre("R:Awake", "R:OnEnable"));
    Frames(1);
    EXPECT_THAT(calls, ElementsAre("R:Awake", "R:OnEnable", "R:Start", "R:Update", "R:LateUpdate"));
}

TEST_F(LifecycleTest, CreationOnInactiveObjectWaitsForFirstActivation) {
    auto* go = GameObject::Create("a");
    go->SetActive(false);
    go->AddComponent<Recorder>();
    // Awake waits for activation and not for time, so stepping frames brings no calls.
    Frames(2);
    EXPECT_TRUE(calls.empty());
    go->SetActive(true);
    EXPECT_THAT(calls, ElementsAre("R:Awake", "R:OnEnable"));
}

TEST_F(LifecycleTest, AncestorActivationDrivesEnableAndDisable) {
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", root->transform());
    auto* leaf = GameObject::Create("leaf", mid->transform());
    leaf->AddComponent<Recorder>();
    // Drops the Awake and OnEnable logged when the component was added.
    calls.clear();
    root->SetActive(false);
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_TRUE(leaf->activeSelf());
    // The leaf is already inactive through root, so this must not log a second OnDisable.
    mid->SetActive(false);
    root->SetActive(true);  // mid still off: nothing
    EXPECT_THAT(calls, ElementsAre("R:OnDisable"));
    // Only now is each object from the leaf up to root switched on, so OnEnable comes with this
    // call.
    mid->SetActive(true);
    EXPECT_THAT(calls, ElementsAre("R:OnDisable", "R:OnEnable"));
}

TEST_F(LifecycleTest, DisabledBehaviourAwakesButIsNotEnabled) {
    auto* go = GameObject::Create("a");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    r->SetEnabled(false);
    go->SetActive(true);
    Frames(1);
    // Awake follows the activation of the object, while OnEnable, Start and the updates also need
    // the behaviour itself to be enabled.
    EXPECT_THAT(calls, ElementsAre("R:Awake"));
    r->SetEnabled(true);
    // Start was held back while the behaviour was disabled and now comes before its first Update.
    Frames(1);
    EXPECT_THAT(calls, ElementsAre("R:Awake", "R:OnEnable", "R:Start", "R:Update", "R:LateUpdate"));
}

TEST_F(LifecycleTest, DestroyIsDeferredAndRunsDisableThenDestroy) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    // The handle can tell that the object is gone. The raw pointer can't, and must not be used
    // after the next frame.
    Handle<GameObject> h(go);
    Frames(1);
    calls.clear();
    Object::Destroy(go);
    EXPECT_TRUE(h);  // still there until the end of the frame
    EXPECT_TRUE(calls.empty());
    Frames(1);
    EXPECT_FALSE(h);
    // The frame still updates it, then disable and destroy run at the end.
    EXPECT_THAT(calls, ElementsAre("R:Update", "R:LateUpdate", "R:OnDisable", "R:OnDestroy"));
}

TEST_F(LifecycleTest, NeverActivatedObjectGetsNoDestroyNotice) {
    auto* go = GameObject::Create("a");
    go->SetActive(false);
    go->AddComponent<Recorder>();
    Object::Destroy(go);
    Frames(1);
    // OnDisable and OnDestroy answer an earlier OnEnable and Awake. This Recorder never woke, so
    // it gets neither.
    EXPECT_TRUE(calls.empty());
}

TEST_F(LifecycleTest, ComponentAddedDuringFrameStartsBeforeItsFirstUpdate) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Adder>();
    Frames(1);
    // Awake and OnEnable run inside AddComponent, but the frame in progress leaves the newcomer
    // out of its remaining passes, LateUpdate included.
    EXPECT_THAT(calls, ElementsAre("late:Awake", "late:OnEnable"));  // nothing per-frame before Start
    calls.clear();
    Frames(1);
    EXPECT_THAT(calls, ElementsAre("late:Start", "late:Update", "late:LateUpdate"));
}

TEST_F(LifecycleTest, HandlesEmptyAfterDestroyOfParentAndComponent) {
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", parent->transform());
    auto* r = child->AddComponent<Recorder>();
    Handle<Recorder> hr(r);
    Handle<GameObject> hc(child);
    // Only the parent is named, yet the child and its component go with it. Their handles then
    // test false and get() returns null, not a dangling pointer.
    Object::Destroy(parent);
    Frames(1);
    EXPECT_FALSE(hr);
    EXPECT_FALSE(hc);
    EXPECT_EQ(hr.get(), nullptr);
}

TEST_F(LifecycleTest, DestroyComponentKeepsObject) {
    auto* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    Handle<Recorder> h(r);
    Object::Destroy(r);
    Frames(1);
    EXPECT_FALSE(h);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    // The raw pointer may still be used here, since only the component was destroyed.
    EXPECT_TRUE(Handle<GameObject>(go));
}

TEST_F(LifecycleTest, ExceptionInCallbackIsLoggedAndFrameGoesOn) {
    struct Thrower : MonoBehaviour {
        void Update() override { throw std::runtime_error("boom"); }
    };
    GameObject::Create("t")->AddComponent<Thrower>();
    GameObject::Create("r")->AddComponent<Recorder>();
    Frames(1);
    // The exception ends that one callback and goes to the log. The Recorder on the other object
    // still gets its Update in the same frame.
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "boom"));
    EXPECT_NE(std::find(calls.begin(), calls.end(), "R:Update"), calls.end());
}

TEST_F(LifecycleTest, FixedStepsComeFromTheAccumulatorAndStopAtTimeScaleZero) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>("R", true);
    auto fixedCount = [&] { return std::count(calls.begin(), calls.end(), "R:FixedUpdate"); };
    Engine::Step(0.05f);  // 2 steps, 0.01 left
    EXPECT_EQ(fixedCount(), 2);
    Engine::Step(0.01f);  // 0.02 accumulated: one more
    EXPECT_EQ(fixedCount(), 3);
    // Time scale zero stops scaled time, deltaTime and the fixed steps. Unscaled time still gains
    // 10 x 0.05 = 0.5.
    Time::setTimeScale(0);
    float unscaled = Time::unscaledTime();
    float scaled = Time::time();
    Engine::StepFrames(10, 0.05f);
    EXPECT_EQ(fixedCount(), 3);
    EXPECT_FLOAT_EQ(Time::time(), scaled);
    EXPECT_NEAR(Time::unscaledTime(), unscaled + 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
}

TEST_F(LifecycleTest, TemplateCopiesAreBuiltFreshAndBornInactiveWhenTemplateIs) {
    int built = 0;
    // The builder runs once for the template and once more for each copy, so the template and the
    // two copies below bring the count to 3. It captures the counter by reference, so the counter
    // must outlive the template's use.
    auto* tpl = GameObject::MakeTemplate("Bullet", [&](GameObject& root) {
        ++built;
        root.AddComponent<Recorder>("B");
        GameObject::Create("Child", root.transform());
    });
    EXPECT_TRUE(calls.empty());  // a template never wakes
    auto* parent = GameObject::Create("parent");
    auto* copy = Object::Instantiate(tpl, parent->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    EXPECT_EQ(copy->transform()->childCount(), 1);
    EXPECT_THAT(calls, ElementsAre("B:Awake", "B:OnEnable"));
    calls.clear();
    // A copy takes over the template's own active flag. From here on copies are born inactive and
    // wake only when switched on.
    tpl->SetActive(false);
    auto* asleep = Object::Instantiate(tpl);
    EXPECT_FALSE(asleep->activeSelf());
    EXPECT_TRUE(calls.empty());
    asleep->SetActive(true);
    EXPECT_THAT(calls, ElementsAre("B:Awake", "B:OnEnable"));
    EXPECT_EQ(built, 3);
    // Given a component, Instantiate copies the whole object and returns the matching component of
    // the copy.
    auto* typed = Object::Instantiate(tpl->GetComponent<Recorder>());
    ASSERT_NE(typed, nullptr);
    EXPECT_NE(typed->gameObject(), tpl);
}

TEST_F(LifecycleTest, FindObjectOfTypeSeesActiveLoadedObjectsOnly) {
    auto* a = GameObject::Create("a");
    auto* r = a->AddComponent<Recorder>();
    EXPECT_EQ(Object::FindObjectOfType<Recorder>(), r);
    a->SetActive(false);
    EXPECT_EQ(Object::FindObjectOfType<Recorder>(), nullptr);
    // Passing true takes inactive objects into the search.
    EXPECT_EQ(Object::FindObjectOfType<Recorder>(true), r);
}
