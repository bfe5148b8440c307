/*
 * Parses CSV text into a header and rows, and builds, recognises and shortens the proxy's
 * addresses without opening any connection. ParseCsv walks the text once and passes every finished
 * record to a local closure, which takes the first non-blank one as the header and holds later
 * ones to its width. Parsing stops at the first fault and yields no partial table. The blank- and
 * case-blind name comparison serves both the column lookup and the address test.
 */
#include "game/data/GGSheetHelper.h"

#include <cctype>

namespace {
// Line breaks are trimmed too, so a quoted header cell that ends in a newline still matches its
// column.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool SameName(std::string_view a, std::string_view b) {
    a = Trim(a);
    b = Trim(b);
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

int CsvTable::Column(std::string_view name) const {
    // When two header cells match, the leftmost one is used.
    for (size_t i = 0; i < header.size(); ++i)
        if (SameName(header[i], name)) return static_cast<int>(i);
    return -1;
}

// Works byte by byte, so a blank becomes %20 and a two-byte UTF-8 letter becomes two escapes. The
// high four bits pick the first hex digit, the low four the second.
std::string GGSheetHelper::PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string GGSheetHelper::SheetAddress(std::string_view sheetName) {
    std::string out = proxyHost;
    const std::string_view form = kAddressTemplate;
    for (size_t i = 0; i < form.size(); ++i) {
        // Near the end of the template substr returns fewer than three characters, which simply
        // does not match. Adding 2 here plus the loop's own step passes the three characters of
        // the placeholder. Inserted text is not scanned again.
        if (form.substr(i, 3) == "{0}") {
            out += PercentEncode(spreadsheetId);
            i += 2;
        } else if (form.substr(i, 3) == "{1}") {
            out += PercentEncode(sheetName);
            i += 2;
        } else {
            out += form[i];
        }
    }
    return out;
}

bool GGSheetHelper::IsAddress(std::string_view source) {
    source = Trim(source);
    if (source.find("://") != std::string_view::npos) return true;
    return SameName(source.substr(0, 4), "www.");
}

std::string GGSheetHelper::AddressForLog(std::string_view address) {
    address = Trim(address);
    size_t scheme = address.find("://");
    size_t hostFrom = scheme == std::string_view::npos ? 0 : scheme + 3;
    // The search starts behind "://", otherwise the scheme's own slashes would be taken for the
    // end of the host.
    size_t hostEnd = address.find_first_of("/?#", hostFrom);
    if (hostEnd == std::string_view::npos) return std::string(address);
    return std::string(address.substr(0, hostEnd)) + "/...";
}

std::optional<CsvTable> GGSheetHelper::ParseCsv(std::string_view text, CsvError* error) {
    auto fail = [error](int line, std::string what) -> std::optional<CsvTable> {
        if (error) *error = {line, std::move(what)};
        return std::nullopt;
    };
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    CsvTable table;
    std::vector<std::string> record;
    std::string field;
    bool fieldQuoted = false;  // the field was quoted and its closing quote seen
    bool anyText = false;      // the record has a character (a line of only blanks between commas counts)
    int line = 1, recordLine = 1;

    // Closes the pending field and then the record. A line without text is one empty or blank
    // field and is skipped, while a line holding just "" counts as a record because its quotes set
    // anyText. Moved-from strings and lists are cleared explicitly before reuse.
    auto endRecord = [&]() -> bool {
        record.push_back(std::move(field));
        field.clear();
        fieldQuoted = false;
        const bool blank = !anyText && record.size() == 1;
        anyText = false;
        if (blank) {
            record.clear();
            return true;
        }
        // An accepted record has at least one field, so an empty header can only mean that none
        // has been seen yet.
        if (table.header.empty()) {
            table.header = std::move(record);
        } else if (record.size() != table.header.size()) {
            fail(recordLine, "the row has " + std::to_string(record.size()) + " fields, the header has " +
                                 std::to_string(table.header.size()));
            return false;
        } else {
            table.rows.push_back({recordLine, std::move(record)});
        }
        record.clear();
        return true;
    };

    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // A quote opens a quoted field only as the very first character; later in a field, as in
        // 5"x, it is ordinary text.
        if (c == '"' && field.empty() && !fieldQuoted) {
            // A quoted field: up to the quote that is not doubled.
            const int openedOn = line;
            anyText = true;
            ++i;
            for (;;) {
                if (i >= text.size()) return fail(openedOn, "a quoted field is never closed");
                if (text[i] == '"') {
                    // Two quotes stand for one: "a""b" is read as a"b.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                // Newlines inside quotes advance the line count but not recordLine, so a record is
                // reported by the line it starts on.
                if (text[i] == '\n') ++line;
                field += text[i++];
            }
            fieldQuoted = true;
            if (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r')
                return fail(line, "text after the closing quote of a field");
            continue;
        }
        if (c == ',') {
            anyText = true;
            record.push_back(std::move(field));
            field.clear();
            fieldQuoted = false;
            ++i;
            continue;
        }
        if (c == '\r' || c == '\n') {
            // CR LF is taken as one break, and a lone CR also ends a record.
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            if (!endRecord()) return std::nullopt;
            ++line;
            recordLine = line;
            continue;
        }
        if (fieldQuoted) return fail(line, "text after the closing quote of a field");
        if (!std::isspace(static_cast<unsigned char>(c))) anyText = true;
        field += c;
        ++i;
    }
    // Covers a last record with no line break after it. Text ending in "a," still yields two
    // fields, the second empty, while text ending in a break adds nothing.
    if ((anyText || !record.empty() || !field.empty()) && !endRecord()) return std::nullopt;
    return table;
}

Routine GGSheetHelper::GetData(std::string sheetName, std::function<void(const std::string&)> callback) {
    // Suspending first keeps the callback from running inside the caller's own call. The arguments
    // are taken by value because the coroutine goes on after that call has returned.
    co_await nullptr;
    Log::Warning("GGSheetHelper: sheet '" + sheetName +
                 "' is not fetched: the game has no network import; use the sheet's exported file");
    if (callback) callback(std::string());
}
