#pragma once
// The skin shop, entered from the main screen; its back button returns to Main.
#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "framework/UIAnim.h"

class UIPopupSkin : public MonoBehaviour {
public:
    Handle<UIAnim> anim;
    Handle<Button> btnBack;

    void Show();
    // Also takes a shop still moving in, so a back press then does not leave it on screen.
    void Hide();

protected:
    void Awake() override;

private:
    void OnBack();
};
