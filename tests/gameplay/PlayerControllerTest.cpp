/*
 * Drives the player's character through walking, jumping, looking, activation, kill streaks,
 * weapon draws, hits and victory. The fixture's SetUp leaves the character initialised but not in
 * play. StartFight then brings the game to Play and activates it. The tests act through the
 * joystick, direct calls or posted events, and read the result from the character's fields or from
 * the payloads that Heard collects. Heard records only what is posted after its call, so it has to
 * come before the step under test. Frames and Seconds advance the simulation at 60 frames a
 * second; a check with no step before it sees only what the call did at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/data/InteractWeaponItemDatum.h"
#include "gameplay/fighters/PlayerController.h"
#include "gameplay/fighters/WeaponController.h"
#include "tests/gameplay/PlayerFixture.h"

namespace {
using PlayerMoveTest = PlayerFixture;
}  // namespace

TEST_F(PlayerMoveTest, JoystickWalksTurnsIsStoppedByAWallJumpsAndLands) {
    StartFight();
    Frames(2);
    // The resting height, read after two frames on the floor; the wall and landing checks compare
    // against it.
    const float groundY = player->transform()->position().y;
    // Forward: along +z, at the full speed of 6 units a second.
    joystick->SetInput({0, 1});
    // Half a second at full speed is 3 units, so the bounds of 2.0 and 3.5 bracket it.
    Seconds(0.5f);
    Vector3 p = player->transform()->position();
    EXPECT_NEAR(p.x, 0, 0.05f);
    EXPECT_GT(p.z, 2.0f);
    EXPECT_LT(p.z, 3.5f);
    // Turned a quarter to the right, the same push walks along +x: the joystick is relative to the facing.
    joystick->SetInput({0, 0});
    Frames(2);
    player->OnDragBegin({100, 100, 0});
    // The drag length is 90 degrees divided by the degrees per pixel, so the turn stays a quarter
    // whatever the sensitivity is.
    player->OnDrag({100 + 90.0f / player->dragHorizontalSpeed, 100, 0});
    joystick->SetInput({0, 1});
    Seconds(0.5f);
    Vector3 q = player->transform()->position();
    EXPECT_GT(q.x - p.x, 2.0f);
    EXPECT_NEAR(q.z, p.z, 0.3f);
    // Turned back to face the wall at z 5, walking on stops against it.
    player->OnDragBegin({0, 0, 0});
    player->OnDrag({-90.0f / player->dragHorizontalSpeed, 0, 0});
    Seconds(2.0f);
    // The wall is 1 thick, so its near face is at z 4.5; two seconds of walking would cover 12
    // units, far past it, if nothing stopped the character.
    EXPECT_LT(player->transform()->position().z, 5.0f - 0.5f + 0.05f);
    EXPECT_NEAR(player->transform()->position().y, groundY, 0.05f);
    // A jump lifts it off the floor and it lands again.
    joystick->SetInput({0, 0});
    EventDispatcherExtension::PostEvent(player, EventID::OnJump);
    float top = groundY;
    // The peak is gathered over two seconds of single frames, since one reading at the end would
    // only show the landing.
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        top = std::max(top, player->transform()->position().y);
    }
    EXPECT_GT(top, groundY + 0.3f);
    EXPECT_NEAR(player->transform()->position().y, groundY, 0.05f);
    EXPECT_TRUE(player->isOnGround);
}

TEST_F(PlayerMoveTest, AJumpInTheAirDoesNothing) {
    StartFight();
    player->rigid->SetIsKinematic(true);
    player->transform()->SetPosition({0, 3, 0});
    // Called directly and checked with no frame in between, so the flag is seen as Jump itself
    // leaves it.
    player->Jump(player->jumpForce);
    EXPECT_TRUE(player->isOnGround);
}

TEST_F(PlayerMoveTest, ActivationTakesTheUpgradedStatisticsAndAnnouncesHealth) {
    ::GameConfig* config = DataManager::GameConfig();
    // Set before StartFight, because activation works out the maximum: 100 + 3 levels x 5 = 115.
    config->SetHealthBase(100);
    config->SetHealthPerLevel(5);
    DataManager::UserData()->hpLevel = 3;
    DataManager::UserData()->armorLevel = -4;  // an edited save file: counts as level 0
    auto& health = Heard(EventID::OnPlayerHealthChange);
    StartFight();
    EXPECT_EQ(player->maxHealth, 115);
    EXPECT_EQ(player->Health(), 115);
    ASSERT_FALSE(health.empty());
    const auto& d = std::any_cast<const HealthChangeDatum&>(health.back());
    EXPECT_EQ(d.current, 115);
    EXPECT_EQ(d.max, 115);
    EXPECT_GE(player->armor, 0);
}

TEST_F(PlayerMoveTest, KillStreakCountsKillsWithinTheStreakTime) {
    StartFight();
    auto& streak = Heard(EventID::OnKillStreak);
    const float window = DataManager::GameConfig()->timeForKillStreak();
    auto kill = [&] {
        CharacterDiedMsg m;
        m.team = eTeam::Team2;
        m.killer = player->gameObject();
        EventDispatcherExtension::PostEvent(player, EventID::OnCharacterDied, m);
    };
    kill();
    Seconds(1);
    kill();
    EXPECT_EQ(player->KillCount(), 2);
    ASSERT_EQ(streak.size(), 1u);
    EXPECT_EQ(std::any_cast<int>(streak[0]), 2);
    // Longer than the streak window since the second kill, so the next one starts again at 1 and
    // posts no streak.
    Seconds(window + 1);
    kill();
    EXPECT_EQ(player->KillCount(), 1);
    EXPECT_EQ(streak.size(), 1u);
}

TEST_F(PlayerMoveTest, LongVerticalDragNeverFlipsThePitch) {
    StartFight();
    player->OnDragBegin({0, 0, 0});
    // 0.1 degree a pixel: 400 px is 40 degrees, applied; 500 px would be 50, refused.
    player->OnDrag({0, -400, 0});
    const float pitch = player->cameraFollowTf->localEulerAngles().x;
    EXPECT_NEAR(pitch, 40, 0.01f);
    // Each drag is measured from the same OnDragBegin: these ask for 50, 140, 200 and -140
    // degrees, and each must leave the accepted 40 in place.
    for (float dy : {-500.0f, -1400.0f, -2000.0f, 1400.0f}) {
        player->OnDrag({0, dy, 0});
        EXPECT_TRUE(player->verticleDragLimit) << dy;
        EXPECT_NEAR(player->cameraFollowTf->localEulerAngles().x, pitch, 0.01f) << dy;
    }
}

TEST_F(PlayerMoveTest, InitClearsTheChosenWeaponAndComesUpArmedAtRestAndHidden) {
    auto& changes = Heard(EventID::OnWeaponChange);
    const WeaponsAsset* weapons = DataManager::WeapAsset();
    std::set<WeaponType> drawn;
    // One draw could repeat by chance; with two equally likely weapons, twenty equal draws would
    // come about once in half a million runs.
    for (int i = 0; i < 20; ++i) {
        // The weapon chosen last time and a fall gathered while the old map went away.
        DataManager::currPlayerWeapon = WeaponType::Sniper;
        player->rigid->SetVelocity({1, -20, 0});
        changes.clear();
        player->Init({});
        ASSERT_EQ(changes.size(), 1u);
        const auto& d = std::any_cast<const InteractWeaponItemDatum&>(changes[0]);
        EXPECT_EQ(d.itemOb.get(), nullptr);
        // The drawn type needs a catalogue record, as a weapon without one leaves the character
        // unarmed.
        const WeaponData* record = weapons->GetDataByType(d.wpType);
        ASSERT_NE(record, nullptr);
        drawn.insert(d.wpType);
        EXPECT_EQ(DataManager::currPlayerWeapon, d.wpType);
        ASSERT_NE(player->currWeapon.get(), nullptr);
        EXPECT_EQ(player->currWeapon->attackData.weaponType, d.wpType);
        // Not in play: the gun stays out of sight until activation.
        EXPECT_FALSE(player->currWeapon->gameObject()->activeSelf());
        EXPECT_EQ(player->bulletMagazineLeft, record->magazine);
        EXPECT_EQ(player->bulletCartridge, record->cartridge);
        EXPECT_EQ(player->rigid->velocity(), Vector3::zero());
        EXPECT_FALSE(player->isActive);
    }
    // The previous choice does not stick: the draw ranges over the catalogue.
    EXPECT_GT(drawn.size(), 1u);
    StartFight();
    EXPECT_TRUE(player->currWeapon->gameObject()->activeSelf());
}

TEST_F(PlayerMoveTest, HitsReportHealthAndRestartRegenerationAlsoWhileCovered) {
    StartFight();
    auto& health = Heard(EventID::OnPlayerHealthChange);
    struct Case {
        bool hidden, covered;
        bool hurt;
    };
    for (Case c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
        // Starting 50 below the maximum leaves regeneration something to restore.
        player->SetHealth(player->maxHealth - 50);
        player->isHide = c.hidden;
        player->isProtected = c.covered;
        health.clear();
        const int before = player->Health();
        HitMessage hit;
        hit.victim = player->gameObject();
        // Armour is added on top, so exactly 20 gets through whatever the armour level gives.
        hit.damage = player->armor + 20;
        player->OnHitHandle(hit);
        EXPECT_EQ(player->Health(), c.hurt ? before - 20 : before) << c.hidden << c.covered;
        // A hit that takes no health is still reported, once, with the unchanged value.
        ASSERT_EQ(health.size(), 1u);
        const auto& d = std::any_cast<const HealthChangeDatum&>(health[0]);
        EXPECT_EQ(d.current, player->Health());
        EXPECT_EQ(d.max, player->maxHealth);
        EXPECT_TRUE(player->IsRegenerating());
    }
    // Regeneration (10 a second) brings the health back to its maximum, reporting each step.
    player->isHide = player->isProtected = false;
    // The last case took no damage, so 50 is missing: 5 seconds at that rate, with one to spare.
    Seconds(6);
    EXPECT_EQ(player->Health(), player->maxHealth);
    EXPECT_GT(health.size(), 5u);
}

TEST_F(PlayerMoveTest, AWinPutsTheCharacterInItsVictoryWithConfetti) {
    StartFight();
    // The character becomes active about a second after activation, and the win has to find it in
    // the fight.
    Seconds(1.1f);
    EXPECT_TRUE(player->isActive);
    GameStateManager::WaitComplete();
    EXPECT_EQ(player->CurrentState(), player->victory);
    EXPECT_TRUE(player->victoryConffetiGo->activeSelf());
    EXPECT_FALSE(player->isActive);
}
