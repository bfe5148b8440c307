/*
 * Builds the lucky wheel, the income popup and the reward popup, and hands their widgets to the
 * components that run them. The wheel also needs two templates, a slice and a gift box, which are
 * registered on first use and found again by path later. Every popup is filled in completely
 * before its object is switched on, so new wiring belongs above that call. The three are created
 * in a fixed order that decides which lies on top.
 */
#include "scenes/prefabs/RewardPrefabs.h"

#include <cmath>

#include "engine/storage/Resources.h"
#include "scenes/prefabs/Style.h"
#include "scenes/prefabs/UIParts.h"
#include "ui/LuckySpin.h"
#include "ui/PopupInCome.h"
#include "ui/RewardPopUp.h"

namespace prefabs {
using namespace prefabs::ui;

namespace {
constexpr const char* kSlotTemplate = "UI/LuckySpinSlot";
constexpr const char* kGiftTemplate = "UI/LuckySpinGift";

// A slot turns about the wheel's centre; its slice and icon sit out towards the rim. The slice's outer
// corners lie on the rim an eighth of a turn apart, so eight slices close the wheel.
void BuildSlot(GameObject& root) {
    // The root is only a small pivot at the wheel's centre. Its children are offset along y, so
    // turning the root swings slice, icon and amount round together.
    Rect(&root)->sizeDelta = {10, 10};
    auto* view = root.AddComponent<SpinContent>();
    constexpr float kRim = 357, kHalf = 0.3927f;  // half a slice, in radians
    // The slice is a triangle-like piece whose two outer corners touch the rim: the width is 2 *
    // 357 * sin(22.5°), about 273, and top, the height of the outer edge, is 357 * cos(22.5°),
    // about 330. With a height of 240 the slice is centred at about 210 and runs from 90 to 330.
    // Changing the number of slices means changing kHalf to pi divided by that number.
    const Vector2 slice{2 * kRim * std::sin(kHalf), 240};
    const float top = kRim * std::cos(kHalf);
    view->image = Picture("Slice", root.transform(), {0, top - slice.y / 2}, slice, Color(1, 1, 1, 1), "wheel_slice");
    // Same geometry as the slice, half transparent, and created before the icon and the amount so
    // that it brightens the slice without covering them. It starts hidden.
    Image* glow = Picture("Glow", root.transform(), {0, top - slice.y / 2}, slice, Color(1, 1, 1, 0.5f), "wheel_slice");
    glow->gameObject()->SetActive(false);
    view->glow = glow->gameObject();
    view->rewardIconImg = Picture("Icon", root.transform(), {0, 250}, {100, 100}, Color(1, 1, 1, 1));
    view->rewardTxt = Label("Amount", root.transform(), {0, 160}, "", style::kSmallSize, true);
    Rect(view->rewardTxt->gameObject())->sizeDelta = {150, 60};
    view->rewardTxt->color = style::kInk;
    view->rewardTxt->fontStyle = FontStyle::Bold;
}

void BuildGift(GameObject& root) {
    // Placed by its x from the row's left end.
    Rect(&root)->anchorMin = Rect(&root)->anchorMax = {0, 0.5f};
    Rect(&root)->sizeDelta = {130, 130};
    Rect(&root)->sizeDelta = {style::kTouchTarget, style::kTouchTarget};
    root.AddComponent<Image>()->sprite = "gift_box";
    auto* box = root.AddComponent<GiftBoxContent>();
    box->button = root.AddComponent<Button>();
    box->iconImg = Picture("Icon", root.transform(), {40, 40}, {60, 60}, Color(1, 1, 1, 1));
    box->totalSpinRequiredTxt = Label("Required", root.transform(), {0, -105}, "", style::kSmallSize, true);
    Rect(box->totalSpinRequiredTxt->gameObject())->sizeDelta = {140, 60};
}

// Returns the wanted component of the template at the path, registering the template with the
// given builder only if loading finds none, so creating the screen again reuses the first one. The
// result belongs to the template itself and is meant for cloning; it is null if there is no
// template or it lacks the component.
template <class T>
T* TemplateOf(const char* path, GameObject::Builder build) {
    GameObject* t = Resources::LoadTemplate(path);
    if (!t) t = Resources::RegisterTemplate(path, std::move(build), true, true);
    return t ? t->GetComponent<T>() : nullptr;
}
}  // namespace

LuckySpin* CreateLuckySpin(Transform* canvas) {
    GameObject* go = Panel("LuckySpin", canvas, NavigationType::Popup);
    PopupBackdrop(go);
    Card("Card", go->transform(), {0, 0}, {1000, 1840});
    auto* wheel = go->AddComponent<LuckySpin>();
    wheel->spinAsset = LuckySpinAsset::Load();
    wheel->contentPrefab = TemplateOf<SpinContent>(kSlotTemplate, BuildSlot);
    wheel->giftBoxPrefab = TemplateOf<GiftBoxContent>(kGiftTemplate, BuildGift);

    Label("Title", go->transform(), {0, 800}, "LUCKY WHEEL", 80, true);
    Localize(go, "Title", "LuckyWheel");
    // A radius of 380 leaves 23 units of disc visible outside the slices, whose corners lie at
    // 357. The disc's transform becomes the container for the slots, so their origin is the
    // wheel's centre.
    GameObject* disc = Widget("Wheel", go->transform(), {0, 280}, {760, 760});
    disc->AddComponent<Image>()->sprite = "wheel_disc";
    wheel->contentContainer = disc->transform();
    Picture("Pointer", go->transform(), {0, 700}, {80, 100}, Color(1, 0.3f, 0.2f, 1), "wheel_pointer");

    wheel->timerTxt = Label("Timer", go->transform(), {0, -200}, "", 48, true);
    // A child of the timer text, so it moves with the text and can't be seen while the text's
    // object is inactive.
    GameObject* clock = Widget("Clock", wheel->timerTxt->transform(), {-260, 0}, {60, 60});
    clock->AddComponent<Image>()->sprite = "ic_clock";
    clock->SetActive(false);

    wheel->spinButton = MakeButton("Spin", go->transform(), {-230, -400}, "SPIN", {400, 150});
    wheel->adsSpinButton = MakeButton("AdsSpin", go->transform(), {230, -400}, "SPIN (AD)", {400, 150});
    Localize(wheel->spinButton.get(), "Spin");
    Localize(wheel->adsSpinButton.get(), "SpinAd");

    GameObject* row = Widget("GiftRow", go->transform(), {0, -640}, {800, 24});
    // With the pivot at the left end, the row is placed by that end: x = -400 and a width of 800
    // keep it centred on the popup. Progress then grows from the row's origin to the right.
    Rect(row)->pivot = {0, 0.5f};
    Rect(row)->SetAnchoredPosition({-400, -640});
    wheel->giftBoxContainer = Rect(row);
    Picture("Track", row->transform(), {0, 0}, {800, 24}, style::kBarBack, style::kBadgeShape);
    Image* bar = FillBar("Progress", row->transform(), {0, 0}, {800, 24}, style::kGold);
    bar->SetFillAmount(0);
    wheel->giftBoxProgressImg = bar;
    GameObject* marker = Widget("Marker", row->transform(), {0, 40}, {40, 40});
    // Anchored to the row's left end like the gift boxes, so one scale serves both: x = 0 is no
    // progress and x = 400 is halfway along the 800 wide row.
    Rect(marker)->anchorMin = Rect(marker)->anchorMax = {0, 0.5f};
    Rect(marker)->SetAnchoredPosition({0, 40});
    marker->AddComponent<Image>()->sprite = "ic_marker";
    wheel->currentProgressImg = Rect(marker);

    wheel->closeButton = MakeButton("CloseSpin", go->transform(), {400, 840}, "X", {140, 140});
    wheel->anim = go->GetComponent<UIAnim>();
    go->SetActive(true);
    return wheel;
}

// Builds the popup that shows one reward, with two alternative button groups beneath it: a plain
// claim with a doubling option, or a claim that needs a video. The free group is the one left on;
// the popup receives both groups as objects to switch between.
RewardPopUp* CreateRewardPopUp(Transform* canvas) {
    GameObject* go = Panel("RewardPopUp", canvas, NavigationType::Popup, true);
    PopupBackdrop(go);
    Card("Card", go->transform(), {0, 80}, {940, 1500});
    auto* popup = go->AddComponent<RewardPopUp>();
    Label("Title", go->transform(), {0, 620}, "YOUR REWARD", 72, true);
    Localize(go, "Title", "YourReward");
    popup->rewardImg = Picture("Reward", go->transform(), {0, 260}, {300, 300}, Color(1, 1, 1, 1));
    popup->rewardTxtValue = Label("Amount", go->transform(), {0, 40}, "", 72, true);

    GameObject* free = Widget("FreeClaim", go->transform(), {0, -350}, {900, 500});
    popup->claimRewardBtn = MakeButton("ClaimReward", free->transform(), {0, 120}, "CLAIM");
    popup->x2RewardBtn = MakeButton("X2Reward", free->transform(), {0, -80}, "CLAIM X2 (AD)");
    Localize(popup->claimRewardBtn.get(), "Claim");
    Localize(popup->x2RewardBtn.get(), "ClaimX2Ad");
    popup->freeClaimGroup = free;

    // Lies exactly over the free group, with its buttons at the same heights, so it starts hidden
    // and the two groups must never be on together.
    GameObject* video = Widget("VideoClaim", go->transform(), {0, -350}, {900, 500});
    popup->claimByWatchingVideoButton = MakeButton("ClaimByVideo", video->transform(), {0, 120}, "WATCH TO CLAIM");
    popup->noThanksButton = MakeButton("NoThanksReward", video->transform(), {0, -80}, "No, thanks");
    Localize(popup->claimByWatchingVideoButton.get(), "WatchToClaim");
    Localize(popup->noThanksButton.get(), "NoThanks");
    popup->watchVideoToClaimGroup = video;
    video->SetActive(false);

    popup->closeButton = MakeButton("CloseReward", go->transform(), {370, 740}, "X", {140, 140});
    popup->anim = go->GetComponent<UIAnim>();
    go->SetActive(true);
    return popup;
}

PopupInCome* CreateIncomePopup(Transform* canvas) {
    // The ad placement is this object's name.
    GameObject* go = Panel("PopupInCome", canvas, NavigationType::Popup);
    PopupBackdrop(go);
    Card("Card", go->transform(), {0, 140}, {980, 1620});
    auto* popup = go->AddComponent<PopupInCome>();
    // Localize hands back the label it was given, which lets the title be stored and translated in
    // one step. The description below has no key and starts empty, so its text has to be set by
    // the popup.
    popup->titleReward = Localize(Label("Title", go->transform(), {0, 760}, "CASH CASE", 80, true), "CashCase");
    popup->descriptionReward = Label("Description", go->transform(), {0, 640}, "", 44, true);

    GameObject* tap = Widget("Case", go->transform(), {0, 250}, {520, 420});
    // Fully transparent: it gives the button an area to be tapped without drawing anything. The
    // picture sits on a child, so animating that child leaves the tap area unchanged.
    tap->AddComponent<Image>()->color = Color(0, 0, 0, 0);
    popup->tapButton = tap->AddComponent<Button>();
    GameObject* image = Widget("CaseImage", tap->transform(), {0, 0}, {480, 380});
    image->AddComponent<Image>()->sprite = "cash_case";
    popup->rewardImageTransform = image->transform();
    popup->rewardValueText = Label("Value", go->transform(), {0, -50}, "0", 72, true);
    GameObject* notice = Widget("Full", go->transform(), {230, 420}, {90, 90});
    notice->AddComponent<Image>()->sprite = "ic_notice";
    notice->SetActive(false);
    popup->notice = notice;

    popup->claimButton = Localize(MakeButton("ClaimIncome", go->transform(), {0, -300}, "CLAIM"), "Claim");
    // The caption is empty because the two labels added next take its place, the factor on the
    // left and the multiplied amount on the right.
    popup->claimByAdsButton = MakeButton("ClaimIncomeAds", go->transform(), {0, -500}, "", {520, 160});
    popup->rewardScaleText = Label("Scale", popup->claimByAdsButton->transform(), {-150, 0}, "X3", 48, true);
    popup->rewardValueScaleText = Label("ScaledValue", popup->claimByAdsButton->transform(), {100, 0}, "0", 48, true);
    Button* close = MakeButton("CloseIncome", go->transform(), {390, 860}, "X", {140, 140});
    // Closing goes through the static Hide, so the handler captures nothing and holds no pointer
    // to this popup. It is attached here because the popup isn't given its close button.
    close->onClick.AddListener([] { PopupInCome::Hide(); });
    popup->anim = go->GetComponent<UIAnim>();
    go->SetActive(true);
    return popup;
}

// The reward popup is created last so that it lies over the wheel and the income popup, and a
// reward shown while one of them is still open stays visible.
RewardPopups CreateRewardPopups(Transform* canvas) {
    RewardPopups out;
    out.wheel = CreateLuckySpin(canvas);
    out.income = CreateIncomePopup(canvas);
    out.reward = CreateRewardPopUp(canvas);
    return out;
}
}  // namespace prefabs
