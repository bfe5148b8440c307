// The scripted player answers the popups that come up between fights, whatever the state: the rate-us
// popup (now and then it rates, else it closes it) and the feedback form that follows a close.
#include "app/AutoPlayer.h"
#include "framework/UIAnim.h"
#include "services/PopupFeedback.h"
#include "services/PopupReview.h"

namespace {
bool Coming(const Handle<UIAnim>& anim) {
    const UIAnim* a = anim.get();
    return a && a->gameObject()->activeInHierarchy() && a->status() == UIAnimStatus::IsShowing;
}
}  // namespace

bool AutoPlayer::VisitPopups() {
    if (PopupReview* review = PopupReview::instance.get()) {
        if (Coming(review->anim)) return true;
        if (Shows(review->anim) && Up(review->anim)) {
            const bool rate = std::uniform_real_distribution<float>(0, 1)(rng_) < 0.5f;
            Press(rate ? review->submitButton.get() : review->closeButton.get());
            return true;
        }
    }
    if (PopupFeedback* feedback = PopupFeedback::instance.get()) {
        if (Coming(feedback->anim)) return true;
        if (Shows(feedback->anim) && Up(feedback->anim)) {
            Press(feedback->submitFeedbackButton.get());
            return true;
        }
    }
    return false;
}
