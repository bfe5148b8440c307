/*
 * Runs the toast frame by frame at 60 frames a second and checks its slide, fade, timing, sound
 * and blocker. The calls under test are mostly static and act on the one toast that SetUp builds,
 * while Status and toastType are static as well and tell what it is doing. A first notice slides
 * the panel in from the marker; a notice that comes while it is up swaps in place by a cross-fade.
 * Frame counts stop a little short of a deadline and then step just past it, so a change of any
 * duration in the toast means working them out again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/Tweens.h"
#include "ui/UIToast.h"
#include "tests/support/EngineTest.h"

namespace {
// A toast as the game scene builds it: a panel (with its contents group, text and icon) that slides down
// from a marker above, a close button on it, and a full-screen blocker.
class UIToastTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* root = GameObject::CreateUI("Canvas");
        root->AddComponent<Canvas>();
        GameObject* go = GameObject::CreateUI("UIToast", root->transform());
        // The object stays inactive until its parts are linked and its icon and sound names are
        // set, so the toast wakes up complete. The frame after it is switched on lets it finish
        // starting.
        go->SetActive(false);
        toast = go->AddComponent<UIToast>();
        GameObject* blocker = GameObject::CreateUI("Blocker", go->transform());
        blocker->AddComponent<InputBlocker>();
        GameObject* marker = GameObject::CreateUI("StartPos", go->transform());
        // The marker gives the panel's hidden place, 300 above its place on show. The tests
        // compare the panel's position with (0, 300) and (0, 0).
        static_cast<RectTransform*>(marker->transform())->SetAnchoredPosition({0, 300});
        GameObject* panel = GameObject::CreateUI("Content", go->transform());
        GameObject* text = GameObject::CreateUI("Message", panel->transform());
        GameObject* icon = GameObject::CreateUI("Icon", panel->transform());
        GameObject* close = GameObject::CreateUI("Close", panel->transform());
        close->AddComponent<Image>();
        toast->contentTransform = static_cast<RectTransform*>(panel->transform());
        toast->contentStartPos = static_cast<RectTransform*>(marker->transform());
        toast->contents = panel->AddComponent<CanvasGroup>();
        toast->message = text->AddComponent<Text>();
        toast->iconImage = icon->AddComponent<Image>();
        toast->closeButton = close->AddComponent<Button>();
        toast->deActive = blocker;
        toast->iconLoading = "ic_loading";
        toast->iconNotification = "ic_notice";
        toast->soundNotification = "sfx_notice";
        toast->iconError = "ic_error";
        toast->soundError = "sfx_error";
        toast->iconUnlock = "ic_unlock";
        toast->soundUnlock = "sfx_unlock";
        // The sound hook is static and captures this fixture, so each SetUp points it at the list
        // of the current test.
        UIToast::playSound = [this](const std::string& s) { sounds.push_back(s); };
        go->SetActive(true);
        Frames(1);
    }
    Vector2 PanelPos() const { return toast->contentTransform->anchoredPosition(); }
    bool PanelActive() const { return toast->contentTransform->gameObject()->activeSelf(); }
    bool Blocking() const { return toast->deActive->activeSelf(); }
    std::string Shown() const { return toast->message->text(); }
    float Alpha() const { return toast->contents->alpha; }
    // Frames of 1/60 s until the slide-in (0.05 s delay + 0.125 s) has surely ended.
    static constexpr int kSlideFrames = 12;

    UIToast* toast = nullptr;
    std::vector<std::string> sounds;
};
}  // namespace

TEST_F(UIToastTest, StartsHiddenAndEveryStaticCallWarnsWithoutAToast) {
    EXPECT_FALSE(PanelActive());
    EXPECT_FALSE(Blocking());
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsHide);

    Object::Destroy(toast->gameObject());
    // Destroy takes effect with the frame, so the calls below must come after it to find no toast.
    // The log is cleared next so that only their warnings are counted.
    Frames(1);
    log.Clear();
    UIToast::ShowNotice("a");
    UIToast::ShowError("a");
    UIToast::ShowUnlock("a");
    UIToast::ShowLoading("a", 1);
    UIToast::Show("a", "", ToastType::Error, 1);
    UIToast::Hide(true);
    // Six calls are made but five warnings are expected: one of them returns silently.
    EXPECT_EQ(log.Count("[UIToast]  instance NULL"), 5);
    EXPECT_EQ(UIToast::IconError(), "");
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsHide);
}

TEST_F(UIToastTest, NoticeSlidesInOnUnscaledTimeStaysItsSecondsAndSlidesOut) {
    UIToast::ShowNotice("  Saved!  ");
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsShowing);
    EXPECT_EQ(UIToast::toastType, ToastType::Notification);
    EXPECT_TRUE(PanelActive());
    EXPECT_EQ(PanelPos(), Vector2(0, 300));
    // The text is trimmed and set at the call, but its object stays off until the panel has
    // arrived.
    EXPECT_EQ(Shown(), "Saved!");
    EXPECT_FALSE(toast->message->gameObject()->activeSelf());
    EXPECT_EQ(toast->iconImage->sprite, "ic_notice");
    EXPECT_EQ(sounds, std::vector<std::string>{"sfx_notice"});
    EXPECT_FALSE(Blocking());

    Frames(kSlideFrames);
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsShow);
    EXPECT_EQ(PanelPos(), Vector2(0, 0));
    EXPECT_TRUE(toast->message->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(Alpha(), 1);

    // 12 + 166 frames make 178, just short of the 180 that 3 s take. Four more pass the deadline,
    // and the slide-out of 0.125 s, or 7.5 frames, fits in the nine after that.
    Frames(180 - kSlideFrames - 2);  // 3 s from the call, not yet out
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsShow);
    Frames(4);
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsHiding);
    Frames(9);
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsHide);
    EXPECT_FALSE(PanelActive());
    EXPECT_EQ(PanelPos(), Vector2(0, 300));
}

TEST_F(UIToastTest, EmptyLoadingIsATransparentBlockerForItsSeconds) {
    UIToast::ShowLoading("", 1);
    EXPECT_TRUE(Blocking());
    EXPECT_EQ(toast->iconImage->sprite, "ic_loading");
    EXPECT_TRUE(sounds.empty());
    Frames(kSlideFrames);
    // With nothing to say the contents are fully transparent, yet the blocker still holds off
    // input for the whole second.
    EXPECT_FLOAT_EQ(Alpha(), 0);
    // This stops at frame 58 of 60 with the blocker still on, and three more frames take it off.
    Frames(60 - kSlideFrames - 2);
    EXPECT_TRUE(Blocking());
    Frames(3);
    EXPECT_FALSE(Blocking());
}

TEST_F(UIToastTest, SecondNoticeCrossFadesInPlaceAndCountsItsOwnSeconds) {
    UIToast::ShowNotice("first");
    // The first notice has used 72 of its 180 frames here, so its own end would fall in the middle
    // of the second one's 5 s.
    Frames(kSlideFrames + 60);
    UIToast::ShowError("second");
    EXPECT_EQ(UIToast::toastType, ToastType::Error);
    EXPECT_EQ(sounds.back(), "sfx_error");
    // Eight frames are 0.133 s, just before the swap at 0.15 s; two more make 0.167 s, just after
    // it.
    Frames(8);  // mid fade-out: old text, fading
    EXPECT_EQ(Shown(), "first");
    EXPECT_LT(Alpha(), 1);
    Frames(2);  // 0.15 s: text swapped, fading back in
    EXPECT_EQ(Shown(), "second");
    Frames(10);
    EXPECT_FLOAT_EQ(Alpha(), 1);
    EXPECT_EQ(PanelPos(), Vector2(0, 0));
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsShow);
    // 5 s from the second call, although the first had 3 s.
    Frames(300 - 20 - 2);
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsShow);
    Frames(4);
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsHiding);
}

TEST_F(UIToastTest, BlockerFollowsTheNewestNoticesKind) {
    UIToast::ShowLoading("wait", 10);
    EXPECT_TRUE(Blocking());
    Frames(kSlideFrames);
    UIToast::ShowNotice("done");
    // The blocker changes within the call, without waiting for the cross-fade to bring in the new
    // text.
    EXPECT_FALSE(Blocking());
    UIToast::ShowLoading("wait again", 10);
    EXPECT_TRUE(Blocking());
}

TEST_F(UIToastTest, SameTextWhileShownOnlyRestartsTheTimeAndKeepsTheText) {
    UIToast::ShowNotice("same");
    // 132 of the 180 frames are gone, so without a restart the toast would leave 48 frames later.
    Frames(kSlideFrames + 120);
    log.Clear();
    UIToast::ShowUnlock(" same ");
    // The same text, once trimmed, takes a short path with no cross-fade, hence the full alpha
    // below. Kind, icon, sound and time are still those of the new call.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sample mes... return"));
    EXPECT_EQ(UIToast::toastType, ToastType::Unlock);
    EXPECT_EQ(toast->iconImage->sprite, "ic_unlock");
    EXPECT_EQ(sounds.back(), "sfx_unlock");
    EXPECT_FLOAT_EQ(toast->elapsedTime(), 5);
    EXPECT_FLOAT_EQ(Alpha(), 1);
    // Four seconds into the unlock's five, and 372 frames after the first call, whose own time
    // would have ended at 180.
    Frames(240);  // would have gone after 3 s from the first call
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsShow);
    // The blocker follows the newest kind even when the text stays.
    UIToast::ShowLoading("same", 10);
    EXPECT_TRUE(Blocking());
    UIToast::ShowNotice("same");
    EXPECT_FALSE(Blocking());
}

TEST_F(UIToastTest, PausedGameRunsTheWholeToastOnRealTime) {
    // A full-screen ad holds the time scale at 0: the loading notice before it and the thanks after it
    // still swap, and the thanks switches the blocker off at once and goes after its own 3 s.
    UIToast::ShowNotice("Thanks for watching video...!");
    Frames(kSlideFrames + 30);
    // With the scale at 0 anything measured in game time would stand still, so each change seen
    // from here on has to run on unscaled time.
    Time::setTimeScale(0);
    UIToast::ShowLoading("Time to show ADs... please wait!", 3);
    EXPECT_TRUE(Blocking());
    Frames(20);
    EXPECT_EQ(Shown(), "Time to show ADs... please wait!");
    UIToast::ShowNotice("Thanks for watching video...!");
    EXPECT_FALSE(Blocking());
    Frames(20);
    EXPECT_EQ(Shown(), "Thanks for watching video...!");
    EXPECT_FLOAT_EQ(Alpha(), 1);
    // This makes 192 frames from the thanks: 180 on show, about 8 for the slide-out and a few to
    // spare.
    Frames(180 - 20 + 12);
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsHide);
    EXPECT_FALSE(PanelActive());

    // Hide still ends it at once, paused or not.
    UIToast::ShowNotice("paused");
    Frames(kSlideFrames);
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsShow);
    UIToast::Hide(false);
    Frames(1 + 9);
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsHide);
    EXPECT_FALSE(PanelActive());
}

TEST_F(UIToastTest, HiddenDuringItsSlideInEndsHiddenWithItsBlockerOff) {
    // At the call, in its delay, and mid-slide: each ends hidden for good, not shown behind an empty screen.
    for (int framesBeforeHide : {0, 2, 6}) {
        SCOPED_TRACE(framesBeforeHide);
        UIToast::ShowLoading("", 1);
        Frames(framesBeforeHide);
        ASSERT_EQ(UIToast::Status, UIAnimStatus::IsShowing);
        UIToast::Hide();
        Frames(kSlideFrames + 10);
        EXPECT_EQ(UIToast::Status, UIAnimStatus::IsHide);
        EXPECT_FALSE(PanelActive());
        EXPECT_FALSE(Blocking());
        // Two more seconds outlast the loading's own 1 s, so a timer or tween left over from the
        // show would have brought the panel back by now.
        Frames(120);
        EXPECT_EQ(UIToast::Status, UIAnimStatus::IsHide);
    }
}

TEST_F(UIToastTest, GivenIconReplacesTheKindsIconAndSilencesItsSound) {
    UIToast::ShowUnlock("skin", "skin_07");
    EXPECT_EQ(toast->iconImage->sprite, "skin_07");
    // No sound plays for the notice with its own icon. The one sound counted further down comes
    // from the second call, which gives none.
    EXPECT_TRUE(sounds.empty());
    Frames(kSlideFrames);
    UIToast::ShowUnlock("other");
    EXPECT_EQ(toast->iconImage->sprite, "ic_unlock");
    EXPECT_EQ(sounds, std::vector<std::string>{"sfx_unlock"});
    // A kind without an icon keeps whatever the image shows.
    toast->iconError = "";
    UIToast::ShowError("no icon");
    EXPECT_EQ(toast->iconImage->sprite, "ic_unlock");
}

TEST_F(UIToastTest, CloseButtonEndsEvenLoadingWhileCloseLeavesIt) {
    UIToast::ShowLoading("wait", 30);
    Frames(kSlideFrames);
    // Close leaves a loading notice standing, while the button ends it. The click is aimed at the
    // button through the UI, so it also checks that the blocker does not cover it.
    toast->Close();
    Frames(20);
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsShow);
    EXPECT_TRUE(UI::Click(toast->closeButton.get()));  // above the blocker
    Frames(1);
    EXPECT_FALSE(Blocking());
    Frames(10);
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsHide);

    UIToast::ShowNotice("notice");
    Frames(kSlideFrames);
    toast->Close();
    Frames(11);
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsHide);
}

TEST_F(UIToastTest, NoticeDuringTheSlideOutComesBackIn) {
    UIToast::ShowNotice("old");
    Frames(kSlideFrames);
    UIToast::Hide();
    // Three frames are less than half of the slide-out, so the new notice meets a panel that is
    // still moving away.
    Frames(3);
    ASSERT_EQ(UIToast::Status, UIAnimStatus::IsHiding);
    UIToast::ShowLoading("new", 2);
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsShowing);
    // The slide starts over, so the usual 12 frames have to pass again, and the old hide must not
    // switch the panel or the blocker off afterwards.
    Frames(kSlideFrames + 5);
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsShow);
    EXPECT_TRUE(PanelActive());
    EXPECT_EQ(PanelPos(), Vector2(0, 0));
    EXPECT_EQ(Shown(), "new");
    EXPECT_TRUE(Blocking());
}

TEST_F(UIToastTest, TestCyclesThroughItsSevenTexts) {
    std::vector<std::string> seen;
    // Eight calls for seven texts: the eighth starts again at the first, which leaves the index at
    // 1. Each round waits 32 frames, enough for either the first slide-in or the 0.3 s cross-fade
    // of the later ones.
    for (int i = 0; i < 8; ++i) {
        toast->Test();
        Frames(kSlideFrames + 20);
        seen.push_back(Shown());
    }
    EXPECT_EQ(seen.front(), "With music we are the one!");
    EXPECT_EQ(seen[3], "");
    EXPECT_EQ(seen[6], "Oops... Don't do that! Touching...!");
    EXPECT_EQ(seen[7], "With music we are the one!");
    EXPECT_EQ(toast->indexTest, 1);
}
