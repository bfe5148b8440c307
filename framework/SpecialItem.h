/*
 * A plain record of two strings, registered with the JSON layer under its field names.
 */
#pragma once
#include <string>

#include "engine/storage/Json.h"

class SpecialItem {
public:
    std::string id;
    std::string prefabName;
};

JSON_RECORD(SpecialItem, id, prefabName)
