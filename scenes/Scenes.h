#pragma once
// Registers every scene of the game with the scene manager, in build order.
namespace scenes {
void RegisterAll();
// The first scene the program loads.
const char* FirstScene();
// Whether a person is at the screen to answer the game's questions; when not (the default, as in a
// headless run), the consent popup answers itself.
void SetAttended(bool attended);
// The services reach the network only when the device does; settings that say offline take the device
// off the network, so the game's own connection checks and the services agree.
// Scripted network drops take it off and back on at their seconds of play.
void FollowDeviceNetwork();
bool Attended();
}  // namespace scenes
