#pragma once
// The root of the save file: the player's record and the saved states of the skin and card catalogues.
#include <memory>
#include <vector>

#include "engine/storage/nrbf/ClassInfo.h"
#include "game/data/SaveData.h"
#include "game/data/UserData.h"

class GameData {
public:
    std::shared_ptr<UserData> user = std::make_shared<UserData>();
    // Filled by each save with the catalogues' items worth keeping.
    std::vector<std::shared_ptr<SaveData>> skins;
    std::vector<std::shared_ptr<SaveData>> interacts;
};

inline void Describe(nrbf::ClassInfo<GameData>& c) {
    c.Class("GameData", nrbf::GameLibrary)
        .Field("user", &GameData::user)
        .Field("skins", &GameData::skins)
        .Field("interacts", &GameData::interacts);
}
