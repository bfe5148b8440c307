// The catalogues: the current item, the saved states and their merge, the box draw, weapons and levels.
#include <map>
#include <set>

#include "game/data/Catalogues.h"
#include "game/data/LevelConfig.h"
#include "tests/support/EngineTest.h"

namespace {

// Name and id get the same text, so a test can tell items apart by id alone. The count keeps its
// default, which the save test needs to differ from 0: there a count of 0 already marks an item as
// touched.
std::shared_ptr<SkinData> Skin(const char* id, bool unlocked = false, bool selected = false, int paid = 0) {
    auto s = std::make_shared<SkinData>();
    s->name = id;
    s->id = id;
    s->isUnlocked = unlocked;
    s->isSelected = selected;
    s->unlockPay = paid;
    return s;
}

// The vector is moved in, but its items are shared pointers. A catalogue built from a case table
// therefore changes the very items that the table holds, so items must not be reused between
// cases.
SkinsAsset Catalogue(std::vector<std::shared_ptr<SkinData>> items) {
    SkinsAsset a;
    a.list = std::move(items);
    return a;
}

// Gathers the ids of selected items in list order, whether they are unlocked or not. Comparing the
// result with a one-element vector proves both which item is selected and that no second one is. A
// selected item must have an id, since it is dereferenced here.
std::vector<std::string> Selected(const SkinsAsset& a) {
    std::vector<std::string> out;
    for (auto& s : a.list)
        if (s->isSelected) out.push_back(*s->id);
    return out;
}

class Catalogues : public EngineTest {};

TEST_F(Catalogues, CurrentIsTheFirstSelectedAndUnlockedElseTheFirstItemMadeSo) {
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<SkinData>> items;
        const char* current;  // nullptr: none
    };
    // In "selected but locked" b carries the selection but is passed over for c, which is unlocked
    // too. In "none selected" the fallback is a, the first in the list, although b is the one
    // already unlocked.
    const Case cases[] = {
        {"selected and unlocked", {Skin("a", true), Skin("b", true, true)}, "b"},
        {"selected but locked", {Skin("a"), Skin("b", false, true), Skin("c", true, true)}, "c"},
        {"none selected", {Skin("a"), Skin("b", true)}, "a"},
        {"empty", {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SkinsAsset a = Catalogue(c.items);
        auto cur = a.Current();
        if (!c.current) {
            EXPECT_FALSE(cur);
            continue;
        }
        ASSERT_TRUE(cur);
        EXPECT_EQ(*cur->id, c.current);
        // For the fallback case this shows that Current() changes the item it returns: a started
        // locked and unselected.
        EXPECT_TRUE(cur->isUnlocked && cur->isSelected);
    }

    // A cached item whose name is empty is looked up again.
    SkinsAsset a = Catalogue({Skin("a", true), Skin("b", true, true)});
    a.current = std::make_shared<SkinData>();
    EXPECT_EQ(*a.Current()->id, "b");
}

TEST_F(Catalogues, ChangingTheCurrentItemAnnouncesItToItsOwnKindOnly) {
    SkinsAsset a = Catalogue({Skin("a", true), Skin("b", true, true), Skin("c")});
    std::vector<std::string> heard;
    size_t unlockedCount = 0;
    // The event belongs to the class, not to one catalogue, so this handler also hears the second
    // catalogue made further down.
    SkinsAsset::OnChanged += SkinsAsset::DataChangedDelegate([&](auto item, auto unlocked) {
        heard.push_back(*item->id);
        unlockedCount = unlocked.size();
    });
    // Each kind of asset needs an event of its own. If skins and cards shared one, this handler
    // would fail the test.
    InteractsAsset::OnChanged += InteractsAsset::DataChangedDelegate([&](auto, auto) { ADD_FAILURE() << "cards heard it"; });

    // Nothing has called Current() yet, so b counts as current by its flags alone, and choosing it
    // again must stay silent.
    a.SetCurrent(a.list[1]);  // already current: nothing
    EXPECT_TRUE(heard.empty());
    a.SetCurrent(a.list[0]);
    EXPECT_EQ(heard, std::vector<std::string>{"a"});
    // The second argument carries the unlocked items: a and b, but not c.
    EXPECT_EQ(unlockedCount, 2u);
    EXPECT_EQ(Selected(a), std::vector<std::string>{"a"});

    // With nothing cached yet, the old selection is still cleared: never two selected.
    SkinsAsset fresh = Catalogue({Skin("a", true, true), Skin("b", true)});
    fresh.SetCurrent(fresh.list[1]);
    EXPECT_EQ(Selected(fresh), std::vector<std::string>{"b"});
    // SetChanged announces an item without selecting it: listeners hear of a while b stays
    // selected.
    fresh.SetChanged(fresh.list[0]);
    EXPECT_EQ(heard.back(), "a");
    EXPECT_EQ(Selected(fresh), std::vector<std::string>{"b"}) << "SetChanged changes nothing";
}

TEST_F(Catalogues, OnlyItemsThePlayerTouchedAreSaved) {
    // Each saved item has its own ground: "owned" is unlocked and selected, "paid" has one payment
    // towards its unlock, and "counted" below has a count of 0. "untouched" has none of these and
    // must be left out.
    SkinsAsset a = Catalogue({Skin("owned", true, true), Skin("paid", false, false, 1), Skin("untouched")});
    auto counted = Skin("counted");
    counted->count = 0;  // a card claimed once
    a.list.push_back(counted);

    auto saved = a.itemSaveList();
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(*saved[0]->id, "owned");
    EXPECT_TRUE(saved[0]->isUnlocked && saved[0]->isSelected);
    EXPECT_EQ(*saved[1]->id, "paid");
    EXPECT_EQ(saved[1]->unlockPay, 1);
    EXPECT_EQ(*saved[2]->id, "counted");
    EXPECT_EQ(saved[2]->count, 0);
    for (auto& s : saved) {
        EXPECT_FALSE(s->name) << "saved copies carry no name";
        EXPECT_EQ(s->index, 0);
        EXPECT_FALSE(dynamic_cast<SkinData*>(s.get())) << "plain SaveData only";
    }
}

TEST_F(Catalogues, SavedStatesMergeByIdAndTheSavedSelectionWins) {
    // The designers marked "a" selected; the player chose "c".
    SkinsAsset a = Catalogue({Skin("a", true, true), Skin("b", true), Skin("c")});
    auto state = [](const char* id, bool unlocked, bool selected, int count, int paid) {
        auto s = std::make_shared<SaveData>();
        s->id = id;
        s->isUnlocked = unlocked;
        s->isSelected = selected;
        s->count = count;
        s->unlockPay = paid;
        return s;
    };
    // The list covers the awkward inputs as well: b is saved as locked though the catalogue has it
    // unlocked, "gone" matches no item, and the null entry must be skipped.
    a.ConvertToData({state("b", false, false, 4, 2), state("c", true, true, 1, 0), state("gone", true, true, 9, 9),
                     nullptr});
    EXPECT_TRUE(a.list[1]->isUnlocked) << "a saved false never clears an unlock";
    EXPECT_EQ(a.list[1]->count, 4);
    EXPECT_EQ(a.list[1]->unlockPay, 2);
    EXPECT_EQ(Selected(a), std::vector<std::string>{"c"});
    // Current() passes over locked items, so getting c also proves that the merge unlocked it
    // before it was asked for.
    EXPECT_EQ(*a.Current()->id, "c");

    // Saved states without a selection leave the designed one alone.
    SkinsAsset d = Catalogue({Skin("a", true, true), Skin("b")});
    // The saved b is unlocked but not selected, so there is no selection to replace the one on a.
    d.ConvertToData({state("b", true, false, -1, 0)});
    EXPECT_EQ(Selected(d), std::vector<std::string>{"a"});
}

TEST_F(Catalogues, ResetAndDesignerActions) {
    // Neither item is both selected and unlocked, and both carry state for the reset to clear.
    SkinsAsset a = Catalogue({Skin("x", false, true, 2), Skin("y", true)});
    // Fills the cached current item. Without this call the check that the reset empties it would
    // prove nothing.
    a.Current();
    a.ResetData();
    EXPECT_FALSE(a.current);
    EXPECT_TRUE(a.list[0]->isUnlocked);
    EXPECT_FALSE(a.list[1]->isUnlocked);
    EXPECT_EQ(a.list[0]->unlockPay, 0);
    EXPECT_EQ(a.list[1]->count, 0);
    EXPECT_TRUE(Selected(a).empty());

    // UnlockAll works as a toggle: with y still locked it unlocks all, and when called again with
    // nothing locked it locks the items again except the first.
    a.UnlockAll();
    EXPECT_TRUE(a.list[0]->isUnlocked && a.list[1]->isUnlocked);
    a.UnlockAll();
    EXPECT_TRUE(a.list[0]->isUnlocked);
    EXPECT_FALSE(a.list[1]->isUnlocked);

    // The id is made from the name by dropping the apostrophe and turning the space into an
    // underscore, so two different names collide as Big_Guns. Both items are reported, each with
    // its own index in front.
    a.list[0]->name = "Big Gun's";
    a.list[1]->name = "Big Guns";
    a.list[0]->index = 3;
    a.list[1]->index = 4;
    a.UpdateIdByName();
    EXPECT_EQ(*a.list[0]->id, "Big_Guns");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "3 Big_Guns is Duplicated"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "4 Big_Guns is Duplicated"));
    EXPECT_TRUE(log.Contains("Update Id By Name"));

    a.OderByIndex();
    // The first ordering left 3 and 4 as they were. Now the second item gets 1 and the first 5, so
    // the next ordering must swap them.
    a.list[1]->index = 1;
    a.list[0]->index = 5;
    a.OderByIndex();
    EXPECT_EQ(a.list[0]->index, 1);
    // Renumbers by position from zero: the second item goes from 5 to 1.
    a.UpdateIndex();
    EXPECT_EQ(a.list[1]->index, 1);
}

TEST_F(Catalogues, ConfigAllCharactersMakesOneSkinPerThumbnail) {
    SkinsAsset a;
    a.allThumbs = {"Soldier", "Medic"};
    // The prefabs are in another order than the thumbnails and have text around the name. The
    // skins must follow the thumbnail order, and Char_Robot, which has no thumbnail, is logged.
    a.allPrefabs = {"Char_Medic_01", "Char_Soldier", "Char_Robot"};
    a.ConfigAllCharacters();
    ASSERT_EQ(a.list.size(), 2u);
    EXPECT_EQ(a.list[0]->gameObject, "Char_Soldier");
    EXPECT_EQ(a.list[1]->gameObject, "Char_Medic_01");
    EXPECT_TRUE(a.list[0]->isUnlocked && a.list[0]->isSelected);
    EXPECT_FALSE(a.list[1]->isUnlocked || a.list[1]->isSelected);
    EXPECT_EQ(a.list[1]->unlockType, UnlockType::Ads);
    EXPECT_EQ(a.list[1]->index, 1);
    EXPECT_TRUE(log.Contains("'Char_Robot' is not configable"));
    EXPECT_FALSE(log.Contains("'Char_Soldier' is not configable"));
}

// HandleRatioConfig must run after the rows are set, because the draw works from the sum and the
// sorted list it computes and not from the rows.
BoxOpenItemAsset Box(std::vector<ItemRating> rows) {
    BoxOpenItemAsset b;
    b.ratioConfig = std::move(rows);
    b.HandleRatioConfig();
    return b;
}

TEST_F(Catalogues, TheBoxDrawIsWeightedAndSkipsTheExceptedItem) {
    BoxOpenItemAsset b = Box({{eItemInBox::Boots, 20}, {eItemInBox::Ak, 50}, {eItemInBox::Pistol, 30}});
    EXPECT_FLOAT_EQ(b.rateSum, 100);
    ASSERT_EQ(b.sortedRateList.size(), 3u);
    EXPECT_EQ(b.sortedRateList[0].item, eItemInBox::Ak);
    EXPECT_EQ(b.sortedRateList[2].item, eItemInBox::Boots);

    // A fixed seed makes the 20000 draws the same on each run, so the tolerances below cannot fail
    // by chance.
    Random::InitState(20240517);
    std::map<eItemInBox, int> drawn;
    const int n = 20000;
    // With Ak's 50 left out, 30 + 20 = 50 remain: Pistol gets 30 / 50 = 0.6 and Boots 20 / 50 =
    // 0.4.
    for (int i = 0; i < n; ++i) ++drawn[b.GetRandomItem(eItemInBox::Ak)];
    EXPECT_EQ(drawn.count(eItemInBox::Ak), 0u);
    EXPECT_EQ(drawn.count(eItemInBox::None), 0u);
    // Pistol and Boots share the draws 3 : 2.
    EXPECT_NEAR(static_cast<double>(drawn[eItemInBox::Pistol]) / n, 0.6, 0.015);
    EXPECT_NEAR(static_cast<double>(drawn[eItemInBox::Boots]) / n, 0.4, 0.015);

    // Equal weights keep their table order.
    BoxOpenItemAsset tie = Box({{eItemInBox::Sniper, 5}, {eItemInBox::Gatling, 9}, {eItemInBox::Shotgun, 5}});
    EXPECT_EQ(tie.sortedRateList[1].item, eItemInBox::Sniper);
    EXPECT_EQ(tie.sortedRateList[2].item, eItemInBox::Shotgun);
}

TEST_F(Catalogues, DegenerateBoxTablesEndTheDraw) {
    struct Case {
        const char* name;
        std::vector<ItemRating> rows;
        eItemInBox except;
        eItemInBox result;
    };
    const Case cases[] = {
        {"empty", {}, eItemInBox::None, eItemInBox::None},
        {"only None", {{eItemInBox::None, 10}}, eItemInBox::None, eItemInBox::None},
        {"only the excepted item", {{eItemInBox::Ak, 10}, {eItemInBox::None, 5}}, eItemInBox::Ak, eItemInBox::None},
        {"all weightless", {{eItemInBox::Ak, 0}, {eItemInBox::Boots, 0}}, eItemInBox::None, eItemInBox::None},
        // The eligible item is a millionth of the table: found without drawing for ever.
        {"a sliver", {{eItemInBox::Ak, 1e6f}, {eItemInBox::Boots, 1}}, eItemInBox::Ak, eItemInBox::Boots},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The earlier cases log errors, and the last one must log none, so each case has to start
        // with an empty log.
        log.Clear();
        BoxOpenItemAsset b = Box(c.rows);
        for (int i = 0; i < 20; ++i) EXPECT_EQ(b.GetRandomItem(c.except), c.result);
        // An empty result must come with an error in the log, and a real item must come without
        // one.
        EXPECT_EQ(log.Count(LogLevel::Error) > 0, c.result == eItemInBox::None);
    }
    // A stale table (rows changed, sum not recomputed) answers from what it was computed for.
    BoxOpenItemAsset stale;
    // The rows are set without HandleRatioConfig, so the draw still sees an empty table and does
    // not find Ak.
    stale.ratioConfig = {{eItemInBox::Ak, 10}};
    EXPECT_EQ(stale.GetRandomItem(eItemInBox::None), eItemInBox::None);
}

TEST_F(Catalogues, BoxItemsGiveTheirWeapons) {
    // Ak is the one item whose weapon has another name, Rifle. Boots, cape and monster give no
    // weapon.
    const std::pair<eItemInBox, WeaponType> table[] = {
        {eItemInBox::None, WeaponType::None},       {eItemInBox::Pistol, WeaponType::Pistol},
        {eItemInBox::Shotgun, WeaponType::Shotgun}, {eItemInBox::Sniper, WeaponType::Sniper},
        {eItemInBox::Ak, WeaponType::Rifle},        {eItemInBox::Gatling, WeaponType::Gatling},
        {eItemInBox::Boots, WeaponType::None},      {eItemInBox::InviCape, WeaponType::None},
        {eItemInBox::Monster, WeaponType::None},
    };
    for (auto [item, weapon] : table) EXPECT_EQ(BoxOpenItemAsset::ConvertToWeaponType(item), weapon) << EnumName(item);
}

TEST_F(Catalogues, WeaponsByKindAndAtRandom) {
    WeaponsAsset w;
    EXPECT_EQ(w.GetRandom(), nullptr);
    w.list.resize(3);
    w.list[0].weaponType = WeaponType::Pistol;
    w.list[1].weaponType = WeaponType::Rifle;
    w.list[2].weaponType = WeaponType::Rifle;
    w.list[2].wpName = "second rifle";
    // Two rifles are listed and the first one wins. The result points into the list itself, not at
    // a copy.
    EXPECT_EQ(w.GetDataByType(WeaponType::Rifle), &w.list[1]);
    EXPECT_EQ(w.GetDataByType(WeaponType::Sword), nullptr);
    std::set<const WeaponData*> seen;
    // If the three are equally likely, the chance that 100 draws miss one of them is far below one
    // in a billion.
    for (int i = 0; i < 100; ++i) seen.insert(w.GetRandom());
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(Catalogues, TheLevelListStartsAgainAfterItsLastLevel) {
    LevelConfigAsset levels;
    levels.levelConfigs.resize(3);
    for (int i = 0; i < 3; ++i) levels.levelConfigs[static_cast<size_t>(i)].level = std::to_string(i + 1);
    // The index wraps in both directions: with three levels 4 gives the second, and -1 gives the
    // last. A plain % would leave -1 negative, so the negative case needs its own care.
    for (auto [index, level] : std::vector<std::pair<int, const char*>>{{0, "1"}, {3, "1"}, {6, "1"}, {4, "2"}, {-1, "3"}})
        EXPECT_EQ(levels.GetLevelConfig(index).level, level) << index;

    LevelConfigAsset empty;
    // An empty list still yields a usable level, with the first map as its scene, and logs an
    // error.
    EXPECT_EQ(empty.GetLevelConfig(5).mapLevelScene, "3_Level_1");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "the level list is empty"));
}

TEST_F(Catalogues, ResetConfigDataNumbersAndDerivesTheLevels) {
    LevelConfigAsset levels;
    levels.levelConfigs.resize(4);
    // The mode follows from what a level asks for: letters make it CollectLetter, a required item
    // makes it MysteryBox even over the KillEnemy set by hand, and neither leaves KillEnemy.
    levels.levelConfigs[0].textCollect = "ABC";
    levels.levelConfigs[1].itemCollectRequire = eItemInBox::Gatling;
    levels.levelConfigs[1].gameMode = GameMode::KillEnemy;
    levels.ResetConfigData();
    EXPECT_EQ(levels.levelConfigs[0].gameMode, GameMode::CollectLetter);
    EXPECT_EQ(levels.levelConfigs[1].gameMode, GameMode::MysteryBox);
    EXPECT_EQ(levels.levelConfigs[2].gameMode, GameMode::KillEnemy);
    // Numbers count from one, so index 3 becomes level "4" and scene "3_Level_4".
    EXPECT_EQ(levels.levelConfigs[3].level, "4");
    EXPECT_EQ(levels.levelConfigs[3].mapLevelScene, "3_Level_4");
}

TEST_F(Catalogues, WhatAMysteryBoxLevelCounts) {
    LevelConfig boots;
    boots.gameMode = GameMode::MysteryBox;
    boots.itemCollectRequire = eItemInBox::Boots;
    EXPECT_TRUE(boots.IsRequireBuffItem());
    EXPECT_TRUE(boots.IsCollectRightBuffItem(EventID::OnBuffSpeedUp));
    EXPECT_FALSE(boots.IsCollectRightBuffItem(EventID::OnBuffHiden));
    EXPECT_FALSE(boots.IsCollectRightBuffItem(EventID::OnBuffProtected));
    EXPECT_FALSE(boots.IsCollectRightBuffItem(EventID::OnBuffAddBullet));
    LevelConfig cape = boots;
    cape.itemCollectRequire = eItemInBox::InviCape;
    EXPECT_TRUE(cape.IsCollectRightBuffItem(EventID::OnBuffHiden));
    // The required item is still the cape. The mode alone turns the buff requirement off.
    cape.gameMode = GameMode::KillEnemy;
    EXPECT_FALSE(cape.IsRequireBuffItem());

    const std::pair<eItemInBox, WeaponType> matches[] = {{eItemInBox::Pistol, WeaponType::Pistol},
                                                          {eItemInBox::Shotgun, WeaponType::Shotgun},
                                                          {eItemInBox::Ak, WeaponType::Rifle},
                                                          {eItemInBox::Sniper, WeaponType::Sniper},
                                                          {eItemInBox::Gatling, WeaponType::Gatling}};
    for (auto [item, weapon] : matches) {
        LevelConfig c;
        c.itemCollectRequire = item;
        // Goes through all weapon types, None included, so each item must accept its own weapon
        // and refuse the rest.
        for (auto& [type, name] : EnumEntries(WeaponType{}))
            EXPECT_EQ(c.IsCollectRightWeaponItem(type), type == weapon) << EnumName(item) << " " << name;
    }
}

}  // namespace
