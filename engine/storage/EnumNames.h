#pragma once
// Enumerations read from and written to data files by name (or by number), case ignored.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/storage/Json.h"

template <class E>
struct EnumNames;  // specialise with: static constexpr std::pair<E, const char*> table[] = {...};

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

template <class E>
const char* EnumName(E value) {
    for (auto& [v, n] : EnumNames<E>::table)
        if (v == value) return n;
    return "";
}

template <class E>
std::optional<E> ParseEnum(std::string_view text) {
    for (auto& [v, n] : EnumNames<E>::table)
        if (engine::detail::EqualsIgnoreCase(n, text)) return v;
    return std::nullopt;
}

// A JSON value that is an enum name or its number; nothing for anything else.
template <class E>
std::optional<E> EnumFromJson(const Json& j) {
    if (j.is_string()) return ParseEnum<E>(j.get<std::string>());
    if (j.is_number_integer()) {
        auto n = j.get<long long>();
        for (auto& [v, name] : EnumNames<E>::table)
            if (static_cast<long long>(v) == n) return v;
    }
    return std::nullopt;
}

// Declares JSON conversion by name for an enum with an EnumNames table; bad values throw a JSON type error.
#define JSON_ENUM_BY_NAME(E)                                                                          \
    inline void to_json(Json& j, const E& v) { j = EnumName(v); }                                     \
    inline void from_json(const Json& j, E& v) {                                                      \
        auto parsed = EnumFromJson<E>(j);                                                             \
        if (!parsed) throw Json::type_error::create(302, std::string("bad " #E " value ") + j.dump(), &j); \
        v = *parsed;                                                                                  \
    }
