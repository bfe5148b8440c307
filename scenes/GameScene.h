#pragma once
// The game scene (its managers, flow handlers and screens) and the stage scene beside it.
namespace scenes {
constexpr const char* kGameScene = "Game";
constexpr const char* kStageScene = "Stage 0";

// Builds the game scene into the scene being loaded.
void BuildGameScene();
// The stage scene: the world around every level map.
void BuildStageScene();
}  // namespace scenes
