#pragma once
// Text conversions.
#include <string>
#include <string_view>

#include "framework/EnumNames.h"

class StringExtend {
public:
    // 999 -> "999", 1500 -> "1.50K", 2,500,000 -> "2.50M", 1,000,000,000 -> "1.00B".
    static std::string IntToString(int value);
    // Lower case, blanks and hyphens as "_", the dotless "ı" as "i"; empty for empty.
    static std::string RegexToId(std::string_view text);
    // The value named by the text, ignoring case; def when the text is empty or names no value.
    template <class T>
    static T ToEnum(std::string_view text, T def) {
        if (text.empty()) return def;
        T value = def;
        return TryParseEnum(text, value) ? value : def;
    }
};
