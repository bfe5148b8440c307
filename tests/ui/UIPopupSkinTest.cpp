/*
 * Plays the skin shop from opening to leaving: taps are injected at screen points, ads follow
 * scripted outcomes, and results are read from the cells, the coin total, the analytics events and
 * the save file. Opening and leaving pass through GameStateManager, whose change event the fixture
 * turns into Show and Hide. Equipping and previewing come back through
 * BaseAsset<SkinData>::OnChanged, which the fixture records in worn. Skins, coins and user data
 * are shared state, so the table tests that alter them rebuild the whole world between cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "framework/FileData.h"
#include "framework/ObjectPool.h"
#include "framework/GameStateManager.h"
#include "game/data/CoinManager.h"
#include "game/data/GameData.h"
#include "scenes/prefabs/ShopPrefabs.h"
#include "tests/ads/AdsWorld.h"
#include "ui/PopupMessage.h"
#include "ui/UIPopupSkin.h"
#include "ui/UISkinChild.h"

using namespace sdk;

namespace {
// The shipped catalogue: Soldier (owned), Ranger (500 coins), Medic (3 ads), Veteran (10 finished levels),
// Commando (1500 coins), Ghost (5 ads).
class UIPopupSkinTest : public AdsWorld {
protected:
    // The state manager must exist before a test calls Open, since the shop is shown in answer to
    // its event.
    void SetUp() override {
        AdsWorld::SetUp();
        StartAds();
        GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
        BuildScreen();
    }

    // The shop on a canvas as the game scene has it, with the flow handler's part: Shop shows it, Main hides it.
    void BuildScreen() {
        GameObject* canvas = GameObject::CreateUI("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<UIAnimManager>();
        shop = prefabs::CreateSkinShop(canvas->transform());
        BuildMessageBox(canvas->transform());
        // The handler looks the shop up when the event arrives and captures nothing, so it also
        // serves a shop that was built again after a restart.
        GameStateManager::OnGameStateChanged += [](GameState now, GameState, const std::any&) {
            UIPopupSkin* s = UIPopupSkin::instance.get();
            if (s && now == GameState::Shop) s->Show();
            if (s && now == GameState::Main) s->Hide();
        };
        BaseAsset<SkinData>::OnChanged += [this](std::shared_ptr<SkinData> skin, std::vector<std::shared_ptr<SkinData>>) {
            // A null skin is recorded as an empty entry, so the list keeps one entry for each
            // call.
            worn.push_back(skin ? OrEmpty(skin->id) : "");
        };
        // Gives the shop and the message box one frame to start before the first Open.
        Frames(1);
    }
    void BuildMessageBox(Transform* canvas) {
        GameObject* go = GameObject::CreateUI("PopupMessage", canvas);
        // Inactive until the labels and buttons are assigned, so that the box starts up with them
        // in place.
        go->SetActive(false);
        go->AddComponent<UIAnim>()->navigation = NavigationType::Popup;
        auto* box = go->AddComponent<PopupMessage>();
        auto text = [&](const char* name) { return GameObject::CreateUI(name, go->transform())->AddComponent<Text>(); };
        box->title = text("Title");
        box->message = text("Message");
        box->confirmButton = GameObject::CreateUI("Confirm", go->transform())->AddComponent<Button>();
        box->confirmButtonContent = text("ConfirmLabel");
        box->cancelButton = GameObject::CreateUI("Cancel", go->transform())->AddComponent<Button>();
        box->cancelButtonContent = text("CancelLabel");
        go->SetActive(true);
        message = box;
    }

    // Opens the shop and waits until it is fully shown and every cell is filled.
    void Open() {
        GameStateManager::Shop();
        // The show animation gets 20 frames and the cells one more frame per skin: 26 for the six
        // shipped skins. A longer catalogue therefore needs no change here.
        Frames(20 + static_cast<int>(Skins().list.size()));
        ASSERT_EQ(shop->anim->status(), UIAnimStatus::IsShow);
    }
    // The back button, then the hide.
    void Leave() {
        EXPECT_TRUE(Tap(shop->btnBack.get()));
        // Covers the hide animation; the state itself has already changed with the tap.
        Frames(15);
    }

    // A player's tap at the button's screen point; true when the button took it.
    static bool Tap(Button* button) {
        if (!button) return false;
        // Success is judged by the press count, so a button that is covered or not interactable
        // gives false even though a tap was sent.
        const int before = button->pressCount();
        Input::InjectTap(UI::ScreenPoint(static_cast<RectTransform*>(button->transform())));
        // An injected tap is handled when the next frame runs, so the count cannot be compared
        // before this.
        Frames(1);
        return button->pressCount() != before;
    }
    static bool Shown(const Handle<Button>& b) { return b && b->gameObject()->activeInHierarchy(); }

    static SkinsAsset& Skins() { return *DataManager::SkinsAsset(); }
    static std::shared_ptr<SkinData> Skin(const std::string& id) { return Skins().GetById(id); }
    // Finds a cell by the id of the skin it shows, not by position. Null entries and cells without
    // data are skipped, and an unknown id gives null.
    UISkinChild* Cell(const std::string& id) const {
        for (const Handle<UISkinChild>& c : shop->allSkins)
            if (c && c->data && OrEmpty(c->data->id) == id) return c.get();
        return nullptr;
    }
    Button* CellButton(const std::string& id) const {
        UISkinChild* c = Cell(id);
        return c ? c->GetComponent<Button>() : nullptr;
    }
    // The skin's state as the save file has it; none when it is not in the file.
    static std::shared_ptr<SaveData> Saved(const std::string& id) {
        // Loads the file afresh and does not ask DataManager, so a test can tell a change that was
        // saved from one that exists only in memory.
        auto saved = FileData::Load<GameData>(DataManager::kSaveFile);
        if (!saved) return nullptr;
        for (const auto& s : saved->skins)
            if (s && OrEmpty(s->id) == id) return s;
        return nullptr;
    }
    static int SavedCoins() {
        auto saved = FileData::Load<GameData>(DataManager::kSaveFile);
        // -1 stands for no save file and cannot be mistaken for a saved balance of 0.
        return saved ? saved->user->totalSoftCurrency() : -1;
    }
    // Adds the difference to the current total, so a balance of 300 set to 500 becomes an Add of
    // 200.
    static void SetCoins(int coins) { CoinManager::Add(coins - CoinManager::totalCoin()); }
    static int AdRequests() { return EventCount("ad_reward_showrequest"); }
    // The placement and item of every rewarded ad asked for.
    std::vector<std::string> AdsAskedFor() const {
        // Of each hub entry the kind and the event are used as filters; the placement and the item
        // are joined with a bar, as in UIPopupSkin|Coin.
        std::vector<std::string> out;
        for (const Hub& h : hub)
            if (std::get<0>(h) == AdType::Reward && std::get<1>(h) == AdEvent::ShowRequest)
                out.push_back(std::get<2>(h) + "|" + std::get<3>(h));
        return out;
    }

    UIPopupSkin* shop = nullptr;
    PopupMessage* message = nullptr;
    std::vector<std::string> worn;  // every skin the character was told to wear, in order
};

TEST_F(UIPopupSkinTest, EverySkinGetsACellWithTheButtonsItsKindAndStateCallFor) {
    // Four wins are short of the ten that Veteran needs, so its star button is shown and its label
    // reads 4/10.
    user().totalWin = 4;
    Open();
    ASSERT_EQ(shop->allSkins.size(), Skins().list.size());
    const struct {
        const char* id;
        bool gold, ads, star, select, selected;
    } cells[] = {
        {"Soldier", false, false, false, false, true},  {"Ranger", true, false, false, false, false},
        {"Medic", false, true, false, false, false},    {"Veteran", false, false, true, false, false},
        {"Commando", true, false, false, false, false}, {"Ghost", false, true, false, false, false},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.id);
        UISkinChild* cell = Cell(c.id);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(Shown(cell->btnGold), c.gold);
        EXPECT_EQ(Shown(cell->btnAds), c.ads);
        EXPECT_EQ(Shown(cell->btnStar), c.star);
        EXPECT_EQ(Shown(cell->btnSelect), c.select);
        EXPECT_EQ(Shown(cell->btnSelected), c.selected);
        EXPECT_EQ(cell->imgMain->sprite, Skin(c.id)->main);
        // Whatever the cell shows can be pressed by a tap: nothing covers it.
        for (Button* b : {cell->btnGold.get(), cell->btnAds.get(), cell->btnStar.get(), cell->btnSelect.get()})
            if (b->gameObject()->activeInHierarchy()) {
                // The ray must hit the button object itself; a graphic lying over it would be
                // returned instead.
                EXPECT_EQ(EventSystem::Raycast(UI::ScreenPoint(static_cast<RectTransform*>(b->transform()))),
                          b->gameObject());
            }
    }
    EXPECT_EQ(Cell("Ranger")->txtGold->text(), "500");
    EXPECT_EQ(Cell("Veteran")->txtStar->text(), "4/10");
}

TEST_F(UIPopupSkinTest, BuyingWithCoinsPaysOnceOwnsEquipsAndSavesOrIsRefusedForWantOfCoins) {
    const struct {
        int coins;
        bool bought;
        int after;
        const char* toast;
    } cases[] = {
        {500, true, 0, ""},
        {499, false, 499, "Not enough money!"},
        {1200, true, 700, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        // A purchase changes the coins, the ownership and the save file, so each row starts from a
        // new world.
        TearDown();
        SetUp();
        SetCoins(c.coins);
        // Saved before opening, so that the refused case finds 499 in the file.
        DataManager::Save(true);
        Open();
        // Forgets what was worn up to the opening, leaving only what the purchase causes.
        worn.clear();

        // Ranger costs 500: a balance of exactly 500 is enough, 499 is one short, and 1200 leaves
        // 700.
        ASSERT_TRUE(Tap(Cell("Ranger")->btnGold.get()));
        EXPECT_EQ(CoinManager::totalCoin(), c.after);
        EXPECT_EQ(Toast(), c.toast);
        EXPECT_EQ(Skin("Ranger")->isUnlocked, c.bought);
        EXPECT_EQ(DataManager::CurrentSkin()->id, c.bought ? "Ranger" : "Soldier");
        EXPECT_EQ(SavedCoins(), c.after);
        auto saved = Saved("Ranger");
        // A refused skin may be absent from the file or present but locked; both count as not
        // bought.
        EXPECT_EQ(saved && saved->isUnlocked && saved->isSelected, c.bought);
        if (!c.bought) {
            EXPECT_TRUE(worn.empty());
            continue;
        }
        // The character is told once, although the purchase both unlocks and equips the skin.
        EXPECT_EQ(worn, std::vector<std::string>{"Ranger"});
        // Every cell follows at once: the old skin may be equipped again, the new one is marked.
        EXPECT_FALSE(Shown(Cell("Ranger")->btnGold));
        EXPECT_TRUE(Shown(Cell("Ranger")->btnSelected));
        EXPECT_TRUE(Shown(Cell("Soldier")->btnSelect));
        EXPECT_FALSE(Shown(Cell("Soldier")->btnSelected));
    }
}

TEST_F(UIPopupSkinTest, TappingTheBuyButtonAgainNeverChargesTwice) {
    // 1200 would cover the price of 500 twice, so a double charge would show as 200 instead of
    // being hidden by a lack of coins.
    SetCoins(1200);
    Open();
    Button* gold = Cell("Ranger")->btnGold.get();
    // Taken before the purchase, because the buy button disappears with it and the later tap must
    // still land on the same spot.
    const Vector2 at = UI::ScreenPoint(static_cast<RectTransform*>(gold->transform()));
    // Two taps in one frame, then one on the next frame where the button was.
    Input::InjectTap(at);
    Input::InjectTap(at);
    Frames(1);
    Input::InjectTap(at);
    Frames(1);
    EXPECT_EQ(CoinManager::totalCoin(), 700);
    EXPECT_TRUE(Skin("Ranger")->isUnlocked);
    // A direct second call is refused as well: the skin is owned.
    Cell("Ranger")->Ins_OnBuy();
    // The total is still 1200 - 500, so ownership is checked before any coins are taken.
    EXPECT_EQ(CoinManager::totalCoin(), 700);
}

TEST_F(UIPopupSkinTest, AdsUnlockCountsOnlyWatchedAdsSavesTheCountAndEquipsAtThePrice) {
    Open();
    // The scripted shows are used up in order: the first tap gets the failure and the second the
    // early close. The three taps after that run without a script and earn their reward.
    med().rewarded.nextShow(MedShowScript::Failed({510, "Renderer crashed"}));
    med().rewarded.nextShow(MedShowScript{MedShowStep::Opened, MedShowStep::Closed});  // closed before its reward
    const struct {
        const char* what;
        int paid;
        bool unlocked;
    } steps[] = {
        {"a failed show", 0, false}, {"a show closed early", 0, false}, {"first watched", 1, false},
        {"second watched", 2, false}, {"third watched", 3, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // Cleared for each step, so the comparison below covers that step alone.
        worn.clear();
        ASSERT_TRUE(Tap(Cell("Medic")->btnAds.get()));
        // The reward arrives over later frames, so the ad has to finish before the count is read.
        PlayOut();
        EXPECT_EQ(Skin("Medic")->unlockPay, s.paid);
        EXPECT_EQ(Skin("Medic")->isUnlocked, s.unlocked);
        auto saved = Saved("Medic");
        // Until the first payment the skin may be absent from the save file, which counts as 0
        // paid.
        EXPECT_EQ(saved ? saved->unlockPay : 0, s.paid);
        // A partial payment tells the character nothing.
        EXPECT_EQ(worn, s.unlocked ? std::vector<std::string>{"Medic"} : std::vector<std::string>{});
    }
    // The third watched ad meets the price of 3, and the skin is then both owned and equipped
    // without a further tap.
    EXPECT_EQ(DataManager::CurrentSkin()->id, "Medic");
    EXPECT_TRUE(Saved("Medic")->isUnlocked);
    EXPECT_FALSE(Shown(Cell("Medic")->btnAds));
    EXPECT_TRUE(Shown(Cell("Medic")->btnSelected));
    // All five requests are listed, including the two that paid nothing, and they carry the same
    // placement and item.
    EXPECT_EQ(AdsAskedFor(), std::vector<std::string>(5, "skin_Medic_ads|skin_Medic_ads"));
}

TEST_F(UIPopupSkinTest, ASecondTapWhileAnAdIsOnItsWayAsksForNoSecondAd) {
    // Spreads the steps of the ad ten frames apart, so it is still pending when the extra taps
    // arrive.
    med().rewarded.stepTiming = Timing::AfterFrames(10);
    Open();
    Button* ads = Cell("Medic")->btnAds.get();
    ASSERT_TRUE(Tap(ads));
    // Whether the button takes these taps does not matter, so the result is ignored; the request
    // count decides.
    Tap(ads);
    Tap(ads);
    PlayOut();
    EXPECT_EQ(AdRequests(), 1);
    EXPECT_EQ(Skin("Medic")->unlockPay, 1);
    // Once it has answered, the next tap asks again.
    ASSERT_TRUE(Tap(ads));
    PlayOut();
    EXPECT_EQ(AdRequests(), 2);
    EXPECT_EQ(Skin("Medic")->unlockPay, 2);
}

TEST_F(UIPopupSkinTest, FinishedLevelsUnlockAStarSkinOnTheNextFillAndSaveIt) {
    // One win short of the price of ten.
    user().totalWin = 9;
    Open();
    // This pointer is used again after the shop is reopened. That holds because cells are reused
    // while the number of skins stays the same.
    UISkinChild* veteran = Cell("Veteran");
    EXPECT_EQ(veteran->txtStar->text(), "9/10");
    ASSERT_TRUE(Tap(veteran->btnStar.get()));
    EXPECT_EQ(Toast(), "Play more to get this.");
    EXPECT_FALSE(Skin("Veteran")->isUnlocked);
    Leave();
    // A tap on a star button that is not yet earned writes nothing about the skin to the file.
    EXPECT_EQ(Saved("Veteran"), nullptr);

    user().totalWin = 10;
    // Reaching ten wins unlocks nothing by itself; the check is made when the cells are filled, so
    // the shop has to open again.
    Open();
    EXPECT_TRUE(Skin("Veteran")->isUnlocked);
    EXPECT_FALSE(Shown(veteran->btnStar));
    EXPECT_TRUE(Shown(veteran->btnSelect));
    EXPECT_EQ(veteran->txtStar->text(), "10/10");
    // The unlock is saved on the fill, before the player taps anything.
    ASSERT_NE(Saved("Veteran"), nullptr);
    EXPECT_TRUE(Saved("Veteran")->isUnlocked);
    // Owned but not worn until it is equipped.
    EXPECT_EQ(DataManager::CurrentSkin()->id, "Soldier");
}

TEST_F(UIPopupSkinTest, TheEquippedSkinIsSavedAtOnceAndWornAfterARestart) {
    // Ten wins make Veteran owned as soon as the shop opens, so its select button is there to tap.
    user().totalWin = 10;
    Open();
    ASSERT_TRUE(Tap(Cell("Veteran")->btnSelect.get()));
    EXPECT_EQ(DataManager::CurrentSkin()->id, "Veteran");
    EXPECT_TRUE(Saved("Veteran")->isSelected);
    // Equipping one skin clears the flag on the previous one, and both changes reach the file
    // together.
    EXPECT_FALSE(Saved("Soldier")->isSelected);
    Leave();
    EXPECT_TRUE(Skin("Veteran")->isSelected);

    Restart();
    // Checked before the shop is built again, so the skin comes from the loaded data and not from
    // the screen.
    EXPECT_EQ(DataManager::CurrentSkin()->id, "Veteran");
    // The restart needs a new state manager and screen before the shop can be opened again.
    GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
    BuildScreen();
    Open();
    EXPECT_TRUE(Shown(Cell("Veteran")->btnSelected));
    EXPECT_TRUE(Shown(Cell("Soldier")->btnSelect));
}

TEST_F(UIPopupSkinTest, APreviewLastsUntilTheShopLeavesUnlessTheSkinIsEquipped) {
    user().totalWin = 10;
    Open();
    worn.clear();
    // Tapping the cell outside its action buttons only previews the skin: the character wears it,
    // but the equipped skin stays Soldier.
    ASSERT_TRUE(Tap(CellButton("Ranger")));
    EXPECT_EQ(worn, std::vector<std::string>{"Ranger"});
    EXPECT_EQ(shop->currentSkinData->id, "Ranger");
    EXPECT_EQ(DataManager::CurrentSkin()->id, "Soldier");
    // Held in a local so that the iterators below belong to one list that outlives the search.
    auto clicks = AnalyticsSim().events();
    auto click = std::find_if(clicks.begin(), clicks.end(), [](const LoggedEvent& e) { return e.name == "skin_click"; });
    ASSERT_NE(click, clicks.end());
    ASSERT_EQ(click->parameters.size(), 1u);
    EXPECT_EQ(click->parameters[0].name, "id");
    // The id is reported in lower case, Ranger as ranger.
    EXPECT_EQ(click->parameters[0].text(), "ranger");

    Leave();
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Main);
    EXPECT_EQ(shop->anim->status(), UIAnimStatus::IsHide);
    // Leaving puts the equipped skin back on, so Soldier follows the previewed Ranger.
    EXPECT_EQ(worn, (std::vector<std::string>{"Ranger", "Soldier"}));
    EXPECT_TRUE(Skin("Soldier")->isSelected);
    EXPECT_FALSE(Skin("Ranger")->isSelected);

    // Previewed, then equipped: leaving keeps it on.
    Open();
    worn.clear();
    ASSERT_TRUE(Tap(CellButton("Veteran")));
    ASSERT_TRUE(Tap(Cell("Veteran")->btnSelect.get()));
    Leave();
    // Veteran appears twice, once for the preview and once for the equip; leaving adds no third
    // entry because the worn skin is already the equipped one.
    EXPECT_EQ(worn, (std::vector<std::string>{"Veteran", "Veteran"}));
    EXPECT_EQ(DataManager::CurrentSkin()->id, "Veteran");
    EXPECT_FALSE(Skin("Soldier")->isSelected);
}

TEST_F(UIPopupSkinTest, BackWhileTheShopIsStillMovingInStillTakesItOff) {
    GameStateManager::Shop();
    // Three frames are too few for the show to end, so the back button is tapped in the middle of
    // the movement.
    Frames(3);
    ASSERT_EQ(shop->anim->status(), UIAnimStatus::IsShowing);
    ASSERT_TRUE(Tap(shop->btnBack.get()));
    Frames(15);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Main);
    EXPECT_EQ(shop->anim->status(), UIAnimStatus::IsHide);
    EXPECT_FALSE(shop->gameObject()->activeSelf());
}

TEST_F(UIPopupSkinTest, CellsAreReusedWhileTheCatalogueKeepsItsSizeAndRebuiltWhenItChanges) {
    Open();
    // A copy of the handles, so the comparison after reopening checks that the same cells come
    // back in the same order.
    const std::vector<Handle<UISkinChild>> first = shop->allSkins;
    Leave();
    Open();
    EXPECT_EQ(shop->allSkins, first);

    Leave();
    auto extra = std::make_shared<SkinData>();
    extra->id = "Scout";
    extra->name = "Scout";
    extra->unlockType = UnlockType::Cash;
    extra->unlockPrice = 50;
    // The seventh skin changes the size of the catalogue, and the next opening then builds the
    // cells again.
    Skins().list.push_back(extra);
    Open();
    ASSERT_EQ(shop->allSkins.size(), 7u);
    EXPECT_EQ(Cell("Scout")->txtGold->text(), "50");
    int active = 0;
    // The bool adds 0 or 1 for each spawned cell. If the six old cells had stayed active beside
    // the seven new ones, the sum would be 13.
    for (GameObject* go : ObjectPool::GetSpawned(shop->uiSkinBtnPrefab->gameObject())) active += go->activeInHierarchy();
    EXPECT_EQ(active, 7) << "the old cells went back to the pool";
}

TEST_F(UIPopupSkinTest, EditedPricesOfZeroOrBelowUnlockForNothingAndNeverPayCoins) {
    const struct {
        const char* id;
        UnlockType type;
        int price;
    } cases[] = {
        {"Ranger", UnlockType::Cash, 0},
        {"Ranger", UnlockType::Cash, -100},
        {"Medic", UnlockType::Ads, 0},
        {"Medic", UnlockType::Ads, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.price));
        TearDown();
        SetUp();
        // 50 is neither 0 nor a match for the edited prices, so a charge or a gain would show in
        // the total.
        SetCoins(50);
        Skin(c.id)->unlockType = c.type;
        // Edited before opening, because the cells take their price when they are filled.
        Skin(c.id)->unlockPrice = c.price;
        Open();
        UISkinChild* cell = Cell(c.id);
        if (c.type == UnlockType::Cash) {
            // A price of -100 is shown as 0, not as a negative number.
            EXPECT_EQ(cell->txtGold->text(), "0");
        }
        ASSERT_TRUE(Tap(c.type == UnlockType::Cash ? cell->btnGold.get() : cell->btnAds.get()));
        PlayOut();
        // The total must not rise either: subtracting -100 would have turned 50 into 150.
        EXPECT_EQ(CoinManager::totalCoin(), 50);
        // With no ads left to watch, the tap unlocks the skin without asking for one.
        EXPECT_EQ(AdRequests(), 0);
        EXPECT_TRUE(Skin(c.id)->isUnlocked);
        EXPECT_EQ(DataManager::CurrentSkin()->id, c.id);
    }
    // A finished-levels skin with a price below zero is simply reached.
    Skin("Veteran")->unlockPrice = -5;
    // The price was changed with the shop open, so it takes another fill before the unlock is
    // noticed.
    Leave();
    Open();
    EXPECT_TRUE(Skin("Veteran")->isUnlocked);
    // No levels have been won in this world and the price of -5 is shown as 0, which gives 0/0.
    EXPECT_EQ(Cell("Veteran")->txtStar->text(), "0/0");
}

TEST_F(UIPopupSkinTest, TheCoinButtonEarnsByAdOnlineAndExplainsOffline) {
    Open();
    EXPECT_EQ(shop->coinGetWatchAVideoStatus->text(), CoinManager::CoinByAdsFormat(16));
    // The reward is measured against this total, so the test does not depend on the starting
    // balance.
    const int before = CoinManager::totalCoin();
    ASSERT_TRUE(Tap(shop->coinGetWatchAVideoButton.get()));
    PlayOut();
    EXPECT_EQ(CoinManager::totalCoin(), before + CoinManager::CoinByAds());
    // Coins are asked for under the shop's own placement, apart from the placements used to unlock
    // skins.
    EXPECT_EQ(AdsAskedFor(), std::vector<std::string>{"UIPopupSkin|Coin"});

    Network::SetReachability(NetworkReachability::NotReachable);
    // Remembered so that the offline tap can be shown to add no request to the one already made.
    const int requests = AdRequests();
    ASSERT_TRUE(Tap(shop->coinGetWatchAVideoButton.get()));
    EXPECT_EQ(AdRequests(), requests);
    // Still one reward above the start: offline, the button opens the message box and pays
    // nothing.
    EXPECT_EQ(CoinManager::totalCoin(), before + CoinManager::CoinByAds());
    EXPECT_EQ(PopupMessage::Status(), UIAnimStatus::IsShowing);
    EXPECT_EQ(message->title->text(), "Connection Error");
    EXPECT_EQ(message->message->text(),
              "Failed to connect to server. Please check your internet connection and try again!");
    EXPECT_EQ(message->confirmButtonContent->text(), "Okie");
    EXPECT_EQ(message->cancelButtonContent->text(), "Cancel");
}
}  // namespace
