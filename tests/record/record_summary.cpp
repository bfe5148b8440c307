// Prints what a data folder's save file holds, one "name=value" per line, for the end-to-end checks of
// the built program: the level, the coins with what was earned and spent, the upgrade levels and the skins.
#include <cstdio>

#include "engine/core/Core.h"
#include "engine/storage/Files.h"
#include "game/data/Catalogues.h"
#include "engine/storage/Prefs.h"
#include "game/data/DataManager.h"
#include "game/data/GameAssets.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: record_summary <data folder>\n");
        return 2;
    }
    Log::SetConsole(false);
    Paths::SetPersistentDataPath(argv[1]);
    Prefs::Reload();
    auto* dm = GameObject::Create("DataManager")->AddComponent<DataManager>();
    dm->loadOnStart = false;
    GameAssets::Load().AssignTo(*dm);
    DataManager::Load(true);
    UserData* user = DataManager::UserData();
    if (!DataManager::IsLoaded() || !user) {
        std::fprintf(stderr, "record_summary: no record could be read from %s\n", argv[1]);
        return 1;
    }
    std::printf("level=%d\ncoins=%d\nearned=%d\nspent=%d\n", user->level, user->totalSoftCurrency(),
                user->_totalSoftEarn, user->_totalSoftSpend);
    std::printf("damage=%d\nspeed=%d\nhp=%d\narmor=%d\n", user->damageLevel, user->speedLevel, user->hpLevel,
                user->armorLevel);
    int owned = 0;
    if (SkinsAsset* skins = DataManager::SkinsAsset())
        for (const auto& skin : skins->list) owned += skin && skin->isUnlocked;
    // Those every player starts with, from the shipped catalogue, so that a check can tell what was won.
    int shipped = 0;
    if (auto skins = GameAssets::Load().skins)
        for (const auto& skin : skins->list) shipped += skin && skin->isUnlocked;
    std::printf("skins_owned=%d\nskins_at_start=%d\n", owned, shipped);
    // The counters a run only ever raises, and what would show a reward paid twice: a skin given more
    // watched ads than its price, or more than one skin worn.
    std::printf("session=%d\ntotal_play=%lld\nad_rewarded=%lld\nad_inter=%lld\n", user->session(),
                static_cast<long long>(user->_totalPlay), static_cast<long long>(user->adRewarded()),
                static_cast<long long>(user->_adInterstitial));
    int overpaid = 0, worn = 0;
    if (SkinsAsset* skins = DataManager::SkinsAsset())
        for (const auto& skin : skins->list) {
            if (!skin) continue;
            overpaid += skin->unlockType == UnlockType::Ads && skin->unlockPay > skin->unlockPrice;
            worn += skin->isSelected;
        }
    std::printf("skins_overpaid=%d\nskins_worn=%d\n", overpaid, worn);
    if (auto current = DataManager::CurrentSkin()) std::printf("skin=%s\n", OrEmpty(current->id).c_str());
    // No shutdown: its quit notice would save the record this only reads.
    return 0;
}
