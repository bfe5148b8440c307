// The data assets: the shipped ones load clean, broken ones are reported by file and field and the sound
// part is kept.
#include "engine/storage/Files.h"
#include "game/data/GameAssets.h"
#include "tests/game/GameTest.h"

namespace {

// Gives the asset readers first the shipped files and then small faulty texts, and checks the
// number of errors, the logged line and what is left in the asset. GameAssets::Load reads the
// whole set from the assets folder, while the reader functions take a text directly, together with
// the file name that appears in their error lines. Each reader judges its own file alone;
// CheckTogether afterwards compares the loaded assets with one another. The readers return an
// asset even after an error, and the tests rely on that when they look into it without a null
// check.
class GameAssetsTest : public GameTest {};

TEST_F(GameAssetsTest, EveryShippedAssetLoadsClean) {
    // Starting at -1 shows that Load writes the count itself: a 0 afterwards cannot be a leftover.
    int errors = -1;
    GameAssets a = GameAssets::Load(&errors);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    // Fails for every log entry of whatever level, so a clean load must be silent, and prints the
    // message to show which file and field is at fault.
    for (const auto& e : log.Entries()) ADD_FAILURE() << e.message;

    // What the content rules ask of the shipped data.
    ASSERT_GE(a.skins->list.size(), 4u);
    std::set<UnlockType> ways;
    for (auto& s : a.skins->list) ways.insert(s->unlockType);
    EXPECT_TRUE(ways.contains(UnlockType::Cash) && ways.contains(UnlockType::Ads) && ways.contains(UnlockType::Star));
    // At least one skin has to be open from the start; otherwise a new player would have none to
    // wear.
    EXPECT_TRUE(std::any_of(a.skins->list.begin(), a.skins->list.end(), [](auto& s) { return s->isUnlocked; }));
    for (WeaponType t : {WeaponType::Pistol, WeaponType::Shotgun, WeaponType::Rifle, WeaponType::Sniper,
                         WeaponType::Gatling})
        EXPECT_TRUE(a.weapons->GetDataByType(t)) << EnumName(t);
    EXPECT_EQ(a.weapons->GetDataByType(WeaponType::Rifle)->magazine, 30);
    EXPECT_EQ(a.weapons->GetDataByType(WeaponType::Rifle)->cartridge, 120);
    ASSERT_GE(a.interacts->list.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(a.interacts->list[i]->interactType, InteractType::Cash);
    std::set<GameMode> modes;
    for (auto& l : a.levels->levelConfigs) modes.insert(l.gameMode);
    // A set counts each mode once, so this asks for three different modes among the levels,
    // however many levels there are.
    EXPECT_EQ(modes.size(), 3u);
    EXPECT_GT(a.boxItems->rateSum, 0);
    EXPECT_EQ(a.config->gameConfig.coinByAds(), 150);
}

TEST_F(GameAssetsTest, TheRunSharesOneSetOfAssets) {
    const GameAssets& first = GameAssets::Shipped();
    // Asking twice gives the same skins object, so the files are not turned into a second set for
    // each caller.
    EXPECT_EQ(GameAssets::Shipped().skins.get(), first.skins.get());
    auto* a = GameObject::Create("A")->AddComponent<DataManager>();
    auto* b = GameObject::Create("B")->AddComponent<DataManager>();
    first.AssignTo(*a);
    first.AssignTo(*b);
    // Both managers hold the same asset, so a change made through one of them is seen by the
    // other.
    EXPECT_EQ(a->configAsset, b->configAsset);
}

// One row of the table below: a faulty text, the reader to try it on and the expected outcome. The
// name only labels a failure. The expected error is looked up as a part of the logged line, so a
// row may leave out the beginning or the end of the message.
struct Broken {
    const char* name;
    std::function<int(const std::string& text, int* errors)> read;  // returns the number of items kept
    const char* file;
    std::string text;
    std::string logged;  // the error names the file and the field
    // The size of the list after any repair, so a built-in item that fills an empty catalogue
    // counts as 1.
    int kept;
};

// This function and the four after it bring readers with different return types to one signature,
// so that they fit into the same table. They pass the real file constants, which is how the
// expected paths get into the error lines.
int Skins(const std::string& t, int* e) {
    return static_cast<int>(assets::ReadSkinsAsset(GameAssets::kSkinsFile, t, e)->list.size());
}
int Cards(const std::string& t, int* e) {
    return static_cast<int>(assets::ReadInteractsAsset(GameAssets::kInteractsFile, t, e)->list.size());
}
int Weapons(const std::string& t, int* e) {
    return static_cast<int>(assets::ReadWeaponsAsset(GameAssets::kWeaponsFile, t, e)->list.size());
}
// Counts the rows of the table, not the usable weights: a row for None is kept and counted
// although it adds nothing that could be drawn.
int Boxes(const std::string& t, int* e) {
    return static_cast<int>(assets::ReadBoxOpenItemAsset(GameAssets::kBoxItemsFile, t, e)->ratioConfig.size());
}
int Levels(const std::string& t, int* e) {
    return static_cast<int>(assets::ReadLevelConfigAsset(GameAssets::kLevelsFile, t, e)->levelConfigs.size());
}

// Two sound cards without the brackets around them, to be placed ahead of a faulty one. They
// satisfy the minimum of two cards, so that error does not mix in, and they make the faulty card
// list[2].
const std::string kCards = R"({"id":"c1","interactType":"Cash","value":10},{"id":"c2","interactType":"Cash","value":20})";

TEST_F(GameAssetsTest, ABrokenAssetNamesTheFileAndTheFieldAndKeepsWhatIsSound) {
    // The kept count tells how far a fault reaches. A price of the wrong type costs only that
    // field, so both skins stay (2), while a repeated id costs the whole item and leaves 1 of 2.
    const Broken cases[] = {
        // A catalogue left with no skin or no weapon holds the built-in one.
        {"not JSON", Skins, "skins", "{\"list\": [", "[Assets] catalogues/skins.json: not valid JSON", 1},
        {"no list", Skins, "skins", R"({"items": []})", "[Assets] catalogues/skins.json: list: missing", 1},
        {"a parse error, placed", Skins, "skins", "{\n  \"list\": [,]\n}",
         "[Assets] catalogues/skins.json: not valid JSON: parse error at line 2, column 12", 1},
        {"an empty skin list", Skins, "skins", R"({"list": []})",
         "[Assets] catalogues/skins.json: list: no skin; the built-in skin Soldier is used", 1},
        {"no sound weapon", Weapons, "weapons", R"({"list":[{"weaponType":"None"}]})",
         "[Assets] catalogues/weapons.json: list: no weapon; the built-in Pistol arms the player's character", 1},
        {"a field of the wrong type", Skins, "skins",
         R"({"list":[{"id":"a","isUnlocked":true,"unlockPrice":"cheap"},{"id":"b"}]})",
         "[Assets] catalogues/skins.json: list[0].unlockPrice: expected a whole number of 32 bits, found \"cheap\"", 2},
        {"an unknown unlock", Skins, "skins", R"({"list":[{"id":"a","unlockType":"Gold"}]})",
         "catalogues/skins.json: list[0].unlockType: expected one of None Cash Gem Ads Star Level All", 1},
        {"a duplicate id", Skins, "skins", R"({"list":[{"id":"a","isUnlocked":true},{"id":"a"}]})",
         "catalogues/skins.json: list[1].id: 'a' is used by an earlier item; the item is left out", 1},
        {"an item that is no object", Skins, "skins", R"({"list":[3,{"id":"a","isUnlocked":true}]})",
         "catalogues/skins.json: list[0]: expected an object, found 3", 1},
        {"a buff card without a buff", Cards, "cards",
         R"({"list":[)" + kCards + R"(,{"id":"b","interactType":"Buff","buffType":"OnJump"}]})",
         "catalogues/interacts.json: list[2].buffType: OnJump is not a buff", 2},
        {"an unknown event", Cards, "cards",
         R"({"list":[)" + kCards + R"(,{"id":"b","interactType":"Buff","buffType":"OnFly"}]})",
         "catalogues/interacts.json: list[2].buffType: expected one of None OnFSMStateEnter", 2},
        {"one card", Cards, "cards", R"({"list":[{"id":"c1","interactType":"Cash","value":10}]})",
         "catalogues/interacts.json: list: the card popup draws from at least 2 cards, found 1", 1},
        {"an empty magazine", Weapons, "weapons",
         R"({"list":[{"weaponType":"Pistol","magazine":0,"messageAttack":{"totalAnimTime":1,"fireSpeed":1}},
                     {"weaponType":"Rifle","magazine":30,"messageAttack":{"totalAnimTime":1,"fireSpeed":1}}]})",
         "catalogues/weapons.json: list[0].magazine", 1},
        {"a drop share above 1, kept with the default", Weapons, "weapons",
         R"({"list":[{"weaponType":"Rifle","magazine":30,"dropRate":4,"messageAttack":{"totalAnimTime":1,"fireSpeed":1}}]})",
         "catalogues/weapons.json: list[0].dropRate: 4.0 is not a share from 0 to 1; using the default 0.0", 1},
        {"a nested field", Weapons, "weapons",
         R"({"list":[{"weaponType":"Rifle","magazine":30,"messageAttack":{"totalAnimTime":1,"fireSpeed":1,"damage":1.5}}]})",
         "catalogues/weapons.json: list[0].messageAttack.damage: expected a whole number", 1},
        {"a negative weight", Boxes, "boxes", R"({"ratioConfig":[{"item":"Ak","rate":-1},{"item":"Boots","rate":3}]})",
         "catalogues/box_items.json: ratioConfig[0].rate: a weight must not be negative", 1},
        {"weights on None only", Boxes, "boxes", R"({"ratioConfig":[{"item":"None","rate":3}]})",
         "catalogues/box_items.json: ratioConfig: no item other than None has a positive weight", 1},
        {"a map name that is a path", Levels, "levels",
         R"({"levelConfigs":[{"gameMode":"KillEnemy","totalMonsterCount":3,"limitMonsterExist":2,"mapLevelScene":"../etc"},
                             {"gameMode":"KillEnemy","totalMonsterCount":3,"limitMonsterExist":2}]})",
         "levels.json: levelConfigs[0].mapLevelScene: '../etc' is not a scene name", 1},
        {"letters outside A to Z", Levels, "levels",
         R"({"levelConfigs":[{"gameMode":"CollectLetter","textCollect":"wIN"}]})",
         "levels.json: levelConfigs[0].textCollect: 'wIN' holds more than the letters A to Z", 0},
        {"a box level without its item", Levels, "levels",
         R"({"levelConfigs":[{"gameMode":"MysteryBox","itemAmount":2}]})",
         "levels.json: levelConfigs[0].itemCollectRequire: a mystery-box level needs an item", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the line of an earlier row could satisfy the check of a later one.
        log.Clear();
        int errors = 0;
        EXPECT_EQ(c.read(c.text, &errors), c.kept);
        // Only a lower bound, because a row is about the one line it names and a text may break
        // more than one rule.
        EXPECT_GE(errors, 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged)) << "expected: " << c.logged;
    }
}

TEST_F(GameAssetsTest, ABrokenConfigurationFieldKeepsItsDefaultAndTheRestIsRead) {
    int errors = 0;
    auto config = assets::ReadConfigAsset(GameAssets::kConfigFile,
                                          R"({"_damageBase":"five","_healthBase":250,"_reviceType":"Gold",
                                              "_coinByAds":2.5,"_coinsByAds":300,"playAtFirstTime":0})",
                                          &errors);
    // The three are the word for _damageBase, the unknown currency and the fraction for
    // _coinByAds. The unknown field _coinsByAds is only a warning and is not counted.
    EXPECT_EQ(errors, 3);
    GameConfig& c = config->gameConfig;
    EXPECT_EQ(c._damageBase, 5);
    EXPECT_EQ(c._healthBase, 250);
    EXPECT_EQ(c._reviceType, CurrencyType::Level);
    // Neither number gets in: 2.5 is not whole and is not rounded, and the 300 belongs to a name
    // that no field has.
    EXPECT_EQ(c._coinByAds, 150);
    EXPECT_EQ(c.playAtFirstTime, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Assets] config/GameConfig.json: _damageBase: expected a whole number"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "config/GameConfig.json: _reviceType: expected one of"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "config/GameConfig.json: _coinsByAds: no such field; ignored"));
}

TEST_F(GameAssetsTest, ConfigurationNumbersOutsideTheirDomainTakeTheirDefaults) {
    int errors = 0;
    auto config = assets::ReadConfigAsset(GameAssets::kConfigFile,
                                          R"({"_healthBase":-100,"_stagePerGroup":0,"_timeForKillStreak":0,
                                              "_coinRatePerKill":-0.5,"_maxLevelUpgrade":1,"_damageBase":0,
                                              "_speedBase":0.25,"_reviceCountMax":-1})",
                                          &errors);
    // Eight values are given and five are out of range: the -100, both zeros for _stagePerGroup
    // and _timeForKillStreak, the -0.5 and the -1. The other three must pass without a word.
    EXPECT_EQ(errors, 5);
    const GameConfig& c = config->gameConfig;
    // A default-built configuration supplies the expected values, so these comparisons follow
    // along when a default changes; the log lines further down spell out some of the numbers and
    // do not.
    const GameConfig shipped;
    EXPECT_EQ(c._healthBase, shipped._healthBase);
    EXPECT_EQ(c._stagePerGroup, shipped._stagePerGroup);
    EXPECT_EQ(c._timeForKillStreak, shipped._timeForKillStreak);
    EXPECT_EQ(c._coinRatePerKill, shipped._coinRatePerKill);
    EXPECT_EQ(c._reviceCountMax, shipped._reviceCountMax);
    // Values on the edge of their domain are kept.
    EXPECT_EQ(c._maxLevelUpgrade, 1);
    EXPECT_EQ(c._damageBase, 0);
    EXPECT_EQ(c._speedBase, 0.25f);
    for (const char* line : {"config/GameConfig.json: _healthBase: -100 is below its least value 1; using the default 100",
                             "config/GameConfig.json: _stagePerGroup: 0 is below its least value 1; using the default 7",
                             "config/GameConfig.json: _timeForKillStreak: 0.0 is not above 0.0; using the default 10.0",
                             "config/GameConfig.json: _coinRatePerKill: -0.5 is below 0.0"})
        EXPECT_TRUE(log.Contains(LogLevel::Error, line)) << line;
}

TEST_F(GameAssetsTest, AssetsThatDoNotFitTogetherAreReported) {
    GameAssets a;
    a.weapons = assets::ReadWeaponsAsset(
        GameAssets::kWeaponsFile,
        R"({"list":[{"weaponType":"Pistol","magazine":12,"messageAttack":{"totalAnimTime":1,"fireSpeed":1}}]})");
    a.boxItems = assets::ReadBoxOpenItemAsset(GameAssets::kBoxItemsFile,
                                              R"({"ratioConfig":[{"item":"Pistol","rate":1},{"item":"Sniper","rate":1}]})");
    a.levels = assets::ReadLevelConfigAsset(
        GameAssets::kLevelsFile,
        R"({"levelConfigs":[{"gameMode":"MysteryBox","itemCollectRequire":"Ak","itemAmount":1},
                            {"gameMode":"MysteryBox","itemCollectRequire":"Sniper","itemAmount":1}]})");
    // Every text is sound when read by itself, so the errors that follow come only from comparing
    // the assets.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // The boxes give out a Sniper nobody can carry, and a Sniper level's other boxes would still be fine.
    EXPECT_EQ(assets::CheckTogether(a), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "catalogues/weapons.json: list: no Sniper, which the mystery boxes give out as Sniper"));

    a.boxItems = assets::ReadBoxOpenItemAsset(GameAssets::kBoxItemsFile, R"({"ratioConfig":[{"item":"Sniper","rate":1}]})");
    log.Clear();
    // The missing weapon is reported again, and now the boxes hold nothing but what
    // levelConfigs[1] asks for, which makes 2. The level that wants an Ak adds nothing, because a
    // Sniper is something other than its item.
    EXPECT_EQ(assets::CheckTogether(a), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "levels.json: levelConfigs[1].itemCollectRequire: the box table holds nothing but Sniper"));
}

TEST_F(GameAssetsTest, MissingFilesLeaveEmptyAssetsAndTheRecordStillLoads) {
    // Points the assets at a folder inside the test's own directory that was not created, and must
    // come before Load, which looks for the files there.
    Paths::SetAssetsPath(dir + "/no-assets");
    int errors = 0;
    GameAssets a = GameAssets::Load(&errors);
    // One error for each unreadable file: skins, cards, weapons, box items, levels and
    // configuration.
    EXPECT_EQ(errors, 6);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Assets] catalogues/skins.json: cannot be read from"));
    // A skin file that can be read but has an empty list gets the built-in skin; one that cannot
    // be read at all leaves the list empty. Code that uses the list must therefore cope with no
    // skin, as CurrentSkin does below by returning null.
    EXPECT_TRUE(a.skins->list.empty());
    EXPECT_EQ(a.config->gameConfig.coinByAds(), 150);

    auto* dm = GameObject::Create("DataManager")->AddComponent<DataManager>();
    a.AssignTo(*dm);
    Frames(1);
    EXPECT_TRUE(DataManager::IsLoaded());
    EXPECT_EQ(DataManager::CurrentSkin(), nullptr);
    // Even with no levels loaded, asking for the first one gives a usable configuration that names
    // a default scene.
    EXPECT_EQ(DataManager::LevelConfigAsset()->GetLevelConfig(0).mapLevelScene, "3_Level_1");
}

}  // namespace
