/*
 * Drives the skin shop through injected taps, in the UI that the game scene builds. EnterShop
 * comes first in each test: it waits for the main screen and for the splash cover to go, then
 * opens the shop with its button. One test checks by raycast that what is shown can be tapped and
 * that the closed shop covers nothing. The other follows the skin on the player through preview,
 * purchase and leaving. Screens need some frames after a tap before their state is checked.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "game/data/CoinManager.h"
#include "gameplay/fighters/PlayerController.h"
#include "gameplay/level/IngameManager.h"
#include "tests/scenes/GameSceneFixture.h"
#include "ui/UIMainScreen.h"
#include "ui/UIPopupSkin.h"
#include "ui/UISkinChild.h"

namespace {
// The shop as the game scene builds it, entered from the main screen as a player does.
class ShopPrefabsTest : public GameSceneFixture {
protected:
    static GameUIManager* ui() { return GameUIManager::instance.get(); }
    static UIPopupSkin* shop() { return ui()->shopScreen.get(); }
    // Sends a real tap to the middle of the button and reports whether its press count moved. If
    // something else lies on top, the count stays and the result is false, unlike a direct call of
    // the click handler.
    static bool Tap(Button* button) {
        const int before = button->pressCount();
        Input::InjectTap(UI::ScreenPoint(static_cast<RectTransform*>(button->transform())));
        Frames(1);
        return button->pressCount() != before;
    }
    // Returns null for an unknown id. Handles that are empty and cells without data are passed
    // over.
    static UISkinChild* Cell(const std::string& id) {
        for (const Handle<UISkinChild>& c : shop()->allSkins)
            if (c && c->data && OrEmpty(c->data->id) == id) return c.get();
        return nullptr;
    }
    void EnterShop() {
        ASSERT_TRUE(StepUntilState(GameState::Main));
        DataManager::IsFirstTime = false;  // stay on the main screen
        Frames(30);
        // Nothing under the splash cover takes a tap; it goes once the boot has waited its time.
        ASSERT_TRUE(Engine::StepUntil([] {
            UIAnim* cover = ui()->splashScreen.get();
            return !cover || !cover->gameObject()->activeInHierarchy();
        }, 60 * 10));
        ASSERT_TRUE(Tap(ui()->mainScreen->skinBtn.get()));
        // Gives the opening animation time to finish, since the next line expects the shop to be
        // fully shown.
        Frames(40);
        ASSERT_EQ(shop()->anim->status(), UIAnimStatus::IsShow);
        ASSERT_EQ(shop()->allSkins.size(), DataManager::SkinsAsset()->list.size());
    }
};

TEST_F(ShopPrefabsTest, EveryButtonTheShopShowsTakesATapAndNothingOfItStaysOverTheMainScreen) {
    EnterShop();
    int buttons = 0;
    for (const Handle<UISkinChild>& c : shop()->allSkins) {
        SCOPED_TRACE(OrEmpty(c->data->id));
        ASSERT_TRUE(c->gameObject()->activeInHierarchy());
        // A cell holds four buttons and shows those that suit its skin's state; the hidden ones
        // are skipped and not counted.
        for (Button* b : {c->btnGold.get(), c->btnAds.get(), c->btnStar.get(), c->btnSelect.get()}) {
            if (!b->gameObject()->activeInHierarchy()) continue;
            ++buttons;
            EXPECT_EQ(EventSystem::Raycast(UI::ScreenPoint(static_cast<RectTransform*>(b->transform()))),
                      b->gameObject());
        }
        // The middle of a cell must hit the cell itself and not a child, because tapping there is
        // how a skin is previewed.
        EXPECT_EQ(EventSystem::Raycast(UI::ScreenPoint(static_cast<RectTransform*>(c->transform()))),
                  c->gameObject());
    }
    EXPECT_EQ(buttons, 5) << "one unlock button per locked skin";
    Button* back = shop()->btnBack.get();
    EXPECT_EQ(EventSystem::Raycast(UI::ScreenPoint(static_cast<RectTransform*>(back->transform()))), back->gameObject());

    ASSERT_TRUE(Tap(back));
    Frames(40);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Main);
    // Both matter: the shop must be inactive, and the raycast below shows that nothing else is
    // left over the play button.
    EXPECT_FALSE(shop()->gameObject()->activeInHierarchy());
    Button* play = ui()->mainScreen->playBtn.get();
    EXPECT_EQ(EventSystem::Raycast(UI::ScreenPoint(static_cast<RectTransform*>(play->transform()))), play->gameObject());
}

TEST_F(ShopPrefabsTest, TheCharacterWearsWhatIsPreviewedAndBoughtAndTheEquippedSkinAfterTheShop) {
    EnterShop();
    PlayerController* player = IngameManager::instance->playerController.get();
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->currentSkinData->id, "Soldier");

    // A tap on the cell only previews: the player changes skin without a purchase.
    ASSERT_TRUE(Tap(Cell("Commando")->GetComponent<Button>()));
    EXPECT_EQ(player->currentSkinData->id, "Commando");
    // Brings the balance to exactly 500 whatever it was: with 120 coins it adds 380. The zero left
    // after the purchase then shows that the full price was taken, once.
    CoinManager::Add(500 - CoinManager::totalCoin());
    ASSERT_TRUE(Tap(Cell("Ranger")->btnGold.get()));
    EXPECT_EQ(player->currentSkinData->id, "Ranger");
    EXPECT_EQ(CoinManager::totalCoin(), 0);

    // Previews a skin that was not bought and leaves with it on. Closing the shop must put back
    // Ranger, the one bought, and not the last one looked at.
    ASSERT_TRUE(Tap(Cell("Commando")->GetComponent<Button>()));
    ASSERT_TRUE(Tap(shop()->btnBack.get()));
    Frames(40);
    EXPECT_EQ(player->currentSkinData->id, "Ranger");
}
}  // namespace
