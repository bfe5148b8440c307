#pragma once
// A buff button's face: locked with a draining bar while its buff runs, usable again when it ends or the
// game returns to Main, and a suggestion mark lit when the game suggests that buff. The press itself is
// wired by the in-game screen.
#include <any>
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "framework/EventID.h"
#include "framework/GameState.h"

class UIButtonBuff : public MonoBehaviour {
public:
    EventID activeByEventId = EventID::None;
    Handle<Button> btn;
    Handle<GameObject> processObject;
    Handle<Image> processImage;
    Handle<Image> iconImage;
    Handle<GameObject> sugguestObj;  // may be empty
    Color colorInside;
    Color colorOutside;

    // An empty sprite name changes nothing.
    void ChangeSprite(const std::string& sprite);
    void OnBuffSugguestHandle(const std::any& obj);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnBuffActive(const std::any& obj);
    void OnBuffUpdate(const std::any& obj);
    void OnBuffDeActive(const std::any& obj);
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    // Usable, bar hidden and empty.
    void ShowIdle();
    bool Mine(const std::any& obj) const;
};
