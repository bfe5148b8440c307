#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/InteractWeaponItemDatum.h"
#include "gameplay/fighters/AttackField.h"
#include "gameplay/fighters/MonsterController.h"
#include "gameplay/fighters/PlayerController.h"
#include "gameplay/hud/PopupSkillSelect.h"
#include "gameplay/world/InteractChest.h"
#include "gameplay/world/InteractGold.h"
#include "gameplay/world/MessageBuff.h"
#include "services/GameStatisticsManager.h"
#include "tests/gameplay/PlayerFixture.h"

namespace {
class PlayerWeaponsTest : public PlayerFixture {
protected:
    void Equip(WeaponType kind) {
        InteractWeaponItemDatum d;
        d.wpType = kind;
        EventDispatcherExtension::PostEvent(player, EventID::OnWeaponChange, d);
    }
    static std::vector<int> Counts(const std::any& a) { return std::any_cast<std::vector<int>>(a); }

    // A monster taking part in the fight, standing in the line of fire, armoured.
    MonsterController* Target(int health, int armour) {
        GameObject* go = GameObject::Create("Target");
        go->tag = "Monster";
        go->transform()->SetPosition({0, 0, 4});
        auto* box = go->AddComponent<BoxCollider>(Vector3{1, 3, 1}, Vector3{0, 1.5f, 0});
        auto* m = go->AddComponent<MonsterController>();
        m->col = box;
        m->isActive = true;
        m->maxHealth = health;
        m->SetHealth(health);
        m->armor = armour;
        return m;
    }
};
}  // namespace

TEST_F(PlayerWeaponsTest, ShotsHitThroughArmourAndTheTargetDiesOnce) {
    BuildFloor(15);
    StartFight();
    Equip(WeaponType::Rifle);
    MonsterController* target = Target(100, 5);
    auto& died = Heard(EventID::OnCharacterDied);
    Seconds(1.1f);  // the character joins the fight a second after activation
    const int perHit = player->damageAdd + 15 - 5;  // Rifle damage 15, armour 5
    player->Attack(true);
    Seconds(0.25f);  // one cycle of 0.2 s fires once at 0.1 s; the bullet needs a frame or two
    EXPECT_EQ(target->Health(), 100 - perHit);
    Seconds(3);
    EXPECT_TRUE(target->isDead);
    EXPECT_EQ(target->Health(), 0);
    ASSERT_EQ(died.size(), 1u);
    const auto& msg = std::any_cast<const CharacterDiedMsg&>(died[0]);
    EXPECT_EQ(msg.victim.get(), target->gameObject());
    EXPECT_EQ(msg.killer.get(), player->gameObject());
    EXPECT_EQ(msg.team, eTeam::Team2);
}

TEST_F(PlayerWeaponsTest, RifleAmmunitionFollowsTheCatalogueThroughAnAutomaticReload) {
    BuildFloor(15);
    StartFight();
    auto& counts = Heard(EventID::OnBulletCountChange);
    Equip(WeaponType::Rifle);
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(Counts(counts.back()), (std::vector<int>{30, 30, 120}));
    Seconds(1.1f);
    counts.clear();
    // Nothing stands ahead: the aim would cancel the attack the test keeps going.
    player->attackField->SetEnabled(false);
    player->Attack(true);
    // 0.2 s a cycle: 30 shots in 6 s, the last one followed by the reload within the same step.
    while (counts.size() < 31 && Time::time() < 30) Frames(1);
    ASSERT_GE(counts.size(), 31u);
    EXPECT_EQ(Counts(counts[0]), (std::vector<int>{29, 30, 119}));
    EXPECT_EQ(Counts(counts[29]), (std::vector<int>{0, 30, 90}));
    EXPECT_EQ(Counts(counts[30]), (std::vector<int>{30, 30, 90}));
}

TEST_F(PlayerWeaponsTest, ReloadAndPickupRulesTable) {
    StartFight();
    Equip(WeaponType::Rifle);
    auto& suggest = Heard(EventID::OnBuffSugguest);
    struct Case {
        int magazine, cartridge;
        int wantMagazine;
    };
    // Carried rounds include the magazine: the reload fills up to what is carried.
    for (Case c : {Case{0, 10, 10}, Case{5, 120, 30}, Case{30, 120, 30}, Case{0, 0, 0}}) {
        player->bulletMagazineLeft = c.magazine;
        player->bulletCartridge = c.cartridge;
        EventDispatcherExtension::PostEvent(player, EventID::OnReLoadBullet);
        EXPECT_EQ(player->bulletMagazineLeft, c.wantMagazine) << c.magazine << "/" << c.cartridge;
    }
    // The suggestion comes once the carried rounds are half a magazine or less.
    suggest.clear();
    player->bulletMagazineLeft = 0;
    player->bulletCartridge = 15;
    EventDispatcherExtension::PostEvent(player, EventID::OnReLoadBullet);
    EXPECT_EQ(suggest.size(), 1u);
    // The same weapon picked up in play adds its rounds and refills the magazine.
    player->bulletMagazineLeft = 3;
    player->bulletCartridge = 40;
    Equip(WeaponType::Rifle);
    EXPECT_EQ(player->bulletMagazineLeft, 30);
    EXPECT_EQ(player->bulletCartridge, 160);
    // Outside play the counts are the record's again.
    GameStateManager::Main(true);
    Equip(WeaponType::Rifle);
    EXPECT_EQ(player->bulletCartridge, 120);
}

TEST_F(PlayerWeaponsTest, AttackIsRefusedOutsideAFightAndCancelGoesBackToMotion) {
    Equip(WeaponType::Rifle);
    player->Attack(true);  // Main, inactive
    EXPECT_FALSE(player->IsAttacking());
    StartFight();
    player->Attack(true);  // not yet active
    EXPECT_FALSE(player->IsAttacking());
    Seconds(1.1f);
    player->bulletMagazineLeft = 0;
    player->Attack(true);
    EXPECT_FALSE(player->IsAttacking());
    player->bulletMagazineLeft = 30;
    player->Attack(true);
    EXPECT_TRUE(player->IsAttacking());
    player->CancelAttack();
    EXPECT_EQ(player->CurrentState(), player->motion);
}

TEST_F(PlayerWeaponsTest, AWeaponWithoutACatalogueRecordLeavesTheCharacterUnarmed) {
    StartFight();
    Seconds(1.1f);
    auto& counts = Heard(EventID::OnBulletCountChange);
    Equip(WeaponType::RPG);
    EXPECT_EQ(player->currWeapon.get(), nullptr);
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(Counts(counts.back()), (std::vector<int>{0, 0, 0}));
    player->Attack(true);
    EXPECT_FALSE(player->IsAttacking());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "unarmed"));
}

TEST_F(PlayerWeaponsTest, BuffsChangeTheCharacterAndTheirEndUndoesIt) {
    StartFight();
    auto buff = [&](EventID start, EventID id) {
        MessageBuff m;
        m.eventID = id;
        EventDispatcherExtension::PostEvent(player, start, m);
    };
    buff(EventID::OnBuffActive, EventID::OnBuffSpeedUp);
    EXPECT_EQ(player->speedBuffScale, 2);
    EXPECT_EQ(player->CurrentState(), player->power);
    buff(EventID::OnBuffActive, EventID::OnBuffProtected);
    buff(EventID::OnBuffActive, EventID::OnBuffHiden);
    EXPECT_TRUE(player->IsProtected());
    EXPECT_TRUE(player->IsHide());
    buff(EventID::OnBuffActive, EventID::OnBuffTeleport);
    EXPECT_TRUE(log.Contains("Teleport!!!"));
    for (EventID id : {EventID::OnBuffSpeedUp, EventID::OnBuffProtected, EventID::OnBuffHiden})
        buff(EventID::OnBuffDeActive, id);
    EXPECT_EQ(player->speedBuffScale, 1);
    EXPECT_FALSE(player->IsProtected());
    EXPECT_FALSE(player->IsHide());
    // A dead character's machine stays empty: no power-up runs on a corpse.
    player->Dead();
    for (EventID id : {EventID::OnBuffSpeedUp, EventID::OnBuffPowerUp}) {
        buff(EventID::OnBuffActive, id);
        EXPECT_EQ(player->CurrentState(), nullptr);
    }
}

TEST_F(PlayerWeaponsTest, DeathAsksForTheLossOnlyWhileTheFightRuns) {
    auto& died = Heard(EventID::OnCharacterDied);
    for (bool wonMeanwhile : {false, true}) {
        StartFight();
        Seconds(1.1f);
        died.clear();
        HitMessage hit;
        hit.attacker = player->gameObject();
        hit.victim = player->gameObject();
        hit.damage = 100000;
        player->OnHitHandle(hit);
        player->OnHitHandle(hit);  // a hit while dead changes nothing
        EXPECT_TRUE(player->isDead);
        EXPECT_EQ(died.size(), 1u);
        EXPECT_EQ(player->CurrentState(), nullptr);
        EXPECT_TRUE(player->rigid->isKinematic());
        // A dead character does not celebrate a win that comes while it falls.
        if (wonMeanwhile) GameStateManager::WaitComplete();
        EXPECT_EQ(player->CurrentState(), nullptr);
        Seconds(0.6f);
        EXPECT_EQ(GameStateManager::CurrentState(), wonMeanwhile ? GameState::WaitComplete : GameState::WaitGameOver)
            << wonMeanwhile;
        player->Init({});
    }
}

TEST_F(PlayerWeaponsTest, AChestOffersCashCardsAndFreezesTheFightUntilThePopupCloses) {
    StartFight();
    auto* chest = GameObject::Create("Chest")->AddComponent<InteractChest>();
    chest->damage = 40;
    // No popup to show the offer: the fight is not frozen for nothing.
    EventDispatcherExtension::PostEvent(player, EventID::OnItemPickup, chest);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    auto* popup = GameObject::Create("PopupSkillSelect")->AddComponent<PopupSkillSelect>();
    popup->gameObject()->SetActive(false);
    ::InteractsAsset* catalogue = DataManager::InteractsAsset();
    ASSERT_GE(catalogue->list.size(), 3u);
    const auto shipped = catalogue->list;
    struct Case {
        size_t cardsInCatalogue;
        std::vector<int> offered;
    };
    // Fewer cards than three: those there are; none: no popup and the fight goes on.
    for (const Case& c : {Case{shipped.size(), {40, 80, 120}}, Case{1, {40}}, Case{0, {}}}) {
        catalogue->list.assign(shipped.begin(), shipped.begin() + static_cast<std::ptrdiff_t>(c.cardsInCatalogue));
        popup->cards.clear();
        EventDispatcherExtension::PostEvent(player, EventID::OnItemPickup, chest);
        std::vector<int> values;
        for (const auto& card : popup->cards) {
            values.push_back(card->value);
            EXPECT_EQ(card->name.value_or(""), std::to_string(card->value) + " CASH");
        }
        EXPECT_EQ(values, c.offered) << c.cardsInCatalogue;
        if (c.offered.empty()) {
            EXPECT_EQ(Time::timeScale(), 1.0f);
            EXPECT_FALSE(popup->gameObject()->activeSelf());
            continue;
        }
        EXPECT_EQ(Time::timeScale(), 0.0f);
        // A second chest while the popup is open: the first offer is closed unclaimed, the game stays frozen.
        EventDispatcherExtension::PostEvent(player, EventID::OnItemPickup, chest);
        EXPECT_EQ(Time::timeScale(), 0.0f);
        popup->Hide();
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_TRUE(log.Contains("PopupSkillSelect.Hide -> False"));
    }
    // The catalogue's own cards are copied, never rewritten.
    catalogue->list = shipped;
    for (const auto& card : shipped) EXPECT_EQ(card->name.value_or("").find(" CASH"), std::string::npos);
}

TEST_F(PlayerWeaponsTest, GoldGoesToTheCoinsEarnedInTheFight) {
    StartFight();
    auto* gold = GameObject::Create("Gold")->AddComponent<InteractGold>();
    gold->amount = 25;
    const int before = GameStatisticsManager::coinEarn;
    EventDispatcherExtension::PostEvent(player, EventID::OnGoldPickup, gold);
    EventDispatcherExtension::PostEvent(player, EventID::OnGoldPickup, std::string("not a pickup"));
    EXPECT_EQ(GameStatisticsManager::coinEarn, before + 25);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "gold pickup"));
}
