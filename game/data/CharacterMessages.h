#pragma once
// The records that travel between fighters and the rest of the game.
#include <cstdint>
#include <span>

#include "engine/core/Core.h"
#include "engine/storage/EnumNames.h"

// The sides of a fight: the player with the allied bots, and the monsters.
enum class eTeam : int32_t { Team1 = 1, Team2 = 2 };

inline std::span<const EnumEntry<eTeam>> EnumEntries(eTeam) {
    static constexpr EnumEntry<eTeam> table[] = {{eTeam::Team1, "Team1"}, {eTeam::Team2, "Team2"}};
    return table;
}

// The argument of Character::OnHitHandle: who dealt the hit, who took it, and its damage before armour.
struct HitMessage {
    Handle<GameObject> attacker;
    Handle<GameObject> victim;
    int32_t damage = 0;
};

// Posted with OnCharacterDied when a hit brings a fighter's health to 0.
struct CharacterDiedMsg {
    CharacterDiedMsg() = default;
    Handle<GameObject> victim;
    eTeam team = eTeam::Team1;
    Handle<GameObject> killer;  // the attacker of the lethal hit
};

// What a spawner hands to a monster or an ally.
struct CharacterInitStats {
    int maxHealth = 0;
    int damageAdd = 0;
    int regenHealth = 0;  // health per second
    Vector3 spawnPos;
};

// The player's health after a change.
struct HealthChangeDatum {
    int last = 0;
    int current = 0;
    int max = 0;
};
