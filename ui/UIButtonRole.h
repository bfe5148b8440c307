#pragma once
// A labelled button with an icon whose click runs the handle it was prepared with.
#include <functional>
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "game/data/CharacterMessages.h"

class UIButtonRole : public MonoBehaviour {
public:
    using Action = std::function<void()>;

    Handle<Button> btn;
    Handle<Text> nameTxt;
    Handle<Image> iconImg;
    eTeam team = eTeam::Team1;
    Action buttonHandle;

    // An empty name or icon leaves the shown one.
    virtual void Init(eTeam team, const std::string& roleName, const std::string& iconSpr, Action btnHandle);
    virtual void OnButtonClick(Action) {}
};
