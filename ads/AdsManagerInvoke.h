#pragma once
// Lets a debug button call one of the ad manager's methods by name.
#include <string>

#include "engine/core/Core.h"

class AdsManagerInvoke : public MonoBehaviour {
public:
    // The manager's method of that name runs shortly after; an empty name does nothing.
    void InvokeAction(const std::string& name);
};
