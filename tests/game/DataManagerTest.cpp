// The data manager: first and later starts, a damaged or partial save file, the saves at pause and quit,
// and the static front without its scene object.
#include <cerrno>
#include <filesystem>
#include <iterator>

#include "engine/storage/Files.h"
#include "framework/FileData.h"
#include "tests/game/GameTest.h"

namespace {

// Follows the player's saved data through first start, save, restart, damage, repair and reset.
// Most tests let StartRun make a data manager that loads the record, change the data through the
// static functions, and then read the file back with FileData::Load, which keeps what is in memory
// apart from what is on disk. The record and the scene object have separate lives: the record can
// be read after the object is gone, but loading and saving need a live instance. Restart ends one
// run and begins another inside a test, so that saved state can be told from leftover state.
// Several outcomes are visible only in the log, which is why its lines are checked as well.
class DataManagerTest : public GameTest {};

TEST_F(DataManagerTest, AFirstStartWithoutAFileMakesAFreshRecord) {
    int loaded = 0;
    // The listener has to be added before StartRun, because the load happens in there. It also
    // checks that the record can already be reached through the static functions when OnLoaded
    // fires.
    DataManager::OnLoaded += DataManager::LoadedDelegate([&](GameData* d) {
        EXPECT_EQ(d, DataManager::gameData());
        EXPECT_TRUE(DataManager::IsLoaded());
        ++loaded;
    });
    StartRun();
    ASSERT_TRUE(DataManager::UserData());
    EXPECT_EQ(DataManager::UserData()->session(), 1);
    EXPECT_EQ(DataManager::UserData()->totalTimePlay(), 1);
    EXPECT_TRUE(DataManager::IsFirstTime);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[LoadData] Error GameData NOT found"));
    EXPECT_TRUE(log.Contains("CreateData in "));
    EXPECT_FALSE(log.Contains("LoadData in "));
    // The run-time catalogues hold the designed items themselves.
    DataManager* dm = DataManager::instance();
    // The run-time skin list is an asset of its own, but its entries point to the same items as
    // the designed list. Changing an item through one is therefore seen through the other. The
    // configuration and the weapons are handed out directly, without a second asset.
    EXPECT_EQ(DataManager::SkinsAsset()->list.front(), dm->skinsAsset->list.front());
    EXPECT_NE(DataManager::SkinsAsset(), dm->skinsAsset.get());
    EXPECT_EQ(DataManager::GameConfig(), &dm->configAsset->gameConfig);
    EXPECT_EQ(DataManager::WeapAsset(), dm->weaponsAsset.get());
    EXPECT_FALSE(Files::Exists(SavePath())) << "loading writes nothing";
}

TEST_F(DataManagerTest, ASecondStartTakesTheSavedRecordAndMergesTheCatalogues) {
    StartRun();
    UserData& u = *DataManager::UserData();
    u.SetTotalSoftCurrency(420);
    u.level = 6;
    // The player picks the third skin, which the designers did not mark, and claims a card twice.
    auto skins = DataManager::SkinsAsset();
    skins->list[2]->isUnlocked = true;
    DataManager::SetCurrentSkin(skins->list[2]);
    // Two payments are noted without unlocking the skin, so that progress towards an unlock is
    // checked separately from the unlock itself.
    skins->list[3]->unlockPay = 2;
    auto card = DataManager::InteractsAsset()->list[4];
    card->count = 1;

    // Because the new run reads its assets afresh, the flags and counts checked below can only
    // have come from the save file.
    Restart();  // ends the run (saving at quit) and starts a new one from the shipped assets
    ASSERT_TRUE(DataManager::UserData());
    UserData& again = *DataManager::UserData();
    // The first run saved session 1, and loading an existing record raises it by one.
    EXPECT_EQ(again.session(), 2);
    EXPECT_EQ(again.totalSoftCurrency(), 420);
    EXPECT_EQ(again.level, 6);
    EXPECT_FALSE(DataManager::IsFirstTime);
    EXPECT_TRUE(log.Contains("LoadData in "));
    skins = DataManager::SkinsAsset();
    EXPECT_EQ(DataManager::CurrentSkin(), skins->list[2]) << "the chosen skin is kept";
    EXPECT_TRUE(skins->list[2]->isUnlocked);
    EXPECT_EQ(skins->list[3]->unlockPay, 2);
    EXPECT_FALSE(skins->list[3]->isUnlocked);
    EXPECT_EQ(DataManager::InteractsAsset()->list[4]->count, 1) << "card counts are kept";
    // The fresh lists stay empty until the next save fills them.
    EXPECT_TRUE(DataManager::gameData()->skins.empty());
}

TEST_F(DataManagerTest, AFileWithoutAUserKeepsTheFreshRecordAndStillMergesItsStates) {
    GameData partial;
    // With no user in the file there is no record to take over, so the fresh one stays in place
    // while the item states are still applied.
    partial.user = nullptr;
    auto s = std::make_shared<SaveData>();
    // A saved state holds an id and the changeable fields only; the load uses the id to find the
    // skin in the catalogue that it belongs to.
    s->id = "Ranger";
    s->isUnlocked = true;
    partial.skins.push_back(s);
    ASSERT_TRUE(FileData::Save(DataManager::kSaveFile, partial));

    StartRun();
    EXPECT_EQ(DataManager::UserData()->session(), 0) << "the fresh record's session is not raised";
    EXPECT_TRUE(DataManager::IsFirstTime);
    EXPECT_TRUE(DataManager::SkinsAsset()->GetById("Ranger")->isUnlocked);
    EXPECT_TRUE(log.Contains("LoadData in "));
}

// Numbers that read well but lie outside what they can be (a flipped byte, an edited file) are brought
// back to the nearest sound value as the record loads, one line each; sound numbers are left alone.
TEST_F(DataManagerTest, ALoadedRecordIsRepairedIntoItsDomainFieldByField) {
    GameData damaged;
    UserData& u = *damaged.user;
    // In 32 bits this is FF000004, the small number 4 with its top byte changed from 00 to FF: it
    // still reads as a valid int but makes no sense as a level.
    u.level = -16777212;
    u._totalPlay = -72000000000000000LL;
    u._totalSoftCurrency = -5;
    // This value and hpLevel are sound and serve as a control: they must come through the repair
    // unchanged, apart from the usual raise of the session from 7 to 8.
    u._session = 7;
    u.hpLevel = 4;
    u._winPoint = -3;
    // Not-a-number needs a case of its own, because every ordered comparison with it is false and
    // a plain range check would let it through.
    u._levelPoint = std::numeric_limits<float>::quiet_NaN();
    // A well-formed date can still be wrong: a moment in the future is brought back to no later
    // than the present.
    u.timeOnQuitSpinner = *DateTime::FromParts(9000, 1, 1);
    auto skin = std::make_shared<SaveData>();
    skin->id = "Ranger";
    skin->isUnlocked = true;
    skin->unlockPay = -3;
    damaged.skins.push_back(skin);
    ASSERT_TRUE(FileData::Save(DataManager::kSaveFile, damaged));

    StartRun();
    const UserData& got = *DataManager::UserData();
    EXPECT_EQ(got.level, 0);
    EXPECT_EQ(got.totalPlay(), 0);
    EXPECT_EQ(got.totalSoftCurrency(), 0);
    // The repair ends at 0.1 here and not at 0 as for the other numbers, so the bounds belong to
    // the single field.
    EXPECT_FLOAT_EQ(got._winPoint, 0.1f);
    EXPECT_EQ(got.levelPoint(), 0);
    EXPECT_LE(got.timeOnQuitSpinner.ticks, DateTime::Now().ticks);
    EXPECT_EQ(got.session(), 8) << "sound values stay as saved";
    EXPECT_EQ(got.hpLevel, 4);
    EXPECT_EQ(DataManager::SkinsAsset()->GetById("Ranger")->unlockPay, 0);
    EXPECT_TRUE(DataManager::SkinsAsset()->GetById("Ranger")->isUnlocked);
    for (const char* field : {"level is -16777212", "_totalPlay is -72000000000000000", "_totalSoftCurrency is -5",
                              "_winPoint is -3", "_levelPoint is nan", "timeOnQuitSpinner is 01/01/9000",
                              "skins[0].unlockPay is -3"})
        EXPECT_EQ(log.Count(field), 1) << field;
    // Six user fields and one skin field were damaged. The total of seven shows that no sound
    // field was reported along with them.
    EXPECT_EQ(log.Count("outside its domain"), 7);
}

TEST_F(DataManagerTest, ADamagedFileIsKeptAsideAndAFreshRecordMade) {
    StartRun();
    DataManager::UserData()->SetTotalSoftCurrency(999);
    std::string good;
    // The callback runs after the first run has ended and before the next one starts, so it cuts
    // the file that was written at quit and the new run meets it damaged.
    Restart([&] {
        // A damaged tail: the stream ends before its message end record.
        good = ReadBytes(SavePath());
        ASSERT_TRUE(Files::WriteAtomic(SavePath(), good.substr(0, good.size() / 2)));
    });
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[LoadData] Error GameData"));
    EXPECT_EQ(DataManager::UserData()->session(), 1);
    // Nothing is salvaged from a file that cannot be read to its end: the 999 coins are gone from
    // the record and remain only in the copy kept aside.
    EXPECT_EQ(DataManager::UserData()->totalSoftCurrency(), 0);
    std::vector<std::string> kept;
    // The name of the copy has a changing ending, so it is found by its prefix; exactly one must
    // exist.
    for (auto& name : FilesInDir())
        if (name.rfind("GameData.gd.corrupt-", 0) == 0) kept.push_back(name);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadBytes(dir + "/" + kept[0]), good.substr(0, good.size() / 2));
    EXPECT_FALSE(Files::Exists(SavePath())) << "moved aside before any save";

    // The save writes a new file under the normal name, which must neither fail because the old
    // one was moved nor touch the copy.
    DataManager::Save(false);
    EXPECT_TRUE(FileData::Load<GameData>(DataManager::kSaveFile));
    EXPECT_EQ(ReadBytes(dir + "/" + kept[0]), good.substr(0, good.size() / 2)) << "the damaged copy survives the save";
}

TEST_F(DataManagerTest, SavesWhenPausedAndWhenQuittingUnlessSwitchedOff) {
    DataManager* dm = StartRun();
    // Reads the session from the file, not from memory, and gives -1 when no file can be loaded, a
    // value that no saved session in this test has.
    auto savedSession = [&] {
        auto g = FileData::Load<GameData>(DataManager::kSaveFile);
        return g ? g->user->session() : -1;
    };
    Application::NotifyPause(false);
    EXPECT_FALSE(Files::Exists(SavePath())) << "resuming never saves";
    Application::NotifyPause(true);
    EXPECT_EQ(savedSession(), 1);
    // This message sets the two kinds of save apart: the save at pause does not log it, while the
    // save at quit below does.
    EXPECT_FALSE(log.Contains("Save cloud is not implement!"));

    // The 5 exists only in memory. With saving at pause switched off the file must stay at 1, and
    // the quit then has something new to write.
    DataManager::UserData()->SetSession(5);
    dm->saveOnPause = false;
    Application::NotifyPause(true);
    EXPECT_EQ(savedSession(), 1);

    dm->saveOnQuit = true;
    Engine::Shutdown();
    EXPECT_EQ(savedSession(), 5);
    EXPECT_TRUE(log.Contains("Save cloud is not implement!"));
    EXPECT_TRUE(log.Contains("ConvertData in "));
    EXPECT_TRUE(log.Contains("SaveData in "));
}

TEST_F(DataManagerTest, AFailedSaveSaysSoKeepsTheOldFileAndLeaksNoDescriptor) {
    StartRun();
    DataManager::UserData()->SetSession(3);
    DataManager::Save(false);
    ASSERT_TRUE(Files::Exists(SavePath()));
    // Counts the entries of /proc/self/fd, which exists on Linux. Listing the folder opens a
    // descriptor too, but it does so in both counts, so they can still be compared.
    auto openFiles = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator{});
    };
    const auto before = openFiles();
    // Makes the step that forces data to disk fail with an input/output error. The hook is static
    // and must be reset before the next save that is meant to succeed.
    Files::SetSyncForTests([](int) {
        errno = EIO;
        return -1;
    });
    DataManager::UserData()->SetSession(9);
    // The first save has already logged its success, so the log is emptied to make the check for a
    // missing success line mean something.
    log.Clear();
    DataManager::Save(false);
    Files::SetSyncForTests(nullptr);
    EXPECT_FALSE(log.Contains("SaveData in ")) << "no success is claimed";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SaveData failed"));
    EXPECT_EQ(openFiles(), before) << "the failed write closed its file";
    EXPECT_FALSE(Files::Exists(SavePath() + ".tmp"));
    auto saved = FileData::Load<GameData>(DataManager::kSaveFile);
    ASSERT_TRUE(saved);
    // The file still holds the 3 from the first save: the new content must not replace it until it
    // has been written in full.
    EXPECT_EQ(saved->user->session(), 3);

    // The failure left the record in memory alone, so simply saving again writes the 9.
    DataManager::Save(false);
    EXPECT_TRUE(log.Contains("SaveData in "));
    EXPECT_EQ(FileData::Load<GameData>(DataManager::kSaveFile)->user->session(), 9);
}

TEST_F(DataManagerTest, QuittingWithSaveOnQuitOffWritesNothing) {
    DataManager* dm = StartRun();
    dm->saveOnQuit = false;
    Engine::Shutdown();
    EXPECT_FALSE(Files::Exists(SavePath()));
}

TEST_F(DataManagerTest, ASaveFlushesThePreferencesAndStoresOnlyTouchedItems) {
    StartRun();
    Prefs::SetInt("countWinToShow", 3);
    DataManager::Save(true);
    // Reloading drops the values in memory and reads the stored ones, so the 3 is found only if
    // the save has flushed the preferences.
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("countWinToShow"), 3);
    auto g = FileData::Load<GameData>(DataManager::kSaveFile);
    ASSERT_TRUE(g);
    // Only the skin the catalogue ships unlocked is worth keeping; no card was touched.
    ASSERT_EQ(g->skins.size(), 1u);
    EXPECT_EQ(*g->skins[0]->id, DataManager::SkinsAsset()->list[0]->id.value());
    EXPECT_TRUE(g->interacts.empty());
}

TEST_F(DataManagerTest, ASecondLoadKeepsWhatWasNotSavedYet) {
    StartRun();
    DataManager::UserData()->SetTotalSoftCurrency(75);
    // A second data manager that loads at start, as the game scene's would.
    MakeDataManager();
    // The second manager tries its load during this frame and is turned away with a warning. A
    // real second load would have dropped the unsaved 75 and put the stored balance in its place.
    Frames(1);
    EXPECT_EQ(DataManager::UserData()->totalSoftCurrency(), 75);
    EXPECT_EQ(DataManager::UserData()->session(), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "GameData is loaded already"));
}

// Awaits DataManager::DoLoad from a coroutine of its own; done turns true only once that load has
// run to its end, so a test can tell a finished load from a suspended one.
class Waiter : public MonoBehaviour {
public:
    bool done = false;
    void Run() {
        // The object is passed as a parameter and not captured. The lambda is a temporary that is
        // gone when the coroutine resumes, and its captures with it, whereas parameters are kept
        // in the coroutine's own frame.
        StartCoroutine([](Waiter* self) -> Routine {
            co_await DataManager::DoLoad();
            self->done = true;
        }(this));
    }
};

TEST_F(DataManagerTest, DoLoadLoadsOnceAndAnnouncesTheCurrentSkin) {
    // Loading at start is switched off, so the only load in this test is the one the coroutine
    // asks for.
    MakeDataManager(/*loadOnStart=*/false);
    std::vector<std::string> announced;
    SkinsAsset::OnChanged += SkinsAsset::DataChangedDelegate(
        [&](std::shared_ptr<SkinData> s, SkinsAsset::List) { announced.push_back(s ? OrEmpty(s->id) : "none"); });
    auto* w = GameObject::Create("W")->AddComponent<Waiter>();
    w->Run();
    EXPECT_TRUE(DataManager::IsLoaded()) << "loaded at once";
    EXPECT_TRUE(announced.empty()) << "announced at the end of the frame";
    Frames(1);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], OrEmpty(DataManager::CurrentSkin()->id));

    // Loaded already: a warning, no second read of the file, the skin announced again.
    log.Clear();
    auto* w2 = GameObject::Create("W2")->AddComponent<Waiter>();
    w2->Run();
    Frames(2);
    EXPECT_TRUE(w->done && w2->done);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "GameData not NULL"));
    // The log was cleared before the second DoLoad, so a load line here could only come from
    // reading the file again.
    EXPECT_FALSE(log.Contains("[LoadData]"));
    EXPECT_EQ(announced.size(), 2u);
}

TEST_F(DataManagerTest, WithoutTheSceneObjectNothingLoadsOrSavesAndNothingCrashes) {
    DataManager::Load();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Data Manager instance is NULL. Maybe it hasn't been created."));
    EXPECT_FALSE(DataManager::IsLoaded());
    EXPECT_EQ(DataManager::UserData(), nullptr);
    DataManager::Save(true);
    EXPECT_FALSE(Files::Exists(SavePath()));

    auto* w = GameObject::Create("W")->AddComponent<Waiter>();
    w->Run();
    // No frame has been stepped since Run, so DoLoad must have finished inside that call, without
    // waiting for the end of a frame.
    EXPECT_TRUE(w->done) << "DoLoad ends at once";

    // A default configuration (one error, not one per read) and no assets.
    EXPECT_EQ(DataManager::GameConfig()->coinByAds(), 150);
    DataManager::GameConfig();
    EXPECT_EQ(log.Count("playing with a default configuration"), 1);
    EXPECT_EQ(DataManager::WeapAsset(), nullptr);
    EXPECT_EQ(DataManager::CurrentSkin(), nullptr);
}

TEST_F(DataManagerTest, ADataManagerWithoutItsCatalogueAssetsStillLoads) {
    // The component is added directly and no assets are assigned, which leaves its catalogues
    // unset when the load runs on the next frame.
    GameObject::Create("DataManager")->AddComponent<DataManager>();
    Frames(1);
    EXPECT_TRUE(DataManager::IsLoaded());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[DataManager] skinsAsset is not set on the data manager"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[DataManager] interactsAsset is not set on the data manager"));
    EXPECT_EQ(DataManager::CurrentSkin(), nullptr);
    DataManager::Save(false);
    EXPECT_TRUE(FileData::Load<GameData>(DataManager::kSaveFile));
}

TEST_F(DataManagerTest, ADestroyedSceneObjectReadsAsNone) {
    DataManager* first = StartRun();
    DataManager* second = MakeDataManager(false);
    EXPECT_EQ(DataManager::instance(), second) << "a later one replaces an earlier one";
    // Destroying the older object must leave the instance alone, because it already points to the
    // newer one; only the end of the current object clears it.
    Object::DestroyImmediate(first->gameObject());
    EXPECT_EQ(DataManager::instance(), second);
    Object::DestroyImmediate(second->gameObject());
    EXPECT_EQ(DataManager::instance(), nullptr);
    ASSERT_TRUE(DataManager::UserData()) << "the record outlives the object";
    // The record is still in memory, but a save goes through the scene object, so without one no
    // file appears.
    DataManager::Save(false);
    EXPECT_FALSE(Files::Exists(SavePath()));
}

TEST_F(DataManagerTest, ResetDeletesTheFileAndThePreferences) {
    DataManager* dm = StartRun();
    DataManager::Save(false);
    Prefs::SetInt("isRated", 1);
    // Changes the designed item itself, so the check after the reset shows that the catalogue goes
    // back to its locked state as well as the stored data.
    dm->skinsAsset->list[1]->isUnlocked = true;
    dm->ResetAndUpdateData();
    EXPECT_FALSE(Files::Exists(SavePath()));
    EXPECT_FALSE(Prefs::HasKey("isRated"));
    EXPECT_FALSE(dm->skinsAsset->list[1]->isUnlocked);
    EXPECT_TRUE(log.Contains("Reset game data"));
    EXPECT_TRUE(log.Contains("Reset and Update data to BUILD!!!"));
}

}  // namespace
