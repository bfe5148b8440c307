#pragma once
// Editor-only holders of model templates; the game reads nothing from them.
#include <vector>

#include "engine/core/Core.h"

class SkinConfigEditor : public MonoBehaviour {
public:
    Handle<GameObject> model;
};

class SkinConfigListEditor : public MonoBehaviour {
public:
    std::vector<Handle<GameObject>> models;
    std::vector<Handle<SkinConfigEditor>> skins;
};

class EditorMonsterConfig : public MonoBehaviour {
public:
    std::vector<Handle<GameObject>> models;
};
