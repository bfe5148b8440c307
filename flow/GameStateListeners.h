#pragma once
// Designer rows that fire a bound event when the game state becomes the row's state. Listens from
// creation to destruction; disabling the component does not silence it.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/UIEvent.h"
#include "framework/GameStateManager.h"

struct GameStateEvent {
    GameState state = GameState::None;
    // Empty when the designer bound no event to the row.
    std::optional<UIEvent<>> action;

    // The row's label in the designer's list.
    std::string name() const { return ToString(state); }
};

class GameStateListeners : public MonoBehaviour {
public:
    bool actionOnEnable = false;
    std::vector<GameStateEvent> events;

    // Fires the first row of gameState, when it has an event; later rows of the same state never fire.
    void Action(GameState gameState);

    // The text form of a bound event in the log.
    static std::string EventText(const UIEvent<>& e);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
};
