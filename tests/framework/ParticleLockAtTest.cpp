/*
 * Checks a component that pulls the particles of an effect onto a target transform near the end of
 * their life. The fixture puts the effect and the puller on one object and a goal ten units along
 * x. A test sets the target, places hand-made particles with Put, runs a frame and reads the
 * particles back. The pull shows only once a frame has run with the effect playing and a target
 * set. Other tests cover the events raised on the way, the turn towards the target, and Emit,
 * which places the component and starts the effect.
 */
#include <gtest/gtest.h>

#include "framework/ParticleLockAt.h"
#include "tests/support/EngineTest.h"

namespace {
class CoinFlyTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* go = GameObject::Create("CoinFly");
        effect = go->AddComponent<ParticleSystem>();
        // Frozen: particles neither age nor move nor spawn on their own, so each frame shows only the pull.
        effect->main.simulationSpeed = 0;
        effect->main.playOnAwake = false;
        effect->emission.rateOverTime = MinMaxCurve(0);
        lockAt = go->AddComponent<ParticleLockAt>();
        goal = GameObject::Create("Counter");
        goal->transform()->SetPosition({10, 0, 0});
    }
    // playOnAwake is off, so the effect must be started here; otherwise it would still be stopped
    // when the frame runs. The particles are written after Play and in the order given, which
    // matters to the tests about the first particle.
    void Put(std::vector<Particle> ps) {
        effect->Play();
        effect->SetParticles(ps);
    }
    static Particle At(Vector3 p, float remaining) {
        Particle q;
        q.position = p;
        q.remainingLifetime = remaining;
        // The same 5 s that the component is expected to report as its start lifetime, so the time
        // left is what decides how strongly a particle is pulled.
        q.startLifetime = 5;
        return q;
    }
    ParticleSystem* effect = nullptr;
    ParticleLockAt* lockAt = nullptr;
    GameObject* goal = nullptr;
};
}  // namespace

TEST_F(CoinFlyTest, TakesTheEffectsLifetimeAndSizesItsBufferWhenEnabled) {
    EXPECT_FLOAT_EQ(lockAt->StartLifetime(), 5);
    EXPECT_EQ(lockAt->mParticles.size(), 1000u);
    // The setter writes through to the effect: the multiplier read back from its main module must
    // follow.
    lockAt->SetStartLifetime(3);
    EXPECT_FLOAT_EQ(effect->main.startLifetime.multiplier(), 3);
}

TEST_F(CoinFlyTest, AParticleWithHalfASecondLeftMovesHalfWayInOneFrame) {
    lockAt->SetTargetTransform(goal->transform());
    // With 0.5 s left the first particle covers half of the 10 units to the goal: 0 + (10 - 0) *
    // 0.5 = 5.
    Put({At({0, 0, 0}, 0.5f), At({0, 4, 0}, 4.5f)});
    Frames(1);
    // The buffer is larger than needed on purpose: GetParticles returns how many entries are real,
    // here 2 of 4.
    std::vector<Particle> now(4);
    ASSERT_EQ(effect->GetParticles(now), 2);
    EXPECT_EQ(now[0].position, Vector3(5, 0, 0));
    // 4.5 s left is inside the 5 s window but k is still 0: it drifts freely.
    EXPECT_EQ(now[1].position, Vector3(0, 4, 0));
}

TEST_F(CoinFlyTest, AParticleThatReachesTheTargetVanishesAndReportsTheSameFrame) {
    std::vector<int> done, onTarget;
    lockAt->OnEmitDone += [&](int alive) { done.push_back(alive); };
    lockAt->OnTarget += [&](int v) { onTarget.push_back(v); };
    lockAt->SetTargetTransform(goal->transform());
    // The second particle starts 0.02 from the goal, close enough to count as arrived; the first
    // is still 7 units away.
    Put({At({3, 0, 0}, 4.8f), At({10, 0.02f, 0}, 0.5f)});
    Frames(1);
    // The count passed to the event still includes the particle that is vanishing: 2 here, while
    // the effect holds 1 afterwards.
    EXPECT_EQ(done, std::vector<int>{2});
    EXPECT_TRUE(onTarget.empty()) << "only the first particle of the buffer reports the target";
    EXPECT_EQ(effect->particleCount(), 1);
}

TEST_F(CoinFlyTest, TheLastTenthOfASecondReportsAndTheFirstParticleAlsoReportsTheTarget) {
    std::vector<int> done, onTarget;
    lockAt->OnEmitDone += [&](int alive) { done.push_back(alive); };
    lockAt->OnTarget += [&](int v) { onTarget.push_back(v); };
    lockAt->SetTargetTransform(goal->transform());
    // Both particles are 60 units or more from the goal, so arrival cannot be the cause of the
    // reports; the 0.05 s left on the first one is.
    Put({At({-50, 0, 0}, 0.05f), At({-50, 5, 0}, 3)});
    Frames(1);
    EXPECT_EQ(done, std::vector<int>{2});
    EXPECT_EQ(onTarget, std::vector<int>{0});
}

TEST_F(CoinFlyTest, NothingHappensWithoutATargetOrWhileStopped) {
    Put({At({0, 0, 0}, 0.5f)});
    Frames(1);
    std::vector<Particle> now(2);
    effect->GetParticles(now);
    // With a target this particle would have moved to x = 5, as in the halfway test above.
    EXPECT_EQ(now[0].position, Vector3(0, 0, 0));
    lockAt->SetTargetTransform(goal->transform());
    effect->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    Frames(2);
    EXPECT_TRUE(effect->isStopped());
}

TEST_F(CoinFlyTest, TurningParticlesFaceTheTarget) {
    // Each particle starts turned away from where it must end, so only the turn can bring it there.
    struct Case {
        Vector3 goal;
        float startRotation;
        float expected;
    };
    const Case cases[] = {
        // After the pull p = (0, 5): dx = 0, dy = 5, angle = atan2(-5, 0) = -90; plus deltaAngle 90.
        {{0, 10, 0}, 123, 0},
        // After the pull p = (5, 0): dx = 5, dy = 0, angle = 0; plus deltaAngle 90.
        {{10, 0, 0}, -40, 90},
    };
    lockAt->isRotation = true;
    lockAt->drift = 1000;  // the turn completes in one frame
    for (const Case& c : cases) {
        goal->transform()->SetPosition(c.goal);
        lockAt->SetTargetTransform(goal->transform());
        Particle q = At({0, 0, 0}, 0.5f);
        q.rotation = c.startRotation;
        // Writing one particle replaces the one left by the previous case, so the count read below
        // is 1 again.
        Put({q});
        Frames(1);
        std::vector<Particle> now(1);
        ASSERT_EQ(effect->GetParticles(now), 1);
        EXPECT_NEAR(now[0].rotation, c.expected, 1e-3f) << "target at " << c.goal.x << ", " << c.goal.y;
    }
}

TEST_F(CoinFlyTest, EmitStartsAtTheStartTowardsTheEndAndReplacesOnlyGivenBursts) {
    // The count of 7 marks this burst, so the checks can tell whether an empty burst list left it
    // alone.
    effect->emission.SetBursts({{0, 7, 1, 0.01f}});
    GameObject* start = GameObject::Create("Start");
    start->transform()->SetPosition({2, 3, 9});
    lockAt->transform()->SetPosition({0, 0, -4});
    lockAt->Emit(start->transform(), goal->transform(), {}, false);
    // x and y come from the start transform, but z stays at the component's own -4 instead of the
    // start's 9.
    EXPECT_EQ(lockAt->transform()->position(), Vector3(2, 3, -4));
    EXPECT_EQ(lockAt->target.get(), goal->transform());
    EXPECT_EQ(effect->emission.GetBursts().size(), 1u);
    EXPECT_EQ(effect->emission.GetBursts()[0].count, 7);
    EXPECT_TRUE(effect->isPlaying());

    lockAt->Emit(nullptr, goal->transform(), {{0, 3, 1, 0.01f}, {0.1f, 2, 1, 0.01f}}, true);
    // Without a start transform the position becomes zero on all three axes, so here the -4 is not
    // kept.
    EXPECT_EQ(lockAt->transform()->position(), Vector3::zero());
    EXPECT_EQ(effect->emission.GetBursts().size(), 2u);
}
