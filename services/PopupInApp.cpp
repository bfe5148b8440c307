/*
 * Wires a store popup's buttons to the purchase and coin managers and drives its show and hide
 * animation. Awake publishes the popup as the shared instance and attaches the listeners, so
 * ShowUI works only after it has run. Showing and hiding both go through that instance, and the
 * coin label is refilled at the start of each opening. Purchase results, restore and the rewarded
 * ad are passed straight on to the managers.
 */
#include "services/PopupInApp.h"

#include "game/data/CoinManager.h"
#include "services/InAppManager.h"

void PopupInApp::Awake() {
    instance = this;
    if (!anim) {
        UIAnim* own = GetComponent<UIAnim>();
        // Adding the missing component here matters because AnimShow and AnimHide do nothing
        // without one.
        anim = own ? own : gameObject()->AddComponent<UIAnim>();
    }
    if (GameObject* n = notice.get()) n->SetActive(false);
    if (Button* b = backButton.get()) b->onClick.AddListener(this, &PopupInApp::Hide);
    if (Button* b = restoreButton.get()) b->onClick.AddListener(this, &PopupInApp::Restore);
    if (Button* b = watchVideoButton.get()) {
        Handle<PopupInApp> self(this);
        // The target transform is read at the click, not now, so a later change to the field is
        // respected.
        b->onClick.AddListener([self] {
            if (PopupInApp* p = self.get()) p->WatchVideoToGetCoins(p->watchVideoGetCoinTransform.get());
        });
    }
}

void PopupInApp::ShowUI() {
    if (PopupInApp* p = instance.get())
        p->Show();
    else
        Log::Warning("[PopupInApp] no purchase popup in the scene");
}

void PopupInApp::Show() { AnimShow(); }

void PopupInApp::Hide() { AnimHide(); }

void PopupInApp::InitData() {
    if (Text* t = watchVideoGetCoinText.get()) t->SetText(std::to_string(CoinManager::CoinByAds()));
}

void PopupInApp::OnPurchaseSuccess(Transform* tf) { InAppManager::OnPurchaseSuccess(tf); }

void PopupInApp::OnPurchaseFail() { InAppManager::OnPurchaseFail(); }

void PopupInApp::WatchVideoToGetCoins(Transform* tf) { CoinManager::GetByAds(tf, gameObject()->name); }

void PopupInApp::Restore() { InAppManager::Restore(); }

UIAnimStatus PopupInApp::Status() const {
    const UIAnim* a = anim.get();
    // Without an animation the popup reports itself as hidden, so callers need no null check.
    return a ? a->status() : UIAnimStatus::IsHide;
}

bool PopupInApp::IsAnimation() const {
    const UIAnim* a = anim.get();
    return a && a->isAnimation();
}

void PopupInApp::AnimShow(Action onStart, Action onCompleted, Action onHidden) {
    PopupInApp* self = instance.get();
    UIAnim* a = self ? self->anim.get() : nullptr;
    if (!a) return;
    Handle<PopupInApp> h(self);
    a->Show(
        [h, onStart = std::move(onStart)] {
            // InitData runs before the caller's onStart, which can therefore rely on the label
            // being current.
            if (PopupInApp* p = h.get()) p->InitData();
            if (onStart) onStart();
        },
        std::move(onCompleted), std::move(onHidden));
}

void PopupInApp::AnimHide(Action onHidden) {
    PopupInApp* self = instance.get();
    if (UIAnim* a = self ? self->anim.get() : nullptr) a->Hide(std::move(onHidden));
}
