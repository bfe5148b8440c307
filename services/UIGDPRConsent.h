#pragma once
// The consent popup of the first start: either answer goes to the ad-mediation service, is kept for the
// later starts, tells the caller and hides the popup.
#include <functional>
#include <optional>

#include "engine/core/Core.h"
#include "framework/UIAnim.h"

class UIGDPRConsent : public MonoBehaviour {
public:
    // The answer is kept under this key (1 given, 0 refused).
    static constexpr const char* kPrefKey = "GDPRConsent";

    // Set by the caller; called once per answer.
    std::function<void()> onChangedConsent;
    Handle<UIAnim> _animation;

    void Show();
    void Ins_AllowConsent();
    void Ins_WontAllowConsent();

    // The answer of an earlier start, if the player gave one.
    static std::optional<bool> SavedConsent();
    // Tells the mediation service the saved answer again; nothing when there is none.
    static void ApplySavedConsent();

protected:
    void Awake() override;

private:
    void Answer(bool consent);
    static void PassOn(bool consent);
};
