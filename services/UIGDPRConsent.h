#pragma once
// The consent popup of the first start: either answer tells the caller and hides the popup.
#include <functional>

#include "engine/core/Core.h"
#include "framework/UIAnim.h"

class UIGDPRConsent : public MonoBehaviour {
public:
    // Set by the caller; called once per answer.
    std::function<void()> onChangedConsent;
    Handle<UIAnim> _animation;

    void Show();
    void Ins_AllowConsent();
    void Ins_WontAllowConsent();

protected:
    void Awake() override;

private:
    void Answer();
};
