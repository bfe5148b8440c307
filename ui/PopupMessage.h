#pragma once
// The game's one message box: title, message, a confirm and an optional cancel button. The pressed
// button's callback runs once, after the box has finished hiding.
#include <functional>
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "framework/UIAnim.h"

class PopupMessage : public MonoBehaviour {
public:
    using Action = std::function<void()>;

    Handle<UIAnim> anim;
    Handle<Text> title;
    Handle<Text> message;
    Handle<Button> confirmButton;
    Handle<Text> confirmButtonContent;
    Handle<Button> cancelButton;
    Handle<Text> cancelButtonContent;

    // The last one created.
    static inline Handle<PopupMessage> instance;
    // Whether the back key closes the box; set by each Show.
    static inline bool CanHideOnHardwareButtonClick = true;
    // Run when the current hide ends; only a button sets it.
    static inline Action actionOnHide;

    // An empty cancelButton text hides the cancel button. Dropped while the box is animating.
    static void Show(const std::string& title, const std::string& message, const std::string& confirmButton,
                     Action onConfirm, const std::string& cancelButton = "", Action onCancel = nullptr,
                     bool canHideOnHardwareButton = true);
    static void Hide();
    static UIAnimStatus Status();
    static bool IsAnimation();

protected:
    void Awake() override;
    void LateUpdate() override;
};
