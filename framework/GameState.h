/*
 * Gives each game state a fixed number and a printable name. EnumEntries feeds the generic lookups
 * in EnumNames.h, and ToString is the short form for log lines.
 */
#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "framework/EnumNames.h"

// The global game state. The spellings Revice... are the game's own and appear in log lines.
enum class GameState : int32_t {
    None = 0,
    Main = 1,
    Load = 2,
    Init = 3,
    Ready = 4,
    Play = 5,
    Pause = 6,
    ReviceContinue = 7,
    ReviceCheckPoint = 8,
    WaitGameOver = 9,
    GameOver = 10,
    WaitComplete = 11,
    Complete = 12,
    Restart = 13,
    Next = 14,
    Shop = 15,
    Tutorial = 16,
    // Kept far from the consecutive values 0 to 16, so new states can follow Tutorial without a
    // clash.
    Other = 999,
};

inline std::span<const EnumEntry<GameState>> EnumEntries(GameState) {
    // The size must match the list: too small does not compile, and too large adds entries with an
    // empty name. A state missing here would print as its number, so 17 gives "17".
    static constexpr std::array<EnumEntry<GameState>, 18> entries{{
        {GameState::None, "None"},
        {GameState::Main, "Main"},
        {GameState::Load, "Load"},
        {GameState::Init, "Init"},
        {GameState::Ready, "Ready"},
        {GameState::Play, "Play"},
        {GameState::Pause, "Pause"},
        {GameState::ReviceContinue, "ReviceContinue"},
        {GameState::ReviceCheckPoint, "ReviceCheckPoint"},
        {GameState::WaitGameOver, "WaitGameOver"},
        {GameState::GameOver, "GameOver"},
        {GameState::WaitComplete, "WaitComplete"},
        {GameState::Complete, "Complete"},
        {GameState::Restart, "Restart"},
        {GameState::Next, "Next"},
        {GameState::Shop, "Shop"},
        {GameState::Tutorial, "Tutorial"},
        {GameState::Other, "Other"},
    }};
    return entries;
}

inline std::string ToString(GameState s) { return EnumToString(s); }
