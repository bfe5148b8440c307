/*
 * Checks three singleton bases that make their object on first use but treat duplicates and
 * destruction differently. Each test gets an instance, adds a second component or destroys the
 * first, and then asks again. Removal of duplicates is looked at after one frame. A destroyed lazy
 * instance is remembered and not made again until the engine is reset, while a simple one is made
 * afresh.
 */
#include <gtest/gtest.h>

#include "framework/Singletons.h"
#include "tests/support/EngineTest.h"

namespace game {
// Each class passes itself to its base, so each has an instance of its own. They sit in a named
// namespace because the created object is named after the full type name, here game.Lazy.
class Lazy : public LazySingleton<Lazy> {};
class Persistent : public PersistentLazySingleton<Persistent> {};
class Simple : public SimpleSingleton<Simple> {};
}  // namespace game

using game::Lazy;
using game::Persistent;
using game::Simple;

using SingletonTest = EngineTest;

TEST_F(SingletonTest, LazyInstanceMakesOneObjectNamedWithTheFullTypeName) {
    Lazy* a = Lazy::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject()->name, "game.Lazy");
    EXPECT_EQ(Lazy::Instance(), a);
    EXPECT_EQ(Object::FindObjectsOfType<Lazy>().size(), 1u);
    EXPECT_EQ(a->gameObject()->scene()->name(), "DontDestroyOnLoad");
}

TEST_F(SingletonTest, DuplicatesGoAsTheirPolicySays) {
    Lazy* lazy = Lazy::Instance();
    GameObject* lazyDup = GameObject::Create("dup");
    lazyDup->AddComponent<Lazy>();
    // A handle reads as false once its object is gone, so it can be tested after the frame, where
    // the raw pointer would dangle.
    Handle<GameObject> lazyDupObject(lazyDup);

    Persistent* persistent = Persistent::Instance();
    GameObject* persistentDup = GameObject::Create("dup2");
    // Component and object are held separately, because here the component must go while its
    // object stays.
    Handle<Persistent> persistentDupComponent(persistentDup->AddComponent<Persistent>());
    Handle<GameObject> persistentDupObject(persistentDup);

    Simple* first = Simple::Instance();
    Simple* second = GameObject::Create("dup3")->AddComponent<Simple>();

    Frames(1);
    EXPECT_FALSE(lazyDupObject) << "a lazy duplicate takes its object with it";
    EXPECT_EQ(Lazy::Instance(), lazy);
    EXPECT_TRUE(persistentDupObject) << "a persistent duplicate removes only itself";
    EXPECT_FALSE(persistentDupComponent);
    EXPECT_EQ(Persistent::Instance(), persistent);
    EXPECT_EQ(Simple::Instance(), second) << "the last simple one wins";
    EXPECT_NE(first, second);
}

TEST_F(SingletonTest, PersistentKeepsOnlyWhatItMadeAcrossLoads) {
    Persistent* made = Persistent::Instance();
    EXPECT_EQ(made->gameObject()->scene()->name(), "DontDestroyOnLoad");
    // The first instance must be gone and the engine reset before a new one is placed; otherwise
    // the placed one would count as a duplicate.
    Object::DestroyImmediate(made->gameObject());
    Engine::Reset();
    auto* placed = GameObject::Create("Placed")->AddComponent<Persistent>();
    EXPECT_EQ(Persistent::Instance(), placed);
    // A component placed by hand is adopted as the instance but stays in its own scene, unlike one
    // made by Instance.
    EXPECT_NE(placed->gameObject()->scene()->name(), "DontDestroyOnLoad");
}

TEST_F(SingletonTest, AfterTheInstanceIsDestroyedInstanceWarnsOnEveryCall) {
    Object::DestroyImmediate(Lazy::Instance()->gameObject());
    // Dropped so that the count of 2 below comes from the two calls that follow.
    log.Clear();
    EXPECT_EQ(Lazy::Instance(), nullptr);
    EXPECT_EQ(Lazy::Instance(), nullptr);
    EXPECT_EQ(log.Count("[Singleton] Singleton was already destroyed by quiting game. Returning null"), 2);
    EXPECT_TRUE(Object::FindObjectsOfType<Lazy>().empty());

    Object::DestroyImmediate(Simple::Instance()->gameObject());
    EXPECT_NE(Simple::Instance(), nullptr) << "simple singletons have no such memory";
}

TEST_F(SingletonTest, AnEngineResetForgetsTheDestruction) {
    Object::DestroyImmediate(Lazy::Instance()->gameObject());
    // Without the reset, Instance would go on returning null, as the test above shows.
    Engine::Reset();
    EXPECT_NE(Lazy::Instance(), nullptr);
}
