#pragma once
// Dates from text, and the countdown text of the time left until a point.
#include <string>
#include <string_view>

#include "engine/storage/DateTime.h"

class DateTimeConverter {
public:
    // The date of the text ("MM/dd/yyyy HH:mm:ss"); 1 January 1999, 00:00 (logged) when it is not one.
    static DateTime ToDateTime(std::string_view text);
    static DateTime Fallback();
    // The time left from now: empty when none is left, "mm:ss" under one hour, otherwise "hh:mm:ss" with
    // the total hours (25 hours read "25:00:00").
    static std::string ToCountDown(const DateTime& pointTime);
    static std::string ToCountDown(TimeSpan left);
};
