#pragma once
// The letter block template, the game scene's mission manager wired to the letter block and the mystery
// box templates, and the level's board.
class GameObject;
class Transform;

namespace prefabs {
constexpr const char* kLetterBlock = "Prefabs/LetterBlock";

// Safe to call again after an engine reset.
void RegisterMissionTemplates();
// At the world origin; the mystery box template is taken when it is registered.
GameObject* CreateMissionManager(Transform* parent = nullptr);
// The level's board at the world origin, spawning the gold coin template when it is registered.
GameObject* CreateBoard(Transform* parent = nullptr);
}  // namespace prefabs
