/*
 * Builds the rating popup and the feedback form under the canvas and returns both components. Each
 * is assembled the same way: panel, backdrop, card, texts, then the component with its fields
 * filled, and the buttons get no handlers here. The feedback form is created second and so lies
 * over the rating popup when both are visible. Their objects are switched on at the very end, once
 * everything is wired.
 */
#include "scenes/prefabs/ReviewPrefabs.h"

#include "engine/ui/UI.h"
#include "scenes/prefabs/Style.h"
#include "scenes/prefabs/UIParts.h"
#include "services/PopupFeedback.h"
#include "services/PopupReview.h"

namespace prefabs {
using namespace prefabs::ui;

ReviewPopups CreateReviewPopups(Transform* canvas) {
    ReviewPopups out;

    GameObject* review = Panel("PopupReview", canvas, NavigationType::Popup, true);
    PopupBackdrop(review);
    Card("Card", review->transform(), {0, 80}, {960, 900});
    Localize(Label("Title", review->transform(), {0, 400}, "Enjoying the game?", 64), "EnjoyingTheGame");
    // The label is localized first and then resized through the object it sits on; 840 wide keeps
    // a longer translation 60 units inside the card's edges.
    Rect(Localize(Label("Message", review->transform(), {0, 200}, "Please rate us on the store!", 44), "RateUsMessage")
             ->gameObject())
        ->sizeDelta = {840, 200};
    out.review = review->AddComponent<PopupReview>();
    out.review->anim = review->GetComponent<UIAnim>();
    // Taken from the running application, so the id follows the build's own identifier and needs
    // no second copy here.
    out.review->androidAppId = Application::identifier();
    out.review->submitButton = MakeButton("Rate", review->transform(), {220, -250}, "RATE");
    out.review->closeButton = MakeButton("Later", review->transform(), {-220, -250}, "Later");
    Localize(out.review->submitButton.get(), "Rate");
    Localize(out.review->closeButton.get(), "Later");

    GameObject* feedback = Panel("PopupFeedback", canvas, NavigationType::Popup, true);
    PopupBackdrop(feedback);
    Card("Card", feedback->transform(), {0, 80}, {960, 1200});
    Localize(Label("Title", feedback->transform(), {0, 500}, "Tell us what to improve", 56), "FeedbackTitle");
    GameObject* field = Widget("Content", feedback->transform(), {0, 100}, {860, 500});
    // The image gives the input field a visible area; the text inside is 40 units smaller both
    // ways, which leaves a margin of 20 on every side.
    field->AddComponent<Image>()->color = style::kInset;
    auto* input = field->AddComponent<InputField>();
    // The label starts empty and is what the input field writes into, so it has to be assigned
    // before the field is used.
    input->textComponent = Label("Text", field->transform(), {0, 0}, "", 36, true);
    Rect(input->textComponent->gameObject())->sizeDelta = {820, 460};
    out.feedback = feedback->AddComponent<PopupFeedback>();
    out.feedback->anim = feedback->GetComponent<UIAnim>();
    out.feedback->contentFeedback = input;
    out.feedback->submitFeedbackButton = MakeButton("Send", feedback->transform(), {0, -350}, "SEND");
    Localize(out.feedback->submitFeedbackButton.get(), "Send");

    // Activation waits until both popups are complete, so code that runs when they wake finds its
    // buttons and animation in place.
    review->SetActive(true);
    feedback->SetActive(true);
    return out;
}
}  // namespace prefabs
