#pragma once
// The feedback form opened after the rate-us popup is closed: its text goes out as one analytics event.
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Selectable.h"
#include "framework/UIAnim.h"

class PopupFeedback : public MonoBehaviour {
public:
    // The analytics service keeps at most this many characters of a parameter's value.
    static constexpr int kMaxContentLength = 100;

    Handle<UIAnim> anim;
    Handle<InputField> contentFeedback;
    Handle<Button> submitFeedbackButton;

    // Weak: the last one created.
    static inline Handle<PopupFeedback> instance;

    // Opens the form through the instance; nothing without one.
    static void ShowFeedback(int star);

    void Feedback(int star);
    void SubmitFeedback(int star);
    // Only once the form is fully shown.
    void Hide();

    // The player's text cut to the service's value length on a character boundary.
    static std::string CapContent(const std::string& text);

protected:
    void Awake() override;
};
