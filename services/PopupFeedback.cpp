/*
 * Shows a text form and turns what the player types into one analytics event. ShowFeedback reaches
 * Feedback through the shared instance; Feedback clears the field and binds the star value to the
 * submit button as the form opens. SubmitFeedback then sends the capped text and asks the form to
 * hide, and empty text skips the event but still hides.
 */
#include "services/PopupFeedback.h"

#include <vector>

#include "engine/device/SystemInfo.h"
#include "engine/sdk/Sdk.h"

namespace {
const bool kResetHooked = [] {
    Engine::AddResetHandler("PopupFeedback", [] { PopupFeedback::instance.reset(); });
    return true;
}();
}  // namespace

void PopupFeedback::Awake() {
    (void)kResetHooked;
    instance = this;
    if (!anim) anim = GetComponent<UIAnim>();
}

void PopupFeedback::ShowFeedback(int star) {
    if (PopupFeedback* self = instance.get()) self->Feedback(star);
}

void PopupFeedback::Feedback(int star) {
    UIAnim* a = anim.get();
    if (!a) return;
    // The callbacks run after this call has returned, so they hold a Handle and look the popup up
    // again.
    Handle<PopupFeedback> self(this);
    a->Show([self, star] {
        PopupFeedback* p = self.get();
        if (!p) return;
        if (InputField* input = p->contentFeedback.get()) input->SetText("");
        if (Button* submit = p->submitFeedbackButton.get()) {
            submit->interactable = true;
            // A listener left from an earlier opening would send a second event with its own star
            // value.
            submit->onClick.RemoveAllListeners();
            submit->onClick.AddListener([self, star] {
                if (PopupFeedback* q = self.get()) q->SubmitFeedback(star);
            });
        }
    });
}

std::string PopupFeedback::CapContent(const std::string& text) {
    size_t i = 0;
    int points = 0;
    while (i < text.size() && points < kMaxContentLength) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0xC3 >> 5 is 0x6, so the character spans 2 bytes but
        // counts as one point.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off by the end of the text becomes one byte, which keeps text[i + k] in
        // range.
        if (i + len > text.size()) len = 1;
        // A broken sequence counts one byte at a time.
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) len = 1;
        i += len;
        ++points;
    }
    return text.substr(0, i);
}

void PopupFeedback::SubmitFeedback(int star) {
    if (Button* submit = submitFeedbackButton.get()) submit->interactable = false;
    const InputField* input = contentFeedback.get();
    const std::string text = input ? input->text() : std::string();
    if (!text.empty()) {
        // Straight to the service: the player's words are a value only, never rewritten or logged.
        std::vector<sdk::Parameter> params{
            sdk::Parameter("appBundleID", std::string(Application::identifier())),
            sdk::Parameter("platform", std::string(ToString(SystemInfo::platform()))),
            sdk::Parameter("content", CapContent(text)),
        };
        // PopupReview::Close leads here with 0, meaning no rating, so the parameter is left out.
        if (star > 0) params.emplace_back("star", std::to_string(star));
        sdk::Analytics().logEvent("feedback", params);
    }
    Hide();
}

void PopupFeedback::Hide() {
    UIAnim* a = anim.get();
    if (a && a->status() == UIAnimStatus::IsShow) a->Hide();
}
