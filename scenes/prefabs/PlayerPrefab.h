#pragma once
// The player's character and its skin models, registered as templates with the resources.
namespace prefabs {
constexpr const char* kPlayer = "Prefabs/Player";
// The player's template, the bullet its weapons fire, and one model per skin of the shipped catalogue
// ("Skins/<name>"), each holding every player weapon. Safe to call again after an engine reset.
void RegisterPlayer();
}  // namespace prefabs
