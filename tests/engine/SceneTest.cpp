/*
 * Exercises scene loading through SceneManager: single and additive loads, loads spread over
 * frames, held activation, and a load asked for in the middle of an Update. The fixture registers
 * three scenes and writes the load and unload notices into one list, so a test can check their
 * order. Recorder components log their own lifecycle calls, which shows when the objects of a
 * scene wake. Work that isn't immediate moves on only when a test steps frames.
 */
#include <gmock/gmock.h>

#include "tests/support/EngineTest.h"

using ::testing::ElementsAre;

namespace {
class SceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Registration order sets the build index: Boot is 0, Game is 1 and Map is 2. LoadScene(1)
        // in a later test relies on this order.
        SceneManager::RegisterScene("Boot", [](Scene&) { GameObject::Create("boot")->AddComponent<Recorder>("boot"); });
        SceneManager::RegisterScene("Game", [](Scene&) {
            auto* g = GameObject::Create("game");
            g->AddComponent<Recorder>("game");
        });
        SceneManager::RegisterScene("Map", [](Scene&) { GameObject::Create("map"); });
        SceneManager::sceneLoaded += Delegate<Scene*, LoadSceneMode>(
            [this](Scene* s, LoadSceneMode) { events.push_back("loaded " + s->name()); });
        SceneManager::sceneUnloaded += Delegate<Scene*>([this](Scene* s) { events.push_back("unloaded " + s->name()); });
    }
    std::vector<std::string> events;
};
}  // namespace

TEST_F(SceneTest, BuildIndicesFollowRegistrationAndUnknownScenesFail) {
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);
    EXPECT_EQ(SceneManager::SceneNameAt(1), "Game");
    // An unknown name gives false from the direct load and a null operation from the async one, so
    // a caller has to check the pointer before using it.
    EXPECT_FALSE(SceneManager::LoadScene("Nope"));
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nope"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Nope"));
}

TEST_F(SceneTest, SingleLoadReplacesScenesButKeepsKeptObjects) {
    ASSERT_TRUE(SceneManager::LoadScene("Boot"));
    auto* boot = GameObject::Find("boot");
    ASSERT_NE(boot, nullptr);
    auto* kept = GameObject::Create("kept");
    Object::DontDestroyOnLoad(kept);
    // The load destroys boot, so its raw pointer can't be used to ask whether it is alive. A
    // handle turns false once its object is gone.
    Handle<GameObject> hb(boot), hk(kept);
    SceneManager::LoadScene(1);
    EXPECT_FALSE(hb);
    EXPECT_TRUE(hk);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Game");
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_THAT(events, ElementsAre("loaded Boot", "unloaded Boot", "loaded Game"));
}

TEST_F(SceneTest, SceneObjectsWakeAfterTheWholeSceneIsBuilt) {
    SceneManager::RegisterScene("Wiring", [](Scene&) {
        auto* a = GameObject::Create("a");
        a->AddComponent<Recorder>("first");
        EXPECT_TRUE(Recorder::Calls().empty());  // nothing wakes while the scene is built
        a->AddComponent<Recorder>("second");
    });
    SceneManager::LoadScene("Wiring");
    // Each component gets both Awake and OnEnable before the next component starts, in the order
    // they were added.
    EXPECT_THAT(Recorder::Calls(), ElementsAre("first:Awake", "first:OnEnable", "second:Awake", "second:OnEnable"));
}

TEST_F(SceneTest, AsyncAdditiveLoadAndUnloadCompleteOverFrames) {
    SceneManager::LoadScene("Game");
    SceneManager::SetAsyncFrames(3);
    auto op = SceneManager::LoadSceneAsync("Map", LoadSceneMode::Additive);
    ASSERT_NE(op, nullptr);
    bool completed = false;
    op->completed += Delegate<AsyncOperation*>([&](AsyncOperation*) { completed = true; });
    std::vector<float> progress;
    while (!op->isDone()) {
        Frames(1);
        progress.push_back(op->progress());
        // A three-frame load leaves this loop after three passes. The limit of 10 ends the test if
        // the operation gets stuck.
        ASSERT_LT(progress.size(), 10u);
    }
    EXPECT_TRUE(completed);
    EXPECT_EQ(progress.size(), 3u);
    EXPECT_LT(progress[0], progress[1]);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Game");  // additive keeps the active scene
    Handle<GameObject> map(GameObject::Find("map"));
    ASSERT_TRUE(map);
    auto unload = SceneManager::UnloadSceneAsync("Map");
    ASSERT_NE(unload, nullptr);
    EXPECT_TRUE(Engine::StepUntil([&] { return unload->isDone(); }, 10));
    EXPECT_FALSE(map);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(SceneTest, ActivationCanBeHeldAndRoutinesAwaitLoads) {
    SceneManager::LoadScene("Boot");
    auto* loader = GameObject::Find("boot")->GetComponent<Recorder>();
    auto op = SceneManager::LoadSceneAsync("Game");
    // With activation held, the load stops at 0.9 and isn't done, and the old scene stays active
    // however many frames pass.
    op->allowSceneActivation = false;
    bool resumed = false;
    // The operation and the flag are passed as parameters, not captured. Parameters are kept in
    // the coroutine frame, while captures would die with the temporary lambda before the routine
    // resumes.
    loader->StartCoroutine([](std::shared_ptr<AsyncOperation> o, bool* r) -> Routine {
        co_await o;
        *r = true;
    }(op, &resumed));
    Frames(10);
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Boot");
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Game");
    EXPECT_FALSE(resumed);  // the loader died with its scene
}

TEST_F(SceneTest, LoadRequestedDuringAFrameHappensAtItsEnd) {
    SceneManager::LoadScene("Boot");
    struct Loader : MonoBehaviour {
        void Update() override {
            if (!done) {
                done = true;
                SceneManager::LoadScene("Game");
                // Looked up straight after the load call: boot is still found, so the rest of an
                // Update may go on using the old scene.
                stillHere = GameObject::Find("boot") != nullptr;
            }
        }
        bool done = false;
        bool stillHere = false;
    };
    auto* l = GameObject::Create("loader")->AddComponent<Loader>();
    // The loader has to outlive the scene change, since its fields are read after Game has
    // replaced Boot.
    Object::DontDestroyOnLoad(l->gameObject());
    Frames(2);
    EXPECT_TRUE(l->stillHere);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Game");
}
