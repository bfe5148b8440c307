#pragma once
// The letter block template, and the game scene's mission manager wired to the letter block and the
// mystery box templates.
class GameObject;
class Transform;

namespace prefabs {
constexpr const char* kLetterBlock = "Prefabs/LetterBlock";

// Safe to call again after an engine reset.
void RegisterMissionTemplates();
// At the world origin; the mystery box template is taken when it is registered.
GameObject* CreateMissionManager(Transform* parent = nullptr);
}  // namespace prefabs
