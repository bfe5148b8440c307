// The scripted player at the start of a run: it waits through the splash and answers the consent popup
// by tapping its accept button, as a person would.
#include "ads/AdsSplash.h"
#include "app/AutoPlayer.h"
#include "framework/UIAnim.h"
#include "services/UIGDPRConsent.h"

bool AutoPlayer::VisitStartup() {
    // Nothing to press while the services start.
    if (AdsSplash* splash = AdsSplash::instance(); splash && splash->gameObject()->activeInHierarchy()) return true;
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
