/*
 * Builds the privacy question with its two answers and, on request, a helper that declines by
 * itself. The buttons and the helper end in the same UIGDPRConsent methods, so an automatic
 * refusal takes the same path as a tapped one.
 */
#include "scenes/prefabs/ConsentPrefab.h"

#include "engine/ui/UI.h"
#include "scenes/prefabs/Style.h"
#include "scenes/prefabs/UIParts.h"
#include "services/UIGDPRConsent.h"

namespace prefabs {
namespace {
using namespace prefabs::ui;

// Answers for the player who is not there, as soon as the question is fully shown.
class ConsentByDefault : public MonoBehaviour {
public:
    Handle<UIGDPRConsent> popup;
    Handle<UIAnim> anim;

protected:
    void Update() override {
        UIAnim* a = anim.get();
        UIGDPRConsent* p = popup.get();
        // Waits for IsShow, so the answer does not arrive while the popup is still animating in. A
        // popup or animation that is gone simply leaves the question unanswered.
        if (!a || !p || a->status() != UIAnimStatus::IsShow) return;
        // Switched off before answering, so later frames cannot answer a second time while the
        // popup is still shown.
        SetEnabled(false);
        Log::Info("[Consent] no one to answer; not allowed by default");
        p->Ins_WontAllowConsent();
    }
};
}  // namespace

UIGDPRConsent* CreateConsentPopup(Transform* canvas, bool answerByDefault) {
    GameObject* go = Panel("UIGDPRConsent", canvas, NavigationType::Popup, true);
    PopupBackdrop(go);
    Card("Card", go->transform(), {0, 80}, {960, 900});
    Localize(Label("Title", go->transform(), {0, 400}, "Your privacy", 64), "YourPrivacy");
    Text* message =
        Localize(Label("Message", go->transform(), {0, 150}, "May we use your data to show ads that suit you?", 40),
                 "ConsentMessage");
    Rect(message->gameObject())->sizeDelta = {840, 240};
    auto* popup = go->AddComponent<UIGDPRConsent>();
    popup->_animation = go->GetComponent<UIAnim>();
    // The listeners hold a handle instead of a raw pointer and check it on each tap, so a tap
    // after the popup is destroyed does nothing.
    Handle<UIGDPRConsent> h(popup);
    Localize(MakeButton("Allow", go->transform(), {220, -250}, "Allow"), "Allow")->onClick.AddListener([h] {
        if (UIGDPRConsent* p = h.get()) p->Ins_AllowConsent();
    });
    Button* wontAllow = Localize(MakeButton("WontAllow", go->transform(), {-220, -250}, "No, thanks"), "NoThanks");
    wontAllow->onClick.AddListener([h] {
        if (UIGDPRConsent* p = h.get()) p->Ins_WontAllowConsent();
    });
    if (answerByDefault) {
        // Added while the rest is still being wired; both handles are set before the panel is
        // activated below.
        auto* answer = go->AddComponent<ConsentByDefault>();
        answer->popup = popup;
        answer->anim = go->GetComponent<UIAnim>();
    }
    go->SetActive(true);
    return popup;
}
}  // namespace prefabs
