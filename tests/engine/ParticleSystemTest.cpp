/*
 * Drives ParticleSystem frame by frame and checks its particle counts, its play state and the
 * notices it sends on stopping. Burst builds a configured system on an inactive object, so a test
 * can adjust it and add StopListeners before SetActive(true) starts it. Frames then advances time,
 * and the expected numbers rest on 60 frames a second: a lifetime of 0.5 s is 30 frames. Particles
 * are born in the first frame after the start, which puts their death at frame 31.
 */
#include <gmock/gmock.h>

#include <stdexcept>

#include "engine/animation/ParticleSystem.h"
#include "tests/support/EngineTest.h"

using ::testing::ElementsAre;

namespace {
// Counts the stopped notices, like the recycler that returns a finished effect to its pool.
class StopListener : public MonoBehaviour {
public:
    int stopped = 0;
    int frameOfLastStop = -1;
    bool throwOnStop = false;
    bool deactivateOnStop = false;
    // Counts before it acts, so a notice is recorded even when the listener then throws.
    // Deactivation comes before the throw, so both flags can be set together.
    void OnParticleSystemStopped() override {
        ++stopped;
        frameOfLastStop = static_cast<int>(Time::frameCount());
        if (deactivateOnStop) gameObject()->SetActive(false);
        if (throwOnStop) throw std::runtime_error("recycler broke");
    }
};

class ParticleSystemTest : public EngineTest {
protected:
    // An effect of one burst: count particles at time 0, each living `lifetime` seconds.
    ParticleSystem* Burst(int count, float lifetime, float duration, bool loop, Transform* parent = nullptr) {
        auto* go = GameObject::Create("Efx", parent);
        // Inactive before the component is added: otherwise the system could play on awake with
        // its default settings, before the lines below have set them.
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main.duration = duration;
        ps->main.loop = loop;
        ps->main.startLifetime = lifetime;
        // Turns off the steady rate, so the burst alone decides the particle count unless a test
        // sets a rate again.
        ps->emission.rateOverTime = 0;
        ps->emission.SetBursts({{0.0f, count}});
        return ps;
    }
};
}  // namespace

TEST_F(ParticleSystemTest, BurstsAndRateSpawnParticlesThatMoveAgeAndDie) {
    auto* ps = Burst(3, 0.5f, 1.0f, false);
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->main.startSpeed = 6;
    ps->emission.rateOverTime = 30;
    ps->transform()->SetPosition({1, 2, 3});
    ps->gameObject()->SetActive(true);  // plays on awake
    Frames(1);
    // The burst at 0, plus 30/s over the first 1/60 s (carried: none yet).
    EXPECT_EQ(ps->particleCount(), 3);
    std::vector<Particle> buffer(10);
    ASSERT_EQ(ps->GetParticles(buffer), 3);
    EXPECT_EQ(buffer[0].position, Vector3(1, 2, 3));
    EXPECT_EQ(buffer[0].velocity, Vector3(0, 0, 6));
    // The frame of birth neither ages nor moves a particle: the full 0.5 s remains and the
    // position is still the emitter's.
    EXPECT_FLOAT_EQ(buffer[0].remainingLifetime, 0.5f);
    Frames(2);
    ps->GetParticles(buffer);
    // Two frames at speed 6 move it 2 × 6 / 60 = 0.2 along z.
    EXPECT_EQ(buffer[0].position, Vector3(1, 2, 3.2f));
    EXPECT_EQ(ps->particleCount(), 4) << "one from the rate every other frame";
    Frames(27);
    // The rate adds half a particle a frame, so 30 frames give 15 on top of the burst's three. In
    // frame 31 the burst dies, while the first particle from the rate, born in frame 2, still has
    // a frame to live.
    EXPECT_EQ(ps->particleCount(), 3 + 15);
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 15) << "the burst's three die 0.5 s after their birth";
}

TEST_F(ParticleSystemTest, StoppedNoticeComesOnceAfterTheLastParticleDies) {
    // The lifetime is longer than the duration, so there is a stretch in which emission has ended
    // but particles remain.
    auto* ps = Burst(3, 2.0f, 1.0f, false);
    auto* first = ps->gameObject()->AddComponent<StopListener>();
    auto* second = ps->gameObject()->AddComponent<StopListener>();
    ps->gameObject()->SetActive(true);
    Frames(61);
    EXPECT_FALSE(ps->isEmitting()) << "past its duration";
    EXPECT_TRUE(ps->isPlaying()) << "particles still alive";
    EXPECT_EQ(first->stopped, 0);
    Frames(59);  // the particles were born in frame 1 and live 2 s: they die in frame 121
    EXPECT_EQ(ps->particleCount(), 3);
    EXPECT_EQ(first->stopped, 0);
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(first->stopped, 1);
    EXPECT_EQ(second->stopped, 1) << "every behaviour of the object hears it";
    Frames(120);
    EXPECT_EQ(first->stopped, 1);
}

TEST_F(ParticleSystemTest, StopEndsEmissionThenNotifiesWhenDrainedOrAtOnceWhenCleared) {
    auto* ps = Burst(2, 0.5f, 1.0f, true);
    auto* l = ps->gameObject()->AddComponent<StopListener>();
    ps->gameObject()->SetActive(true);
    Frames(2);
    ps->Stop();
    // After an explicit Stop the system is neither playing nor stopped while its particles drain.
    // When the duration simply runs out, as in the test above, isPlaying stays true for that time.
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isStopped());
    Frames(28);  // born in frame 1, the particles live 0.5 s: to frame 31
    EXPECT_EQ(l->stopped, 0);
    Frames(1);
    EXPECT_EQ(l->stopped, 1);

    ps->Play();
    Frames(1);
    // Clearing makes isStopped true at once, but the notice waits for the next frame.
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(l->stopped, 1) << "not from inside the caller's Stop";
    Frames(1);
    EXPECT_EQ(l->stopped, 2);

    // Played again before the notice was due: the stop never happened for its listeners.
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->Play();
    Frames(5);
    EXPECT_EQ(l->stopped, 2);
    EXPECT_TRUE(ps->isEmitting());
}

TEST_F(ParticleSystemTest, NoticeMayRecycleTheEffectAndErrorsAreContained) {
    // The particle is born in frame 1 and lives 6 frames, so the notice falls well within the 10
    // frames run below.
    auto* ps = Burst(1, 0.1f, 0.05f, false);
    auto* broken = ps->gameObject()->AddComponent<StopListener>();
    broken->throwOnStop = true;
    auto* recycler = ps->gameObject()->AddComponent<StopListener>();
    recycler->deactivateOnStop = true;
    ps->gameObject()->SetActive(true);
    Frames(10);
    // Neither the throw nor the deactivation may keep the notice from the other listener, so both
    // must have counted it.
    EXPECT_EQ(broken->stopped, 1);
    EXPECT_EQ(recycler->stopped, 1);
    EXPECT_FALSE(ps->gameObject()->activeSelf());
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "recycler broke"));
    // Back from the pool: plays again on activation, and tells again when done.
    ps->gameObject()->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    Frames(10);
    EXPECT_EQ(recycler->stopped, 2);
}

TEST_F(ParticleSystemTest, DeactivationClearsWithoutANotice) {
    auto* ps = Burst(5, 1.0f, 1.0f, false);
    auto* l = ps->gameObject()->AddComponent<StopListener>();
    ps->gameObject()->SetActive(true);
    Frames(3);
    ps->gameObject()->SetActive(false);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(ps->particleCount(), 0);
    // Two seconds, longer than the effect would have run, so a notice that was merely late would
    // show up here.
    Frames(120);
    EXPECT_EQ(l->stopped, 0);
}

TEST_F(ParticleSystemTest, ChildSystemsFollowTheParentWhenAsked) {
    auto* parent = Burst(1, 1.0f, 1.0f, true);
    // Without this, activating the objects would start both systems and the checks on Play would
    // prove nothing.
    parent->main.playOnAwake = false;
    auto* child = Burst(1, 1.0f, 1.0f, true, parent->transform());
    child->main.playOnAwake = false;
    parent->gameObject()->SetActive(true);
    child->gameObject()->SetActive(true);
    parent->Play(false);
    EXPECT_TRUE(parent->isPlaying());
    EXPECT_FALSE(child->isPlaying());
    // Play reaches the children by default, even though the parent itself is already playing.
    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    parent->Pause();
    EXPECT_TRUE(child->isPaused());
    parent->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(parent->isStopped());
    // The false passed to Stop keeps it to the parent, so the child stays as Pause left it.
    EXPECT_TRUE(child->isPaused());
}

TEST_F(ParticleSystemTest, SetParticlesWritesBackAndDropsTheDead) {
    auto* ps = Burst(4, 1.0f, 1.0f, true);
    ps->main.maxParticles = 4;
    ps->gameObject()->SetActive(true);
    Frames(1);
    std::vector<Particle> buffer(8);
    int n = ps->GetParticles(buffer);
    ASSERT_EQ(n, 4);
    buffer[0].position = {5, 5, 0};
    buffer[0].rotation = 90;
    buffer[1].remainingLifetime = 0;
    // Passes n, not the buffer's size: only the first four of the eight entries were filled by
    // GetParticles. The entry with no lifetime left is dropped, which leaves three.
    ps->SetParticles(buffer, n);
    EXPECT_EQ(ps->particleCount(), 3);
    std::vector<Particle> after(8);
    ps->GetParticles(after);
    EXPECT_EQ(after[0].position, Vector3(5, 5, 0));
    EXPECT_FLOAT_EQ(after[0].rotation, 90.0f);
    // Asks for ten with three alive, but only one place is free under the limit of four.
    ps->Emit(10);
    EXPECT_EQ(ps->particleCount(), 4) << "capped at maxParticles";
}

TEST_F(ParticleSystemTest, UnscaledSystemsRunWhileTheGameIsPaused) {
    auto* scaled = Burst(1, 0.5f, 0.1f, false);
    auto* unscaled = Burst(1, 0.5f, 0.1f, false);
    unscaled->main.useUnscaledTime = true;
    scaled->gameObject()->SetActive(true);
    unscaled->gameObject()->SetActive(true);
    // One frame at normal speed lets both bursts be born before the time scale drops to zero.
    Frames(1);
    Time::setTimeScale(0);
    // One second of unscaled time, more than the 0.5 s lifetime, so the unscaled effect finishes
    // while the other keeps its particle.
    Frames(60);
    EXPECT_EQ(scaled->particleCount(), 1);
    EXPECT_TRUE(unscaled->isStopped());
}

TEST_F(ParticleSystemTest, StartLifetimeMultiplierIsTheConstant) {
    // Created without Burst, so startLifetime still has its default of 5.
    auto* ps = GameObject::Create("Coins")->AddComponent<ParticleSystem>();
    EXPECT_FLOAT_EQ(ps->main.startLifetime.multiplier(), 5.0f);
    ps->main.startLifetime.setMultiplier(2.0f);
    EXPECT_FLOAT_EQ(ps->main.startLifetime.constant, 2.0f);
}
