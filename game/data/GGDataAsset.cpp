/*
 * Turns the text of an exported sheet into unit rows, whichever of the two forms it comes in. JSON
 * and CSV are first brought to one shape, a list of JSON objects keyed by lower-case column names,
 * paired with the place a log line should name. One column table then drives the conversion of
 * those objects into rows and the warnings about absent columns. The work is all or nothing: a
 * single bad cell discards the whole root, and the asset's list is replaced only once every row
 * has converted.
 */
#include "game/data/GGDataAsset.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <utility>
#include <cmath>
#include <functional>
#include <type_traits>
#include <variant>

namespace {
// The result is a view into the caller's text. Only blanks and tabs go, so a line break inside a
// quoted number cell stays and makes the number fail.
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
    if (cell.empty()) return (out = 0), true;
    // from_chars takes no leading plus, so "+5" is read as "5".
    if (cell.front() == '+') cell.remove_prefix(1);
    auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), out);
    // Reaching the end of the cell matters as much as the error code: "1.5" in a whole-number
    // column parses as 1 and stops at the point, so it is refused. The finite test is there
    // because from_chars accepts "inf" and "nan" for a float.
    return ec == std::errc() && end == cell.data() + cell.size() && std::isfinite(static_cast<double>(out));
}

bool ParseCell(std::string_view cell, std::string& out, std::string&) {
    out = std::string(cell);
    return true;
}

using FieldRef = std::variant<std::string GGSDataRow::*, int GGSDataRow::*, float GGSDataRow::*>;
struct Column {
    const char* key;
    FieldRef field;
};
// Keys must be written in lower case, since the keys of JSON records are lowered before they are
// looked up here. A new sheet column needs a field in the row and an entry in this table.
constexpr Column kColumns[] = {
    {"name", &GGSDataRow::name},         {"index", &GGSDataRow::index},         {"unittype", &GGSDataRow::unittype},
    {"damage", &GGSDataRow::damage},     {"health", &GGSDataRow::health},       {"ammo", &GGSDataRow::ammo},
    {"range", &GGSDataRow::range},       {"atkdelay", &GGSDataRow::atkdelay},   {"atkspeed", &GGSDataRow::atkspeed},
    {"chasedelay", &GGSDataRow::chasedelay}, {"movespeed", &GGSDataRow::movespeed},
};

std::string Cut(std::string_view cell) {
    return cell.size() > 40 ? std::string(cell.substr(0, 40)) + "..." : std::string(cell);
}

std::string Lower(std::string_view s) {
    std::string out(Trim(s));
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 may be.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A cell as the JSON gives it: text is read as a sheet cell; a number must fit the field; null is blank.
template <class N>
bool ParseValue(const Json& v, N& out, std::string& expected, std::string& shown) {
    // A number sent as text follows the sheet's rules, so "12" and 12 give the same value and ""
    // gives 0.
    if (v.is_string()) {
        shown = v.get<std::string>();
        return ParseCell(shown, out, expected);
    }
    shown = v.dump();
    expected = std::is_integral_v<N> ? "a whole number" : "a finite number";
    if (v.is_null()) return (out = 0), true;
    if (!v.is_number()) return false;
    // Going through double lets 3.0 pass as 3 while 3.5 is refused. The range is tested before the
    // cast, because converting a double that does not fit an integer is undefined.
    const double d = v.get<double>();
    if (!std::isfinite(d)) return false;
    if constexpr (std::is_integral_v<N>) {
        if (std::trunc(d) != d || d < std::numeric_limits<N>::min() || d > std::numeric_limits<N>::max()) return false;
        out = static_cast<N>(v.is_number_float() ? static_cast<int64_t>(d) : v.get<int64_t>());
    } else {
        out = static_cast<N>(d);
        // A value such as 1e39 is finite as a double but too large for a float, hence a second
        // test after narrowing.
        if (!std::isfinite(static_cast<double>(out))) return false;
    }
    return true;
}

bool ParseValue(const Json& v, std::string& out, std::string&, std::string& shown) {
    // Text columns take any value: a number 7 becomes "7", null becomes empty, and a list or
    // object its JSON text.
    out = v.is_string() ? v.get<std::string>() : v.is_null() ? std::string() : v.dump();
    shown = out;
    return true;
}

bool StartsAsJson(std::string_view text) {
    // The mark and the white space are skipped for this test alone; the caller's text is passed on
    // whole. A text that opens with '[' counts as CSV.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    return !text.empty() && text.front() == '{';
}

// The records of a CSV table as objects of their cells under the known columns' keys, with where they start.
std::vector<std::pair<Json, std::string>> CsvRecords(const CsvTable& table, const std::string& file) {
    std::vector<std::pair<Json, std::string>> out;
    for (const CsvTable::Row& row : table.rows) {
        Json cells = Json::object();
        // Indexing by the header's position stays in bounds because ParseCsv refuses a row whose
        // field count differs from the header's. Sheet columns outside the table are dropped here.
        for (const Column& c : kColumns)
            if (int at = table.Column(c.key); at >= 0) cells[c.key] = row.cells[static_cast<size_t>(at)];
        out.emplace_back(std::move(cells), file + ":" + std::to_string(row.line));
    }
    return out;
}

// The proxy's rows, their keys matched as the CSV header is (case and blanks aside).
std::optional<std::vector<std::pair<Json, std::string>>> JsonRecords(const std::string& text, const std::string& file) {
    // With exceptions turned off, a malformed text comes back as a discarded value instead of a
    // throw.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        Log::Error("[Sheets] " + file + ": not JSON");
        return std::nullopt;
    }
    if (!root.is_object() || !root.contains("rows")) {
        Log::Warning("[Sheets] " + file + ": no \"rows\"");
        return std::nullopt;
    }
    const Json& rows = root["rows"];
    if (!rows.is_array()) {
        Log::Error("[Sheets] " + file + ": \"rows\" is not a list");
        return std::nullopt;
    }
    std::vector<std::pair<Json, std::string>> out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string where = file + ": rows[" + std::to_string(i) + "]";
        if (!rows[i].is_object()) {
            Log::Error("[Sheets] " + where + ": not an object");
            return std::nullopt;
        }
        Json cells = Json::object();
        // Keys that differ only in case or outer blanks, such as "Damage" and "damage", fall
        // together, and the one visited last wins.
        for (auto it = rows[i].begin(); it != rows[i].end(); ++it) cells[Lower(it.key())] = it.value();
        out.emplace_back(std::move(cells), where);
    }
    return out;
}
}  // namespace

// Stops at the first bad cell and leaves out partly filled, so the caller has to drop the row on
// false. A column missing from the record leaves its field as it was.
bool GGDataAsset::ConvertRow(const Json& cells, const std::string& where, GGSDataRow& out) {
    for (const Column& c : kColumns) {
        auto it = cells.find(c.key);
        if (it == cells.end()) continue;
        std::string expected, shown;
        // The visit hands over a typed member pointer, and that type selects the number or the
        // text version of ParseValue.
        const bool ok = std::visit([&](auto member) { return ParseValue(*it, out.*member, expected, shown); }, c.field);
        if (!ok) {
            Log::Error("[Sheets] " + where + ": column '" + c.key + "': \"" + Cut(shown) + "\" is not " + expected);
            return false;
        }
    }
    return true;
}

std::optional<GGSDataRoot> GGDataAsset::ReadRoot(const std::string& text, const std::string& file) {
    std::vector<std::pair<Json, std::string>> records;
    if (StartsAsJson(text)) {
        auto rows = JsonRecords(text, file);
        if (!rows) return std::nullopt;
        if (rows->empty()) {
            Log::Warning("[Sheets] " + file + ": no rows");
            return std::nullopt;
        }
        records = std::move(*rows);
    } else {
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
        records = CsvRecords(*table, file);
    }
    for (const Column& c : kColumns) {
        // One record with the key is enough to silence the warning, so JSON rows that lack a key
        // others have keep the default without a message.
        const bool anywhere = std::any_of(records.begin(), records.end(),
                                          [&](const auto& r) { return r.first.contains(c.key); });
        if (!anywhere)
            Log::Warning("[Sheets] " + file + ": no column '" + c.key + "'; every row keeps its default");
    }
    GGSDataRoot root;
    // The row is appended at its defaults and filled in place; on failure the root goes with it,
    // so no half-read table gets out.
    for (const auto& [cells, where] : records)
        if (!ConvertRow(cells, where, root.rows.emplace_back())) return std::nullopt;
    return root;
}

bool GGDataAsset::ConvertData(const std::string& text, const std::string& file) {
    std::optional<GGSDataRoot> root = ReadRoot(text, file);
    if (!root) {
        Log::Warning(TypeName() + " '" + sheet + "' keeps its " + std::to_string(list.size()) + " rows");
        return false;
    }
    list = std::move(root->rows);
    // A name column is still parsed, but the unit type overwrites its value here.
    for (GGSDataRow& row : list) row.name = row.unittype;
    Log::Info(TypeName() + " '" + sheet + "': " + std::to_string(list.size()) + " rows from " + file);
    return true;
}
