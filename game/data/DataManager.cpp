/*
 * Owns the player's record and the run-time catalogues, and moves both to and from the save file.
 * Load reads the file, repairs it, merges the item states into the catalogues, publishes the
 * record and then invokes OnLoaded. Saving goes the other way: the item lists are rebuilt from the
 * catalogues before the record is written. The state is static, so it outlives a single scene
 * object, and a reset handler clears it. Designed assets are reached through the current instance,
 * with each missing one logged once.
 */
#include "game/data/DataManager.h"

#include <chrono>
#include <exception>
#include <set>

#include <fmt/format.h>

#include "engine/storage/Prefs.h"
#include "framework/FileData.h"

namespace {
// Remembers which missing assets have been logged, since the accessors may be called very often.
struct MissingReports {
    bool config = false;
    std::set<std::string> assets;
};
MissingReports& Missing() {
    static MissingReports m;
    return m;
}

using Clock = std::chrono::steady_clock;

// The saved state of catalogue items kept in its domain, one log line per repaired field.
void RepairSavedItems(std::vector<std::shared_ptr<SaveData>>& items, const char* list) {
    for (size_t i = 0; i < items.size(); ++i) {
        SaveData* item = items[i].get();
        if (!item) continue;
        // Only a lower bound is checked. An unlockPay of -3 is logged and becomes 0; a value at
        // the bound passes untouched.
        auto keep = [&](const char* field, int& v, int low) {
            if (v >= low) return;
            Log::Error(fmt::format("[DataManager] GameData.gd: {}[{}].{} is {}, outside its domain (at least {}); "
                                   "repaired to {}",
                                   list, i, field, v, low, low));
            v = low;
        };
        keep("index", item->index, 0);
        // Unlike the other two fields, a count of -1 is legal and must survive the repair.
        keep("count", item->count, -1);
        keep("unlockPay", item->unlockPay, 0);
    }
}
std::string MillisecondsSince(Clock::time_point start) {
    // The cast truncates, so 2.9 milliseconds read as "2ms".
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count()) + "ms";
}

// The run-time catalogue shares the designed items; a catalogue the scene object does not name is empty.
template <class Asset>
std::shared_ptr<Asset> MakeRuntimeCatalogue(const std::shared_ptr<Asset>& designed, const char* what) {
    auto runtime = std::make_shared<Asset>();
    // Copying the list copies shared pointers, not items: unlocking a skin at run time also
    // changes the designed item. The cached current item is not carried over.
    if (designed)
        runtime->list = designed->list;
    else
        Log::Error(std::string("[DataManager] ") + what + " is not set on the data manager; the catalogue is empty");
    return runtime;
}
}  // namespace

// Called from each entry point that may come first, so the reset handler exists whichever is used
// first. The static initialiser makes the registration happen once.
void DataManager::Hook() {
    static bool hooked = [] {
        Engine::AddResetHandler("DataManager", [] {
            instance_.reset();
            gameData_.reset();
            runtimeSkins_.reset();
            runtimeInteracts_.reset();
            isLoaded_ = false;
            quitSaveError_.clear();
            IsFirstTime = false;
            currPlayerWeapon = WeaponType::None;
            OnLoaded.Clear();
            BaseAsset<SkinData>::OnChanged.Clear();
            BaseAsset<InteractData>::OnChanged.Clear();
            // Lets a missing asset be reported again after the reset.
            Missing() = {};
        });
        return true;
    }();
    (void)hooked;
}

void DataManager::Awake() {
    Hook();
    instance_ = this;
}

void DataManager::Start() {
    if (loadOnStart) Load();
}

void DataManager::OnApplicationPause(bool paused) {
    if (paused && saveOnPause) Save(false);
}

void DataManager::OnApplicationQuit() {
    // The failure text is kept, because a quitting application has no caller to return it to.
    if (saveOnQuit) quitSaveError_ = SaveReporting(true);
}

void DataManager::OnDestroy() {
    if (instance_.get() == this) instance_.reset();
}

::UserData* DataManager::UserData() { return gameData_ ? gameData_->user.get() : nullptr; }

::GameConfig* DataManager::GameConfig() {
    // Never returns null: without a manager or an asset, callers share one default configuration.
    Hook();
    DataManager* dm = instance_.get();
    if (dm && dm->configAsset) return &dm->configAsset->gameConfig;
    static ::GameConfig fallback;
    if (!Missing().config) {
        Missing().config = true;
        Log::Error(dm ? "[DataManager] configAsset is not set; playing with a default configuration"
                      : "[DataManager] no data manager in the scene; playing with a default configuration");
    }
    return &fallback;
}

// The member pointer lets one body serve all the designed assets. Returns null when the asset is
// missing, so callers must check.
template <class Asset>
Asset* DataManager::Designed(const std::shared_ptr<Asset> DataManager::*field, const char* what) {
    Hook();
    DataManager* dm = instance_.get();
    if (dm && dm->*field) return (dm->*field).get();
    // The insertion succeeds only for a name not yet in the set, which limits the log to one line
    // per asset.
    if (Missing().assets.insert(what).second)
        Log::Error(std::string("[DataManager] ") + what +
                   (dm ? " is not set on the data manager" : " asked for without a data manager in the scene"));
    return nullptr;
}

WeaponsAsset* DataManager::WeapAsset() { return Designed(&DataManager::weaponsAsset, "weaponsAsset"); }
::LevelConfigAsset* DataManager::LevelConfigAsset() { return Designed(&DataManager::levelsAsset, "levelsAsset"); }
::BoxOpenItemAsset* DataManager::BoxOpenItemAsset() {
    return Designed(&DataManager::boxOpenItemAsset, "boxOpenItemAsset");
}

std::shared_ptr<SkinData> DataManager::CurrentSkin() { return runtimeSkins_ ? runtimeSkins_->Current() : nullptr; }

void DataManager::SetCurrentSkin(const std::shared_ptr<SkinData>& skin) {
    if (runtimeSkins_) runtimeSkins_->SetCurrent(skin);
}

// Without force, a record in memory is kept. With force the file is read again, but the existing
// catalogues are reused, and since merging never clears an unlock, an item unlocked in memory
// stays unlocked even if the file lacks it.
void DataManager::Load(bool force) {
    Hook();
    if (gameData_ && !force) {
        Log::Warning("[DataManager] GameData is loaded already; keeping the record in memory");
        return;
    }
    // Cleared before the manager check, so a forced load without a manager leaves the old record
    // in place but marked as not loaded.
    isLoaded_ = false;
    const Clock::time_point start = Clock::now();
    DataManager* dm = instance_.get();
    if (!dm) {
        Log::Error("Data Manager instance is NULL. Maybe it hasn't been created.");
        return;
    }
    auto fresh = std::make_shared<GameData>();
    if (!runtimeSkins_)
        runtimeSkins_ = MakeRuntimeCatalogue(dm->skinsAsset, "skinsAsset");
    else
        Log::Info("SkinsAsset is not NULL");
    if (!runtimeInteracts_)
        runtimeInteracts_ = MakeRuntimeCatalogue(dm->interactsAsset, "interactsAsset");
    else
        Log::Info("InteractsAsset is not NULL");

    LoadStatus status = LoadStatus::Missing;
    std::shared_ptr<GameData> saved = FileData::Load<GameData>(kSaveFile, &status);
    std::string label;
    if (saved) {
        // Repair must come before the merge, which copies count and unlockPay into the shared
        // items as they are.
        RepairSavedItems(saved->skins, "skins");
        RepairSavedItems(saved->interacts, "interacts");
        if (!saved->skins.empty()) runtimeSkins_->ConvertToData(saved->skins);
        if (!saved->interacts.empty()) runtimeInteracts_->ConvertToData(saved->interacts);
        if (saved->user) {
            // The record is repaired before its session number is used: a stored 41 becomes 42
            // below, and the largest int stays where it is.
            saved->user->RepairLoaded(DateTime::Now());
            // Only the user is taken over. The saved item lists have done their work, and the next
            // save builds new ones from the catalogues.
            fresh->user = saved->user;
            fresh->user->SetSession(SaturatingAdd(fresh->user->session(), 1));
        }
        label = "LoadData in ";
    } else {
        // A damaged file is moved aside now, so the next save cannot overwrite the player's progress.
        if (status == LoadStatus::Unreadable) FileData::KeepAside(kSaveFile);
        fresh->user->SetSession(SaturatingAdd(fresh->user->session(), 1));
        label = "CreateData in ";
    }
    Log::Info(label + MillisecondsSince(start));

    // Published only after the merge, so code asking for the record never sees a half-loaded one.
    gameData_ = fresh;
    ::UserData& user = *gameData_->user;
    // A play time of 0 marks a new player. Raising it to 1 means that, once saved, the next start
    // no longer counts as the first.
    if (user.totalTimePlay() == 0) {
        IsFirstTime = true;
        user.SetTotalTimePlay(user.totalTimePlay() + 1);
    }
    isLoaded_ = true;
    // Listeners come last, because they may read the record back through this class.
    if (!OnLoaded.Empty()) Engine::Guard("DataManager.OnLoaded", [] { OnLoaded.Invoke(gameData_.get()); });
}

Routine DataManager::DoLoad() {
    if (!instance_) co_return;
    if (gameData_)
        Log::Warning("GameData not NULL");
    else
        Load();
    // Real time: the wait must end even while the game's time scale is 0.
    float elapsed = 0;
    // Passes straight through when Load has just filled gameData_; otherwise it polls once per
    // frame for up to 5 seconds.
    while (!gameData_ && elapsed < 5.0f) {
        Log::Warning("GameData load " + fmt::format("{:.1f}", elapsed));
        elapsed += Time::unscaledDeltaTime();
        co_await WaitForNextFrame{};
    }
    co_await WaitForEndOfFrame{};
    // Announces the skin in use without changing the selection, so listeners that missed the load
    // can show it. Current() may itself settle on the first skin if none is selected.
    if (runtimeSkins_) runtimeSkins_->SetChanged(runtimeSkins_->Current());
}

void DataManager::Save(bool saveCloud) { SaveReporting(saveCloud); }

// Returns the reason for a failure. An empty string means success, but also that there was no
// manager or record to save.
std::string DataManager::SaveReporting(bool saveCloud) {
    if (!instance_ || !gameData_ || !gameData_->user) return {};
    const Clock::time_point start = Clock::now();
    // Only items the player has touched are stored; the rest come back from the design on the next
    // load.
    gameData_->skins = runtimeSkins_ ? runtimeSkins_->itemSaveList() : std::vector<std::shared_ptr<SaveData>>{};
    gameData_->interacts =
        runtimeInteracts_ ? runtimeInteracts_->itemSaveList() : std::vector<std::shared_ptr<SaveData>>{};
    Prefs::Save();
    Log::Info("ConvertData in " + MillisecondsSince(start));
    std::string failure;
    // An empty failure counts as success below, so a refusal without a reason needs a text of its
    // own.
    if (!FileData::Save(kSaveFile, *gameData_, [&](const std::string& why) { failure = why; }) && failure.empty())
        failure = "unknown error";
    if (failure.empty())
        Log::Info("SaveData in " + MillisecondsSince(start));
    else
        Log::Error("[DataManager] SaveData failed after " + MillisecondsSince(start) + ": " + failure);
    if (saveCloud) Log::Info("Save cloud is not implement!");
    return failure;
}

void DataManager::Reset() {
    // Resets the designed catalogues, whose items the run-time ones share. The record in gameData_
    // is not touched.
    if (skinsAsset) skinsAsset->ResetData();
    if (interactsAsset) interactsAsset->ResetData();
    FileData::Delete(kSaveFile);
    Prefs::DeleteAll();
    // Writes the emptied preferences out, so the deletion does not exist in memory only.
    Prefs::Save();
    Log::Info("Reset game data");
}

void DataManager::ResetAndUpdateData() {
    try {
        Reset();
        Log::Info("Reset and Update data to BUILD!!!");
    } catch (const std::exception& e) {
        Log::Error("Please update and save DATA before build!!!");
        Log::Exception(e, "DataManager.ResetAndUpdateData");
    }
}

// These three answer 0 until a record is loaded, so price checks can run early.
int ItemExtend::totalCoin() { return DataManager::UserData() ? DataManager::UserData()->totalSoftCurrency() : 0; }
int ItemExtend::totalDiamond() { return DataManager::UserData() ? DataManager::UserData()->totalHardCurrency() : 0; }
int ItemExtend::userLevel() { return DataManager::UserData() ? DataManager::UserData()->level : 0; }

// A partial copy: id, index and count keep the defaults of a new SaveData.
std::shared_ptr<SaveData> ItemExtend::Clone(const SaveData& temp) {
    auto c = std::make_shared<SaveData>();
    c->name = temp.name;
    c->isUnlocked = temp.isUnlocked;
    c->isSelected = temp.isSelected;
    c->unlockPay = temp.unlockPay;
    return c;
}
