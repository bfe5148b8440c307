/*
 * Checks panels that slide or fade in and out, and the manager that holds their root rectangle and
 * their lists. The fixture builds a 1080 by 1920 root with the manager on it, which must exist
 * first because positions off screen are measured from that root. Panel then builds a panel and
 * normally leaves it hidden. Tests call Show or Hide, advance frames and compare status, position,
 * alpha or the order of callbacks. The status moves from hidden through showing to shown and back
 * through hiding, and together with the state of other panels it decides which calls are refused.
 */
#include <gtest/gtest.h>

#include "engine/tween/Tweens.h"
#include "engine/ui/UI.h"
#include "framework/ContentFitterRefresh.h"
#include "framework/UIAnim.h"
#include "tests/support/EngineTest.h"

namespace {
class UIAnimTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* root = GameObject::CreateUI("UIRoot");
        rootRect = static_cast<RectTransform*>(root->transform());
        rootRect->sizeDelta = {1080, 1920};
        root->AddComponent<UIAnimManager>();
    }
    // A panel set up as a scene builder would: fields first, then it wakes.
    UIAnim* Panel(const std::string& name, NavigationType nav = NavigationType::None, Transform* parent = nullptr,
                  std::function<void(UIAnim&)> setup = nullptr) {
        GameObject* go = GameObject::CreateUI(name, parent ? parent : rootRect);
        static_cast<RectTransform*>(go->transform())->sizeDelta = {600, 400};
        // Switched off before the component is added, so the component wakes only at
        // SetActive(true) below, with its fields and the setup already applied.
        go->SetActive(false);
        UIAnim* a = go->AddComponent<UIAnim>();
        a->navigation = nav;
        if (setup) setup(*a);
        go->SetActive(true);
        Frames(1);  // Start hides it
        return a;
    }
    static Vector2 Pos(UIAnim* a) { return a->rectTransform->anchoredPosition(); }
    RectTransform* rootRect = nullptr;
};
}  // namespace

TEST_F(UIAnimTest, PanelsStartHiddenOrShowAtStartWhenAsked) {
    UIAnim* hidden = Panel("Hidden");
    EXPECT_FALSE(hidden->gameObject()->activeSelf());
    EXPECT_EQ(hidden->status(), UIAnimStatus::IsHide);
    // The frame run inside Panel is enough to begin the show, so the panel comes back in
    // mid-animation and not hidden.
    UIAnim* shown = Panel("Shown", NavigationType::None, nullptr, [](UIAnim& a) { a.playAnimAtStart = true; });
    EXPECT_TRUE(shown->gameObject()->activeSelf());
    EXPECT_EQ(shown->status(), UIAnimStatus::IsShowing);
}

TEST_F(UIAnimTest, SlidesUpFromBelowAndBackDownOnUnscaledTime) {
    UIAnim* p = Panel("Popup");
    // Scaled time stands still from here on, so progress can come only from unscaled time.
    Time::setTimeScale(0);
    p->Show();
    // Half the panel plus half the root, 200 + 960 = 1160 below the centre. That puts the panel's
    // top edge exactly on the bottom edge of the screen.
    EXPECT_EQ(Pos(p), Vector2(0, -(400 * 0.5f + 1920 * 0.5f)));
    // The show is still running after 14 frames and done after 16, which brackets a length of
    // about a quarter of a second at 60 frames a second.
    Frames(14);
    EXPECT_EQ(p->status(), UIAnimStatus::IsShowing);
    Frames(2);
    EXPECT_EQ(p->status(), UIAnimStatus::IsShow);
    EXPECT_EQ(Pos(p), Vector2(0, 0));
    p->Hide();
    Frames(10);  // 0.175 s is 10.5 frames
    EXPECT_EQ(p->status(), UIAnimStatus::IsHiding);
    Frames(2);
    EXPECT_EQ(p->status(), UIAnimStatus::IsHide);
    EXPECT_EQ(Pos(p), Vector2(0, -1160));
    EXPECT_FALSE(p->gameObject()->activeSelf());
}

TEST_F(UIAnimTest, PositionsBeyondEachEdge) {
    GameObject* go = GameObject::CreateUI("P");
    auto* r = static_cast<RectTransform*>(go->transform());
    r->sizeDelta = {200, 100};
    // An uneven pivot makes the two axes use different shares of the size, so mixing them up would
    // change the result. The 540 and 960 below are half the root's sides.
    r->pivot = {0.25f, 1.0f};
    struct Case {
        MovePosition where;
        Vector2 expected;
    };
    // w = 200 * 0.25 + 540 = 590; h = 100 * 1 + 960 = 1060.
    for (Case c : {Case{MovePosition::TopScreenEdge, {0, 1060}}, Case{MovePosition::RightScreenEdge, {590, 0}},
                   Case{MovePosition::BottomScreenEdge, {0, -1060}}, Case{MovePosition::LeftScreenEdge, {-590, 0}},
                   Case{MovePosition::ParentPosition, {0, 0}}}) {
        EXPECT_EQ(UIAnimManager::GetPosBy(r, c.where), c.expected) << static_cast<int>(c.where);
    }
    log.Clear();
    // 9 matches no case of the enum: the result is zero with a warning.
    EXPECT_EQ(UIAnimManager::GetPosBy(r, static_cast<MovePosition>(9)), Vector2::zero());
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "[UIAnimaion] This should not happen! DoMoveIn in UIAnimator went to the default setting!"));
    // The root is what positions are measured from. Once it is destroyed the result is zero and
    // the error names the panel.
    Object::DestroyImmediate(rootRect->gameObject());
    EXPECT_EQ(UIAnimManager::GetPosBy(r, MovePosition::TopScreenEdge), Vector2::zero());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[UIAnimaion] GetPosition: P "));
}

TEST_F(UIAnimTest, RefusalsWarnAndCallNothing) {
    UIAnim* a = Panel("PopupA", NavigationType::Popup);
    UIAnim* b = Panel("PopupB", NavigationType::Popup);
    UIAnim* s = Panel("ScreenS", NavigationType::Screen);
    a->Show();
    int calls = 0;
    auto count = [&] { ++calls; };
    log.Clear();
    a->Show(count, count, count);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "PopupA Show IsShowing"));
    // PopupB is hidden and could show by itself; it is refused because another popup is still
    // animating in.
    b->Show(count, count, count);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "PopupB Show IsHide"));
    EXPECT_EQ(b->status(), UIAnimStatus::IsHide);
    EXPECT_FALSE(b->gameObject()->activeSelf());
    s->Show();  // a popup animating in does not hold back a screen
    EXPECT_EQ(s->status(), UIAnimStatus::IsShowing);
    Frames(20);
    // Twenty frames later the count is still zero, so a refused Show drops its callbacks instead
    // of keeping them for later.
    EXPECT_EQ(calls, 0);
    b->Show(count, count, nullptr);  // once the first is shown, the second may
    EXPECT_EQ(b->status(), UIAnimStatus::IsShowing);
    Frames(20);
    // One call for the start and one for the end of the show; no hide callback was given.
    EXPECT_EQ(calls, 2);
    log.Clear();
    a->Show();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "PopupA Show IsShow"));
}

TEST_F(UIAnimTest, ShowAndHideRunTheirStepsInOrder) {
    UIAnim* p = Panel("Panel");
    std::vector<std::string> steps;
    p->OnAnimStatusChanged += [&](UIAnimStatus s) { steps.push_back("status:" + ToString(s)); };
    p->onShowStart += [&] { steps.push_back("onShowStart"); };
    p->onShowCompleted += [&] { steps.push_back("onShowCompleted"); };
    p->onHideCompleted += [&] { steps.push_back("onHideCompleted"); };
    // The third callback is kept and runs when the panel is next hidden, so it appears among the
    // hide steps below.
    p->Show([&] { steps.push_back("start"); }, [&] { steps.push_back("shown"); },
            [&] { steps.push_back("kept-hide"); });
    Frames(20);
    // Records whether the object is active when the callback runs. The expected 1 means that the
    // panel is deactivated after its last callback, so the callback can still use it.
    p->Hide([&] { steps.push_back(std::string("hide-own:active=") + (p->gameObject()->activeSelf() ? "1" : "0")); });
    Frames(20);
    EXPECT_EQ(steps, (std::vector<std::string>{"status:IsShowing", "start", "onShowStart", "status:IsShow", "shown",
                                               "onShowCompleted", "status:IsHiding", "status:IsHide", "kept-hide",
                                               "onHideCompleted", "hide-own:active=1"}));
    EXPECT_FALSE(p->gameObject()->activeSelf());
    // The kept callback ran once: a forced hide from hidden runs the other steps again, not it.
    steps.clear();
    // Force lets a hide run although the panel is already hidden.
    p->Hide(nullptr, true);
    Frames(20);
    EXPECT_EQ(steps, (std::vector<std::string>{"status:IsHiding", "status:IsHide", "onHideCompleted"}));
}

TEST_F(UIAnimTest, HidingDuringAShowCompletesTheShowFirst) {
    UIAnim* p = Panel("Panel");
    std::vector<std::string> steps;
    p->Show(nullptr, [&] { steps.push_back("shown"); }, nullptr);
    Frames(3);
    p->Hide([&] { steps.push_back("hidden"); });
    // No frame has passed since Hide, so the show's completion callback ran inside that call.
    EXPECT_EQ(steps, std::vector<std::string>{"shown"});
    EXPECT_EQ(p->status(), UIAnimStatus::IsShow) << "reads shown until the hide completes";
    Frames(20);
    EXPECT_EQ(p->status(), UIAnimStatus::IsHide);
    EXPECT_EQ(steps, (std::vector<std::string>{"shown", "hidden"}));
}

TEST_F(UIAnimTest, HideIsIgnoredWhileHiddenOrHidingUnlessForced) {
    UIAnim* p = Panel("Panel");
    int hidden = 0;
    // The panel is already hidden, so the call is ignored and its callback is not kept.
    p->Hide([&] { ++hidden; });
    Frames(20);
    EXPECT_EQ(hidden, 0);
    p->Show();
    Frames(20);
    p->Hide([&] { ++hidden; });
    Frames(2);
    p->Hide([&] { ++hidden; });  // already hiding
    // Trace of the counter: the running hide is finished inside this call and adds 1, the unforced
    // call before it was dropped, and the forced hide adds 10 when it ends, giving 11.
    p->Hide([&] { hidden += 10; }, true);  // the running hide completes at once, then another runs
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(p->status(), UIAnimStatus::IsHide) << "the completed hide set it; the second one runs on";
    Frames(20);
    EXPECT_EQ(hidden, 11);
}

TEST_F(UIAnimTest, ChildrenShowAfterTheParentAndHideWithItsStart) {
    UIAnim* parent = Panel("Parent");
    UIAnim* child = Panel("Child", NavigationType::None, parent->transform());
    UIAnim* loner = Panel("Loner", NavigationType::None, parent->transform(),
                          [](UIAnim& a) { a.playWithParent = false; });
    parent->Show();
    // Five frames in, the parent is still sliding, so the child has not begun. By frame 20 the
    // parent is done and the child is part of the way through its own show.
    Frames(5);
    EXPECT_EQ(child->status(), UIAnimStatus::IsHide);
    Frames(15);
    EXPECT_EQ(parent->status(), UIAnimStatus::IsShow);
    EXPECT_EQ(child->status(), UIAnimStatus::IsShowing);
    EXPECT_EQ(loner->status(), UIAnimStatus::IsHide);
    Frames(20);
    // Added after the parent has already shown and collected its children, so the parent's hide
    // does not reach it.
    UIAnim* late = Panel("Late", NavigationType::None, parent->transform());
    parent->Hide();
    Frames(1);  // the hide's first update starts it
    EXPECT_EQ(child->status(), UIAnimStatus::IsHiding);
    EXPECT_EQ(late->status(), UIAnimStatus::IsHide) << "the child list was collected once";
    // Child alone is listed: Loner opted out through playWithParent and Late came after the list
    // was collected.
    EXPECT_EQ(parent->listAnimation.size(), 1u);
}

TEST_F(UIAnimTest, FadePanelsFadeTheirGroup) {
    UIAnim* p = Panel("Fade", NavigationType::None, nullptr, [](UIAnim& a) {
        a.animationIn = AnimType::FadeIn;
        a.positionStart = MovePosition::ParentPosition;
    });
    // The setup adds no group, so the panel has to provide one and keep a handle to it.
    CanvasGroup* group = p->canvasGroup.get();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(p->GetComponent<CanvasGroup>(), group);
    p->Show();
    // Alpha is 0 straight after Show, before a frame has run, so the panel cannot flash at full
    // opacity first.
    EXPECT_FLOAT_EQ(group->alpha, 0);
    Frames(20);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_EQ(Pos(p), Vector2(0, 0));
    p->Hide();
    Frames(20);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_EQ(Pos(p), Vector2(0, 0)) << "a fading panel does not move";

    UIAnim* slide = Panel("Slide", NavigationType::None, nullptr,
                          [](UIAnim& a) { a.gameObject()->AddComponent<CanvasGroup>(); });
    EXPECT_FALSE(slide->canvasGroup) << "a group set on a sliding panel does not make it fade";
}

TEST_F(UIAnimTest, DestroyedPanelsDropOutOfTheLists) {
    UIAnim* a = Panel("PopupA", NavigationType::Popup);
    UIAnim* b = Panel("PopupB", NavigationType::Popup);
    a->Show();
    // Destroyed in the middle of its show. If it stayed in the popup list as showing, PopupB would
    // be refused as in the refusal test above.
    Object::DestroyImmediate(a->gameObject());
    b->Show();
    EXPECT_EQ(b->status(), UIAnimStatus::IsShowing);
    // The one entry left is PopupB.
    EXPECT_EQ(UIAnimManager::PopupList.size(), 1u);
}

TEST_F(UIAnimTest, ANewManagerReplacesTheOlderOneAndKeepsALiveRoot) {
    UIAnimManager* first = UIAnimManager::instance.get();
    // Taken now because the older manager's object is gone after the next frame, and a handle can
    // still be tested then.
    Handle<GameObject> firstObject(first->gameObject());
    GameObject* other = GameObject::CreateUI("OtherRoot");
    auto* second = other->AddComponent<UIAnimManager>();
    EXPECT_EQ(UIAnimManager::instance.get(), second);
    // The newer manager takes over as instance at once but does not bring its own root while the
    // older one is alive. When that object goes, the root handle turns empty.
    EXPECT_EQ(UIAnimManager::RootRectTransform.get(), rootRect) << "the older root is still live";
    Frames(1);
    EXPECT_FALSE(firstObject);
    EXPECT_FALSE(UIAnimManager::RootRectTransform) << "it went with its object";
    bool ran = false;
    // The co_return makes this lambda a coroutine. It captures ran by reference, so the flag and
    // the lambda must both outlive it.
    auto routine = [&]() -> Routine {
        ran = true;
        co_return;
    };
    UIAnimManager::StartDoCoroutine(routine());
    // No frame is run in between, so the routine's first step must execute inside
    // StartDoCoroutine, even after the first manager has been destroyed.
    EXPECT_TRUE(ran);
}
