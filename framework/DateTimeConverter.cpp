/*
 * Parses dates with a fixed fallback and formats remaining time as a countdown.
 */
#include "framework/DateTimeConverter.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

DateTime DateTimeConverter::Fallback() { return *DateTime::FromParts(1999, 1, 1); }

DateTime DateTimeConverter::ToDateTime(std::string_view text) {
    if (auto d = DateTime::TryParse(text)) return *d;
    Log::Warning("[DateTimeConverter] ToDateTime: '" + std::string(text) + "' is not a date; using 01/01/1999 00:00:00");
    return Fallback();
}

std::string DateTimeConverter::ToCountDown(const DateTime& pointTime) { return ToCountDown(pointTime - DateTime::Now()); }

std::string DateTimeConverter::ToCountDown(TimeSpan left) {
    if (left.ticks <= 0) return {};
    // Taken from the total ticks, so days fold into hours, while minutes and seconds are the
    // remainders: 3725 seconds give 1, 2 and 5, hence "01:02:05".
    long long hours = left.ticks / TimeSpan::TicksPerHour;
    int minutes = left.Minutes();
    int seconds = left.Seconds();
    // With half a second left this prints "00:00", not an empty text.
    if (hours == 0) return fmt::format("{:02}:{:02}", minutes, seconds);
    return fmt::format("{:02}:{:02}:{:02}", hours, minutes, seconds);
}
