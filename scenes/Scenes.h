#pragma once
// Registers every scene of the game with the scene manager, in build order.
namespace scenes {
void RegisterAll();
// The first scene the program loads.
const char* FirstScene();
}  // namespace scenes
