#pragma once
// The data assets the data manager names, loaded from JSON under the asset root and checked as they load.
// A broken file or field is an error naming both; the asset keeps what is sound (a broken field its
// default, a broken item is left out) and the game goes on.
#include <memory>
#include <string>

#include "game/data/Catalogues.h"
#include "game/data/GameConfig.h"
#include "game/data/LevelConfig.h"

class DataManager;

struct GameAssets {
    // Where each asset lives under the asset root.
    static constexpr const char* kConfigFile = "config/GameConfig.json";
    static constexpr const char* kSkinsFile = "catalogues/skins.json";
    static constexpr const char* kInteractsFile = "catalogues/interacts.json";
    static constexpr const char* kWeaponsFile = "catalogues/weapons.json";
    static constexpr const char* kBoxItemsFile = "catalogues/box_items.json";
    static constexpr const char* kLevelsFile = "levels.json";

    std::shared_ptr<ConfigAsset> config;
    std::shared_ptr<SkinsAsset> skins;
    std::shared_ptr<InteractsAsset> interacts;
    std::shared_ptr<WeaponsAsset> weapons;
    std::shared_ptr<LevelConfigAsset> levels;
    std::shared_ptr<BoxOpenItemAsset> boxItems;

    // Every asset read anew from the asset root, then checked against each other. Errors counts what was
    // wrong (each logged).
    static GameAssets Load(int* errors = nullptr);
    // The assets of this run: loaded on first use, then shared by every data manager (the splash's and the
    // game scene's see the same objects). An engine reset forgets them.
    static const GameAssets& Shipped();

    // Names these assets on a data manager object.
    void AssignTo(DataManager& manager) const;
};

namespace assets {
// Readers of one asset from its text; file names it in the log. A missing or malformed text gives an
// empty asset (a default configuration).
std::shared_ptr<ConfigAsset> ReadConfigAsset(const std::string& file, const std::string& text, int* errors = nullptr);
std::shared_ptr<SkinsAsset> ReadSkinsAsset(const std::string& file, const std::string& text, int* errors = nullptr);
std::shared_ptr<InteractsAsset> ReadInteractsAsset(const std::string& file, const std::string& text,
                                                   int* errors = nullptr);
std::shared_ptr<WeaponsAsset> ReadWeaponsAsset(const std::string& file, const std::string& text, int* errors = nullptr);
std::shared_ptr<BoxOpenItemAsset> ReadBoxOpenItemAsset(const std::string& file, const std::string& text,
                                                       int* errors = nullptr);
std::shared_ptr<LevelConfigAsset> ReadLevelConfigAsset(const std::string& file, const std::string& text,
                                                       int* errors = nullptr);
// What one asset needs of another: the weapons the boxes hold, and for every mystery-box level a box
// table that holds something other than the required item. Returns the number of errors.
int CheckTogether(const GameAssets& assets);
}  // namespace assets
