/*
 * Carries the player's yes or no from the popup's buttons to the mediation service, then to Prefs,
 * then to the caller, and hides the popup last. Repeating a saved answer shares only the sending
 * step, so it writes nothing and calls nobody.
 */
#include "services/UIGDPRConsent.h"

#include "engine/sdk/Sdk.h"
#include "engine/storage/Prefs.h"

void UIGDPRConsent::Awake() {
    if (!_animation) _animation = GetComponent<UIAnim>();
}

void UIGDPRConsent::Show() {
    if (UIAnim* a = _animation.get()) a->Show();
}

void UIGDPRConsent::Ins_AllowConsent() { Answer(true); }
void UIGDPRConsent::Ins_WontAllowConsent() { Answer(false); }

void UIGDPRConsent::PassOn(bool consent) {
    sdk::IMediationSdk& mediation = sdk::Mediation();
    mediation.setConsent(consent);
    mediation.setMetaData("is_child_directed", "false");
}

std::optional<bool> UIGDPRConsent::SavedConsent() {
    if (!Prefs::HasKey(kPrefKey)) return std::nullopt;
    return Prefs::GetInt(kPrefKey, 0) == 1;
}

void UIGDPRConsent::ApplySavedConsent() {
    if (std::optional<bool> saved = SavedConsent()) PassOn(*saved);
}

void UIGDPRConsent::Answer(bool consent) {
    PassOn(consent);
    // The popup is asked once; later starts must tell the service the same answer.
    Prefs::SetInt(kPrefKey, consent ? 1 : 0);
    Prefs::Save();
    if (onChangedConsent) {
        // Runs a copy, so a callback that replaces or clears onChangedConsent does not destroy the
        // function it is running in.
        auto call = onChangedConsent;
        call();
    }
    if (UIAnim* a = _animation.get()) a->Hide(nullptr, false);
}
