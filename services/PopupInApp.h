#pragma once
// The purchase popup: hosts the store's purchase buttons (each reports to InAppManager), a button that
// gives coins for a rewarded ad, a restore of earlier purchases and a back button.
#include <functional>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "framework/UIAnim.h"

class PopupInApp : public MonoBehaviour {
public:
    using Action = UIAnim::Action;

    static inline Handle<PopupInApp> instance;

    // Its own when not set.
    Handle<UIAnim> anim;
    // Hidden when the popup is created.
    Handle<GameObject> notice;
    Handle<Button> backButton;
    Handle<Button> restoreButton;
    Handle<Button> watchVideoButton;
    Handle<Transform> watchVideoGetCoinTransform;
    // The coins one rewarded ad gives.
    Handle<Text> watchVideoGetCoinText;

    static void ShowUI();
    void Show();
    void Hide();
    void InitData();
    void OnPurchaseSuccess(Transform* tf);
    void OnPurchaseFail();
    void WatchVideoToGetCoins(Transform* tf);
    void Restore();
    UIAnimStatus Status() const;
    bool IsAnimation() const;
    void FillData() {}
    void ResetData() {}

    virtual void AnimShow(Action onStart = nullptr, Action onCompleted = nullptr, Action onHidden = nullptr);
    virtual void AnimHide(Action onHidden = nullptr);

protected:
    void Awake() override;
};
