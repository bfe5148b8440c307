/*
 * Turns the text of a unit table into typed rows. ConvertData hands the text to ReadRoot, which
 * has it parsed as CSV, finds the position of each known column and converts the cells through the
 * kColumns table. The rows grow in a separate root and replace the list only after the last cell
 * has converted, so one bad cell leaves the old list whole.
 */
#include "game/data/GGDataAsset.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <type_traits>
#include <variant>

namespace {
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A blank cell is 0, as the sheet shows an empty number; anything else must be a number of the field's kind.
template <class N>
bool ParseCell(std::string_view cell, N& out, std::string& expected) {
    expected = std::is_integral_v<N> ? "a whole number" : "a finite number";
    cell = Trim(cell);
    // Sets the field to 0 and reports success in one expression.
    if (cell.empty()) return (out = 0), true;
    // from_chars does not take a leading plus, so "+5" is read as "5".
    if (cell.front() == '+') cell.remove_prefix(1);
    auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), out);
    // The end check refuses leftovers: "12abc" stops after 12, and "3.5" for an int stops at the
    // point. isfinite refuses "inf" and "nan", which from_chars accepts for a float.
    return ec == std::errc() && end == cell.data() + cell.size() && std::isfinite(static_cast<double>(out));
}

// Text is taken as it stands, blanks included, and cannot fail.
bool ParseCell(std::string_view cell, std::string& out, std::string&) {
    out = std::string(cell);
    return true;
}

using FieldRef = std::variant<std::string GGSDataRow::*, int GGSDataRow::*, float GGSDataRow::*>;
struct Column {
    const char* key;
    FieldRef field;
};
// Ties a sheet column to its field. A new field needs an entry here to be read, and its type must
// be one of the FieldRef kinds.
constexpr Column kColumns[] = {
    {"name", &GGSDataRow::name},         {"index", &GGSDataRow::index},         {"unittype", &GGSDataRow::unittype},
    {"damage", &GGSDataRow::damage},     {"health", &GGSDataRow::health},       {"ammo", &GGSDataRow::ammo},
    {"range", &GGSDataRow::range},       {"atkdelay", &GGSDataRow::atkdelay},   {"atkspeed", &GGSDataRow::atkspeed},
    {"chasedelay", &GGSDataRow::chasedelay}, {"movespeed", &GGSDataRow::movespeed},
};

// Limits the cell quoted in an error to 40 bytes: one of 45 is logged as its first 40 and three
// dots.
std::string Cut(std::string_view cell) {
    return cell.size() > 40 ? std::string(cell.substr(0, 40)) + "..." : std::string(cell);
}
}  // namespace

std::optional<GGSDataRoot> GGDataAsset::ReadRoot(const std::string& text, const std::string& file) {
    CsvError error;
    std::optional<CsvTable> table = GGSheetHelper::ParseCsv(text, &error);
    if (!table) {
        Log::Error("[Sheets] " + file + ":" + std::to_string(error.line) + ": " + error.what);
        return std::nullopt;
    }
    if (table->header.empty() || table->rows.empty()) {
        Log::Warning("[Sheets] " + file + ": " + (table->header.empty() ? "empty" : "a header without rows"));
        return std::nullopt;
    }
    // Positions are looked up once for the whole table; -1 marks a column the sheet lacks.
    int at[std::size(kColumns)];
    for (size_t c = 0; c < std::size(kColumns); ++c) {
        at[c] = table->Column(kColumns[c].key);
        if (at[c] < 0)
            Log::Warning("[Sheets] " + file + ": no column '" + kColumns[c].key + "'; every row keeps its default");
    }
    GGSDataRoot root;
    for (const CsvTable::Row& row : table->rows) {
        GGSDataRow& out = root.rows.emplace_back();
        for (size_t c = 0; c < std::size(kColumns); ++c) {
            if (at[c] < 0) continue;
            // The index is in range because ParseCsv refuses a row whose field count differs from
            // the header's.
            const std::string& cell = row.cells[static_cast<size_t>(at[c])];
            std::string expected;
            // visit picks the ParseCell overload by the field's type, so a text column and a
            // number column share this one call.
            bool ok = std::visit([&](auto member) { return ParseCell(cell, out.*member, expected); }, kColumns[c].field);
            if (!ok) {
                Log::Error("[Sheets] " + file + ":" + std::to_string(row.line) + ": column '" + kColumns[c].key +
                           "': \"" + Cut(cell) + "\" is not " + expected);
                return std::nullopt;
            }
        }
    }
    return root;
}

bool GGDataAsset::ConvertData(const std::string& text, const std::string& file) {
    std::optional<GGSDataRoot> root = ReadRoot(text, file);
    if (!root) {
        Log::Warning(TypeName() + " '" + sheet + "' keeps its " + std::to_string(list.size()) + " rows");
        return false;
    }
    list = std::move(root->rows);
    // Overwrites whatever the name column held; without a unittype column the names become empty.
    for (GGSDataRow& row : list) row.name = row.unittype;
    Log::Info(TypeName() + " '" + sheet + "': " + std::to_string(list.size()) + " rows from " + file);
    return true;
}
