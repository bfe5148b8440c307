#pragma once
// The base of the player's record. It enters the save file, so field names and order are part of it.
#include <string>

#include "engine/storage/Json.h"

class PlayerDataBase {
public:
    virtual ~PlayerDataBase() = default;

    std::string id;
    std::string name;
    std::string countryCode;
};

JSON_RECORD(PlayerDataBase, id, name, countryCode)
