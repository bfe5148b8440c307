#pragma once
// A game scene reduced to the touch input: the state manager, a canvas with the movement joystick and a
// full-screen touch panel, and the input manager wired to the joystick.
#include "engine/input/Joystick.h"
#include "engine/ui/UI.h"
#include "framework/GameStateManager.h"
#include "gameplay/hud/TouchPanelEventScript.h"
#include "gameplay/world/InputManager.h"
#include "tests/support/EngineTest.h"

class InputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
        canvas = GameObject::CreateUI("Canvas");
        canvas->AddComponent<Canvas>();
        panel = Widget("TouchPanel", {0, 0}, {1080, 1920})->AddComponent<TouchPanelEventScript>();
        joystick = Widget("Joystick", {-300, -600}, {300, 300})->AddComponent<Joystick>();
        input = GameObject::Create("InputManager")->AddComponent<InputManager>();
        input->movingJT = joystick;
    }

    // A raycast-target widget centred at pos (from the canvas centre).
    GameObject* Widget(const std::string& name, Vector2 pos, Vector2 size) {
        auto* go = GameObject::CreateUI(name, canvas->transform());
        auto* r = static_cast<RectTransform*>(go->transform());
        r->sizeDelta = size;
        r->SetAnchoredPosition(pos);
        go->AddComponent<Image>();
        return go;
    }

    // Pushes the joystick and lets the manager read it.
    void Push(Vector2 v) {
        joystick->SetInput(v);
        Frames(1);
    }

    GameObject* canvas = nullptr;
    TouchPanelEventScript* panel = nullptr;
    Joystick* joystick = nullptr;
    InputManager* input = nullptr;
};
