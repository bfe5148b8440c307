/*
 * Drives tweens with frames of fixed length and compares values and recorded callbacks at exact
 * moments. A test typically builds a tween, steps the engine, then checks the animated value, the
 * order of start, complete and kill, and whether the handle is still active. Lookups by id and by
 * target act on tweens shared across the engine, so several tests also count what is left running.
 * Parameterised suites cover loop types and rotation modes, and later tests cover sequences,
 * failing callbacks, dead targets and the shortcuts for widgets.
 */
#include <gmock/gmock.h>

#include "engine/tween/Tweens.h"
#include "engine/ui/UI.h"
#include "tests/support/EngineTest.h"

using ::testing::ElementsAre;
using ::testing::FloatNear;

namespace {

// Quarter-second frames: exact in binary, so loop and delay edges land where the test says.
constexpr float kQuarter = 0.25f;

// Four quarter frames make one second, the length of most tweens here, so n quarters put a linear
// tween at n/4 of its way.
class TweenTest : public EngineTest {
protected:
    static void Quarters(int n) { Engine::StepFrames(n, kQuarter); }

    // A plain float driven by a linear tween, with every callback recorded.
    TweenPtr Track(float& value, float end, float duration, std::vector<std::string>& calls) {
        // The value and the call list are captured by reference, so both must outlive the tween.
        // The returned handle lets a test chain a delay or an id on top.
        return Tween::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
            ->SetEase(Ease::Linear)
            ->OnStart([&calls] { calls.push_back("start"); })
            ->OnComplete([&calls] { calls.push_back("complete"); })
            ->OnKill([&calls] { calls.push_back("kill"); });
    }
};

TEST_F(TweenTest, StartFiresWhenTheDelayEndsAndReadsTheValueThen) {
    float x = 0;
    std::vector<std::string> calls;
    Track(x, 10, 1.0f, calls)->SetDelay(0.5f);
    Quarters(1);
    x = 4;  // changed during the delay: the tween starts from here
    // The second quarter uses up the delay exactly: the start fires and samples 4, but no time is
    // left over to move the value.
    Quarters(1);
    EXPECT_THAT(calls, ElementsAre("start"));  // 0.5 s: the delay is over
    EXPECT_FLOAT_EQ(x, 4);
    Quarters(2);
    EXPECT_FLOAT_EQ(x, 7);  // half of 4 -> 10
    Quarters(2);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_THAT(calls, ElementsAre("start", "complete", "kill"));
}

TEST_F(TweenTest, CompleteBeforeTheDelayRunsOutFiresStartThenComplete) {
    float x = 0;
    std::vector<std::string> calls;
    auto t = Track(x, 10, 1.0f, calls)->SetDelay(2.0f)->SetId("pop");
    Quarters(1);
    EXPECT_TRUE(calls.empty());
    // Complete returns how many tweens it finished. The remaining delay is skipped, yet start must
    // still come first so that the start value is read.
    EXPECT_EQ(Tweens::Complete("pop"), 1);
    // Synchronously, inside the call.
    EXPECT_THAT(calls, ElementsAre("start", "complete", "kill"));
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_FALSE(t->IsActive());
    EXPECT_FALSE(Tweens::IsTweening("pop"));
    // The handle outlives the tween; its controls are no-ops now.
    t->Complete();
    t->Kill();
    // Setters on a finished tween still return a handle that can be chained, but the callback
    // added here must never run.
    t->SetDelay(1)->OnComplete([&calls] { calls.push_back("late"); });
    Quarters(8);
    EXPECT_THAT(calls, ElementsAre("start", "complete", "kill"));
}

TEST_F(TweenTest, UnscaledTweensMoveAtTimeScaleZeroAndGameTimeOnesStandStill) {
    float game = 0, unscaled = 0;
    int gameUpdates = 0;
    Tween::To([&] { return game; }, [&](float v) { game = v; }, 1, 1.0f)->SetEase(Ease::Linear)->OnUpdate([&] {
        ++gameUpdates;
    });
    // SetUpdate(true) puts this tween on unscaled time; the other tween and the delayed call
    // follow the time scale.
    Tween::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1, 1.0f)->SetEase(Ease::Linear)->SetUpdate(true);
    bool called = false;
    Tweens::DelayedCall(0.5f, [&] { called = true; });
    Time::setTimeScale(0);
    // Half a second of real time passes: the unscaled tween reaches 0.5 while game time stays at
    // 0.
    Quarters(2);
    EXPECT_FLOAT_EQ(game, 0);
    EXPECT_EQ(gameUpdates, 1);  // as it started; standing still reports nothing
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
    EXPECT_FALSE(called);
    Time::setTimeScale(1);
    // Game time now reaches 0.5 s, enough for half of the first tween and for the delayed call to
    // fall due.
    Quarters(2);
    EXPECT_FLOAT_EQ(game, 0.5f);
    EXPECT_FLOAT_EQ(unscaled, 1);
    EXPECT_TRUE(called);
}

TEST_F(TweenTest, KillByIdTakesOnlyThatIdWhileKillByTargetTakesEverythingOnTheObject) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    std::vector<std::string> calls;
    // The name is copied into the returned callback while the list is shared by reference, so all
    // callbacks write into one record.
    auto note = [&calls](std::string s) { return [&calls, s] { calls.push_back(s); }; };
    auto aMove = Tweens::DOLocalMove(a->transform(), {1, 0, 0}, 1)->SetId("move")->OnKill(note("a-move"));
    auto aScale = Tweens::DOScale(a->transform(), 2, 1)->OnKill(note("a-scale"));
    auto bMove = Tweens::DOLocalMove(b->transform(), {1, 0, 0}, 1)->SetId("move")->OnKill(note("b-move"));
    auto bScale = Tweens::DOScale(b->transform(), 2, 1)->OnKill(note("b-scale"));

    // The id is shared by tweens on both objects, so two die; the scale tweens without that id go
    // on.
    EXPECT_EQ(Tweens::Kill("move"), 2);
    EXPECT_THAT(calls, ElementsAre("a-move", "b-move"));
    EXPECT_TRUE(aScale->IsActive());
    // A pointer key finds tweens by target; the number id 7 is not the text "7".
    aScale->SetId(7);
    EXPECT_FALSE(Tweens::IsTweening("7"));
    EXPECT_TRUE(Tweens::IsTweening(7));
    EXPECT_TRUE(Tweens::IsTweening(a->transform()));
    // Only the scale tween is left on this object, because its move was already killed by id,
    // hence 1. A new id did not cut its link to the target.
    EXPECT_EQ(Tweens::Kill(a->transform()), 1);
    EXPECT_FALSE(Tweens::IsTweening(a->transform()));
    EXPECT_TRUE(bScale->IsActive());
    Frames(1);
    EXPECT_EQ(a->transform()->localPosition(), Vector3::zero());  // killed tweens leave the value where it was
    EXPECT_NE(b->transform()->localScale(), Vector3::one());
}

TEST_F(TweenTest, KillWithCompleteAlsoKillsTweensStartedByTheCompletion) {
    auto* go = GameObject::Create("toast");
    Transform* t = go->transform();
    TweenPtr exit;
    // The completion itself starts a delayed tween on the same target, so a kill that looked at
    // the list only once would miss it.
    Tweens::DOScale(t, 2, 1)->OnComplete([&] { exit = Tweens::DOScale(t, 0, 1)->SetDelay(1); });
    Tweens::Kill(t, true);
    // The first tween was completed to 2. The follow-up was killed without being completed, or the
    // scale would be 0.
    EXPECT_EQ(t->localScale(), Vector3(2, 2, 2));
    ASSERT_TRUE(exit);
    EXPECT_FALSE(exit->IsActive());
    // Complete alone leaves the freshly started tween running.
    Tweens::DOScale(t, 3, 1)->OnComplete([&] { exit = Tweens::DOScale(t, 0, 1); });
    // The count covers the tween that was running when the call began, not the one its completion
    // added.
    EXPECT_EQ(Tweens::Complete(t), 1);
    EXPECT_TRUE(exit->IsActive());
}

// One loop lasts a second, so quarters divided by four is the number of loops played; a loop count
// of -1 repeats without end.
struct LoopCase {
    const char* name;
    LoopType type;
    int loops;
    int quarters;
    float expected;
};

class TweenLoopTest : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoopTest, ValueFollowsTheLoopType) {
    const LoopCase& c = GetParam();
    float x = 0;
    int steps = 0;
    Tween::To([&] { return x; }, [&](float v) { x = v; }, 10, 1.0f)
        ->SetEase(Ease::Linear)
        ->SetLoops(c.loops, c.type)
        ->OnStepComplete([&] { ++steps; });
    Quarters(c.quarters);
    EXPECT_FLOAT_EQ(x, c.expected);
    // Step counts are checked only once a finite tween has had time for all its loops: 3 loops
    // need 12 quarters.
    if (c.loops > 0 && c.quarters >= 4 * c.loops) {
        EXPECT_EQ(steps, c.loops);
    }
}

// Five quarters are one full loop and a quarter of the next. Restart gives 2.5, yoyo runs back
// from 10 to 7.5, and incremental adds to the finished loop for 12.5. After 21 quarters five loops
// are done and the sixth runs backwards, so 7.5 again.
INSTANTIATE_TEST_SUITE_P(
    Loops, TweenLoopTest,
    ::testing::Values(LoopCase{"RestartMidSecondLoop", LoopType::Restart, 3, 5, 2.5f},
                      LoopCase{"YoyoComesBackOnOddLoops", LoopType::Yoyo, 3, 5, 7.5f},
                      LoopCase{"IncrementalCarriesOn", LoopType::Incremental, 3, 5, 12.5f},
                      LoopCase{"YoyoTwoLoopsEndsAtStart", LoopType::Yoyo, 2, 9, 0.0f},
                      LoopCase{"YoyoThreeLoopsEndsAtEnd", LoopType::Yoyo, 3, 13, 10.0f},
                      LoopCase{"IncrementalEndsAtLoopsTimesChange", LoopType::Incremental, 3, 13, 30.0f},
                      LoopCase{"InfiniteYoyoKeepsGoing", LoopType::Yoyo, -1, 21, 7.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// The wheel begins at 30 degrees on z; halfway and final are the angles read back after two and
// four quarters, wrapped into one turn.
struct RotateCase {
    const char* name;
    Vector3 end;
    RotateMode mode;
    bool relative;
    float halfway;
    float final;
};

class TweenRotateTest : public TweenTest, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(TweenRotateTest, ZAngleAtHalfwayAndEnd) {
    const RotateCase& c = GetParam();
    auto* go = GameObject::Create("wheel");
    go->transform()->SetLocalEulerAngles({0, 0, 30});
    Tweens::DOLocalRotate(go->transform(), c.end, 1, c.mode)->SetRelative(c.relative)->SetEase(Ease::Linear);
    Quarters(2);
    EXPECT_NEAR(go->transform()->localEulerAngles().z, c.halfway, 1e-2f);
    Quarters(2);
    EXPECT_NEAR(go->transform()->localEulerAngles().z, c.final, 1e-2f);
}

// Traced for the wheel spin: halfway is 30 - 1912.5 = -1882.5, which reads as 277.5 after adding
// six turns, and the end is 30 - 3825 = -3795, which reads as 165 after adding eleven.
INSTANTIATE_TEST_SUITE_P(
    Rotations, TweenRotateTest,
    ::testing::Values(
        // From 30: the short way to 300 is -90 (through 0); beyond-360 goes the long way, +270.
        RotateCase{"AbsoluteShortWay", {0, 0, 300}, RotateMode::Fast, false, 345, 300},
        RotateCase{"AbsoluteBeyond360", {0, 0, 300}, RotateMode::FastBeyond360, false, 165, 300},
        // Relative angles add as given, past a full turn: +450 and -3960 + 45 * 3.
        RotateCase{"RelativeTurnAndAQuarter", {0, 0, 450}, RotateMode::Fast, true, 255, 120},
        RotateCase{"RelativeWheelSpin", {0, 0, -3825}, RotateMode::FastBeyond360, true, 277.5f, 165}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, IncrementalRelativeTurnsKeepTurning) {
    auto* go = GameObject::Create("spinner");
    Tweens::DOLocalRotate(go->transform(), {0, 0, -360}, 1)
        ->SetRelative()
        ->SetEase(Ease::Linear)
        ->SetLoops(-1, LoopType::Incremental);
    // 2.25 times -360 is -810, and adding three full turns gives 270.
    Quarters(9);  // 2.25 turns backwards
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 270, 1e-3f);
}

TEST_F(TweenTest, ZeroLengthTweenCompletesAtTheNextTweenUpdateEvenAtTimeScaleZero) {
    float x = 0;
    std::vector<std::string> calls;
    Track(x, 5, 0, calls);
    // Even with zero duration nothing happens at creation, which leaves the caller time to attach
    // more callbacks.
    EXPECT_TRUE(calls.empty());
    EXPECT_FLOAT_EQ(x, 0);
    Time::setTimeScale(0);
    Frames(1);
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_THAT(calls, ElementsAre("start", "complete", "kill"));
}

TEST_F(TweenTest, DestroyedTargetIsKilledSilently) {
    auto* go = GameObject::Create("coin");
    std::vector<std::string> calls;
    auto t = Tweens::DOScale(go->transform(), 0.2f, 1)
                 ->OnUpdate([&] { calls.push_back("update"); })
                 ->OnComplete([&] { calls.push_back("complete"); })
                 ->OnKill([&] { calls.push_back("kill"); });
    // SetTarget ties the delayed call to the object, so it dies with it like the scale tween.
    auto later = Tweens::DelayedCall(0.5f, [&] { calls.push_back("call"); })->SetTarget(go);
    Frames(1);
    ASSERT_THAT(calls, ElementsAre("update"));
    Object::Destroy(go);
    Frames(1);  // destroyed at the end of this frame, after the tweens ran once more
    // The tweens may still run during the frame that destroys the object; clearing here limits the
    // check to what comes after.
    calls.clear();
    Frames(60);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(t->IsActive());
    EXPECT_FALSE(later->IsActive());
    EXPECT_EQ(Tweens::TotalActive(), 0);
    // Completing a tween of a dead target runs nothing either.
    auto* other = GameObject::Create("other");
    Tweens::DOScale(other->transform(), 2, 1)->SetId("gone")->OnComplete([&] { calls.push_back("complete"); });
    Object::DestroyImmediate(other);
    // The tween is still registered, since no frame has run since the object died, so it is
    // counted as 1. Its callback is skipped all the same.
    EXPECT_EQ(Tweens::Complete("gone"), 1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(TweenTest, SequencePlaysItsTimelineInOrder) {
    auto* go = GameObject::Create("pip");
    Transform* t = go->transform();
    std::vector<std::string> calls;
    float fade = 1;
    auto s = Tweens::Sequence()
                 ->Append(Tweens::DOScale(t, 2, 0.5f)->SetEase(Ease::Linear)->OnStart([&] { calls.push_back("up"); }))
                 ->Join(Tween::To([&] { return fade; }, [&](float v) { fade = v; }, 0, 0.5f)->SetEase(Ease::Linear))
                 ->AppendInterval(0.5f)
                 ->AppendCallback([&] { calls.push_back("held"); })
                 ->Append(Tweens::DOScale(t, 1, 0.5f)->SetEase(Ease::Linear))
                 ->OnComplete([&] { calls.push_back("done"); });
    // Two half-second scales and the interval make 1.5 s. The joined fade runs beside the first
    // scale and the callback takes no time, so neither adds length.
    EXPECT_FLOAT_EQ(s->Duration(), 1.5f);
    Quarters(1);
    EXPECT_THAT(calls, ElementsAre("up"));
    EXPECT_FLOAT_EQ(t->localScale().x, 1.5f);
    EXPECT_FLOAT_EQ(fade, 0.5f);  // joined: runs alongside the first
    // At exactly 1 s the interval has ended and the callback has fired; the second scale is about
    // to start from 2.
    Quarters(3);
    EXPECT_THAT(calls, ElementsAre("up", "held"));
    EXPECT_FLOAT_EQ(t->localScale().x, 2);
    Quarters(1);
    EXPECT_FLOAT_EQ(t->localScale().x, 1.5f);
    Quarters(1);
    EXPECT_THAT(calls, ElementsAre("up", "held", "done"));
    EXPECT_FLOAT_EQ(t->localScale().x, 1);
    // Its children are not reachable on their own.
    EXPECT_FALSE(Tweens::IsTweening(t));
}

TEST_F(TweenTest, SequenceLoopsRestartFromTheStartValuesAndCompleteRunsEverything) {
    float x = 0;
    int ticks = 0, done = 0;
    auto s = Tweens::Sequence()
                 ->Append(Tween::To([&] { return x; }, [&](float v) { x = v; }, 4, 1)->SetEase(Ease::Linear))
                 ->AppendCallback([&] { ++ticks; })
                 ->SetLoops(3)
                 ->SetId("seq")
                 ->OnComplete([&] { ++done; });
    // 1.25 seconds is one whole pass and a quarter of the next, so the callback has run once.
    Quarters(5);
    EXPECT_EQ(ticks, 1);
    EXPECT_FLOAT_EQ(x, 1);  // a quarter into the second loop, from 0 again
    // Completing plays out the remaining loops with their callbacks, taking ticks from 1 to 3,
    // while the sequence's own completion fires once.
    Tweens::Complete("seq");
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(x, 4);
}

TEST_F(TweenTest, CallbackErrorsAreLoggedAndTheTweenGoesOn) {
    float x = 0;
    bool completed = false;
    Tween::To([&] { return x; }, [&](float v) { x = v; }, 1, 0.5f)
        ->OnUpdate([] { throw std::runtime_error("update boom"); })
        ->OnComplete([&] { completed = true; });
    // Half a second is the whole duration: the throwing update callback is logged and does not
    // stop the tween from completing.
    Quarters(2);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "update boom"));
    // A throwing setter ends that tween (logged) and nothing else.
    float y = 0;
    // A callback error is survivable, but without a working setter the tween cannot go on; its
    // neighbour created afterwards must still move.
    auto bad = Tween::To([] { return 0.0f; }, [](float) { throw std::runtime_error("setter boom"); }, 1, 1);
    auto good = Tween::To([&] { return y; }, [&](float v) { y = v; }, 1, 1);
    Quarters(1);
    EXPECT_FALSE(bad->IsActive());
    EXPECT_TRUE(good->IsActive());
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "setter boom"));
}

TEST_F(TweenTest, CallbacksMayKillOrCompleteTheirOwnTweenSafely) {
    float x = 0;
    int completes = 0;
    TweenPtr self;
    // Captures its own handle: released at the end, so nothing leaks.
    self = Tween::To([&] { return x; }, [&](float v) { x = v; }, 1, 1)
               ->SetId("self")
               ->OnUpdate([&] {
                   // The tween is killed while its own update is running, and the Complete that
                   // follows must find nothing left to finish.
                   self->Kill();
                   Tweens::Complete("self");
               })
               ->OnComplete([&] { ++completes; });
    self->OnStart([self] { (void)self; });
    Quarters(1);
    EXPECT_FALSE(self->IsActive());
    EXPECT_EQ(completes, 0);
    // Completing from inside OnComplete does not complete twice.
    Tween::To([&] { return x; }, [&](float v) { x = v; }, 1, 1)->SetId("again")->OnComplete([&] {
        ++completes;
        // This re-enters the tween while it is completing. If it were treated as unfinished, the
        // callback would call itself again without end.
        Tweens::Kill("again", true);
    });
    Tweens::Complete("again");
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, ShortcutsOnMissingObjectsAreInert) {
    // A null target yields an inactive handle instead of a null one, so the chained calls stay
    // valid.
    auto t = Tweens::DOAnchorPos(nullptr, {1, 1}, 1)->SetDelay(1)->OnComplete([] {});
    EXPECT_FALSE(t->IsActive());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "DOAnchorPos"));
    EXPECT_EQ(Tweens::TotalActive(), 0);
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndEndsWhereItStarted) {
    auto* go = GameObject::Create("case");
    Transform* t = go->transform();
    t->SetLocalPosition({10, 20, 0});
    Tweens::DOShakePosition(t, 1, Vector3(5, 3, 0), 10, 90, true, true);
    bool moved = false;
    // The 59 frames stay inside the one second duration; the two frames after the loop carry it
    // past the end, where the position must be exact again.
    for (int i = 0; i < 59; ++i) {
        Frames(1);
        Vector3 off = t->localPosition() - Vector3(10, 20, 0);
        EXPECT_LE(std::fabs(off.x), 5.0f);
        EXPECT_LE(std::fabs(off.y), 3.0f);
        EXPECT_EQ(off.x, std::round(off.x));  // snapping
        // Without this flag a shake that never moved would pass all the bounds checks.
        moved = moved || off != Vector3::zero();
    }
    EXPECT_TRUE(moved);
    Frames(2);
    EXPECT_EQ(t->localPosition(), Vector3(10, 20, 0));
}

TEST_F(TweenTest, TypewriterRevealsCharactersAndKeepsTagsWhole) {
    auto* canvas = GameObject::CreateUI("c");
    canvas->AddComponent<Canvas>();
    auto* text = GameObject::CreateUI("t", canvas->transform())->AddComponent<Text>();
    text->SetText("abcd");
    Tweens::DOText(text, "<b>WXYZ</b>", 1)->SetEase(Ease::Linear);
    Quarters(1);
    // One of four visible characters is revealed: the opening tag appears whole with the W, the
    // old text fills the rest, and the closing tag waits until the end.
    EXPECT_EQ(text->text(), "<b>Wbcd");
    Quarters(2);
    EXPECT_EQ(text->text(), "<b>WXYd");
    Quarters(1);
    EXPECT_EQ(text->text(), "<b>WXYZ</b>");
    // Without rich text the tag's characters are typed like any other; scramble fills the rest.
    Tweens::DOText(text, "12345678", 1, false, ScrambleMode::Uppercase)->SetEase(Ease::Linear);
    // Halfway, four of eight characters are final and the rest are random capitals, so only their
    // range can be checked.
    Quarters(2);
    ASSERT_EQ(text->text().size(), 8u);
    EXPECT_EQ(text->text().substr(0, 4), "1234");
    for (char c : text->text().substr(4)) EXPECT_TRUE(c >= 'A' && c <= 'Z');
}

TEST_F(TweenTest, WidgetShortcutsDriveTheirProperties) {
    auto* canvas = GameObject::CreateUI("c");
    canvas->AddComponent<Canvas>();
    auto* go = GameObject::CreateUI("panel", canvas->transform());
    auto* group = go->AddComponent<CanvasGroup>();
    auto* image = go->AddComponent<Image>();
    auto* rect = image->rectTransform();
    Tweens::DOFade(group, 0, 1)->SetEase(Ease::Linear);
    Tweens::DOColor(image, Color::red(), 1)->SetEase(Ease::Linear);
    Tweens::DOFillAmount(image, 0, 1)->SetEase(Ease::Linear);
    Tweens::DOAnchorPosY(rect, 100, 1)->SetEase(Ease::Linear);
    // At half time each property is midway: alpha from 1 to 0, white to red, fill from 1 to 0, and
    // y from 0 to 100.
    Quarters(2);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    EXPECT_EQ(image->color, Color(1, 0.5f, 0.5f, 1));
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 50);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndEveryEaseSpansZeroToOne) {
    float x = 0;
    Tween::To([&] { return x; }, [&](float v) { x = v; }, 1, 1);
    Quarters(2);
    // Out-quad at half time is 1 - 0.5 * 0.5 = 0.75, which sets it apart from a linear 0.5.
    EXPECT_FLOAT_EQ(x, 0.75f);
    // The loop counts through the enum's values up to InOutBounce, so an ease added after that one
    // would not be covered.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        auto ease = static_cast<Ease>(e);
        EXPECT_FLOAT_EQ(EaseEvaluate(ease, 0), 0) << ToString(ease);
        EXPECT_FLOAT_EQ(EaseEvaluate(ease, 1), 1) << ToString(ease);
        EXPECT_EQ(EaseFromString(ToString(ease)), ease);
    }
    EXPECT_FLOAT_EQ(EaseEvaluate(Ease::InQuad, 0.5f), 0.25f);
    // In the first half the cubic is 4 * t^3, so 4 * 0.015625 = 0.0625; the out-exponential below
    // is 1 - 2^-5 = 0.96875.
    EXPECT_FLOAT_EQ(EaseEvaluate(Ease::InOutCubic, 0.25f), 0.0625f);
    EXPECT_THAT(EaseEvaluate(Ease::OutExpo, 0.5f), FloatNear(0.96875f, 1e-5f));
    EXPECT_GT(EaseEvaluate(Ease::OutBack, 0.7f), 1.0f);  // overshoots
    // An unknown name gives the fallback passed in and logs a warning with the name.
    EXPECT_EQ(EaseFromString("Wobble", Ease::Linear), Ease::Linear);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Wobble"));
}

}  // namespace
