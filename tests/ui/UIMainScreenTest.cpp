/*
 * Drives the main screen of the shared fixture through shows, hides and taps, and checks what its
 * labels, upgrade buttons and play button hold afterwards. A test sets the user's data, calls
 * ShowMain, acts, and then reads the widgets. Shows and hides take time, so Settle has to run
 * before anything that holds only at the end of a move is checked. Checks made before Settle are
 * about what the tap or call does at once.
 */
#include <gtest/gtest.h>

#include "engine/ui/EventSystem.h"
#include "game/data/CoinManager.h"
#include "services/LocalizedManager.h"
#include "tests/ui/MainScreenFixture.h"
#include "ui/LuckySpin.h"
#include "ui/PopupInCome.h"
#include "ui/StageProcessManager.h"

namespace {
using MainTest = MainScreenTest;

// A missing button or upgrade holder goes in as null, so the caller fails on its own check instead
// of reading through a null pointer.
std::vector<Button*> Buttons(const UIMainScreen* m) {
    std::vector<Button*> all{m->playBtn.get(), m->adsBtn.get(), m->iapBtn.get(), m->skinBtn.get(),
                             m->luckyWheelBtn.get()};
    for (auto& h : m->upgradeButtons) all.push_back(h ? h->btn.get() : nullptr);
    return all;
}
}  // namespace

TEST_F(MainTest, TheLevelLabelCountsFromOneAndFollowsEachShow) {
    // The stored level counts from 0 and the label from 1, so 9 has to read as LEVEL 10.
    for (auto [level, text] : {std::pair{0, "LEVEL 1"}, std::pair{9, "LEVEL 10"}}) {
        user().level = level;
        ShowMain();
        EXPECT_EQ(main->levelTxt->text(), text);
        // A show while the screen is still up is refused, so without this hide and the wait after
        // it the second level would not reach the label.
        main->Hide();
        Settle();
    }
}

TEST_F(MainTest, TheTextsItWritesFromFormatsFollowAChangeOfLanguageWhileItIsUp) {
    GameObject::Create("LocalizedManager")->AddComponent<LocalizedManager>();
    LocalizedManager::SetLocalized("en-UK");
    ShowMain();
    ASSERT_EQ(main->levelTxt->text(), "LEVEL 1");
    LocalizedManager::SetLocalized("ru-RU");
    // There is no new show in between: the change of language alone has to rewrite the level, the
    // upgrades' levels and the stage name.
    EXPECT_EQ(main->levelTxt->text(), "УРОВЕНЬ 1");
    for (auto& h : main->upgradeButtons) EXPECT_EQ(h->currLevelTxt->text(), "УР.0");
    EXPECT_EQ(main->GetComponentInChildren<StageProcessManager>()->stageName->text(), "ЭТАП 1-1");
    main->Hide();
    Settle();
    LocalizedManager::SetLocalized("de-DE");
    ShowMain();
    EXPECT_EQ(main->levelTxt->text(), "STUFE 1") << "a hidden screen writes it at its next show";
}

TEST_F(MainTest, EveryButtonIsReachableByATapAtItsCentre) {
    ShowMain();
    for (Button* b : Buttons(main)) {
        ASSERT_NE(b, nullptr);
        SCOPED_TRACE(b->gameObject()->name);
        // The ray goes through the event system at the button's centre, so a graphic lying over
        // the button would take the hit and fail the test. The hit may be a child such as an icon,
        // which is why the click handler is looked up from it before comparing.
        GameObject* hit = EventSystem::Raycast(UI::ScreenPoint(static_cast<RectTransform*>(b->transform())));
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(EventSystem::GetEventHandler<IPointerClickHandler>(hit), b->gameObject());
    }
}

TEST_F(MainTest, CoinChangesRefreshTheUpgradesOnlyWhileTheScreenIsEnabled) {
    user().SetTotalSoftCurrency(0);
    ShowMain();
    // The notice marks an upgrade that cannot be paid. At 0 coins it is up on each button, and 50
    // coins cover each price, so all of them flip together.
    for (auto& h : main->upgradeButtons) EXPECT_TRUE(h->noticeOb->activeSelf());
    CoinManager::Add(50);
    for (auto& h : main->upgradeButtons) {
        EXPECT_TRUE(h->isEnoughtCoin);
        EXPECT_FALSE(h->noticeOb->activeSelf());
        EXPECT_EQ(h->priceTxt->color, h->activeTextColor);
    }
    main->Hide();
    Settle();
    ASSERT_FALSE(main->gameObject()->activeInHierarchy());
    CoinManager::Add(-50);
    // The balance is back at 0 but the flag still says enough, which shows that the hidden screen
    // did not react to the change.
    for (auto& h : main->upgradeButtons) EXPECT_TRUE(h->isEnoughtCoin) << "not heard while hidden";
    ShowMain();
    for (auto& h : main->upgradeButtons) EXPECT_FALSE(h->isEnoughtCoin) << "the show refreshes";
}

TEST_F(MainTest, AnUpgradeRefreshesTheLabelAndEveryUpgradeButton) {
    user().SetTotalSoftCurrency(50);
    ShowMain();
    user().level = 4;  // changed behind the screen's back
    // The level was changed without any event, so LEVEL 5 can only come from the refresh that the
    // purchase sets off. The purchase also leaves too few coins for another one, so the buttons
    // that were not tapped have to change as well.
    ASSERT_TRUE(Tap(Upgrade(ePowerUpType::Speed)->btn.get()));
    EXPECT_EQ(main->levelTxt->text(), "LEVEL 5");
    for (auto& h : main->upgradeButtons) {
        EXPECT_FALSE(h->isEnoughtCoin);
        EXPECT_TRUE(h->noticeOb->activeSelf());
    }
}

TEST_F(MainTest, PlayTurnsItselfOffAtOnceAndOpensTheWeaponChoice) {
    ShowMain();
    Button* play = main->playBtn.get();
    ASSERT_TRUE(play->interactable);
    ASSERT_TRUE(Tap(play));
    EXPECT_FALSE(play->interactable);
    EXPECT_EQ(role->Status(), UIAnimStatus::IsShowing);
    EXPECT_EQ(main->Status(), UIAnimStatus::IsHiding);
    EXPECT_FALSE(Tap(play)) << "no second press";
    Settle();
    EXPECT_TRUE(Up(role->Status()));

    // Back on the main screen: play waits for the end of the show, and the weapon choice is taken down.
    main->Show(nullptr, nullptr);
    EXPECT_FALSE(play->interactable);
    EXPECT_EQ(role->Status(), UIAnimStatus::IsHiding);
    Settle();
    EXPECT_TRUE(play->interactable);
    EXPECT_EQ(role->Status(), UIAnimStatus::IsHide);
}

TEST_F(MainTest, ARefusedShowOrARefusedWeaponChoiceLeavesPlayUsable) {
    ShowMain();
    Button* play = main->playBtn.get();
    // Shown again while up (Main requested twice): refused, and play stays on.
    main->Show(nullptr, nullptr);
    Settle();
    EXPECT_TRUE(play->interactable);

    // Another popup moving in makes the weapon choice refuse: the main screen stays, with play on.
    GameObject* other = GameObject::CreateUI("OtherPopup", canvas);
    // Kept inactive while it is put together, so that its navigation kind is set before the
    // animation component starts up.
    other->SetActive(false);
    static_cast<RectTransform*>(other->transform())->sizeDelta = {10, 10};
    auto* otherAnim = other->AddComponent<UIAnim>();
    otherAnim->navigation = NavigationType::Popup;
    other->SetActive(true);
    Frames(1);
    otherAnim->Show();
    // The popup must still be moving at the tap. Once it has settled, the same tap opens the
    // weapon choice, as the end of the test shows.
    ASSERT_EQ(otherAnim->status(), UIAnimStatus::IsShowing);
    ASSERT_TRUE(Tap(play));
    EXPECT_EQ(role->Status(), UIAnimStatus::IsHide);
    EXPECT_TRUE(Up(main->Status()));
    EXPECT_TRUE(play->interactable);
    Settle();
    EXPECT_TRUE(Tap(play));
    EXPECT_EQ(role->Status(), UIAnimStatus::IsShowing);
}

TEST_F(MainTest, TheSkinButtonEntersTheShop) {
    GameStateManager::Main(true);
    ShowMain();
    ASSERT_TRUE(Tap(main->skinBtn.get()));
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Shop);
}

TEST_F(MainTest, IncomeAndWheelButtonsOpenTheirPopups) {
    // Returns the popup still inactive, so that the caller can add the popup's own component
    // before anything on it wakes.
    auto popup = [this](const char* name) {
        GameObject* go = GameObject::CreateUI(name, canvas);
        go->SetActive(false);
        go->AddComponent<UIAnim>()->navigation = NavigationType::Popup;
        return go;
    };
    GameObject* incomeGo = popup("PopupInCome");
    incomeGo->AddComponent<PopupInCome>();
    GameObject* wheelGo = popup("LuckySpin");
    main->luckySpinAnim = wheelGo->AddComponent<LuckySpin>();
    for (GameObject* go : {incomeGo, wheelGo}) go->SetActive(true);
    ShowMain();

    ASSERT_TRUE(Tap(main->adsBtn.get()));
    EXPECT_EQ(incomeGo->GetComponent<UIAnim>()->status(), UIAnimStatus::IsShowing);
    // The first popup is shown to the end and hidden again before the second tap, since a popup in
    // motion can make the next one refuse.
    Settle();
    incomeGo->GetComponent<UIAnim>()->Hide();
    Settle();
    ASSERT_TRUE(Tap(main->luckyWheelBtn.get()));
    EXPECT_EQ(wheelGo->GetComponent<UIAnim>()->status(), UIAnimStatus::IsShowing);
}
