#pragma once
// The designers' spreadsheet import. Nothing is fetched from the network: a sheet comes in as a file, either
// the JSON the proxy returns (a root whose "rows" lists one object per record) or the CSV text the
// spreadsheet exports (a header row naming the columns, then one row per record); both go through the same
// row conversion. The proxy's address form stays here for the designers' tool, which fills in its own host
// and id.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Core.h"

// A parsed CSV text: the header's column names and the records under it, each with the line it starts on.
struct CsvTable {
    struct Row {
        int line = 0;
        std::vector<std::string> cells;
    };
    std::vector<std::string> header;
    std::vector<Row> rows;

    // The column's position, matched without regard to case or surrounding blanks; -1 when absent.
    int Column(std::string_view name) const;
};

struct CsvError {
    int line = 0;
    std::string what;
};

class GGSheetHelper {
public:
    // Path and query of the proxy: {0} the spreadsheet id, {1} the sheet name, both percent-encoded.
    static constexpr const char* kAddressTemplate = "/api?id={0}&sheet={1}";
    // A sheet text larger than this is refused rather than read.
    static constexpr size_t kMaxSheetBytes = 8u << 20;

    // Deployment settings of the designers' tool; empty in the game, never logged.
    static inline std::string spreadsheetId;
    static inline std::string proxyHost;

    // The proxy's address of a sheet (the host, then the template filled in).
    static std::string SheetAddress(std::string_view sheetName);
    static std::string PercentEncode(std::string_view text);
    // Whether a sheet source names a network address rather than a file.
    static bool IsAddress(std::string_view source);
    // An address cut to its scheme and host, for a log line that must not carry the document id.
    static std::string AddressForLog(std::string_view address);

    // Records separated by LF or CRLF; fields by commas; a quoted field may hold commas, newlines and
    // doubled quotes. Blank lines are skipped, a leading byte-order mark is dropped. An empty text is an
    // empty table. Every record must have as many fields as the header.
    static std::optional<CsvTable> ParseCsv(std::string_view text, CsvError* error = nullptr);

    // Nothing is fetched here: after a frame, callback hears an empty text, so that a waiter never hangs.
    static Routine GetData(std::string sheetName, std::function<void(const std::string&)> callback);
};
