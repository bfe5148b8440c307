#pragma once
// A data asset filled from a designers' spreadsheet: it names its sheet and the file the sheet was exported
// to (the proxy's JSON of rows, or CSV), and each asset kind turns the exported text into its rows.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/storage/Files.h"
#include "game/data/GGSheetHelper.h"

template <class T>
class GGSAsset {
public:
    std::string sheet;
    // The exported sheet: a path, absolute or under the asset root. Network addresses are refused.
    std::string sheetFile;
    std::vector<T> list;

    virtual ~GGSAsset() = default;

    virtual std::string TypeName() const = 0;

    // The row at index, clamped to the list; max tells whether index is at or past the last row.
    // An empty list throws std::runtime_error("<type>: list is null or empty.").
    const T& GetDataByIndex(int index, bool& max) const {
        if (list.empty()) throw std::runtime_error(TypeName() + ": list is null or empty.");
        const int last = static_cast<int>(list.size()) - 1;
        max = index >= last;
        return list[static_cast<size_t>(std::clamp(index, 0, last))];
    }

    // Reads the exported sheet and converts it. False, logged, when there was nothing sound to take; the
    // rows are then the ones the asset had.
    bool PullData() {
        Log::Info(TypeName() + " '" + sheet + "' is pulling...");
        const std::string who = TypeName() + " '" + sheet + "': ";
        if (GGSheetHelper::IsAddress(sheetFile)) {
            Log::Error(who + "refused " + GGSheetHelper::AddressForLog(sheetFile) +
                       ": the import reads exported sheet files and fetches nothing from the network");
            return false;
        }
        if (sheetFile.empty()) {
            Log::Warning(who + "no exported sheet file is set; the rows stay as they are");
            return false;
        }
        const std::string path = sheetFile.front() == '/' ? sheetFile : Paths::Combine(Paths::AssetsPath(), sheetFile);
        std::optional<std::string> text = Files::ReadAll(path);
        if (!text) {
            Log::Error(who + path + " cannot be read; the rows stay as they are");
            return false;
        }
        if (text->size() > GGSheetHelper::kMaxSheetBytes) {
            Log::Error(who + path + " is larger than " + std::to_string(GGSheetHelper::kMaxSheetBytes) +
                       " bytes; the rows stay as they are");
            return false;
        }
        return ConvertData(*text, path);
    }

    // The exported text into the rows; file names the text in log lines. False leaves the rows unchanged.
    virtual bool ConvertData(const std::string& text, const std::string& file) = 0;
};
