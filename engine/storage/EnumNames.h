#pragma once
// Name tables for enumerations: log lines print value names, data files name values, and text reads back.
// An enumeration joins by declaring, next to itself:
//   inline std::span<const EnumEntry<E>> EnumEntries(E) { static constexpr EnumEntry<E> table[] = {...}; return table; }
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/storage/Json.h"

template <class E>
struct EnumEntry {
    E value;
    std::string_view name;  // a literal, so also a C string
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) { EnumEntries(e); };

namespace engine::detail {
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
}  // namespace engine::detail

// The value's name; "" for a value without one.
template <NamedEnum E>
const char* EnumName(E value) {
    for (const auto& e : EnumEntries(E{}))
        if (e.value == value) return e.name.data();
    return "";
}

// The value's name, or its number when it has none (as the platform prints unnamed values).
template <NamedEnum E>
std::string EnumToString(E value) {
    for (const auto& e : EnumEntries(E{}))
        if (e.value == value) return std::string(e.name);
    return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

// The value whose name equals the text, ignoring case.
template <NamedEnum E>
std::optional<E> ParseEnum(std::string_view text) {
    for (const auto& e : EnumEntries(E{}))
        if (engine::detail::EqualsIgnoreCase(e.name, text)) return e.value;
    return std::nullopt;
}

template <NamedEnum E>
bool TryParseEnum(std::string_view text, E& out) {
    auto v = ParseEnum<E>(text);
    if (v) out = *v;
    return v.has_value();
}

// A JSON value that is a value's name or its number; nothing for anything else.
template <NamedEnum E>
std::optional<E> EnumFromJson(const Json& j) {
    if (j.is_string()) return ParseEnum<E>(j.get<std::string>());
    if (j.is_number_integer()) {
        auto n = j.get<long long>();
        for (const auto& e : EnumEntries(E{}))
            if (static_cast<long long>(e.value) == n) return e.value;
    }
    return std::nullopt;
}

// Names of all values, blank-separated (for "expected one of ..." messages).
template <NamedEnum E>
std::string EnumNameList() {
    std::string out;
    for (const auto& e : EnumEntries(E{})) {
        if (!out.empty()) out += ' ';
        out += e.name;
    }
    return out;
}

// JSON conversion by name; a bad value throws a JSON type error.
#define JSON_ENUM_BY_NAME(E)                                                                               \
    inline void to_json(Json& j, const E& v) { j = EnumName(v); }                                          \
    inline void from_json(const Json& j, E& v) {                                                           \
        auto parsed = EnumFromJson<E>(j);                                                                  \
        if (!parsed) throw Json::type_error::create(302, std::string("bad " #E " value ") + j.dump(), &j); \
        v = *parsed;                                                                                       \
    }
