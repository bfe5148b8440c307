/*
 * Turns each parameter name into its integer id once, so that callers share the ids instead of
 * hashing strings at every use. Being static inline, the fields have one definition across all
 * source files that include the header. A misspelt name still compiles, so a parameter renamed in
 * the animation assets has to be renamed here as well.
 */
#pragma once
// The ids of the animation parameters every fighter and state uses; the animation assets define these names.
#include "engine/animation/Animator.h"

struct AnimationConstant {
    static inline const int speedParam = Animator::StringToHash("Speed");
    static inline const int attackParam = Animator::StringToHash("Attack");
    static inline const int attackSpeedParam = Animator::StringToHash("AttackSpeed");
    static inline const int attackTypeParam = Animator::StringToHash("AttackType");
    static inline const int randomAttackParam = Animator::StringToHash("RandomAttack");
    static inline const int fireParam = Animator::StringToHash("Fire");
    static inline const int fireSpeedParam = Animator::StringToHash("FireSpeed");
    static inline const int aimingParam = Animator::StringToHash("Aiming");
    // The string has to match the asset, not the field name: here it is "Reload", and the flee and
    // drag fields below use "IsFlee" and "IsDrag".
    static inline const int reloadingParam = Animator::StringToHash("Reload");
    static inline const int hitBackParam = Animator::StringToHash("HitBack");
    static inline const int hitFrontParam = Animator::StringToHash("HitFront");
    static inline const int deathParam = Animator::StringToHash("Death");
    static inline const int deathTypeParam = Animator::StringToHash("DeathType");
    static inline const int fleeParam = Animator::StringToHash("IsFlee");
    static inline const int dragParam = Animator::StringToHash("IsDrag");
    static inline const int powerParam = Animator::StringToHash("PowerUp");
    static inline const int jumpAttackParam = Animator::StringToHash("JumpAttack");
    static inline const int superPunch = Animator::StringToHash("SuperPunch");
    static inline const int superKick = Animator::StringToHash("SuperKick");
    // A separate parameter from speedParam, which hashes "Speed"; the two ids are not
    // interchangeable.
    static inline const int speedAnim = Animator::StringToHash("SpeedAnim");
    static inline const int victoryParam = Animator::StringToHash("Victory");
    static inline const int randomVictoryParam = Animator::StringToHash("RandomVictory");
    static inline const int defeatParam = Animator::StringToHash("Defeat");
    static inline const int appearParam = Animator::StringToHash("Appear");
};
