/*
 * Drives the message box through its static calls, its buttons and the back key, on a box built by
 * hand under a plain canvas. Show sets the texts at once and slides the box in; a click slides it
 * out, and the pressed button's callback runs only after that. The tests count frames, 60 to a
 * second, to stand before, inside or after a slide. Show is refused during a slide, so UntilShown
 * and UntilHidden separate the steps.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "ui/PopupMessage.h"
#include "tests/support/EngineTest.h"

namespace {
class PopupMessageTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* root = GameObject::CreateUI("UIRoot");
        root->AddComponent<Canvas>();
        root->AddComponent<UIAnimManager>();
        GameObject* go = GameObject::CreateUI("PopupMessage", root->transform());
        static_cast<RectTransform*>(go->transform())->sizeDelta = {800, 600};
        // Kept inactive while its parts are added, so the box first becomes active with its labels
        // and buttons in place.
        go->SetActive(false);
        UIAnim* anim = go->AddComponent<UIAnim>();
        anim->navigation = NavigationType::Popup;
        box = go->AddComponent<PopupMessage>();
        box->title = Label("Title", go->transform());
        box->message = Label("Message", go->transform());
        // Both buttons are 200 wide and sit at -200 and 200, which leaves a gap of 200 between
        // them, so a click on one cannot land on the other.
        box->confirmButton = MakeButton("Confirm", go->transform(), -200);
        box->confirmButtonContent = Label("Label", box->confirmButton->transform());
        box->cancelButton = MakeButton("Cancel", go->transform(), 200);
        box->cancelButtonContent = Label("Label", box->cancelButton->transform());
        go->SetActive(true);
        Frames(1);
    }
    static Text* Label(const std::string& name, Transform* parent) {
        return GameObject::CreateUI(name, parent)->AddComponent<Text>();
    }
    static Button* MakeButton(const std::string& name, Transform* parent, float x) {
        GameObject* go = GameObject::CreateUI(name, parent);
        auto* rect = static_cast<RectTransform*>(go->transform());
        rect->sizeDelta = {200, 100};
        rect->SetAnchoredPosition({x, -200});
        go->AddComponent<Image>();
        return go->AddComponent<Button>();
    }
    // Neither button has a callback, and the final true lets the back key close the box.
    static void ShowSkinShopError() {
        PopupMessage::Show("Connection Error",
                           "Failed to connect to server. Please check your internet connection and try again!",
                           "Okie", nullptr, "Cancel", nullptr, true);
    }
    // The show slides in over 0.25 s, the hide out over 0.175 s (unscaled).
    static void UntilShown() { Frames(17); }
    // 0.175 s is 10.5 frames, so the hide needs 11 and one is spare. The show needs 15 of its 17.
    static void UntilHidden() { Frames(12); }
    // The frame lets the injected key be read, so the press has taken effect when this returns.
    static void Escape() {
        Input::InjectKeyPress(KeyCode::Escape);
        Frames(1);
    }
    PopupMessage* box = nullptr;
};
}  // namespace

TEST_F(PopupMessageTest, WithoutABoxShowLogsAndTheQueriesAnswerHidden) {
    Object::Destroy(box->gameObject());
    // Lets the destruction finish, so the static calls below find no box.
    Frames(1);
    // The callback fails the test if it runs, so a Show without a box has to drop it along with
    // the texts.
    PopupMessage::Show("t", "m", "ok", [] { FAIL(); });
    EXPECT_TRUE(log.Contains(LogLevel::Error, "PopupMes NULL"));
    PopupMessage::Hide();
    EXPECT_EQ(PopupMessage::Status(), UIAnimStatus::IsHide);
    EXPECT_FALSE(PopupMessage::IsAnimation());
}

TEST_F(PopupMessageTest, SkinShopErrorShowsItsTextsAndConfirmWithoutCallbackJustHides) {
    ShowSkinShopError();
    EXPECT_EQ(PopupMessage::Status(), UIAnimStatus::IsShowing);
    EXPECT_TRUE(PopupMessage::IsAnimation());
    EXPECT_EQ(box->title->text(), "Connection Error");
    EXPECT_EQ(box->message->text(),
              "Failed to connect to server. Please check your internet connection and try again!");
    EXPECT_EQ(box->confirmButtonContent->text(), "Okie");
    EXPECT_EQ(box->cancelButtonContent->text(), "Cancel");
    EXPECT_TRUE(box->cancelButton->gameObject()->activeSelf());
    UntilShown();
    ASSERT_EQ(PopupMessage::Status(), UIAnimStatus::IsShow);
    // No callback was given, so the click has to hide the box without trying to call one.
    EXPECT_TRUE(UI::Click(box->confirmButton.get()));
    UntilHidden();
    EXPECT_EQ(PopupMessage::Status(), UIAnimStatus::IsHide);
    EXPECT_FALSE(box->gameObject()->activeSelf());
}

TEST_F(PopupMessageTest, PressedButtonsCallbackRunsOnceAfterTheHide) {
    struct Case {
        const char* name;
        bool pressConfirm;
    };
    for (const Case& c : {Case{"confirm", true}, Case{"cancel", false}}) {
        SCOPED_TRACE(c.name);
        int confirms = 0, cancels = 0;
        // The callbacks hold references to counters that live for one round, so none may be kept
        // beyond it. The check of actionOnHide at the end of the round covers that.
        PopupMessage::Show("t", "m", "Yes", [&] { ++confirms; }, "No", [&] { ++cancels; });
        UntilShown();
        ASSERT_TRUE(UI::Click(c.pressConfirm ? box->confirmButton.get() : box->cancelButton.get()));
        // Five frames are about half of the hide, so a callback run at the click itself would
        // already be counted here. The 12 frames after the check complete the hide.
        Frames(5);
        EXPECT_EQ(confirms + cancels, 0);  // still hiding
        UntilHidden();
        EXPECT_EQ(confirms, c.pressConfirm ? 1 : 0);
        EXPECT_EQ(cancels, c.pressConfirm ? 0 : 1);
        PopupMessage::Hide();  // nothing more to run
        Frames(15);
        EXPECT_EQ(confirms + cancels, 1);
        EXPECT_EQ(PopupMessage::actionOnHide, nullptr);
    }
}

TEST_F(PopupMessageTest, EmptyCancelTextHidesTheCancelButton) {
    PopupMessage::Show("t", "m", "Ok", nullptr, "", nullptr);
    // Read without running a frame, because Show itself switches the button off.
    EXPECT_FALSE(box->cancelButton->gameObject()->activeSelf());
}

TEST_F(PopupMessageTest, ShowDuringAnimationIsDroppedButAShownBoxTakesNewTexts) {
    PopupMessage::Show("first", "m", "Ok", nullptr);
    Frames(3);
    // Three of 15 frames in, the box is still sliding, so this call changes nothing, not even the
    // title.
    PopupMessage::Show("second", "m", "Ok", nullptr);
    EXPECT_EQ(box->title->text(), "first");
    UntilShown();
    int confirms = 0;
    // On a box that stands open, the texts, the cancel button and the callbacks are replaced in
    // place with no second slide. The click below therefore runs this callback and not the empty
    // one of the first call.
    PopupMessage::Show("third", "m", "Ok", [&] { ++confirms; }, "", nullptr);
    EXPECT_EQ(box->title->text(), "third");
    EXPECT_EQ(PopupMessage::Status(), UIAnimStatus::IsShow);
    EXPECT_FALSE(box->cancelButton->gameObject()->activeSelf());
    ASSERT_TRUE(UI::Click(box->confirmButton.get()));
    UntilHidden();
    Frames(1);
    EXPECT_EQ(confirms, 1);
}

TEST_F(PopupMessageTest, BackKeyClosesOnlyAShownClosableBoxAndRunsNoCallback) {
    int confirms = 0;
    PopupMessage::Show("t", "m", "Ok", [&] { ++confirms; }, "", nullptr, true);
    Frames(2);
    Escape();  // still sliding in
    UntilShown();
    // A key pressed during the slide is dropped, not kept for later; otherwise the box would be on
    // its way out here.
    EXPECT_EQ(PopupMessage::Status(), UIAnimStatus::IsShow);
    Escape();
    EXPECT_EQ(PopupMessage::Status(), UIAnimStatus::IsHiding);
    UntilHidden();
    EXPECT_EQ(PopupMessage::Status(), UIAnimStatus::IsHide);
    EXPECT_EQ(confirms, 0);

    PopupMessage::Show("t", "m", "Ok", nullptr, "", nullptr, false);
    UntilShown();
    Escape();
    // Longer than the 12 frames allowed for a hide, so a box that had taken the key would be
    // hidden by now.
    Frames(15);
    EXPECT_EQ(PopupMessage::Status(), UIAnimStatus::IsShow);
}

TEST_F(PopupMessageTest, CallbackThatOpensANewBoxShowsIt) {
    // Show is refused while the box slides, so this works only if the callback runs once the hide
    // has ended and the status has changed.
    PopupMessage::Show("first", "m", "Next", [] { PopupMessage::Show("second", "m2", "Ok", nullptr); });
    UntilShown();
    ASSERT_TRUE(UI::Click(box->confirmButton.get()));
    UntilHidden();
    Frames(1);
    UntilShown();
    EXPECT_EQ(box->title->text(), "second");
    // A hide ends by switching the object off. If that came after the callback, it would switch
    // off the box just opened again.
    EXPECT_TRUE(box->gameObject()->activeSelf());
    EXPECT_EQ(PopupMessage::Status(), UIAnimStatus::IsShow);
}
