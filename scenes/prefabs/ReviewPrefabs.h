#pragma once
// The rate-us popup and the feedback form it leads to, both over the screens and under the toast.
class PopupFeedback;
class PopupReview;
class Transform;

namespace prefabs {
struct ReviewPopups {
    PopupReview* review = nullptr;
    PopupFeedback* feedback = nullptr;
};
ReviewPopups CreateReviewPopups(Transform* canvas);
}  // namespace prefabs
