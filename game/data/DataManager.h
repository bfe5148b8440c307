#pragma once
// The static front to the player's data: the loaded record, the configuration, the catalogues, the level
// list and the weapon chosen for the next fight. One scene object names the data assets; the record and the
// run-time catalogues are static and live for the whole run.
//
// The record is loaded (or created) once, saved whole when the application is paused or quits and on
// request. An unreadable save file is kept aside before a fresh record can be saved over it.
#include <memory>
#include <string>

#include "engine/core/Core.h"
#include "game/data/Catalogues.h"
#include "game/data/GameConfig.h"
#include "game/data/GameData.h"
#include "game/data/LevelConfig.h"

class DataManager : public MonoBehaviour {
public:
    using LoadedDelegate = Delegate<GameData*>;
    static constexpr const char* kSaveFile = "GameData";

    // Designer settings of the scene object.
    std::shared_ptr<ConfigAsset> configAsset;
    std::shared_ptr<::SkinsAsset> skinsAsset;
    std::shared_ptr<::InteractsAsset> interactsAsset;
    std::shared_ptr<WeaponsAsset> weaponsAsset;
    std::shared_ptr<::LevelConfigAsset> levelsAsset;
    std::shared_ptr<::BoxOpenItemAsset> boxOpenItemAsset;
    bool loadOnStart = true;
    bool saveOnPause = true;
    bool saveOnQuit = true;

    // The scene object; a later one replaces an earlier one, and a destroyed one reads as none.
    static DataManager* instance() { return instance_.get(); }

    // Raised at the end of each load with the loaded record.
    static inline Event<GameData*> OnLoaded;
    // Set when the loaded record shows the game never started before; its reader clears it.
    static inline bool IsFirstTime = false;
    // The weapon chosen for the next fight.
    static inline WeaponType currPlayerWeapon = WeaponType::None;

    static bool IsLoaded() { return isLoaded_; }
    // Why the save at quit failed; empty when it was written or not attempted.
    static const std::string& QuitSaveError() { return quitSaveError_; }
    static GameData* gameData() { return gameData_.get(); }
    // None before the first load.
    static ::UserData* UserData();
    // The scene object's configuration; without the object a default one, with an error.
    static ::GameConfig* GameConfig();
    static ::SkinsAsset* SkinsAsset() { return runtimeSkins_.get(); }
    static ::InteractsAsset* InteractsAsset() { return runtimeInteracts_.get(); }
    static WeaponsAsset* WeapAsset();
    static ::LevelConfigAsset* LevelConfigAsset();
    static ::BoxOpenItemAsset* BoxOpenItemAsset();
    static std::shared_ptr<SkinData> CurrentSkin();
    static void SetCurrentSkin(const std::shared_ptr<SkinData>& skin);

    // Loads the saved record, or creates a fresh one, merges the saved catalogue states and counts the start.
    // A record already in memory is kept (a second load would drop what was not saved yet) unless force.
    static void Load(bool force = false);
    // Loads unless loaded, waits for the record (at most 5 s of real time), then announces the current skin.
    static Routine DoLoad();
    // Writes the whole record; nothing without the scene object or a loaded record.
    static void Save(bool saveCloud);

    // Designer tools: reset the designed catalogues, delete the save file and every preference.
    void Reset();
    void ResetAndUpdateData();

protected:
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    static void Hook();
    template <class Asset>
    static Asset* Designed(const std::shared_ptr<Asset> DataManager::*field, const char* what);

    static inline Handle<DataManager> instance_;
    static inline std::shared_ptr<GameData> gameData_;
    static inline std::shared_ptr<::SkinsAsset> runtimeSkins_;
    static inline std::shared_ptr<::InteractsAsset> runtimeInteracts_;
    static inline bool isLoaded_ = false;
    static inline std::string quitSaveError_;
    // Saves as Save does; the reason the save file was not written, or nothing.
    static std::string SaveReporting(bool saveCloud);
};

// Shortcuts to the record; nothing calls them.
struct ItemExtend {
    static int totalCoin();
    static int totalDiamond();
    static int userLevel();
    // The name, the two flags and the payments of temp; id, index and count are a new item's.
    static std::shared_ptr<SaveData> Clone(const SaveData& temp);
};
