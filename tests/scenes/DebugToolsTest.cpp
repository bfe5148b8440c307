// The testers' tools and the rate-us popup in the game scene: reached by taps at their screen points, and
// the hidden button clear of every other button.
#include <gtest/gtest.h>

#include <string>

#include "ads/AdsManager.h"
#include "engine/ui/UI.h"
#include "game/data/DataManager.h"
#include "game/data/UserData.h"
#include "services/DebugMode.h"
#include "services/PopupReview.h"
#include "tests/scenes/GameSceneFixture.h"

namespace {

class DebugToolsTest : public GameSceneFixture {
protected:
    // Gives null for a component whose transform is not a RectTransform, so check the result
    // before using it on objects found by a search.
    static RectTransform* RectOf(Component* c) { return dynamic_cast<RectTransform*>(c->transform()); }
};

TEST_F(DebugToolsTest, TheHiddenButtonIsHitLikeAnyTapAndCoversNoOtherButton) {
    ASSERT_TRUE(StepUntilState(GameState::Main));
    DebugMode* panel = DebugMode::instance.get();
    ASSERT_NE(panel, nullptr);
    Button* hidden = panel->buttonDebugModeButton.get();
    ASSERT_NE(hidden, nullptr);
    RectTransform* rect = RectOf(hidden);
    const Vector2 point = UI::ScreenPoint(rect);

    // No button of any screen, shown or not, shares a point with it.
    for (Button* other : Object::FindObjectsOfType<Button>(true)) {
        if (other == hidden) continue;
        RectTransform* r = RectOf(other);
        ASSERT_NE(r, nullptr);
        // The corners and centre are tested in both directions because one is not enough: when one
        // button lies wholly inside another, the larger one's corners all miss the smaller.
        for (Vector2 corner : {Vector2{0, 0}, Vector2{1, 0}, Vector2{0, 1}, Vector2{1, 1}, Vector2{0.5f, 0.5f}}) {
            EXPECT_FALSE(UI::ContainsScreenPoint(r, UI::ScreenPoint(rect, corner))) << other->GetName();
            EXPECT_FALSE(UI::ContainsScreenPoint(rect, UI::ScreenPoint(r, corner))) << other->GetName();
        }
    }

    // Makes sure the hidden button is what a tap at this point reaches; otherwise the taps below
    // would count for something else.
    ASSERT_EQ(EventSystem::Raycast(point), hidden->gameObject());
    // The setting is the number of taps that still do nothing. With a setting of 5, five taps
    // leave the mode off and the sixth turns it on.
    for (int i = 0; i < panel->tapsToShowDebugMode; ++i) EventSystem::Tap(point);
    EXPECT_FALSE(DebugMode::IsOn()) << "taps up to the setting do nothing";
    EventSystem::Tap(point);
    EXPECT_TRUE(DebugMode::IsOn());
    EXPECT_TRUE(AdsManager::IsDebug()) << "the ad manager of the run hears it";
    EXPECT_TRUE(panel->debugModeToggle->gameObject()->activeInHierarchy());
    Frames(1);

    // The menu opens from the strip and closes again.
    Button* menu = nullptr;
    // Without the `true` argument used above, this search leaves out inactive buttons, so the menu
    // button must be showing by now.
    for (Button* b : Object::FindObjectsOfType<Button>()) {
        if (b->GetName() == "DebugMenu") menu = b;
    }
    ASSERT_NE(menu, nullptr);
    // Tap returns the object it hit, which proves nothing lies over the button.
    ASSERT_EQ(EventSystem::Tap(UI::ScreenPoint(RectOf(menu))), menu->gameObject());
    EXPECT_TRUE(panel->textWinLose->gameObject()->activeInHierarchy());
    EXPECT_EQ(panel->textWinLose->text(), "WS:0  LS:0");
}

TEST_F(DebugToolsTest, TheRateUsPopupTakesTapsOverTheScreens) {
    ASSERT_TRUE(StepUntilState(GameState::Main));
    // Three wins are enough for the popup to be shown; closing it with the button below leaves the
    // required count at 6.
    DataManager::UserData()->totalWin = 3;
    PopupReview::CheckToShow();
    // Gives the opening animation time to end, since the status must be IsShow before the button
    // is tapped. The same wait follows the tap for the closing one.
    Frames(40);
    PopupReview* popup = PopupReview::instance.get();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->anim->status(), UIAnimStatus::IsShow);
    Button* later = popup->closeButton.get();
    ASSERT_EQ(EventSystem::Tap(UI::ScreenPoint(RectOf(later))), later->gameObject());
    Frames(40);
    EXPECT_EQ(popup->anim->status(), UIAnimStatus::IsHide);
    EXPECT_EQ(PopupReview::CountWinToShow(), 6);
}
}  // namespace
