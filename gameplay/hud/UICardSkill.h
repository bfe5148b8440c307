#pragma once
// One card of the three-card popup: its texts, pictures and the one claim button its use type asks for.
// A claim grants the card (coins, or a buff posted on the bus), tells the bus, and counts the claim in
// the card's record.
#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "game/data/AdTypes.h"
#include "game/data/InteractData.h"

class PopupSkillSelect;

class UICardSkill : public MonoBehaviour {
public:
    static constexpr const char* kAdPlacement = "CardSelect";
    static constexpr const char* kNoCashNotice = "Not enought cash!";
    static constexpr const char* kNoInternetNotice = "No Internet Connection!";
    // The reveal comes this long after the card's own delay.
    static constexpr float kRevealDelay = 0.125f;

    Handle<Text> txtTitle, txtDescription;
    Handle<Button> btnClaim, btnClaimAds, btnClaimCash;
    Handle<Text> btnClaimCashText;
    Handle<Image> imgOutside, imgInside;
    Handle<Animator> anim;
    std::shared_ptr<InteractData> interactData;
    // The popup the card belongs to; it decides whether a claim is still open. None: every claim is.
    Handle<PopupSkillSelect> popup;

    void FillData(std::shared_ptr<InteractData> data, float delay);
    void ClaimAds_OnClick();
    void ClaimCash_OnClick();
    void SetActive(bool value) { gameObject()->SetActive(value); }
    // No button of the card takes a claim any more.
    void LockClaims();

protected:
    void Awake() override;

private:
    void OnClaim();
    void Claim();
    bool Claimable() const;
    void HideButtons();
    void OnAdOutcome(AdEvent outcome, int fill);

    // Counts fills, so an ad that ends after the card was filled anew grants nothing.
    int fill_ = 0;
};
