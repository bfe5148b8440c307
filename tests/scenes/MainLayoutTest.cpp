#include <gtest/gtest.h>

#include "engine/ui/EventSystem.h"
#include "tests/scenes/GameSceneFixture.h"
#include "ui/UIButtonRoleHuman.h"
#include "ui/UIButtonUpgrade.h"
#include "ui/UIMainScreen.h"
#include "ui/UIRoleSelectScreen.h"

namespace {
using MainLayoutTest = GameSceneFixture;

// The button a tap at its centre reaches: nothing of any other screen lies over it.
void ExpectReachable(Button* b) {
    ASSERT_NE(b, nullptr);
    SCOPED_TRACE(b->gameObject()->name);
    GameObject* hit = EventSystem::Raycast(UI::ScreenPoint(static_cast<RectTransform*>(b->transform())));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(EventSystem::GetEventHandler<IPointerClickHandler>(hit), b->gameObject());
}
}  // namespace

TEST_F(MainLayoutTest, InTheGameSceneEveryButtonOfTheMainScreenAndTheWeaponChoiceTakesItsTaps) {
    // The first start goes on to the fight; a new load brings the main screen as after a level.
    ASSERT_TRUE(StepUntilState(GameState::Main));
    ASSERT_TRUE(Engine::StepUntil([this] { return CountChange("Ready --> Play") == 2; }, 60 * 20));
    GameStateManager::Load();
    ASSERT_TRUE(StepUntilState(GameState::Main, 60 * 20));
    Frames(60);
    UIMainScreen* main = GameUIManager::instance->mainScreen.get();
    ASSERT_EQ(main->Status(), UIAnimStatus::IsShow);
    for (Button* b : {main->playBtn.get(), main->adsBtn.get(), main->iapBtn.get(), main->skinBtn.get(),
                      main->luckyWheelBtn.get()})
        ExpectReachable(b);
    ASSERT_EQ(main->upgradeButtons.size(), 4u);
    for (auto& h : main->upgradeButtons) ExpectReachable(h->btn.get());

    ASSERT_TRUE(UI::Click(main->playBtn.get()));
    Frames(30);
    UIRoleSelectScreen* role = main->roleSelectPopup.get();
    ASSERT_EQ(role->Status(), UIAnimStatus::IsShow);
    int cells = 0;
    for (auto& h : role->roleButtons)
        if (h && h->gameObject()->activeInHierarchy()) {
            ExpectReachable(h->btn.get());
            ++cells;
        }
    EXPECT_GE(cells, 4);
    ExpectReachable(role->nothankBtn.get());
}
