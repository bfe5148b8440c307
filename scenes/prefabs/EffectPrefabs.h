#pragma once
// The fight's effects, registered as templates with the resources, and the game scene's effect manager
// wired to them.
class GameObject;
class Transform;

namespace prefabs {
constexpr const char* kHitEfx = "Prefabs/HitEfx";
constexpr const char* kBuffEfx = "Prefabs/BuffEfx";
constexpr const char* kEfxMoney = "Prefabs/EfxMoney";
// Seconds the buff glow stays at the player's character.
constexpr float kBuffEfxTime = 1.5f;

// Safe to call again after an engine reset.
void RegisterEffects();
// The effect manager of the game scene, at the world origin (its effects are placed in its space).
GameObject* CreateEffectManager(Transform* parent = nullptr);
}  // namespace prefabs
