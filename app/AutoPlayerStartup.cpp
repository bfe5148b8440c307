// The scripted player at the start of a run: it waits through the splash, tells its age at the age gate
// (a year a few steps back, then the confirm button once it shows) and answers the consent popup by
// tapping its accept button, as a person would.
#include "ads/AdsSplash.h"
#include "app/AutoPlayer.h"
#include "framework/UIAnim.h"
#include "services/UIGDPRConsent.h"

bool AutoPlayer::VisitStartup() {
    if (AdsSplash* splash = AdsSplash::instance(); splash && splash->gameObject()->activeInHierarchy()) {
        GameObject* gate = splash->actionScreen.get();
        if (gate && gate->activeInHierarchy()) {
            Button* confirm = splash->yearConfirmButton.get();
            if (splash->tempAge == 0) {
                Press(splash->yearPrevButton.get());
            } else if (confirm && confirm->gameObject()->activeInHierarchy()) {
                Press(confirm);
            }
        }
        // Otherwise nothing to press while the services start.
        return true;
    }
    auto* consent = Object::FindObjectOfType<UIGDPRConsent>();
    if (!consent || !consent->gameObject()->activeInHierarchy()) return false;
    // A tap lands only once the popup has finished coming in; once answered it is left alone.
    UIAnim* anim = consent->_animation.get();
    const UIAnimStatus status = anim ? anim->status() : UIAnimStatus::IsShow;
    if (status == UIAnimStatus::IsShowing) return true;
    if (status != UIAnimStatus::IsShow) return false;
    Transform* allow = consent->transform()->Find("Allow");
    if (Button* accept = allow ? allow->gameObject()->GetComponent<Button>() : nullptr) Press(accept);
    return true;
}
