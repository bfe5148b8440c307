/*
 * Follows the weapon choice from the main screen's play button to the mission panel. Each test
 * opens the list with Open, taps a weapon or the no-thanks button, and then steps game time past
 * the moment the chosen weapon is on show. The fixture answers the ad requests as AdsAnswer tells
 * it and records them in adsAsked, while weaponPosts collects the weapon change events. Together
 * with the held weapon in DataManager these show whether a choice took effect.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/data/Catalogues.h"
#include "game/data/InteractWeaponItemDatum.h"
#include "tests/ui/MainScreenFixture.h"
#include "ui/UIButtonRoleHuman.h"

namespace {
class RoleSelectTest : public MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        // The held weapon is static and outlives a test, so it is set here after the fixture is up
        // and put back to None in TearDown. Otherwise one test's choice would change the list of
        // the next.
        DataManager::currPlayerWeapon = WeaponType::Pistol;
    }
    void TearDown() override {
        DataManager::currPlayerWeapon = WeaponType::None;
        MainScreenTest::TearDown();
    }
    // Through the main screen's play button, as a player gets there.
    void Open() {
        // A failed ASSERT in here returns only from this helper; the calling test goes on.
        ShowMain();
        ASSERT_TRUE(Tap(main->playBtn.get()));
        Settle();
        ASSERT_TRUE(Up(role->Status()));
    }
    // Names come in cell order and inactive cells are skipped, so comparing with the catalogue
    // checks the order as well as the contents.
    std::vector<std::string> ActiveNames() const {
        std::vector<std::string> names;
        for (auto& h : role->roleButtons)
            if (h && h->gameObject()->activeSelf()) names.push_back(h->nameTxt->text());
        return names;
    }
    // Null when no active cell offers the weapon. The tests read through the result at once, so
    // they may ask only for a weapon that is listed, not for the held one.
    UIButtonRoleHuman* Cell(WeaponType type) const {
        for (auto& h : role->roleButtons)
            if (h && h->gameObject()->activeSelf() && h->weaponType == type) return h.get();
        return nullptr;
    }
    bool NoThanksShows() const { return role->nothankBtn->gameObject()->activeInHierarchy(); }
    std::string ShownWeapon() const { return role->roleSelected->nameTxt->text(); }
    // A panel that is still moving in counts as up.
    bool InfoUp() const { return info->anim->status() != UIAnimStatus::IsHide; }
    // Payloads of another type are passed over, so the list holds just the weapon changes, oldest
    // first.
    std::vector<WeaponType> PostedWeapons() const {
        std::vector<WeaponType> types;
        for (const std::any& a : weaponPosts)
            if (const auto* d = std::any_cast<InteractWeaponItemDatum>(&a)) types.push_back(d->wpType);
        return types;
    }
};

// With None, which no catalogue entry is expected to carry, this gives the whole list in catalogue
// order.
std::vector<std::string> CatalogueNamesBut(WeaponType held) {
    std::vector<std::string> names;
    for (const WeaponData& w : DataManager::WeapAsset()->list)
        if (w.weaponType != held) names.push_back(w.wpName);
    return names;
}
}  // namespace

TEST_F(RoleSelectTest, ListsEveryWeaponButTheHeldOneAndReusesItsCells) {
    const size_t all = DataManager::WeapAsset()->list.size();
    ASSERT_GE(all, 5u);
    // Holding a weapon the catalogue lacks: all of them.
    DataManager::currPlayerWeapon = WeaponType::None;
    Open();
    EXPECT_EQ(ActiveNames(), CatalogueNamesBut(WeaponType::None));
    EXPECT_TRUE(NoThanksShows());
    std::vector<UIButtonRoleHuman*> first;
    for (auto& h : role->roleButtons) first.push_back(h.get());
    ASSERT_EQ(first.size(), all);

    // A second opening, holding one of them: the same cells, the surplus one inactive.
    main->Show(nullptr, nullptr);
    Settle();
    DataManager::currPlayerWeapon = WeaponType::Rifle;
    ASSERT_TRUE(Tap(main->playBtn.get()));
    Settle();
    EXPECT_EQ(ActiveNames(), CatalogueNamesBut(WeaponType::Rifle));
    ASSERT_EQ(role->roleButtons.size(), all);
    // Comparing pointers shows that the cells themselves were kept, not replaced by an equal
    // number of new ones.
    for (size_t i = 0; i < all; ++i) EXPECT_EQ(role->roleButtons[i].get(), first[i]);
    // One weapon fewer fills the cells from the front, so the one left over is the last.
    EXPECT_FALSE(role->roleButtons.back()->gameObject()->activeSelf());
}

TEST_F(RoleSelectTest, AWatchedAdArmsTheWeaponOnceAndTheMissionIntroFollows) {
    AdsAnswer(AdEvent::ShowSuccess);
    Open();
    ASSERT_TRUE(Tap(Cell(WeaponType::Rifle)->btn.get()));
    EXPECT_EQ(adsAsked, std::vector<std::string>{"Ingame/OnChangeWeapon"});
    EXPECT_EQ(DataManager::currPlayerWeapon, WeaponType::Rifle);
    EXPECT_EQ(PostedWeapons(), std::vector<WeaponType>{WeaponType::Rifle});
    EXPECT_FALSE(NoThanksShows());
    EXPECT_EQ(ShownWeapon(), "Rifle");
    EXPECT_NE(role->animSelected->status(), UIAnimStatus::IsHide);

    // On show for 0.25 s + 1 s of game time; the mission panel waits for the popup to hide.
    Engine::StepSeconds(1.15f);
    EXPECT_TRUE(Up(role->Status()));
    EXPECT_FALSE(InfoUp());
    Engine::StepSeconds(0.2f);
    EXPECT_NE(role->Status(), UIAnimStatus::IsShow);
    Settle();
    EXPECT_EQ(role->Status(), UIAnimStatus::IsHide);
    EXPECT_TRUE(InfoUp());
    EXPECT_EQ(PostedWeapons().size(), 1u) << "one change for the coming fight";
}

TEST_F(RoleSelectTest, WhileTheChosenWeaponShowsAnotherAdChangesItAgain) {
    AdsAnswer(AdEvent::ShowSuccess);
    Open();
    ASSERT_TRUE(Tap(Cell(WeaponType::Rifle)->btn.get()));
    // Half a second is well inside the 1.25 s, so the list can still take a second choice. Both
    // changes are posted, in the order they were made.
    Engine::StepSeconds(0.5f);
    ASSERT_TRUE(Tap(Cell(WeaponType::Sniper)->btn.get()));
    EXPECT_EQ(DataManager::currPlayerWeapon, WeaponType::Sniper);
    EXPECT_EQ(PostedWeapons(), (std::vector<WeaponType>{WeaponType::Rifle, WeaponType::Sniper}));
    EXPECT_EQ(ShownWeapon(), "Sniper");
    Engine::StepSeconds(3.0f);
    EXPECT_EQ(role->Status(), UIAnimStatus::IsHide);
    EXPECT_TRUE(InfoUp());
}

TEST_F(RoleSelectTest, AnAdNotWatchedChangesNothingAndTheListStaysOpen) {
    Open();
    for (AdEvent outcome : {AdEvent::ShowFailed, AdEvent::Cancel, AdEvent::ShowNotAvailable}) {
        SCOPED_TRACE(EnumName(outcome));
        AdsAnswer(outcome);
        ASSERT_TRUE(Tap(Cell(WeaponType::Shotgun)->btn.get()));
        // Two seconds is longer than a chosen weapon stays on show, so a hand-over started by
        // mistake would have shown up by now. The list stays open, which lets the loop try the
        // next outcome on it.
        Engine::StepSeconds(2.0f);
        EXPECT_EQ(DataManager::currPlayerWeapon, WeaponType::Pistol);
        EXPECT_TRUE(weaponPosts.empty());
        EXPECT_TRUE(NoThanksShows());
        EXPECT_TRUE(Up(role->Status()));
        EXPECT_FALSE(InfoUp());
    }
}

TEST_F(RoleSelectTest, NoThanksGoesOnWithTheHeldWeaponWithoutAnAd) {
    // The ad would succeed if it were asked for, so the empty request list below shows that no
    // thanks does not ask at all.
    AdsAnswer(AdEvent::ShowSuccess);
    Open();
    ASSERT_TRUE(Tap(role->nothankBtn.get()));
    EXPECT_FALSE(NoThanksShows());
    EXPECT_EQ(ShownWeapon(), "Pistol");
    Engine::StepSeconds(2.0f);
    EXPECT_TRUE(adsAsked.empty());
    EXPECT_TRUE(weaponPosts.empty());
    EXPECT_EQ(DataManager::currPlayerWeapon, WeaponType::Pistol);
    EXPECT_EQ(role->Status(), UIAnimStatus::IsHide);
    EXPECT_TRUE(InfoUp());
}

TEST_F(RoleSelectTest, WithoutAWeaponCatalogueThePlayerCanStillGoOn) {
    // With no catalogue the list is empty and an error is logged, but the no-thanks path still has
    // to lead to the mission panel.
    DataManager::instance()->weaponsAsset.reset();
    Open();
    EXPECT_TRUE(ActiveNames().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[UIRoleSelectScreen] no weapon catalogue"));
    ASSERT_TRUE(Tap(role->nothankBtn.get()));
    Engine::StepSeconds(2.0f);
    EXPECT_EQ(role->Status(), UIAnimStatus::IsHide);
    EXPECT_TRUE(InfoUp());
}
