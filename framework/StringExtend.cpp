/*
 * Turns integers into short labels with a magnitude suffix, and free text into lower-case keys.
 */
#include "framework/StringExtend.h"

#include "engine/storage/Format.h"

std::string StringExtend::IntToString(int value) {
    if (value < 1000) return std::to_string(value);
    if (value < 1000000) return Format::Number(value * 0.001, "0.00") + "K";
    if (value < 1000000000) return Format::Number(value * 1e-6, "0.00") + "M";
    return Format::Number(value * 1e-9, "0.00") + "B";
}

std::string StringExtend::RegexToId(std::string_view text) {
    if (text.empty()) return {};
    std::string id = Format::ToLowerInvariant(text);
    // Replaced one for one, with no merging of runs: "a - b" becomes "a___b".
    for (char& c : id)
        if (c == ' ' || c == '-') c = '_';
    return id;
}
