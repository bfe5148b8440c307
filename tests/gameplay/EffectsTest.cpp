// Effects of a fight: pooled hit, buff and money effects from the effect manager, their delayed returns to
// the pool, and the spin of highlight icons.
#include <gmock/gmock.h>

#include <utility>

#include "framework/EventDispatcher.h"
#include "gameplay/world/JustRotate.h"
#include "tests/gameplay/EffectsFixture.h"

namespace {

// Compares each axis within a tolerance, since tweened and parented positions carry rounding that
// an exact comparison would reject.
void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(EffectsTest, TheManagerPoolsEachTemplate) {
    AddManager();
    // The fixture hands this template to the manager twice, in its list and as the bullet's
    // effect, yet one copy is pooled.
    EXPECT_EQ(ObjectPool::CountPooled(hitEfx), 1);
    EXPECT_EQ(ObjectPool::CountPooled(moneyEfx), 5);
    EXPECT_EQ(ObjectPool::CountPooled(buffEfx), 3);
}

TEST_F(EffectsTest, AMoneyTextRisesFromTheGroundHoldsAndIsGone) {
    AddManager();
    EffectManager::SpawnMoneyEfx("+25", {4, 2, -1});
    std::vector<EfxMoney*> shown = ObjectPool::GetSpawned(moneyEfx->GetComponent<EfxMoney>());
    ASSERT_EQ(shown.size(), 1u);
    Transform* t = shown[0]->transform();
    EXPECT_EQ(shown[0]->txtMoney->text, "+25");
    EXPECT_TRUE(shown[0]->txtMoney->gameObject()->activeSelf());
    // The height of 2 asked for is dropped: the text starts on the ground, at y = 0, and keeps
    // only x and z.
    ExpectNear(t->localPosition(), {4, 0, -1});

    Frames(30);  // 0.5 s
    ExpectNear(t->localPosition(), {4, 3, -1});
    // 30 + 55 = 85 frames are 1.42 s; the 6 after that make 1.52 s, so the return at 1.5 s falls
    // between the two checks.
    Frames(55);
    EXPECT_TRUE(shown[0]->gameObject()->activeSelf()) << "still holding at 1.42 s";
    ExpectNear(t->localPosition(), {4, 3, -1});
    Frames(6);
    EXPECT_EQ(Active(moneyEfx), 0);
    // The copy went back to the pool instead of being destroyed, so all five are there again.
    EXPECT_EQ(ObjectPool::CountPooled(moneyEfx), 5);
}

TEST_F(EffectsTest, AMoneyTextShownAgainDropsItsEarlierRiseAndReturn) {
    AddManager();
    EffectManager::SpawnMoneyEfx("+1", {0, 0, 0});
    EfxMoney* efx = ObjectPool::GetSpawned(moneyEfx->GetComponent<EfxMoney>())[0];
    Frames(60);  // 1 s: the first return is 0.5 s away
    // Restarts a text that is still showing, without a trip through the pool, so the efx itself
    // has to cancel its pending rise and return.
    efx->DoInit("+2", {1, 0, 1});
    // 105 frames in all are 1.75 s, past the first return at 1.5 s. The new one is due 1.5 s after
    // the restart, which the 95 frames (1.58 s) up to the last check cover.
    Frames(45);  // past the first return
    EXPECT_TRUE(efx->gameObject()->activeSelf());
    EXPECT_EQ(efx->txtMoney->text, "+2");
    Frames(50);
    EXPECT_FALSE(efx->gameObject()->activeSelf());
}

TEST_F(EffectsTest, ABuffEffectIsPlacedAtTheWorldPointWhereverTheManagerStands) {
    // With the manager away from the origin, a point taken as local to it would come out at (11,
    // 2, -2).
    AddManager({10, 0, -5});
    EffectManager::SpawnBuffEfx({1, 2, 3});
    std::vector<GameObject*> shown = ObjectPool::GetSpawned(buffEfx);
    ASSERT_EQ(shown.size(), 1u);
    ExpectNear(shown[0]->transform()->position(), {1, 2, 3});
}

TEST_F(EffectsTest, WithoutAManagerOrTemplateSpawningDoesNothing) {
    // The spawn calls are static and may come before a manager exists; they must then do nothing,
    // not fail.
    EffectManager::SpawnMoneyEfx("+5", {});
    EffectManager::SpawnBuffEfx({});
    EXPECT_EQ(Active(moneyEfx) + Active(buffEfx), 0);
    EffectManager* m = AddManager();
    m->buffEfxPrefab = nullptr;
    EffectManager::SpawnBuffEfx({});
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no buff effect template"));
}

// payload builds what is posted from the two objects of the test; at counts only when spawns is
// true.
struct HitCase {
    const char* name;
    std::any (*payload)(GameObject* shooter, GameObject* player);
    bool spawns;
    Vector3 at;
};

class EffectHitTest : public EffectsTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(EffectHitTest, AHitSpawnsTheHitEffectAtItsPointAndNeverBreaksThePost) {
    const HitCase& c = GetParam();
    AddManager();
    auto* shooter = GameObject::Create("Shooter");
    auto* player = GameObject::Create("Player");
    // Away from the origin and from the points in the cases, so an effect placed by the player's
    // position is recognised.
    player->transform()->SetPosition({-2, 0, 7});
    int later = 0;
    // A late listener runs after the manager's own, so its count shows that handling the payload,
    // even an odd one, did not cut the post short.
    EventDispatcher::Instance()->RegisterListener(static_cast<int>(EventID::OnHit),
                                                  [&](const std::any&) { ++later; }, DispatcherType::Late);
    EventDispatcher::Instance()->PostEvent(static_cast<int>(EventID::OnHit), c.payload(shooter, player));
    EXPECT_EQ(later, 1) << "the post reaches the later listeners";
    std::vector<GameObject*> shown = ObjectPool::GetSpawned(hitEfx);
    ASSERT_EQ(shown.size(), c.spawns ? 1u : 0u);
    if (c.spawns) ExpectNear(shown[0]->transform()->position(), c.at);
}

INSTANTIATE_TEST_SUITE_P(
    Payloads, EffectHitTest,
    ::testing::Values(
        HitCase{"ABulletsShooterAndPoint",
                [](GameObject* s, GameObject*) -> std::any { return std::pair<GameObject*, Vector3>(s, {1, 1, 5}); },
                true, {1, 1, 5}},
        HitCase{"AWeakShooterAndPoint",
                [](GameObject* s, GameObject*) -> std::any {
                    // std::any matches exact types only, so a pair with a Handle is a different
                    // payload from the raw pointer pair above and needs a case of its own.
                    return std::pair<Handle<GameObject>, Vector3>(s, {3, 0, 2});
                },
                true, {3, 0, 2}},
        HitCase{"ATrapAndThePlayer",
                [](GameObject* s, GameObject* p) -> std::any {
                    // With two objects and no point, the effect goes to the second one's position,
                    // here the player's (-2, 0, 7).
                    return std::pair<Handle<GameObject>, Handle<GameObject>>(s, p);
                },
                true, {-2, 0, 7}},
        HitCase{"ADestroyedObject",
                [](GameObject* s, GameObject* p) -> std::any {
                    std::pair<Handle<GameObject>, Handle<GameObject>> hit(s, p);
                    // Destroyed after the handles are made, so the post carries a handle whose
                    // object is already gone. It must spawn nothing and not crash.
                    Object::DestroyImmediate(p);
                    return hit;
                },
                false, {}},
        HitCase{"SomethingElse", [](GameObject*, GameObject*) -> std::any { return 42; }, false, {}},
        HitCase{"Nothing", [](GameObject*, GameObject*) -> std::any { return {}; }, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EffectsTest, TheManagerHearsHitsOnlyWhileEnabled) {
    EffectManager* m = AddManager();
    auto hit = [] {
        // The shooter is null here; the point alone is enough for an effect.
        EventDispatcher::Instance()->PostEvent(static_cast<int>(EventID::OnHit),
                                               std::pair<GameObject*, Vector3>(nullptr, {0, 0, 0}));
    };
    m->SetEnabled(false);
    hit();
    EXPECT_EQ(Active(hitEfx), 0);
    // On, off and on again: if disabling left a registration behind, the next hit would spawn more
    // than one effect.
    m->SetEnabled(true);
    m->SetEnabled(false);
    m->SetEnabled(true);
    hit();
    EXPECT_EQ(Active(hitEfx), 1) << "one registration after several enables";
}

// ---- delayed returns

GameObject* SpawnWithDelay(GameObject* prefab, float seconds, bool inInit = false) {
    // The prefab must carry an AutoRecycle, which is used here without a check. The settings go to
    // this copy, not to the template, and stay on it when it returns to the pool.
    GameObject* go = ObjectPool::Spawn(prefab);
    auto* r = go->GetComponent<AutoRecycle>();
    r->ScheduledOffTime = seconds;
    r->recycleInInitState = inInit;
    // The delay is read when enabled: show it again with the new setting.
    go->SetActive(false);
    go->SetActive(true);
    return go;
}

TEST_F(EffectsTest, AnEffectReturnsAfterItsDelayOfGameTime) {
    ObjectPool::CreatePool(hitEfx, 1);
    GameObject* go = SpawnWithDelay(hitEfx, 1);
    // 59 frames are 0.98 s, just short of the delay; two more make 1.02 s.
    Frames(59);
    EXPECT_TRUE(go->activeSelf());
    Frames(2);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(ObjectPool::CountPooled(hitEfx), 1);

    go = SpawnWithDelay(hitEfx, 1);
    Time::setTimeScale(0);
    // Two seconds of frames at time scale 0 use up none of the delay, so a full 61 frames are
    // still needed afterwards.
    Frames(120);
    EXPECT_TRUE(go->activeSelf()) << "stands still while the game is paused";
    Time::setTimeScale(1);
    Frames(61);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(EffectsTest, AZeroDelayReturnsOneFrameAfterTheEffectIsShown) {
    ObjectPool::CreatePool(hitEfx, 1);
    GameObject* go = SpawnWithDelay(hitEfx, 0);
    // Even with no delay the return does not happen inside the call that shows the effect, so the
    // caller still gets an active object back.
    EXPECT_TRUE(go->activeSelf());
    Frames(1);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(EffectsTest, ShowingAnEffectAgainRestartsItsDelay) {
    ObjectPool::CreatePool(hitEfx, 1);
    GameObject* go = SpawnWithDelay(hitEfx, 1);
    Frames(36);  // 0.6 s
    ObjectPool::Recycle(go);
    // With a single pooled copy the same object must come back, so a timer left from its first
    // show would act on the second.
    ASSERT_EQ(ObjectPool::Spawn(hitEfx), go) << "the pool hands out the same copy";
    Frames(36);  // 1.2 s since the first show
    EXPECT_TRUE(go->activeSelf()) << "the first delay died with the first show";
    // 25 more frames make 61 since the second show, just past its own 1 s.
    Frames(25);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(EffectsTest, MainAndInitReturnTheEffectsThatAskForIt) {
    ObjectPool::CreatePool(hitEfx, 2);
    GameObject* asks = SpawnWithDelay(hitEfx, 5, true);
    GameObject* stays = SpawnWithDelay(hitEfx, 5, false);
    GameStateManager::Play();
    // A change to Play leaves both alone; only Main and Init return effects, and only those with
    // recycleInInitState set.
    EXPECT_TRUE(asks->activeSelf());
    GameStateManager::Main();
    EXPECT_FALSE(asks->activeSelf());
    EXPECT_TRUE(stays->activeSelf());

    asks = SpawnWithDelay(hitEfx, 5, true);
    GameStateManager::Init();
    EXPECT_FALSE(asks->activeSelf());
    EXPECT_EQ(ObjectPool::CountPooled(hitEfx), 1);
    // Just over 5 s, so the other effect's delay runs out, as would any timer left from the ones
    // returned early. The count must end at 2, the size of the pool.
    Frames(60 * 5 + 2);
    EXPECT_EQ(ObjectPool::CountPooled(hitEfx), 2) << "the one left returns on its own time, once";
}

TEST_F(EffectsTest, AnUnpooledCopyDestroyedOnItsReturnHearsNoLaterStateChange) {
    GameObject* go = ObjectPool::Spawn(hitEfx);  // no pool: returning it destroys it
    auto* r = go->GetComponent<AutoRecycle>();
    r->recycleInInitState = true;
    // The raw pointer cannot be used once the copy is destroyed; the handle turns false instead.
    Handle<GameObject> copy(go);
    Frames(61);
    EXPECT_FALSE(copy) << "destroyed";
    GameStateManager::Main();
    GameStateManager::Init();
    // The count covers the whole event, so a fixture object that subscribed to it would break this
    // check.
    EXPECT_EQ(GameStateManager::OnGameStateChanged.Count(), 0) << "its subscription went with it";
}

TEST_F(EffectsTest, AParticleEffectReturnsWhenItStops) {
    GameObject* burst = Resources::RegisterTemplate("Test/Burst", [](GameObject& g) {
        auto* ps = g.AddComponent<ParticleSystem>();
        // A looping system would not stop, and so would never return.
        ps->main.loop = false;
        ps->main.duration = 0.5f;
        ps->main.startLifetime = 0.25f;
        g.AddComponent<ParticleSystemAutoRecycle>();
    });
    ObjectPool::CreatePool(burst, 1);
    GameObject* go = ObjectPool::Spawn(burst);
    // Emission ends at 0.5 s, but a particle born last lives 0.25 s longer, to 0.75 s. The checks
    // stand on either side, at 0.5 s and at 50 frames, 0.83 s.
    Frames(30);
    EXPECT_TRUE(go->activeSelf()) << "its particles still live";
    Frames(20);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(ObjectPool::CountPooled(burst), 1);
}

TEST_F(EffectsTest, AnIconSpinsClockwiseAboutZOnGameTime) {
    auto* icon = GameObject::Create("Icon");
    // The tilt about x and y is there to be lost: spinning sets both to 0. About z, one second
    // takes 90 to 55, a turn of -35 degrees per second.
    icon->transform()->SetEulerAngles({10, 20, 90});
    icon->AddComponent<JustRotate>();
    Frames(60);
    Vector3 e = icon->transform()->eulerAngles();
    EXPECT_NEAR(e.z, 55, 0.05f);
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.y, 0, 1e-3f);
    Time::setTimeScale(0);
    Frames(60);
    EXPECT_NEAR(icon->transform()->eulerAngles().z, 55, 0.05f);
}

}  // namespace
