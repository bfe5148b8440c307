#pragma once
// Marker of a level map: a pickup or mystery-box point. Only its object's position matters.
#include "engine/core/MonoBehaviour.h"

class ItemDropSpawn : public MonoBehaviour {};
