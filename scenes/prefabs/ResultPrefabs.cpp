/*
 * Builds the end-of-level screen as one panel with three sub-panels, for the revive offer, the win
 * and the loss, and hands their widgets to the screen component through its fields. No click
 * handlers are attached here; buttons, texts and animations are only wired up for the component to
 * drive. Creation order matters, since later siblings are drawn over earlier ones: the backdrop
 * comes first and the shared buttons last.
 */
#include "scenes/prefabs/ResultPrefabs.h"

#include "scenes/prefabs/Style.h"
#include "scenes/prefabs/UIParts.h"
#include "ui/UIGameOver.h"

namespace prefabs {
using namespace prefabs::ui;

namespace {
// The arrow crosses the whole track in about a second and a half.
constexpr float kArrowSpeed = 300;

// A part of the screen that fades in place, shown and hidden by the screen alone.
UIAnim* SubPanel(const std::string& name, Transform* parent) {
    GameObject* go = Panel(name, parent, NavigationType::None, true);
    UIAnim* anim = go->GetComponent<UIAnim>();
    anim->playWithParent = false;
    return anim;
}

// The factors' bands on the track, x6 in the middle, x4 beside it, x2 at the ends.
void MultiplierTrack(UIGameOver* screen, Transform* parent) {
    // The track reaches 20 units past the arrow's end position on both sides, which matches the 20
    // added to the outer edge of the x2 bands below.
    GameObject* track = Widget("Track", parent, {0, 250}, {2 * UIGameOver::kTrackEnd + 40, 90});
    // The band edges come from the screen's own constants, so changing a threshold there redraws
    // the track to match. They are distances from the middle and must grow in the order six, four,
    // end, or a band gets a negative width.
    const float six = UIGameOver::kSixUpTo, four = UIGameOver::kFourUpTo, end = UIGameOver::kTrackEnd + 20;
    const Color two(0.35f, 0.6f, 1, 1), fourC(0.3f, 0.85f, 0.4f, 1), sixC(1, 0.75f, 0.2f, 1);
    for (float side : {-1.0f, 1.0f}) {
        // A band between two edges is centred on their mean and as wide as their difference: edges
        // at 100 and 300 would give a centre of 200 and a width of 200, and a side of -1 mirrors
        // it to -200.
        Picture("X2", track->transform(), {side * (four + end) / 2, 0}, {end - four, 60}, two);
        Picture("X4", track->transform(), {side * (six + four) / 2, 0}, {four - six, 60}, fourC);
    }
    // Twice the edge wide because this band spans both sides of the middle, from -six to six, and
    // so meets the two x4 bands without a gap.
    Picture("X6", track->transform(), {0, 0}, {2 * six, 60}, sixC);
    Image* arrow = Picture("Arrow", track->transform(), {0, 70}, {80, 80}, Color::white(), "ic_arrow_down");
    screen->rectArrow = Rect(arrow->gameObject());
    screen->slideSpeed = kArrowSpeed;
}
}  // namespace

UIGameOver* CreateResultScreen(Transform* canvas) {
    GameObject* go = Panel("UIGameOver", canvas, NavigationType::Screen);
    PopupBackdrop(go);
    auto* s = go->AddComponent<UIGameOver>();
    Transform* p = go->transform();

    UIAnim* offer = SubPanel("Continue", p);
    Transform* o = offer->transform();
    Label("Title", o, {0, 600}, "CONTINUE?", 80, true);
    Picture("TimeBack", o, {0, 300}, {700, 50}, style::kBarBack);
    // Same place and size as the TimeBack picture and created after it, so the bar covers its
    // background when full and uncovers it as it empties. Moving one means moving the other.
    s->reviveTimeProcess = FillBar("Time", o, {0, 300}, {700, 50}, style::kHealth);
    s->rebornByAdsButton = MakeButton("Revive", o, {0, 0}, "REVIVE", {520, 180});
    // Above the bar's end, wide enough for its longest translation.
    s->rebornBySkipButton = MakeButton("Skip", o, {370, 420}, "SKIP", {240, 100});
    s->noThanksButton = MakeButton("NoThanks", o, {0, -400}, "No, thanks");
    Localize(offer->gameObject(), "Title", "ContinueQuestion");
    Localize(s->rebornByAdsButton.get(), "Revive");
    Localize(s->rebornBySkipButton.get(), "Skip");
    Localize(s->noThanksButton.get(), "NoThanks");
    s->animContinue = offer;

    UIAnim* win = SubPanel("Win", p);
    Transform* w = win->transform();
    Label("Title", w, {0, 600}, "LEVEL COMPLETE!", 80, true);
    MultiplierTrack(s, w);
    s->btnClaimAds = MakeButton("ClaimAds", w, {0, 0}, "CLAIM X5", {520, 180});
    // Looked up before the CoinAds label is added beneath the same button, so the search can't
    // return that label. The flag lets it find a text on an inactive object.
    s->txtScale = s->btnClaimAds->GetComponentInChildren<Text>(true);
    // The caption moves up to leave room for the coin amount at -45; both fit in the button's
    // height, which runs from -90 to 90.
    Rect(s->txtScale->gameObject())->SetAnchoredPosition({0, 30});
    s->txtCoinAds = Label("CoinAds", s->btnClaimAds->transform(), {0, -45}, "0", 40, true);
    s->btnClaim = MakeButton("Claim", w, {0, -250}, "CLAIM", {420, 140});
    s->txtCoin = Label("Coin", w, {0, -360}, "0", 40, true);
    Localize(win->gameObject(), "Title", "LevelComplete");
    Localize(s->btnClaim.get(), "Claim");
    s->animWin = win;

    UIAnim* lose = SubPanel("Lose", p);
    Label("Title", lose->transform(), {0, 600}, "LEVEL FAILED", 80, true);
    Localize(lose->gameObject(), "Title", "LevelFailed");
    s->animLose = lose;

    // Over the panels, below the claims, so nothing of a panel covers them.
    s->nextButton = MakeButton("Next", p, {0, -600}, "NEXT");
    // Takes exactly the same spot as Next, so only one of the two may be shown at a time.
    s->restartButton = MakeButton("Restart", p, {0, -600}, "TRY AGAIN");
    s->backButton = MakeButton("Back", p, {-380, 860}, "BACK", {240, 140});
    Localize(s->nextButton.get(), "Next");
    Localize(s->restartButton.get(), "TryAgain");
    Localize(s->backButton.get(), "Back");
    s->anim = go->GetComponent<UIAnim>();
    return s;
}
}  // namespace prefabs
