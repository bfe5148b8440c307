/*
 * Exercises a pool of object copies kept per template: CreatePool makes idle copies, Spawn hands
 * them out or makes more, and Recycle puts them back. A template without a pool can still be
 * spawned, but its copies aren't recorded and are destroyed on return, and several tests use that
 * to show that a pool is gone. The pool object is created on first use and lives in the active
 * scene, so its records end with that scene. The fixture registers a new Bullet template for each
 * test.
 */
#include <gtest/gtest.h>

#include "engine/storage/Resources.h"
#include "framework/ObjectPool.h"
#include "framework/TransformExtend.h"
#include "tests/support/EngineTest.h"

namespace {
// Counts its wake-ups so tests can see when a copy comes to life.
class Bullet : public MonoBehaviour {
public:
    // Static, so the counts cover the copies together and outlast a test; SetUp therefore sets
    // them back to zero.
    static inline int awakes = 0;
    static inline int enables = 0;
    // Lets a test run code in the middle of a recycle, at the moment the copy is switched off.
    std::function<void()> onDisable;
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
    void OnDisable() override {
        if (onDisable) onDisable();
    }
};

class ObjectPoolTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Bullet::awakes = Bullet::enables = 0;
        prefab = Resources::RegisterTemplate("Bullet", [](GameObject& g) { g.AddComponent<Bullet>(); });
    }
    GameObject* prefab = nullptr;
};
}  // namespace

TEST_F(ObjectPoolTest, ThePoolIsMadeOnDemandAtTheOrigin) {
    // Creates the pool object if there is none, so the result can be used without a null check.
    ObjectPool* pool = ObjectPool::instance();
    EXPECT_EQ(pool->gameObject()->name, "ObjectPool");
    EXPECT_EQ(pool->transform()->localPosition(), Vector3::zero());
    EXPECT_EQ(pool->transform()->localScale(), Vector3::one());
    EXPECT_EQ(ObjectPool::instance(), pool);
    // Not kept across loads: it lives in the scene that was active.
    EXPECT_NE(pool->gameObject()->scene()->name(), "DontDestroyOnLoad");
}

TEST_F(ObjectPoolTest, CreatePoolMakesInactiveCopiesAndRestoresTheTemplate) {
    ObjectPool::CreatePool(prefab, 3);
    // Making idle copies must leave the template itself active, or later instances of it would
    // start inactive.
    EXPECT_TRUE(prefab->activeSelf());
    EXPECT_EQ(ObjectPool::CountPooled(prefab), 3);
    Transform* root = ObjectPool::instance()->transform();
    ASSERT_EQ(root->childCount(), 3);
    for (Transform* c : root->children()) EXPECT_FALSE(c->gameObject()->activeSelf());
    EXPECT_EQ(Bullet::awakes, 0) << "idle copies wake only when handed out";
    // A second call for the same template changes nothing: the count stays at 3, neither 5 nor 8.
    ObjectPool::CreatePool(prefab, 5);
    EXPECT_EQ(ObjectPool::CountPooled(prefab), 3);
    // The cast chooses the object form, as a bare nullptr has no type to choose an overload by.
    ObjectPool::CreatePool(static_cast<GameObject*>(nullptr), 2);  // ignored
}

TEST_F(ObjectPoolTest, IdleCopiesAreReusedOldestFirst) {
    ObjectPool::CreatePool(prefab, 1);
    GameObject* idle = ObjectPool::GetPooled(prefab).front();
    GameObject* a = ObjectPool::Spawn(prefab);
    // The single idle copy is already out, so this one is newly made. It is recorded like the
    // first and joins the pool when recycled.
    GameObject* b = ObjectPool::Spawn(prefab);
    EXPECT_EQ(a, idle);
    EXPECT_NE(b, idle);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    EXPECT_TRUE(ObjectPool::IsSpawned(a));
    EXPECT_TRUE(ObjectPool::IsSpawned(b));
    EXPECT_EQ(ObjectPool::CountSpawned(prefab), 2);
    EXPECT_EQ(ObjectPool::CountPooled(prefab), 0);

    ObjectPool::Recycle(a);
    ObjectPool::Recycle(b);
    // Returned copies go to the back and are taken from the front, so a, returned first, is also
    // handed out first.
    EXPECT_EQ(ObjectPool::GetPooled(prefab), (std::vector<GameObject*>{a, b}));
    EXPECT_FALSE(a->activeSelf());
    // Idle copies are moved under the pool object, away from the parent they were used with.
    EXPECT_EQ(a->transform()->parent(), ObjectPool::instance()->transform());
    EXPECT_EQ(ObjectPool::Spawn(prefab), a);
    EXPECT_EQ(ObjectPool::Spawn(prefab), b);
}

TEST_F(ObjectPoolTest, SpawnPlacesTheCopyUnderItsParent) {
    ObjectPool::CreatePool(prefab, 1);
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    Quaternion rot = Quaternion::Euler(0, 90, 0);
    GameObject* copy = ObjectPool::Spawn(prefab, parent->transform(), Vector3(1, 2, 3), rot);
    // The pool holds one copy, so the next Spawn returns this same object. The odd scale shows
    // that Spawn resets it to one.
    copy->transform()->SetLocalScale({5, 5, 5});
    ObjectPool::Recycle(copy);
    copy = ObjectPool::Spawn(prefab, parent->transform(), Vector3(1, 2, 3), rot);
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    EXPECT_EQ(copy->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(copy->transform()->localRotation(), rot);
    EXPECT_EQ(copy->transform()->localScale(), Vector3::one());
    // The given position is local to the parent: 10 + 1 = 11 in the world. Without a parent, as
    // below, it is the world position.
    EXPECT_EQ(copy->transform()->position(), Vector3(11, 2, 3));

    GameObject* atRoot = ObjectPool::Spawn(prefab, Vector3(4, 0, 0));
    EXPECT_EQ(atRoot->transform()->parent(), nullptr);
    EXPECT_EQ(atRoot->transform()->position(), Vector3(4, 0, 0));
}

TEST_F(ObjectPoolTest, DestroyedIdleCopiesAreSkipped) {
    ObjectPool::CreatePool(prefab, 2);
    auto idle = ObjectPool::GetPooled(prefab);
    // Destroys an idle copy behind the pool's back. The pool must neither count it nor hand it
    // out, so Spawn moves on to the second.
    Object::DestroyImmediate(idle[0]);
    EXPECT_EQ(ObjectPool::CountPooled(prefab), 1);
    EXPECT_EQ(ObjectPool::Spawn(prefab), idle[1]);
}

TEST_F(ObjectPoolTest, RecyclingTwiceDestroysTheSecondTimeAndTheNextSpawnSkipsIt) {
    ObjectPool::CreatePool(prefab, 0);
    GameObject* copy = ObjectPool::Spawn(prefab);
    Handle<GameObject> h(copy);
    ObjectPool::Recycle(copy);
    // The copy is already idle, so this call treats it as unrecorded and destroys it. Until the
    // frame ends it still exists, and Spawn has to recognise it as doomed.
    ObjectPool::Recycle(copy);
    EXPECT_TRUE(h) << "destruction waits for the end of the frame";
    GameObject* next = ObjectPool::Spawn(prefab);
    EXPECT_NE(next, copy) << "a copy about to be destroyed is not handed out again";
    Frames(1);
    EXPECT_FALSE(h);
    EXPECT_TRUE(Alive(next));
}

TEST_F(ObjectPoolTest, ATemplateWithoutAPoolIsInstantiatedAndDestroyedOnReturn) {
    // No CreatePool was called, so this is a plain instantiation: the copy wakes at once, but the
    // counts stay at zero.
    GameObject* copy = ObjectPool::Spawn(prefab);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(Bullet::awakes, 1);
    EXPECT_FALSE(ObjectPool::IsSpawned(copy));
    EXPECT_EQ(ObjectPool::CountSpawned(prefab), 0);
    EXPECT_EQ(ObjectPool::CountPooled(prefab), 0);
    Handle<GameObject> h(copy);
    ObjectPool::Recycle(copy);
    Frames(1);
    EXPECT_FALSE(h);
}

TEST_F(ObjectPoolTest, RecycleAllReturnsEveryRecordedCopyOfATemplateOrOfAll) {
    GameObject* other = Resources::RegisterTemplate("Coin", [](GameObject&) {});
    ObjectPool::CreatePool(prefab, 0);
    ObjectPool::CreatePool(other, 0);
    GameObject* b1 = ObjectPool::Spawn(prefab);
    GameObject* b2 = ObjectPool::Spawn(prefab);
    GameObject* c1 = ObjectPool::Spawn(other);
    ObjectPool::RecycleAll(prefab);
    EXPECT_EQ(ObjectPool::GetPooled(prefab), (std::vector<GameObject*>{b1, b2}));
    EXPECT_TRUE(ObjectPool::IsSpawned(c1));
    // One bullet and the coin are out again, so the call without a template has copies of two
    // pools to return: 2 bullets and 1 coin make the 3 below.
    ObjectPool::Spawn(prefab);
    ObjectPool::RecycleAll();
    EXPECT_EQ(ObjectPool::CountSpawned(prefab), 0);
    EXPECT_EQ(ObjectPool::CountSpawned(other), 0);
    EXPECT_EQ(ObjectPool::CountAllPooled(), 3);
}

TEST_F(ObjectPoolTest, RecycleAllSurvivesCopiesDestroyedElsewhereAndRecyclingFromDisableHandlers) {
    ObjectPool::CreatePool(prefab, 0);
    GameObject* a = ObjectPool::Spawn(prefab);
    GameObject* b = ObjectPool::Spawn(prefab);
    GameObject* c = ObjectPool::Spawn(prefab);
    // A copy destroyed while in use drops out of the count, which leaves a and c.
    Object::DestroyImmediate(b);
    EXPECT_EQ(ObjectPool::CountSpawned(prefab), 2);
    // Returning a recycles everything again from inside the first recycle.
    a->GetComponent<Bullet>()->onDisable = [&] {
        a->GetComponent<Bullet>()->onDisable = nullptr;
        ObjectPool::RecycleAll(prefab);
    };
    ObjectPool::RecycleAll(prefab);
    EXPECT_EQ(ObjectPool::CountSpawned(prefab), 0);
    // Both loops meet the same copies, yet a and c end up in the pool once each. A copy stored
    // twice would later be handed to two users.
    EXPECT_EQ(ObjectPool::CountPooled(prefab), 2);
    EXPECT_FALSE(c->activeSelf());
}

TEST_F(ObjectPoolTest, GetPooledAndGetSpawnedClearOrAppend) {
    ObjectPool::CreatePool(prefab, 2);
    GameObject* marker = GameObject::Create("marker");
    std::vector<GameObject*> list{marker};
    // True appends, so the marker stays and 1 + 2 = 3. False empties the list first, leaving the
    // two idle copies.
    ObjectPool::GetPooled(prefab, list, true);
    EXPECT_EQ(list.size(), 3u);
    ObjectPool::GetPooled(prefab, list, false);
    EXPECT_EQ(list.size(), 2u);
    GameObject* s = ObjectPool::Spawn(prefab);
    ObjectPool::GetSpawned(prefab, list, false);
    EXPECT_EQ(list, std::vector<GameObject*>{s});
}

TEST_F(ObjectPoolTest, ComponentFormsWorkOnTheComponentsObject) {
    Bullet* prefabBullet = prefab->GetComponent<Bullet>();
    ObjectPool::CreatePool(prefabBullet, 1);
    // Given a component, the pool works on its object and returns the matching component of the
    // copy, so callers needn't look it up.
    Bullet* spawned = ObjectPool::Spawn(prefabBullet, Vector3(0, 1, 0));
    ASSERT_NE(spawned, nullptr);
    EXPECT_TRUE(ObjectPool::IsSpawned(spawned));
    EXPECT_EQ(ObjectPool::GetSpawned(prefabBullet), std::vector<Bullet*>{spawned});
    EXPECT_EQ(ObjectPoolExtensions::CountSpawned(prefabBullet), 1);
    ObjectPoolExtensions::Recycle(spawned);
    EXPECT_EQ(ObjectPool::CountPooled(prefabBullet), 1);
    // The cast picks the component form for the null argument.
    ObjectPool::RecycleAll(static_cast<Bullet*>(nullptr));  // nothing for an empty component
}

TEST_F(ObjectPoolTest, StartupPoolsFillOncePerModeAndPool) {
    struct Case {
        ObjectPool::StartupPoolMode mode;
        int afterAwake, afterStart, afterManual;
    };
    // The numbers are the idle copies after waking, after the first frame and after the manual
    // calls. Each row ends at 2, so a manual call doesn't fill a pool that Awake or Start has
    // already filled.
    for (Case c : {Case{ObjectPool::StartupPoolMode::Awake, 2, 2, 2}, Case{ObjectPool::StartupPoolMode::Start, 0, 2, 2},
                   Case{ObjectPool::StartupPoolMode::CallManually, 0, 0, 2}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Fields are set before the component wakes, as a scene builder does.
        GameObject* go = GameObject::Create("ScenePool");
        go->SetActive(false);
        auto* pool = go->AddComponent<ObjectPool>();
        pool->startupPoolMode = c.mode;
        pool->startupPools = {{2, Handle<GameObject>(prefab)}};
        // Awake runs here, and in Awake mode the pool fills at once; in Start mode it waits for
        // the next frame.
        go->SetActive(true);
        EXPECT_EQ(ObjectPool::instance(), pool);
        EXPECT_EQ(ObjectPool::CountPooled(prefab), c.afterAwake);
        Frames(1);
        EXPECT_EQ(ObjectPool::CountPooled(prefab), c.afterStart);
        ObjectPool::CreateStartupPools();
        // Repeated to show that startup pools fill only once: the count stays at 2, not 4.
        ObjectPool::CreateStartupPools();
        EXPECT_EQ(ObjectPool::CountPooled(prefab), c.afterManual);
        // Removes the pool and its records before the next row, which must start with a count of
        // zero.
        Object::DestroyImmediate(go);
    }
}

TEST_F(ObjectPoolTest, UnloadingThePoolsSceneLeavesAFreshEmptyPool) {
    SceneManager::RegisterScene("A", [](Scene&) {});
    SceneManager::RegisterScene("B", [](Scene&) {});
    SceneManager::LoadScene("A");
    ObjectPool::CreatePool(prefab, 2);
    // Scene A goes away together with the pool object in it. The next use builds a new, empty one
    // in B.
    SceneManager::LoadScene("B");
    EXPECT_EQ(ObjectPool::CountPooled(prefab), 0);
    EXPECT_EQ(ObjectPool::instance()->gameObject()->scene()->name(), "B");
    GameObject* copy = ObjectPool::Spawn(prefab);
    // Without its pool the template is merely instantiated, so the copy isn't recorded.
    EXPECT_FALSE(ObjectPool::IsSpawned(copy)) << "the pools went with the old scene";
}

TEST_F(ObjectPoolTest, PooledByNameFindsAndRemovalWaitsForGameTime) {
    GameObject* coin = Resources::RegisterTemplate("Coin", [](GameObject&) {});
    ObjectPool::CreatePool(prefab, 2);
    ObjectPool::CreatePool(coin, 1);
    EXPECT_EQ(ObjectPool::GetPooledByName("Bullet").size(), 2u);
    EXPECT_EQ(ObjectPool::GetPooledByName("bullet").size(), 0u) << "case-sensitive";

    // The removal is delayed in game time: at scale 0 ten frames change nothing, and at normal
    // speed four are enough.
    Time::setTimeScale(0);
    ObjectPool::RemovePooledByName("Bullet");
    Frames(10);
    EXPECT_EQ(ObjectPool::CountPooled(prefab), 2) << "game time stands still";
    Time::setTimeScale(1);
    Frames(4);
    // The log counts the destroyed copies and the removed pools separately: two bullets from one
    // pool. The coin's pool has another name and keeps its copy.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "--RemovePooledByName 'Bullet' realObj: 2   poolObj: 1"));
    EXPECT_EQ(ObjectPool::CountPooled(prefab), 0);
    EXPECT_EQ(ObjectPool::CountPooled(coin), 1);
    GameObject* copy = ObjectPool::Spawn(prefab);
    EXPECT_FALSE(ObjectPool::IsSpawned(copy)) << "its pool is gone";
}

TEST_F(ObjectPoolTest, ClearChildReturnsEveryChildToThePoolLastFirst) {
    ObjectPool::CreatePool(prefab, 0);
    GameObject* list = GameObject::Create("List");
    GameObject* a = ObjectPool::Spawn(prefab, list->transform());
    GameObject* b = ObjectPool::Spawn(prefab, list->transform());
    TransformExtend::ClearChild(list->transform());
    EXPECT_EQ(list->transform()->childCount(), 0);
    // The order of the idle list reveals the order of return: b, the last child, went in first.
    // The next Spawn would therefore give b.
    EXPECT_EQ(ObjectPool::GetPooled(prefab), (std::vector<GameObject*>{b, a}));
}
