#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "engine/animation/Animator.h"
#include "engine/ui/UI.h"
#include "game/data/CoinManager.h"
#include "gameplay/hud/PopupSkillSelect.h"
#include "gameplay/world/InteractChest.h"
#include "scenes/prefabs/CardPrefabs.h"
#include "tests/gameplay/PlayerFixture.h"

namespace {
class ChestCardsTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        GameObject* root = GameObject::CreateUI("PopupCanvas");
        root->AddComponent<Canvas>();
        root->AddComponent<UIAnimManager>();
        popup = prefabs::CreateCardPopup(root->transform());
        Frames(1);
    }
    void TearDown() override {
        // The network is static state and would otherwise carry over into later tests.
        AdsManager::SetRewardedNetwork(nullptr);
        PlayerFixture::TearDown();
    }
    PopupSkillSelect* popup = nullptr;
};
}  // namespace

TEST_F(ChestCardsTest, AChestWorth100OffersItsCoinCardsAndTheFightResumesAfterTheClaim) {
    StartFight();
    AdsManager::SetRewardedNetwork([](const std::string&, const std::string&) { return AdEvent::ShowSuccess; });
    auto* chest = GameObject::Create("Chest")->AddComponent<InteractChest>();
    // The chest's worth travels in damage: 100 here becomes 200 on the second card.
    chest->damage = 100;
    const int coins = CoinManager::totalCoin();
    EventDispatcherExtension::PostEvent(player, EventID::OnItemPickup, chest);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // The popup and its cards run on unscaled time while the fight stands still.
    const Vector3 at = player->transform()->position();
    Frames(60);
    ASSERT_EQ(popup->anim->status(), UIAnimStatus::IsShow);
    for (const auto& slot : popup->cardSkills) EXPECT_TRUE(slot->anim->GetBool("Init"));
    EXPECT_EQ(popup->cardSkills[1]->txtDescription->text(), "200 CASH");
    EXPECT_EQ(player->transform()->position(), at);

    UICardSkill* card = popup->cardSkills[1].get();
    // The card may show either claim button; the test clicks the active one and expects the same
    // 200 coins.
    Button* claim = card->btnClaimAds->gameObject()->activeSelf() ? card->btnClaimAds.get() : card->btnClaim.get();
    ASSERT_TRUE(UI::Click(claim));
    Frames(30);
    EXPECT_EQ(CoinManager::totalCoin(), coins + 200);
    EXPECT_EQ(popup->anim->status(), UIAnimStatus::IsHide);
    EXPECT_TRUE(log.Contains("PopupSkillSelect.Hide -> True"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
}
