/*
 * Fixes the number of each currency kind and supplies the name table that EnumToString and
 * TryParseEnum look up by the enum's type.
 */
#pragma once
// How an item is paid for or unlocked.
#include <array>
#include <cstdint>
#include <span>

#include "framework/EnumNames.h"

enum class CurrencyType : int32_t { Level = 0, Ad = 1, Soft = 2, Hard = 3, VIP = 4, Other = 5 };

inline std::span<const EnumEntry<CurrencyType>> EnumEntries(CurrencyType) {
    // Static storage, because the returned span only points at the entries.
    static constexpr std::array<EnumEntry<CurrencyType>, 6> entries{{
        {CurrencyType::Level, "Level"},
        {CurrencyType::Ad, "Ad"},
        {CurrencyType::Soft, "Soft"},
        {CurrencyType::Hard, "Hard"},
        {CurrencyType::VIP, "VIP"},
        {CurrencyType::Other, "Other"},
    }};
    return entries;
}
