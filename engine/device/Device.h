#pragma once
// The device services: vibration, system information and memory, quality levels, the screen, network
// reachability and web or store links. The application's identifier and version are
// Application::identifier() and Application::version() (engine/core/Time.h).
#include "engine/device/Browser.h"
#include "engine/device/Handheld.h"
#include "engine/device/Network.h"
#include "engine/device/QualitySettings.h"
#include "engine/device/Screen.h"
#include "engine/device/SystemInfo.h"
