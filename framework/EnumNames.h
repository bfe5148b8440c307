#pragma once
// The framework's enumerations use the engine's name tables.
#include "engine/storage/EnumNames.h"
