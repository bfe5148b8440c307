#pragma once
// Name tables for enumerations: log lines print value names, and text can be read back into values.
// An enumeration joins by declaring, next to itself, `std::span<const EnumEntry<E>> EnumEntries(E)`.
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

template <class E>
struct EnumEntry {
    E value;
    std::string_view name;
};

// The value's name, or its number when the value has none (as the platform prints unnamed values).
template <class E>
std::string EnumToString(E value) {
    for (const auto& e : EnumEntries(E{}))
        if (e.value == value) return std::string(e.name);
    return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

namespace framework::detail {
inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}
}  // namespace framework::detail

// The value whose name equals the text, ignoring case; false when none does.
template <class E>
bool TryParseEnum(std::string_view text, E& out) {
    for (const auto& e : EnumEntries(E{})) {
        if (framework::detail::EqualsIgnoreCase(e.name, text)) {
            out = e.value;
            return true;
        }
    }
    return false;
}
