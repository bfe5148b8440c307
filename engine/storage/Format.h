#pragma once
// Number and text formats the game's strings use, in the invariant culture.
#include <fmt/format.h>

#include <string>
#include <string_view>

#include "engine/core/Log.h"

class Format {
public:
    // Custom numeric formats: "#0", "0", "0.0", "0.00", "#,##0", "#.##", "N0", "N2", "F1", "F2", "D2"...
    // Halves round away from zero, as the platform's formatting does.
    static std::string Number(double value, std::string_view format);
    // Composite "{0} of {1}" text; a malformed pattern is logged and returned as it is.
    template <class... Args>
    static std::string Text(std::string_view pattern, const Args&... args) {
        try {
            return fmt::format(fmt::runtime(pattern), args...);
        } catch (const fmt::format_error& e) {
            Log::Error(std::string("Format: bad pattern \"") + std::string(pattern) + "\": " + e.what());
            return std::string(pattern);
        }
    }
    // Invariant lower case; the dotless "ı" also becomes "i".
    static std::string ToLowerInvariant(std::string_view text);
    static std::string ToUpperInvariant(std::string_view text);
};
