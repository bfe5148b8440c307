#pragma once
// The unit-statistics table the designers keep in a spreadsheet. Nothing in the game reads it.
#include <string>
#include <vector>

#include "engine/storage/Json.h"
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

    // A table with at least one sound row replaces the list, each row named after its unit type. The text
    // is the proxy's JSON ({"rows": [{...}, ...]}) when it opens with a brace, else CSV. An empty text, no
    // rows or a malformed text (logged with the file and the row) keeps the list. A column no row has
    // leaves its field at the default, with a warning; in JSON a number may also come as text.
    bool ConvertData(const std::string& text, const std::string& file) override;

    // The sheet's text as a root of rows; nothing (logged) when it is malformed or holds no rows.
    static std::optional<GGSDataRoot> ReadRoot(const std::string& text, const std::string& file);

private:
    // One record, as the JSON object of its cells, into a row; where names it in a log line.
    static bool ConvertRow(const Json& cells, const std::string& where, GGSDataRow& out);
};
