/*
 * Checks that records survive being written in the .NET binary serialization format and read back.
 * The first tests go from a record to bytes and back in memory. The others go through
 * DataManagerBase, where Save, Load and Reset share one static file name, so changing that name
 * redirects the calls that follow. They run on the data folder fixture because they touch files
 * and preferences.
 */
#include <gtest/gtest.h>

#include "engine/storage/nrbf/Nrbf.h"
#include "framework/DataManagerBase.h"
#include "framework/ItemData.h"
#include "framework/LevelData.h"
#include "framework/PlayerDataBase.h"
#include "framework/UpgradeItem.h"
#include "tests/framework/DataFolder.h"

namespace {
// A player record as the game's extends the framework's: a base, and progress held by value.
struct PlayerRecord : PlayerDataBase {
    int _coins = 0;
    // Built by a factory instead of the plain default, which gives this member a processScale of 2
    // where a bare LevelData has 1.
    LevelData levelData = LevelData::ForPlayerRecord();
};
}  // namespace

// Tells the serializer the class and library names, the base record and the stored name of each
// field. A new member of PlayerRecord needs its own entry here to take part in the round trip.
inline void Describe(nrbf::ClassInfo<PlayerRecord>& c) {
    c.Class("PlayerRecord", nrbf::GameLibrary)
        .Base<PlayerDataBase>()
        .Field("_coins", &PlayerRecord::_coins)
        .Field("levelData", &PlayerRecord::levelData);
}

TEST(SaveRecords, TheFrameworkRecordsGoUnderTheFrameworkLibraryAndComeBack) {
    PlayerRecord r;
    r.id = "p1";
    r.countryCode = "VN";
    r._coins = 40;
    r.levelData._level = 4;
    r.levelData._process = 120.5f;
    auto bytes = nrbf::Serialize(r);
    ASSERT_TRUE(bytes);
    // The format holds names as readable text, so a search of the raw bytes can show that
    // framework and game types are filed under separate libraries.
    for (const char* text : {"Framework, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null", "LevelData",
                             "processScale", "countryCode", "Game, Version=1.0.0.0"})
        EXPECT_NE(bytes->find(text), std::string::npos) << text;
    std::string error;
    auto back = nrbf::Deserialize<PlayerRecord>(*bytes, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->id, "p1");
    EXPECT_EQ(back->name, "");
    EXPECT_EQ(back->countryCode, "VN");
    EXPECT_EQ(back->_coins, 40);
    EXPECT_EQ(back->levelData._level, 4);
    EXPECT_FLOAT_EQ(back->levelData._process, 120.5f);
    EXPECT_FLOAT_EQ(back->levelData.processScale, 2) << "the player's record scales by 2";
    EXPECT_FLOAT_EQ(LevelData{}.processScale, 1) << "a record made alone by 1";
}

TEST(SaveRecords, ItemAndUpgradeRecordsRoundTrip) {
    ItemData item;
    item.id = "skin";
    item.unlock = CurrencyType::Ad;
    item._timeTrial = 638000000000000000;
    auto back = nrbf::Deserialize<ItemData>(nrbf::Serialize(item).value_or(""));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->unlock, CurrencyType::Ad);
    EXPECT_EQ(back->_timeTrial, 638000000000000000);
    // count was not set before saving, so its default of -1 must come through as well.
    EXPECT_EQ(back->count, -1);

    UpgradeItemSave up;
    up.id = "damage";
    up._currentLevel = 7;
    auto upBack = nrbf::Deserialize<UpgradeItemSave>(nrbf::Serialize(up).value_or(""));
    ASSERT_TRUE(upBack);
    EXPECT_EQ(upBack->currentLevel(), 7);
}

using DataManagerBaseTest = DataFolderTest;

TEST_F(DataManagerBaseTest, SavesAndLoadsUnderTheApplicationsIdentifierOnceAManagerExists) {
    EXPECT_EQ(DataManagerBase::SAVEFILE, "game");
    // Adding the component switches the shared name. Save and Load below take no file name, so
    // both follow it.
    GameObject::Create("Data")->AddComponent<DataManagerBase>();
    EXPECT_EQ(DataManagerBase::SAVEFILE, Application::identifier());
    LevelData d;
    d._level = 6;
    EXPECT_TRUE(DataManagerBase::Save(d));
    EXPECT_TRUE(FileData::Exists(Application::identifier()));
    auto back = DataManagerBase::Load<LevelData>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->level(), 6);
    // The file holds a LevelData. Asking for another class gives an empty result and a logged
    // error, not a half-filled record.
    EXPECT_FALSE(DataManagerBase::Load<PlayerDataBase>()) << "a record of another class";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[LoadData]"));
}

TEST_F(DataManagerBaseTest, FailedSavesReachTheCallback) {
    // A name that leads out of the data folder makes the save fail on demand.
    DataManagerBase::SAVEFILE = "../outside";
    std::string why;
    EXPECT_FALSE(DataManagerBase::Save(LevelData{}, [&](const std::string& e) { why = e; }));
    EXPECT_FALSE(why.empty());
}

TEST_F(DataManagerBaseTest, ResetDeletesThePreferencesAndTheSaveFile) {
    Prefs::SetInt("countWinToShow", 3);
    // Written to disk first, so that the reload after Reset would bring the key back if only the
    // copy in memory had been deleted.
    Prefs::Save();
    ASSERT_TRUE(DataManagerBase::Save(LevelData{}));
    DataManagerBase::Reset();
    EXPECT_FALSE(FileData::Exists("game"));
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("countWinToShow"));
    EXPECT_FALSE(DataManagerBase::Load<LevelData>());
}
