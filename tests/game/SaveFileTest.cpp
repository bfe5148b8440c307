// The save file as the data manager writes it: read back through the serializer field by field, its class
// layout, and its bytes against the pinned file of the player record's shape.
#include <climits>

#include "engine/storage/nrbf/Nrbf.h"
#include "framework/FileData.h"
#include "tests/game/GameTest.h"

namespace {

// One fixed moment for both the round trip and the pinned bytes, so changing it breaks the pinned
// comparison. The 250 milliseconds make the tick comparison cover a fraction of a second. The
// result of FromParts is dereferenced while statics are set up, before a test could report
// anything, so the parts must form a real date.
const DateTime kQuitTime = *DateTime::FromParts(2024, 5, 17, 21, 30, 5, 250, DateTimeKind::Local);

// Every field away from its default.
void FillEveryField(UserData& u) {
    // The values are written out again in CheckEveryField, so a change here needs the same change
    // there.
    u.id = "player-0001";
    u.name = "Ace";
    u.countryCode = "VN";
    u._isNew = true;
    u._isRemovedAds = true;
    u._isVip = true;
    u._totalSoftCurrency = 12;  // a negative one would be repaired as the record loads
    // The largest values of the 32-bit and 64-bit counters show that the file keeps their full
    // width.
    u._totalSoftEarn = INT_MAX;
    u._totalSoftSpend = 7655;
    u._totalHardCurrency = 5;
    u._totalHardEarn = 6;
    u._totalHardSpend = 1;
    u._versionInstall = 100;
    u._versionCurrent = 112;
    u._session = 41;  // the start under test counts one more
    u._totalPlay = INT64_MAX;
    u._totalTimePlay = 86'400LL * 3;
    u._adInterstitial = 77;
    u._adRewarded = 19;
    // One less than _totalPlay, so the two 64-bit counters would not pass if they were swapped.
    u._adBanner = INT64_MAX - 1;
    u._abTesting = "B";
    u.totalSpinTime = 3;
    u.remainSpinTime = -1;
    u.timeOnQuitSpinner = kQuitTime;
    u.isGiftOpenedString = "True_False_True";
    // The same three flags as the string above, so the two forms agree when the next run loads the
    // record.
    u.isGiftOpened = {true, false, true};
    u.currentTempSkinIndex = 4;
    u.currentTempBooster = 2;
    u.currentTempBrick = 0;
    u.user_id = "";
    u.advertising_id = "ad";
    u.appsflyer_id = "af";
    // None here and an empty string in user_id: the pair shows that the file keeps the two apart.
    u.ironSource_id = std::nullopt;
    u.totalWin = 120;
    u.totalComplete = 2;
    u._isFirstTime = false;
    // 12.5, 0.25 and -0.75 are exact in binary. scaleCoin is not, but it is compared with the same
    // float literal, so plain equality works for it too.
    u._levelPoint = 12.5f;
    u._winPoint = 0.25f;
    u._losePoint = -0.75f;
    u._winStreak = 4;
    u._loseStreak = 1;
    u.levelData._process = 250.5f;
    u.levelData._level = 7;
    u.levelData.levelMax = 12;
    u.levelData.processBase = 900;
    u.levelData.processStep = 50;
    u.levelData.processScale = 1.5f;
    u.level = 33;
    u.scaleCoin = 1.99999f;
    u.damageLevel = 6;
    u.speedLevel = 5;
    u.hpLevel = 4;
    u.armorLevel = 3;
    u.didShownGDPRConsent = true;
    u._upgradeIncomeValue = 120;
    u._upgradeIncome = 2;
    u._rewardIncome = 310.25f;
}

// Runs on the record in memory after a load and again on the record read from the file. The
// session is a parameter because the start changes it, while the other values must come through
// untouched.
void CheckEveryField(const UserData& u, int session) {
    EXPECT_EQ(u.id, "player-0001");
    EXPECT_EQ(u.name, "Ace");
    EXPECT_EQ(u.countryCode, "VN");
    EXPECT_TRUE(u._isNew);
    EXPECT_TRUE(u._isRemovedAds);
    EXPECT_TRUE(u._isVip);
    EXPECT_EQ(u._totalSoftCurrency, 12);
    EXPECT_EQ(u._totalSoftEarn, INT_MAX);
    EXPECT_EQ(u._totalSoftSpend, 7655);
    EXPECT_EQ(u._totalHardCurrency, 5);
    EXPECT_EQ(u._totalHardEarn, 6);
    EXPECT_EQ(u._totalHardSpend, 1);
    EXPECT_EQ(u._versionInstall, 100);
    EXPECT_EQ(u._versionCurrent, 112);
    EXPECT_EQ(u._session, session);
    EXPECT_EQ(u._totalPlay, INT64_MAX);
    EXPECT_EQ(u._totalTimePlay, 86'400LL * 3);
    EXPECT_EQ(u._adInterstitial, 77);
    EXPECT_EQ(u._adRewarded, 19);
    EXPECT_EQ(u._adBanner, INT64_MAX - 1);
    EXPECT_EQ(u._abTesting, "B");
    EXPECT_EQ(u.totalSpinTime, 3);
    EXPECT_EQ(u.remainSpinTime, -1);
    // Ticks and kind are compared apart: the same ticks with another kind would be a different
    // moment.
    EXPECT_EQ(u.timeOnQuitSpinner.ticks, kQuitTime.ticks);
    EXPECT_EQ(u.timeOnQuitSpinner.kind, DateTimeKind::Local);
    EXPECT_EQ(u.isGiftOpenedString, "True_False_True");
    EXPECT_EQ(u.isGiftOpened, (std::array<bool, 3>{true, false, true}));
    EXPECT_EQ(u.currentTempSkinIndex, 4);
    EXPECT_EQ(u.currentTempBooster, 2);
    EXPECT_EQ(u.currentTempBrick, 0);
    EXPECT_EQ(u.user_id, std::optional<std::string>(""));  // empty, not none
    EXPECT_EQ(u.advertising_id, "ad");
    EXPECT_EQ(u.appsflyer_id, "af");
    EXPECT_FALSE(u.ironSource_id);
    EXPECT_EQ(u.totalWin, 120);
    EXPECT_EQ(u.totalComplete, 2);
    EXPECT_FALSE(u._isFirstTime);
    EXPECT_EQ(u._levelPoint, 12.5f);
    EXPECT_EQ(u._winPoint, 0.25f);
    EXPECT_EQ(u._losePoint, -0.75f);
    EXPECT_EQ(u._winStreak, 4);
    EXPECT_EQ(u._loseStreak, 1);
    EXPECT_EQ(u.levelData._process, 250.5f);
    EXPECT_EQ(u.levelData._level, 7);
    EXPECT_EQ(u.levelData.levelMax, 12);
    EXPECT_EQ(u.levelData.processBase, 900);
    EXPECT_EQ(u.levelData.processStep, 50);
    EXPECT_EQ(u.levelData.processScale, 1.5f);
    EXPECT_EQ(u.level, 33);
    EXPECT_EQ(u.scaleCoin, 1.99999f);
    EXPECT_EQ(u.damageLevel, 6);
    EXPECT_EQ(u.speedLevel, 5);
    EXPECT_EQ(u.hpLevel, 4);
    EXPECT_EQ(u.armorLevel, 3);
    EXPECT_TRUE(u.didShownGDPRConsent);
    EXPECT_EQ(u._upgradeIncomeValue, 120);
    EXPECT_EQ(u._upgradeIncome, 2);
    EXPECT_EQ(u._rewardIncome, 310.25f);
}

class SaveFileTest : public GameTest {};

TEST_F(SaveFileTest, TheFileARealStartLeavesReadsBackFieldByField) {
    // A first run leaves a record; the test then fills it as a long-played one and lets the next run load it.
    StartRun();
    // The edit has to run between the two runs. The first run saves its own record as it shuts
    // down and would overwrite an earlier edit, and the second run reads the file as it starts.
    // Loading, changing and saving the whole GameData keeps the rest of what the first run wrote.
    Restart([&] {
        auto g = FileData::Load<GameData>(DataManager::kSaveFile);
        ASSERT_TRUE(g);
        FillEveryField(*g->user);
        ASSERT_TRUE(FileData::Save(DataManager::kSaveFile, *g));
    });
    // Checked in memory before the shutdown, so a fault in loading shows here and a fault in
    // saving shows in the second check. The file held session 41 and the start made it 42.
    CheckEveryField(*DataManager::UserData(), 42);

    // The player's catalogue progress in this run.
    auto skins = DataManager::SkinsAsset();
    // Each entry gets a different change: the second is unlocked and selected, the third is partly
    // paid for but still locked, and the first is left alone. Entries saved in the wrong order or
    // with swapped values would then not match.
    skins->list[1]->isUnlocked = true;
    DataManager::SetCurrentSkin(skins->list[1]);
    skins->list[2]->unlockPay = 1;
    DataManager::InteractsAsset()->list[0]->count = 3;
    // The shutdown writes the catalogue changes to the file, so the bytes must be read after it.
    Engine::Shutdown();

    std::string error;
    // Goes straight from the bytes to the serializer, without the data manager, so that nothing
    // done at a start can alter what is checked and the serializer's own error text is at hand.
    auto g = nrbf::Deserialize<GameData>(ReadBytes(SavePath()), &error);
    ASSERT_TRUE(g) << error;
    ASSERT_TRUE(g->user);
    CheckEveryField(*g->user, 42);

    // Packs the five saved values into one tuple so that a single comparison covers an entry.
    // OrEmpty makes a plain string of an id that may be none.
    auto state = [](const SaveData& s) {
        return std::make_tuple(OrEmpty(s.id), s.isUnlocked, s.isSelected, s.count, s.unlockPay);
    };
    ASSERT_EQ(g->skins.size(), 3u);
    EXPECT_EQ(state(*g->skins[0]), std::make_tuple(std::string("Soldier"), true, false, -1, 0));
    // Selecting Ranger also took the selection from Soldier, whose entry above is unlocked but not
    // selected. The count of -1 is what a skin has when nothing sets it.
    EXPECT_EQ(state(*g->skins[1]), std::make_tuple(std::string("Ranger"), true, true, -1, 0));
    EXPECT_EQ(state(*g->skins[2]), std::make_tuple(std::string("Medic"), false, false, -1, 1));
    ASSERT_EQ(g->interacts.size(), 1u);
    EXPECT_EQ(state(*g->interacts[0]), std::make_tuple(std::string("Cash_100"), false, false, 3, 0));
    for (auto* list : {&g->skins, &g->interacts})
        for (auto& s : *list) {
            // The data manager's entries leave these two at their defaults and are told apart by
            // id.
            EXPECT_FALSE(s->name);
            EXPECT_EQ(s->index, 0);
        }
}

// Keeps the order of the class description, so comparing the result checks the order of members as
// well as their names.
std::vector<std::string> MemberNames(const nrbf::ClassDesc& c) {
    std::vector<std::string> names;
    for (const auto& m : c.members) names.push_back(m.name);
    return names;
}

TEST(SaveFileLayout, ClassesLibrariesAndMembersAreThoseOfTheFileFormat) {
    const auto& user = nrbf::ClassOf<UserData>();
    EXPECT_EQ(user.library, nrbf::GameLibrary);
    EXPECT_EQ(nrbf::ClassOf<LevelData>().library, nrbf::FrameworkLibrary);
    EXPECT_EQ(nrbf::ClassOf<PlayerDataBase>().library, nrbf::FrameworkLibrary);
    EXPECT_EQ(nrbf::ClassOf<GameData>().library, nrbf::GameLibrary);
    EXPECT_EQ(nrbf::ClassOf<SaveData>().library, nrbf::GameLibrary);
    EXPECT_EQ(MemberNames(nrbf::ClassOf<GameData>()), (std::vector<std::string>{"user", "skins", "interacts"}));
    EXPECT_EQ(MemberNames(nrbf::ClassOf<SaveData>()),
              (std::vector<std::string>{"name", "index", "id", "isUnlocked", "isSelected", "count", "unlockPay"}));
    // Own fields, then the bases' public fields, then their private ones as "Base+field".
    const std::vector<std::string> expected = {
        "totalWin", "totalComplete", "_isFirstTime", "_levelPoint", "_winPoint", "_losePoint", "_winStreak",
        "_loseStreak", "levelData", "level", "scaleCoin", "damageLevel", "speedLevel", "hpLevel", "armorLevel",
        "didShownGDPRConsent", "_upgradeIncomeValue", "_upgradeIncome", "_rewardIncome",
        "totalSpinTime", "remainSpinTime", "timeOnQuitSpinner", "isGiftOpenedString", "isGiftOpened",
        "currentTempSkinIndex", "currentTempBooster", "currentTempBrick", "user_id", "advertising_id",
        "appsflyer_id", "ironSource_id", "id", "name", "countryCode",
        "UserDataBase+_isNew", "UserDataBase+_isRemovedAds", "UserDataBase+_isVip",
        "UserDataBase+_totalSoftCurrency", "UserDataBase+_totalSoftEarn", "UserDataBase+_totalSoftSpend",
        "UserDataBase+_totalHardCurrency", "UserDataBase+_totalHardEarn", "UserDataBase+_totalHardSpend",
        "UserDataBase+_versionInstall", "UserDataBase+_versionCurrent", "UserDataBase+_session",
        "UserDataBase+_totalPlay", "UserDataBase+_totalTimePlay", "UserDataBase+_adInterstitial",
        "UserDataBase+_adRewarded", "UserDataBase+_adBanner", "UserDataBase+_abTesting"};
    // Compared position by position: a member that is renamed, added, dropped or moved fails here.
    // The prefix shows where a private field is declared: _isFirstTime is UserData's own and has
    // none, while _isNew comes from UserDataBase.
    EXPECT_EQ(MemberNames(user), expected);
}

TEST(SaveFileLayout, TheRecordsStreamIsThePinnedPlayerRecordFile) {
    // The values of the serializer's pinned file of the player record's shape.
    GameData g;
    // A new GameData already holds a user, so it can be filled at once. Fields not set below, such
    // as _isVip and _adBanner, are written with their defaults, so changing a default in the class
    // also changes the bytes.
    UserData& u = *g.user;
    u.id = "player-0001";
    u.name = "Ace";
    u.countryCode = "VN";
    u._isNew = true;
    u._isRemovedAds = true;
    u._totalSoftCurrency = 12345;
    u._totalSoftEarn = 20000;
    u._totalSoftSpend = 7655;
    u._totalHardCurrency = 5;
    u._totalHardEarn = 5;
    u._versionInstall = 100;
    u._versionCurrent = 112;
    u._session = 42;
    u._totalPlay = 311;
    u._totalTimePlay = 86'400LL * 3;
    u._adInterstitial = 77;
    u._adRewarded = 19;
    u._abTesting = "B";
    u.totalSpinTime = 3;
    u.remainSpinTime = -1;
    u.timeOnQuitSpinner = kQuitTime;
    u.isGiftOpenedString = "True_False_True";
    u.isGiftOpened = {true, false, true};
    u.currentTempSkinIndex = 4;
    u.totalWin = 120;
    u.totalComplete = 2;
    u._isFirstTime = false;
    u._levelPoint = 12.5f;
    u._winStreak = 4;
    u.levelData._process = 250.5f;
    u.levelData._level = 7;
    u.level = 33;
    u.scaleCoin = 1.99999f;
    u.damageLevel = 6;
    u.speedLevel = 5;
    u.hpLevel = 4;
    u.armorLevel = 3;
    u.didShownGDPRConsent = true;
    u._rewardIncome = 310.25f;
    // Derived from the index, so the flags vary in different rhythms. Skin 4 is the one selected
    // and is locked, as 4 % 3 is 1, with an unlockPay of 4; skin 6 is unlocked with an unlockPay
    // of 1. The count stays at its default.
    for (int i = 0; i < 30; ++i) {
        auto s = std::make_shared<SaveData>();
        s->name = "Skin " + std::to_string(i);
        s->index = i;
        s->id = "skin_" + std::to_string(i);
        s->isUnlocked = i % 3 == 0;
        s->isSelected = i == 4;
        s->unlockPay = i % 5;
        g.skins.push_back(s);
    }
    // Cards vary the count instead and leave isSelected and unlockPay at their defaults: card 7 is
    // locked with a count of 3.
    for (int i = 0; i < 30; ++i) {
        auto s = std::make_shared<SaveData>();
        s->name = "Card " + std::to_string(i);
        s->index = i;
        s->id = "card_" + std::to_string(i);
        s->isUnlocked = i % 2 == 0;
        s->count = i % 4;
        g.interacts.push_back(s);
    }
    std::string error;
    auto bytes = nrbf::Serialize(g, &error);
    ASSERT_TRUE(bytes) << error;
    // Binary mode, since a translated line ending would change the bytes compared.
    std::ifstream in(std::string(SHOOTER_TEST_DATA) + "/nrbf_gamedata.gd", std::ios::binary);
    std::string pinned{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that can't be opened reads as empty. Stopping here tells that apart from a real
    // difference in the bytes.
    ASSERT_FALSE(pinned.empty());
    EXPECT_EQ(*bytes, pinned);
}

}  // namespace
