#pragma once
// Marker of a level map: a monster spawn point and patrol stop; letter blocks stand on these too. Only its object's position matters.
#include "engine/core/MonoBehaviour.h"

class MissionPoint : public MonoBehaviour {};
