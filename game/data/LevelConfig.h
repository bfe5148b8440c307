#pragma once
// One level of the level list: its map, its mission and the numbers the spawners take.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/EnumNames.h"
#include "framework/EventID.h"
#include "game/data/ItemInBox.h"
#include "game/data/WeaponData.h"

// The mission kind of a level.
enum class GameMode { CollectLetter = 0, KillEnemy = 1, MysteryBox = 2 };

inline std::span<const EnumEntry<GameMode>> EnumEntries(GameMode) {
    static constexpr EnumEntry<GameMode> table[] = {
        {GameMode::CollectLetter, "CollectLetter"},
        {GameMode::KillEnemy, "KillEnemy"},
        {GameMode::MysteryBox, "MysteryBox"},
    };
    return table;
}

struct LevelConfig {
    std::string level;  // the id text, used in log lines
    int timeLimit = 0;  // not read
    GameMode gameMode = GameMode::CollectLetter;
    std::string textCollect;  // one letter block per character; empty outside letter missions
    eItemInBox itemCollectRequire = eItemInBox::None;
    int itemAmount = 0;
    int totalMonsterCount = 0;
    int limitMonsterExist = 0;
    int limitHumanExist = 0;  // the player's team, the player included
    std::string mapLevelScene = "3_Level_1";

    // The level played when the list yields none: monsters to kill on the first shipped map.
    static LevelConfig Default() {
        LevelConfig c;
        c.level = "1";
        c.gameMode = GameMode::KillEnemy;
        c.totalMonsterCount = 6;
        c.limitMonsterExist = 3;
        c.limitHumanExist = 3;
        c.mapLevelScene = "3_Level_1";
        return c;
    }

    bool IsRequireBuffItem() const {
        return gameMode == GameMode::MysteryBox &&
               (itemCollectRequire == eItemInBox::Boots || itemCollectRequire == eItemInBox::InviCape);
    }
    bool IsCollectRightBuffItem(EventID buffType) const {
        return (buffType == EventID::OnBuffSpeedUp && itemCollectRequire == eItemInBox::Boots) ||
               (buffType == EventID::OnBuffHiden && itemCollectRequire == eItemInBox::InviCape);
    }
    bool IsCollectRightWeaponItem(WeaponType type) const {
        switch (type) {
            case WeaponType::Pistol: return itemCollectRequire == eItemInBox::Pistol;
            case WeaponType::Shotgun: return itemCollectRequire == eItemInBox::Shotgun;
            case WeaponType::Rifle: return itemCollectRequire == eItemInBox::Ak;
            case WeaponType::Sniper: return itemCollectRequire == eItemInBox::Sniper;
            case WeaponType::Gatling: return itemCollectRequire == eItemInBox::Gatling;
            default: return false;
        }
    }
};

struct LevelConfigAsset {
    std::vector<LevelConfig> levelConfigs;  // position = level index

    // The record at index modulo the list's length, so the list starts again after its last level. An
    // empty list (a broken asset) answers the default level, with an error.
    const LevelConfig& GetLevelConfig(int index) const {
        if (levelConfigs.empty()) {
            static const LevelConfig fallback = LevelConfig::Default();
            Log::Error("[LevelConfigAsset] the level list is empty; playing a default level");
            return fallback;
        }
        const int n = static_cast<int>(levelConfigs.size());
        return levelConfigs[static_cast<size_t>(((index % n) + n) % n)];
    }

    // Editor tool: numbers the records and derives their mode and map from what they hold.
    void ResetConfigData() {
        for (size_t i = 0; i < levelConfigs.size(); ++i) {
            LevelConfig& c = levelConfigs[i];
            const std::string number = std::to_string(i + 1);
            c.level = number;
            if (!c.textCollect.empty())
                c.gameMode = GameMode::CollectLetter;
            else if (c.itemCollectRequire != eItemInBox::None)
                c.gameMode = GameMode::MysteryBox;
            else
                c.gameMode = GameMode::KillEnemy;
            c.mapLevelScene = "3_Level_" + number;
        }
    }
};
