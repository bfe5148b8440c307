#pragma once
// The bullet every gun fires, registered as a template with the resources.
namespace prefabs {
constexpr const char* kBulletTemplate = "Prefabs/Bullet";
// Seconds a bullet that touches nothing it stops at keeps flying before it goes back to the pool.
constexpr float kBulletLifetime = 3.0f;
// Safe to call again after an engine reset.
void RegisterBullets();
}  // namespace prefabs
