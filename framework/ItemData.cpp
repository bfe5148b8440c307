/*
 * Reads whole numbers from stored text and uses them to load an item's trial date from the
 * preferences. The date is held as ticks in _timeTrial, where 0 stands for no date, so timeTrial
 * goes back to the preferences on every call until it gets another value. SetTimeTrial updates the
 * field and the preferences together, and isTrial compares the date with the present.
 */
#include "framework/ItemData.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"

std::optional<int64_t> ParseStoredInt64(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // A sign alone fails here, as do ",5" and "5,". Commas further in are skipped wherever they
    // stand, so "1,234" gives 1234 and "1,,2" gives 12.
    if (s.empty() || s.front() == ',' || s.back() == ',') return std::nullopt;
    // Accumulate as a negative number: its range reaches one further than the positive one.
    int64_t value = 0;
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    bool anyDigit = false;
    for (char c : s) {
        if (c == ',') continue;
        if (c < '0' || c > '9') return std::nullopt;
        int digit = c - '0';
        // Tested before the multiplication, which could overflow. With value at
        // -922337203685477580 a digit 8 still fits and gives exactly kMin, while a 9 is refused.
        if (value < (kMin + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
        anyDigit = true;
    }
    if (!anyDigit) return std::nullopt;
    if (!negative) {
        // kMin has no positive counterpart, so 9223372036854775808 is accepted only with a minus
        // sign.
        if (value == kMin) return std::nullopt;
        value = -value;
    }
    return value;
}

DateTime ItemData::timeTrial() {
    if (_timeTrial == 0) {
        std::string stored = Prefs::GetString(id, "0");
        auto ticks = ParseStoredInt64(stored);
        if (!ticks || *ticks < 0 || *ticks > DateTime::MaxTicks) {
            Log::Warning("[ItemData] timeTrial of '" + id + "': stored value '" + stored +
                         "' is not a date; no trial");
            _timeTrial = 0;
        } else {
            _timeTrial = *ticks;
        }
    }
    return DateTime::FromTicks(_timeTrial);
}

void ItemData::SetTimeTrial(const DateTime& value) {
    _timeTrial = value.ticks;
    Prefs::SetString(id, std::to_string(_timeTrial));
    Prefs::Save();
}

bool ItemData::isTrial() { return timeTrial() > DateTime::Now(); }
