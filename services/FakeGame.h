#pragma once
// For test scenes without the menus: starts a level's states by itself.
#include "engine/core/Core.h"

class FakeGame : public MonoBehaviour {
protected:
    void Start() override;

private:
    Routine Run();
};
