#pragma once
#include "engine/core/Core.h"

// Holds two components for an editor step.
class ReplaceChildrenComponent : public MonoBehaviour {
public:
    Handle<Component> old;
    Handle<Component> newCom;
};
