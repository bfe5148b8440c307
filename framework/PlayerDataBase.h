#pragma once
// The base of the player's record. It enters the save file, so field names and order are part of it.
#include <string>

#include "engine/storage/Json.h"
#include "engine/storage/nrbf/ClassInfo.h"

class PlayerDataBase {
public:
    virtual ~PlayerDataBase() = default;

    std::string id;
    std::string name;
    std::string countryCode;
};

// In the save file under the framework's library; strings written as "" read back as "".
inline void Describe(nrbf::ClassInfo<PlayerDataBase>& c) {
    c.Class("PlayerDataBase", nrbf::FrameworkLibrary)
        .Field("id", &PlayerDataBase::id)
        .Field("name", &PlayerDataBase::name)
        .Field("countryCode", &PlayerDataBase::countryCode);
}

JSON_RECORD(PlayerDataBase, id, name, countryCode)
