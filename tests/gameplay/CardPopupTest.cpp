/*
 * Takes the card popup through a whole offer: Draw picks three cards, Show puts them in the slots
 * and reveals them, and a slot's button pays for and claims its card. A claim is posted as an
 * event, which the fixture records, and the callback given to Show is told true for a claim and
 * false for any other ending. Callers freeze the game by setting the time scale to 0 before Show
 * and release it in that callback, so an offer without an answer would leave the game frozen.
 * Coins, network reachability, the ad network and the time scale are shared state that the tests
 * set for themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "engine/animation/Animator.h"
#include "engine/device/Network.h"
#include "engine/ui/UI.h"
#include "framework/EventDispatcher.h"
#include "game/data/CoinManager.h"
#include "game/data/DataManager.h"
#include "game/data/UserData.h"
#include "gameplay/hud/PopupSkillSelect.h"
#include "gameplay/hud/UICardSkill.h"
#include "gameplay/world/MessageInteractItem.h"
#include "scenes/prefabs/CardPrefabs.h"
#include "scenes/prefabs/UIParts.h"
#include "tests/game/GameTest.h"
#include "ui/UIToast.h"

namespace {
// Makes a card outside the catalogue with name and id alike and a count of 0, so claims on it
// leave the catalogue's counts alone. The cost matters for UnlockType::Cash and the buff for
// InteractType::Buff.
std::shared_ptr<InteractData> Card(const std::string& name, UnlockType use, InteractType kind, int value,
                                   int cost = 0, EventID buff = EventID::None) {
    auto c = std::make_shared<InteractData>();
    c->name = name;
    c->id = name;
    c->description = name + " card";
    c->useType = use;
    c->interactType = kind;
    c->value = value;
    c->useCost = cost;
    c->buffType = buff;
    c->count = 0;
    return c;
}

// The popup as the game scene builds it, over the shipped record, with a toast that shows its text.
class CardPopupTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        StartRun();
        GameObject* root = GameObject::CreateUI("Canvas");
        root->AddComponent<Canvas>();
        root->AddComponent<UIAnimManager>();
        popup = prefabs::CreateCardPopup(root->transform());
        GameObject* toastGo = GameObject::CreateUI("UIToast");
        toast = toastGo->AddComponent<UIToast>();
        toast->message = GameObject::CreateUI("Message", toastGo->transform())->AddComponent<Text>();
        // Payloads are kept as they were posted; a test casts them later, and std::any_cast throws
        // if the type is not the expected one.
        EventDispatcher::Instance()->RegisterListener(static_cast<int>(EventID::OnUISkillSelect),
                                                      [this](const std::any& a) { claims.push_back(a); });
        EventDispatcher::Instance()->RegisterListener(static_cast<int>(EventID::OnBuffProtected),
                                                      [this](const std::any& a) { buffs.push_back(a); });
        // One frame lets the new components start before a test opens the popup.
        Frames(1);
    }
    // The ad callbacks installed by tests capture local variables by reference, so they must be
    // gone before anything could call them again. The reachability override is also global and
    // would leak into the next test.
    void TearDown() override {
        AdsManager::SetRewardedNetwork(nullptr);
        Network::ClearOverride();
        GameTest::TearDown();
    }

    // Opens the popup as a caller does (the game frozen meanwhile) and waits until every card is revealed.
    void Offer(std::vector<std::shared_ptr<InteractData>> cards) {
        // Frozen before Show and not after it, because Show may answer within the call. With an
        // empty offer the callback has already set the scale back to 1 by the time Show returns,
        // and freezing afterwards would undo that.
        Time::setTimeScale(0);
        PopupSkillSelect::Show(std::move(cards), [this](bool claimed) {
            answers.push_back(claimed);
            Time::setTimeScale(1);
        });
        // Enough for the slide-in and all three reveals, the last of which comes within 39 frames
        // after the popup is up.
        Frames(60);
    }
    UICardSkill* Slot(size_t i) const { return popup->cardSkills.at(i).get(); }
    // The reveal sets the animator's "Init" parameter, which makes it readable without looking at
    // the animation.
    static bool Revealed(const UICardSkill* card) { return card->anim->GetBool("Init"); }
    // An unset button counts as not visible, and so does one whose parent is inactive.
    static bool Visible(const Handle<Button>& b) { return b && b->gameObject()->activeInHierarchy(); }
    // True only once the slide-in has finished; a popup still moving is not up yet.
    bool Up() const { return popup->anim->status() == UIAnimStatus::IsShow; }
    static int Coins() { return CoinManager::totalCoin(); }
    // CoinManager adds amounts, so the difference is added: going from 250 to 50 adds -200.
    static void SetCoins(int n) { CoinManager::Add(n - CoinManager::totalCoin()); }

    PopupSkillSelect* popup = nullptr;
    UIToast* toast = nullptr;
    // claims holds the payloads of OnUISkillSelect, buffs those of OnBuffProtected, and answers
    // one entry per callback, so a double answer shows up as a second entry.
    std::vector<std::any> claims, buffs;
    std::vector<bool> answers;
};
}  // namespace

TEST_F(CardPopupTest, TheDrawShowsTheFirstCardThenTwoOfTheLeastClaimedInRandomOrder) {
    std::vector<std::shared_ptr<InteractData>> list;
    // C0, C2 and C4 tie at 0 claims, so C1 and C3 must not be drawn while two of these are
    // available.
    const int counts[] = {0, 2, 0, 1, 0};
    for (int i = 0; i < 5; ++i) {
        list.push_back(Card("C" + std::to_string(i), UnlockType::None, InteractType::Cash, 10));
        list.back()->count = counts[i];
    }
    const std::set<std::string> leastClaimed{"C0", "C2", "C4"};
    std::map<std::string, int> secondSlot;
    for (int round = 0; round < 60; ++round) {
        auto drawn = PopupSkillSelect::Draw(list);
        ASSERT_EQ(drawn.size(), 3u);
        EXPECT_EQ(drawn[0], list[0]);
        EXPECT_NE(drawn[1], drawn[2]);
        // The first card is not excluded from the other two slots: C0 is among the least claimed
        // and may appear a second time.
        for (size_t i : {1u, 2u}) EXPECT_TRUE(leastClaimed.count(*drawn[i]->name)) << *drawn[i]->name;
        ++secondSlot[*drawn[1]->name];
    }
    // With three equally likely cards, the chance that one of them misses the second slot in all
    // 60 rounds is about one in ten billion.
    EXPECT_EQ(secondSlot.size(), 3u) << "ties come in random order";

    // Fewer cards than slots repeat them; none gives nothing to show.
    auto one = PopupSkillSelect::Draw({list[3]});
    EXPECT_EQ(one, (std::vector<std::shared_ptr<InteractData>>{list[3], list[3], list[3]}));
    // Null entries are dropped before the draw, so a list holding just a null counts as empty.
    EXPECT_TRUE(PopupSkillSelect::Draw({nullptr}).empty());
}

TEST_F(CardPopupTest, CardsAreRevealedOneAfterAnotherOnUnscaledTimeWithTheirButton) {
    // The slots share one name: each reveal is still its own.
    for (size_t i = 0; i < 3; ++i) Slot(i)->gameObject()->name = "Card";
    // The scale stays 0 for the whole test, so an animation or wait on scaled time would never
    // finish.
    Time::setTimeScale(0);
    PopupSkillSelect::Show({Card("coins", UnlockType::None, InteractType::Cash, 100),
                            Card("speed", UnlockType::Ads, InteractType::Cash, 200),
                            Card("shield", UnlockType::Cash, InteractType::Buff, 0, 150, EventID::OnBuffProtected)},
                           [](bool) {});
    // Stops at the very frame the popup is up, because the steps below count their frames from
    // there. The limit of 60 keeps a popup that never opens from hanging the test.
    int frames = 0;
    while (!Up() && frames++ < 60) Frames(1);
    ASSERT_TRUE(Up());
    // Counted from the popup being up, nothing is revealed at frame 6, one card at frame 9, two at
    // 24 and three at 39. The reveals are thus 15 frames apart.
    const struct {
        int frames;
        int revealed;
    } steps[] = {{6, 0}, {3, 1}, {15, 2}, {15, 3}};
    for (const auto& s : steps) {
        Frames(s.frames);
        int n = 0;
        for (size_t i = 0; i < 3; ++i) n += Revealed(Slot(i));
        EXPECT_EQ(n, s.revealed);
        // The count alone would accept any order; this also asks that the revealed slots are the
        // first n, so n = 2 means slots 0 and 1.
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Revealed(Slot(i)), i < static_cast<size_t>(n)) << i;
    }
    // Each card shows its own texts upper-cased and only the button of its use type.
    const struct {
        Handle<Button> UICardSkill::*shown;
        const char* name;
    } looks[] = {{&UICardSkill::btnClaim, "COINS"}, {&UICardSkill::btnClaimAds, "SPEED"},
                 {&UICardSkill::btnClaimCash, "SHIELD"}};
    for (size_t i = 0; i < 3; ++i) {
        UICardSkill* c = Slot(i);
        // The card's name appears in txtDescription and its description in txtTitle: "coins" gives
        // COINS in the first and COINS CARD in the second.
        EXPECT_EQ(c->txtDescription->text(), looks[i].name);
        EXPECT_EQ(c->txtTitle->text(), std::string(looks[i].name) + " CARD");
        for (auto b : {&UICardSkill::btnClaim, &UICardSkill::btnClaimAds, &UICardSkill::btnClaimCash})
            EXPECT_EQ(Visible(c->*b), b == looks[i].shown) << i;
    }
    EXPECT_EQ(Slot(2)->btnClaimCashText->text(), "150");
    // Show and the reveals leave the time scale alone; freezing and releasing are the caller's
    // part.
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(CardPopupTest, AClaimPaysOnlyWhenItsPriceOrAdIsPaid) {
    struct Case {
        const char* what;
        UnlockType use;
        int cost, coinsBefore;
        AdEvent ad;
        bool online, claimed;
        int coinsAfter;
        const char* toast;
    };
    // The claimed card is worth 200. Free or after a watched ad, 50 becomes 250; at a price of
    // 150, 150 coins become 150 - 150 + 200 = 200, so having exactly the price is enough. With 149
    // nothing is taken and nothing paid.
    const Case cases[] = {
        {"free", UnlockType::None, 0, 50, AdEvent::None, true, true, 250, ""},
        {"watched ad", UnlockType::Ads, 0, 50, AdEvent::ShowSuccess, true, true, 250, ""},
        {"failed ad", UnlockType::Ads, 0, 50, AdEvent::ShowFailed, true, false, 50, ""},
        {"cancelled ad", UnlockType::Ads, 0, 50, AdEvent::Cancel, true, false, 50, ""},
        {"offline", UnlockType::Ads, 0, 50, AdEvent::ShowSuccess, false, false, 50, "No Internet Connection!"},
        {"paid", UnlockType::Cash, 150, 150, AdEvent::None, true, true, 200, ""},
        {"too poor", UnlockType::Cash, 150, 149, AdEvent::None, true, false, 149, "Not enought cash!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All rounds share one fixture, so what the previous round recorded has to go first.
        claims.clear();
        answers.clear();
        toast->message->SetText("");
        SetCoins(c.coinsBefore);
        Network::SetReachability(c.online ? NetworkReachability::ViaLocalArea : NetworkReachability::NotReachable);
        std::vector<std::string> asked;
        // Answers at once with the case's result and notes what was asked for, so the test can
        // tell a refused ad from one never requested.
        AdsManager::SetRewardedNetwork([&](const std::string& placement, const std::string& item) {
            asked.push_back(placement + "/" + item);
            return c.ad;
        });
        // The card under test sits in the middle between free cards worth 100 and 300, so paying
        // out the wrong slot would give a different coin total.
        Offer({Card("Bag", UnlockType::None, InteractType::Cash, 100), Card("Chest", c.use, InteractType::Cash, 200, c.cost),
               Card("Pile", UnlockType::None, InteractType::Cash, 300)});
        UICardSkill* card = Slot(1);
        Handle<Button> button = c.use == UnlockType::None  ? card->btnClaim
                                : c.use == UnlockType::Ads ? card->btnClaimAds
                                                           : card->btnClaimCash;
        ASSERT_TRUE(UI::Click(button.get()));
        Frames(30);
        EXPECT_EQ(Coins(), c.coinsAfter);
        EXPECT_EQ(toast->message->text(), c.toast);
        // The offline case expects no request at all: reachability is checked before the ad
        // network is asked.
        EXPECT_EQ(asked, c.use == UnlockType::Ads && c.online ? std::vector<std::string>{"CardSelect/card_Chest"}
                                                              : std::vector<std::string>{});
        if (c.claimed) {
            EXPECT_EQ(answers, std::vector<bool>{true});
            EXPECT_EQ(Time::timeScale(), 1.0f) << "the fight resumes";
            EXPECT_EQ(popup->anim->status(), UIAnimStatus::IsHide);
            ASSERT_EQ(claims.size(), 1u);
            const auto& m = std::any_cast<const MessageInteractItem&>(claims[0]);
            EXPECT_EQ(m.value, 200);
            EXPECT_EQ(m.interactType, InteractType::Cash);
            // The claim names the slot's object as its source, not the popup.
            EXPECT_EQ(m.source.get(), card->gameObject());
            continue;
        }
        // Still open, and the same card can be claimed once the player can pay.
        EXPECT_TRUE(answers.empty());
        EXPECT_TRUE(Up());
        EXPECT_TRUE(claims.empty());
        EXPECT_EQ(Time::timeScale(), 0.0f);
        EXPECT_TRUE(Visible(button));
        EXPECT_TRUE(button->interactable);
        // Closes the offer that was not claimed, so the next round starts from a hidden popup, and
        // checks that closing answers false exactly once.
        popup->Hide();
        Frames(30);
        EXPECT_EQ(answers, std::vector<bool>{false});
    }
}

TEST_F(CardPopupTest, ClaimsOfCatalogueCardsAreCountedAndSavedAtOnceButNotThoseOfCopies) {
    auto& list = DataManager::InteractsAsset()->list;
    // A copy of the shared pointer, which keeps the card alive whatever happens to the list.
    const std::shared_ptr<InteractData> first = list[0];
    auto shield = std::find_if(list.begin(), list.end(), [](const auto& c) { return c->id == "Buff_Protected"; });
    ASSERT_NE(shield, list.end());
    ASSERT_EQ((*shield)->useType, UnlockType::Cash);
    const int firstBefore = first->count, shieldBefore = (*shield)->count;
    SetCoins(400);

    // The catalogue's own draw: its first card always comes first.
    Time::setTimeScale(0);
    // Without a list, Show draws from the catalogue. This callback does not release the time
    // scale, which the next Offer sets to 0 anyway.
    PopupSkillSelect::Show([this](bool claimed) { answers.push_back(claimed); });
    Frames(60);
    ASSERT_EQ(popup->cards.size(), 3u);
    ASSERT_EQ(popup->cards[0], first);
    ASSERT_TRUE(UI::Click(Slot(0)->btnClaim.get()));
    Frames(30);
    EXPECT_EQ(Coins(), 400 + first->value);

    // A buff sold for coins posts its buff.
    Offer({*shield});
    ASSERT_TRUE(UI::Click(Slot(2)->btnClaimCash.get()));
    Frames(30);
    ASSERT_EQ(buffs.size(), 1u);
    EXPECT_EQ(std::any_cast<EventID>(buffs[0]), EventID::OnBuffProtected);
    // The buff takes its price and adds no coins.
    EXPECT_EQ(Coins(), 400 + first->value - (*shield)->useCost);

    // A copy counts its own claims only.
    Offer({first->Clone()});
    ASSERT_TRUE(UI::Click(Slot(1)->btnClaim.get()));
    Frames(30);
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(first->count, firstBefore + 1);
    EXPECT_EQ((*shield)->count, shieldBefore + 1);

    // Written by the claims themselves: a run killed right after them keeps the counts.
    const std::string kept = dir + "/kept.gd";
    std::filesystem::copy_file(SavePath(), kept);
    Restart([&] { std::filesystem::copy_file(kept, SavePath(), std::filesystem::copy_options::overwrite_existing); });
    for (const auto& [id, count] : {std::pair{std::string("Cash_100"), firstBefore + 1},
                                    std::pair{std::string("Buff_Protected"), shieldBefore + 1}}) {
        // Fetched again after the restart, so the counts come from the reloaded data and not from
        // the objects used above.
        const auto& again = DataManager::InteractsAsset()->list;
        auto c = std::find_if(again.begin(), again.end(), [&](const auto& card) { return card->id == id; });
        ASSERT_NE(c, again.end());
        EXPECT_EQ((*c)->count, count) << id;
    }
}

TEST_F(CardPopupTest, AnOfferPaysOneClaimOnly) {
    SetCoins(0);
    // While card 1's ad plays, the player takes card 0 for free; the ad's late success pays nothing.
    AdsManager::SetRewardedNetwork([&](const std::string&, const std::string&) {
        EXPECT_TRUE(UI::Click(Slot(0)->btnClaim.get()));
        return AdEvent::ShowSuccess;
    });
    Offer({Card("Bag", UnlockType::None, InteractType::Cash, 100), Card("Chest", UnlockType::Ads, InteractType::Cash, 200),
           Card("Pile", UnlockType::None, InteractType::Cash, 300)});
    ASSERT_TRUE(UI::Click(Slot(1)->btnClaimAds.get()));
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(claims.size(), 1u);
    // Nor does a press on another card while the popup is hiding.
    EXPECT_FALSE(UI::Click(Slot(2)->btnClaim.get()));
    // Calling the handler directly goes round the button, which already refuses the press, and
    // shows that the handler refuses as well.
    Slot(2)->ClaimCash_OnClick();
    Frames(30);
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(claims.size(), 1u);
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(CardPopupTest, EveryWayAnOfferEndsGivesTheFrozenGameBack) {
    // Makes a new card on each call, so no claim count carries over from one offer to the next.
    auto cards = [] {
        return std::vector<std::shared_ptr<InteractData>>{Card("Chest", UnlockType::Ads, InteractType::Cash, 200)};
    };
    // The offline player facing only ad cards closes the popup.
    Network::SetReachability(NetworkReachability::NotReachable);
    Offer(cards());
    ASSERT_TRUE(UI::Click(Slot(0)->btnClaimAds.get()));
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(Up());
    ASSERT_TRUE(UI::Click(popup->closeButton.get()));
    Frames(30);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(Time::timeScale(), 1.0f);

    // Nothing to offer: not shown, answered at once.
    answers.clear();
    Offer({});
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(popup->anim->status(), UIAnimStatus::IsHide);

    // Another popup still sliding in refuses this one: answered at once as well.
    answers.clear();
    // A sibling under the same parent and of the popup type, so the two compete for the same
    // place.
    GameObject* other = prefabs::ui::Panel("Other", popup->transform()->parent(), NavigationType::Popup);
    other->SetActive(true);
    Frames(1);
    // No frame runs between this call and the Show below, so the other popup is still sliding in
    // at that moment.
    other->GetComponent<UIAnim>()->Show();
    Time::setTimeScale(0);
    // Offer is not used here because it would run 60 frames first, and the answer must be there as
    // soon as Show returns.
    PopupSkillSelect::Show(cards(), [this](bool claimed) {
        answers.push_back(claimed);
        Time::setTimeScale(1);
    });
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(PopupSkillSelect::IsOpen());

    // A second offer while one is up answers the first, unclaimed, and takes its place.
    Frames(30);
    answers.clear();
    Offer(cards());
    std::vector<bool> second;
    PopupSkillSelect::Show({Card("Pile", UnlockType::None, InteractType::Cash, 300)},
                           [&](bool claimed) { second.push_back(claimed); });
    // Checked before any frame runs: the first offer is answered inside the second Show.
    EXPECT_EQ(answers, std::vector<bool>{false});
    Frames(60);
    ASSERT_TRUE(UI::Click(Slot(0)->btnClaim.get()));
    Frames(30);
    EXPECT_EQ(second, std::vector<bool>{true});
    // Still a single entry, so the claim on the second offer did not answer the first again.
    EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(CardPopupTest, AMalformedCardNeitherPaysThePlayerForBuyingNorTakesCoinsAsAGrant) {
    SetCoins(500);
    // A negative price is not offered: no cash button, and the handler sells nothing.
    Offer({Card("Bargain", UnlockType::Cash, InteractType::Cash, 100, -50)});
    EXPECT_FALSE(Visible(Slot(0)->btnClaimCash));
    // With no button to press, the handler is called directly. Charging the price as it stands
    // would add coins, 500 - (-50) = 550, before the card's own 100.
    Slot(0)->ClaimCash_OnClick();
    EXPECT_EQ(Coins(), 500);
    EXPECT_TRUE(claims.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Bargain: the price -50 is negative"));
    ASSERT_TRUE(UI::Click(popup->closeButton.get()));
    Frames(30);

    // A coin card worth less than nothing is claimed without a loss.
    Offer({Card("Debt", UnlockType::None, InteractType::Cash, -100)});
    // The negative value pays nothing, so 500 stays 500 instead of dropping to 400, while the
    // offer is still answered as claimed.
    ASSERT_TRUE(UI::Click(Slot(0)->btnClaim.get()));
    Frames(30);
    EXPECT_EQ(Coins(), 500);
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}
