/*
 * Builds the card popup: a panel with a backdrop and heading, three cards made by CreateCard, and
 * a close button. The widgets are handed to UICardSkill and PopupSkillSelect through their public
 * fields, and the panel is activated once those are filled in.
 */
#include "scenes/prefabs/CardPrefabs.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/ui/UI.h"
#include "gameplay/hud/PopupSkillSelect.h"
#include "gameplay/hud/UICardSkill.h"
#include "scenes/prefabs/Style.h"
#include "scenes/prefabs/UIParts.h"

namespace prefabs {
namespace {
using namespace prefabs::ui;

constexpr float kCardSpacing = 350;
const Vector2 kCardSize{320, 620};
const Vector2 kClaimPos{0, -230};
const Vector2 kClaimSize{280, 110};

// A label that fits its card.
Text* CardText(const std::string& name, Transform* card, Vector2 pos, int size) {
    // Starts with empty text; the width is the card's 320 less 20, so 300, which leaves 10 on each
    // side.
    Text* t = Label(name, card, pos, "", size, true);
    Rect(t->gameObject())->sizeDelta = {kCardSize.x - 20, 80};
    return t;
}

UICardSkill* CreateCard(Transform* parent, int slot) {
    // Slots 0, 1 and 2 land at x = -350, 0 and 350. Cards are 320 wide, so 30 stays free between
    // neighbours.
    GameObject* go = Widget("Card" + std::to_string(slot), parent, {kCardSpacing * static_cast<float>(slot - 1), 0},
                            kCardSize);
    Transform* t = go->transform();
    auto* card = go->AddComponent<UICardSkill>();
    card->imgOutside = Picture("Outside", t, {0, 0}, kCardSize, Color::white(), style::kPanelShape);
    card->imgInside = Picture("Inside", t, {0, 130}, {240, 240}, Color(1, 1, 1, 1));
    card->txtDescription = CardText("Description", t, {0, -30}, 40);
    card->txtTitle = CardText("Title", t, {0, -110}, 30);
    // The three claim buttons share one position and size and so cover each other exactly;
    // whichever is in use needs the other two hidden.
    card->btnClaim = MakeButton("Claim", t, kClaimPos, "CLAIM", kClaimSize);
    card->btnClaimAds = MakeButton("ClaimAds", t, kClaimPos, "WATCH AD", kClaimSize);
    Localize(card->btnClaim.get(), "Claim");
    Localize(card->btnClaimAds.get(), "WatchAd");
    card->btnClaimCash = MakeButton("ClaimCash", t, kClaimPos, "0", kClaimSize);
    // Passing true includes inactive children, so the label is found even while the card is not
    // active.
    card->btnClaimCashText = card->btnClaimCash->GetComponentInChildren<Text>(true);
    card->anim = go->AddComponent<Animator>();
    return card;
}
}  // namespace

PopupSkillSelect* CreateCardPopup(Transform* canvas) {
    GameObject* go = Panel("PopupSkillSelect", canvas, NavigationType::Popup, true);
    PopupBackdrop(go);
    Localize(Label("Heading", go->transform(), {0, 560}, "CHOOSE ONE", 72, true), "ChooseOne");
    auto* popup = go->AddComponent<PopupSkillSelect>();
    popup->anim = go->GetComponent<UIAnim>();
    for (int slot = 0; slot < 3; ++slot) popup->cardSkills.emplace_back(CreateCard(go->transform(), slot));
    popup->closeButton = Localize(MakeButton("CloseCards", go->transform(), {0, -560}, "NO, THANKS", {360, 130}),
                                  "NoThanksCaps");
    // Comes after the cards, animation and close button are assigned, so the popup does not wake
    // with them unset.
    go->SetActive(true);
    return popup;
}
}  // namespace prefabs
