#pragma once
// Marker of a level map: an ally spawn point and patrol stop. Only its object's position matters.
#include "engine/core/MonoBehaviour.h"

class HumanSpawn : public MonoBehaviour {};
