/*
 * Checks the animator as a store of parameters, layer weights and state requests, without any
 * rendered model. Parameters can be reached by name or by hashed id, and damped writes advance
 * with game time. A controller narrows what is accepted to the parameters, layers and states it
 * declares, while an animator without one takes any id. The call log and the engine log show which
 * requests were accepted and which were refused.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "engine/animation/Animator.h"
#include "tests/support/EngineTest.h"

using ::testing::ElementsAre;

namespace {
class AnimatorTest : public EngineTest {
protected:
    // Without a controller the animator accepts any parameter, which the damping and trigger tests
    // rely on.
    Animator* Make(AnimatorControllerPtr controller = nullptr) {
        return GameObject::Create("Model")->AddComponent<Animator>(std::move(controller));
    }
    static AnimatorControllerPtr Controller(std::string name, std::vector<AnimatorParameter> params,
                                            std::vector<std::string> layers = {}, std::vector<float> weights = {}) {
        auto c = std::make_shared<AnimatorController>();
        c->name = std::move(name);
        c->parameters = std::move(params);
        c->layers = std::move(layers);
        c->layerWeights = std::move(weights);
        return c;
    }
    // Used beside the plain name "Speed" in these tests, so that both ways must lead to the same
    // parameter.
    const int speed = Animator::StringToHash("Speed");
};

// Damps "Speed" toward a target from Update, the way movement code does.
class Driver : public MonoBehaviour {
public:
    Animator* animator = nullptr;
    float target = 1;
    std::vector<float> seen;
    void Update() override {
        // Runs once a frame, and the value is read back straight after the write, so seen holds
        // one spring step per frame.
        animator->SetFloat("Speed", target, 0.1f, Time::deltaTime());
        seen.push_back(animator->GetFloat("Speed"));
    }
};
}  // namespace

TEST_F(AnimatorTest, DampedWritesEveryFrameFollowTheSpringExactly) {
    auto* a = Make();
    auto* d = a->gameObject()->AddComponent<Driver>();
    d->animator = a;
    Frames(30);
    // The same spring computed by hand: the module must not add steps of its own to a driven parameter.
    float value = 0, velocity = 0;
    // The velocity must carry over from one step to the next, as it does inside the animator. If
    // the animator also advanced a parameter that was written this frame, its values would run
    // ahead of these from the first frames on.
    for (int i = 0; i < 30; ++i) {
        value = Mathf::SmoothDamp(value, 1, velocity, 0.1f, 1.0f / 60.0f);
        ASSERT_FLOAT_EQ(d->seen[static_cast<size_t>(i)], value) << "frame " << i;
    }
    EXPECT_LT(a->GetFloat(speed), 1.0f);
    Frames(30);
    EXPECT_EQ(a->GetFloat(speed), 1.0f) << "a second of 0.1 s damping lands on the target";
}

TEST_F(AnimatorTest, ADampedWriteLeftAloneKeepsConvergingOnGameTime) {
    auto* a = Make();
    // A single damped write takes one step toward 2. The frames further down make no more writes,
    // so the rest of the way is the animator's own work.
    a->SetFloat(speed, 2.0f, 0.1f, 1.0f / 60.0f);
    float first = a->GetFloat(speed);
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 2.0f);
    Time::setTimeScale(0);
    Frames(10);
    EXPECT_FLOAT_EQ(a->GetFloat(speed), first) << "no game time, no damping";
    Time::setTimeScale(1);
    Frames(60);
    EXPECT_FLOAT_EQ(a->GetFloat(speed), 2.0f);
    // Starts a new damping toward -1 so that the plain write has something to cancel; if it went
    // on, the value would drift away from 0.5.
    a->SetFloat(speed, -1.0f, 0.1f, 1.0f / 60.0f);
    a->SetFloat(speed, 0.5f);  // a plain write ends the damping
    Frames(30);
    EXPECT_FLOAT_EQ(a->GetFloat(speed), 0.5f);
}

TEST_F(AnimatorTest, TriggerStaysSetUntilResetAndSharesItsValueWithTheBool) {
    auto* a = Make();
    a->SetTrigger("Attack");
    // Two seconds pass and no one consumes the trigger: only ResetTrigger clears it.
    Frames(120);
    EXPECT_TRUE(a->GetBool("Attack"));
    a->ResetTrigger("Attack");
    EXPECT_FALSE(a->GetBool("Attack"));
    a->SetBool("Attack", true);  // the same parameter used as a bool
    a->SetInteger("Level", 3);
    // An integer parameter can be read as a float. None of the reads in this test appear in the
    // call log below, which lists changes only.
    EXPECT_FLOAT_EQ(a->GetFloat("Level"), 3.0f);
    EXPECT_THAT(a->CallLog(),
                ElementsAre("Enabled True", "SetTrigger Attack", "ResetTrigger Attack", "SetBool Attack True",
                            "SetInteger Level 3"));
}

TEST_F(AnimatorTest, ControllerSwapKeepsValuesAndLayerWeights) {
    auto pistol = Controller("Pistol", {{"Aiming", AnimatorParameterType::Bool, 0}, {"Speed", AnimatorParameterType::Float, 0}},
                             {"Base", "Upper"});
    auto rifle = Controller("Rifle",
                            {{"Aiming", AnimatorParameterType::Bool, 0},
                             {"Speed", AnimatorParameterType::Float, 0},
                             {"Reload", AnimatorParameterType::Float, 0.75f}},
                            {"Base", "Upper", "Face"}, {1, 0, 0.5f});
    auto* a = Make(pistol);
    a->SetBool("Aiming", true);
    a->SetFloat(speed, 0.4f);
    // Layer 1 is set to 1 by hand, while the rifle controller gives it 0. The value written at run
    // time must win, and layer 2, which is new, takes its 0.5 from the controller.
    a->SetLayerWeight(1, 1);
    a->setRuntimeAnimatorController(rifle);
    EXPECT_EQ(a->runtimeAnimatorController()->name, "Rifle");
    EXPECT_TRUE(a->GetBool("Aiming"));
    EXPECT_FLOAT_EQ(a->GetFloat(speed), 0.4f);
    EXPECT_FLOAT_EQ(a->GetFloat("Reload"), 0.75f) << "a parameter new to the animator starts at its default";
    ASSERT_EQ(a->layerCount(), 3);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 1.0f);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(2), 0.5f);
    EXPECT_EQ(a->GetLayerIndex("Face"), 2);
    // Going back drops the third layer but keeps the weight of layer 1.
    a->setRuntimeAnimatorController(pistol);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 1.0f);
    EXPECT_EQ(a->layerCount(), 2);
}

TEST_F(AnimatorTest, DeclaredControllerIgnoresUnknownIdsAndLogsOnce) {
    auto* a = Make(Controller("Camera", {{"Main", AnimatorParameterType::Trigger, 0}}));
    a->SetTrigger("Mian");
    // The misspelt name is written twice to show that the complaint comes once per id and not once
    // per call.
    a->SetTrigger("Mian");
    EXPECT_FALSE(a->HasParameter(Animator::StringToHash("Mian")));
    EXPECT_EQ(log.Count("'Mian'"), 1);
    a->SetLayerWeight(1, 1);  // the controller has one layer
    EXPECT_EQ(a->layerCount(), 1);
    EXPECT_EQ(log.Count("has no layer 1"), 1);

    auto* free = Make();  // no controller: any id, layers as written
    free->SetTrigger("Mian");
    // With no controller, writing layer 2 creates the layers up to it: three in all, with the
    // untouched layer 1 at 0. The weight 1.7 is clamped to 1.
    free->SetLayerWeight(2, 1.7f);
    EXPECT_TRUE(free->GetBool("Mian"));
    EXPECT_EQ(free->layerCount(), 3);
    EXPECT_FLOAT_EQ(free->GetLayerWeight(2), 1.0f);
    EXPECT_FLOAT_EQ(free->GetLayerWeight(1), 0.0f);
}

TEST_F(AnimatorTest, NonFiniteValuesAreRefused) {
    auto* a = Make();
    a->SetFloat(speed, 0.5f);
    a->SetFloat(speed, std::numeric_limits<float>::infinity());
    // A NaN target must be refused before it enters the spring, because every later step computed
    // from it would be NaN too.
    a->SetFloat(speed, std::nanf(""), 0.1f, 0.016f);
    a->SetLayerWeight(1, std::nanf(""));
    EXPECT_FLOAT_EQ(a->GetFloat(speed), 0.5f);
    // The refused weight must not create layer 1 either.
    EXPECT_EQ(a->layerCount(), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
}

TEST_F(AnimatorTest, StateRequestsAreRecordedAndCheckedAgainstDeclaredStates) {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Chest";
    c->states = {"Idle", "Open"};
    auto* a = Make(c);
    a->Play("Open");
    a->CrossFade("Fly", 0.2f);
    a->CrossFade("Idle", 0.25f, 0);
    EXPECT_EQ(a->currentState(), "Idle");
    // The refused request for "Fly" is missing here, so the call log holds accepted requests only.
    // The trailing 0 is the layer, which is also the default when none is given.
    EXPECT_THAT(a->CallLog(), ElementsAre("Controller Chest", "Enabled True", "Play Open 0", "CrossFade Idle 0"));
    EXPECT_TRUE(log.Contains("state 'Fly' is not in 'Chest'"));
}
