#pragma once
// The unit-statistics table the designers keep in a spreadsheet. Nothing in the game reads it.
#include <string>
#include <vector>

#include "game/data/GGSAsset.h"

// One unit's row; the field names are the sheet's column names.
struct GGSDataRow {
    std::string name;
    int index = 0;
    std::string unittype;
    int damage = 0;
    int health = 0;
    int ammo = 0;
    float range = 0;
    float atkdelay = 0;
    float atkspeed = 0;
    float chasedelay = 0;
    float movespeed = 0;
};

struct GGSDataRoot {
    std::vector<GGSDataRow> rows;
};

class GGDataAsset : public GGSAsset<GGSDataRow> {
public:
    std::string TypeName() const override { return "GGDataAsset"; }

    // A table with at least one sound row replaces the list, each row named after its unit type. An empty
    // text, a header without rows or a malformed text (logged with file and line) keeps the list. A column
    // the sheet lacks leaves its field at the default, with a warning.
    bool ConvertData(const std::string& text, const std::string& file) override;

    // The sheet's text as a root of rows; nothing (logged) when it is malformed or holds no rows.
    static std::optional<GGSDataRoot> ReadRoot(const std::string& text, const std::string& file);
};
