#pragma once
// Gives the placed objects of every map built from now on the components that make them work: swing
// doors, sliding doors and traps.
namespace scenes {
void WireMapHooks();
}  // namespace scenes
