#pragma once
// Gives the placed objects of every map built from now on the components that make them work: swing
// doors, sliding doors, traps and chests.
namespace scenes {
void WireMapHooks();
}  // namespace scenes
