/*
 * Declares a reusable popup whose static functions act on one shared instance. Each show
 * overwrites the stored callbacks and flags, which the button handlers and delayed animation steps
 * read later, so only the latest show's values count.
 */
#pragma once
// A generic gift-opening popup with static operations: a gift is shown, shaken open and its reward rises
// out of it, with claim, claim-by-ad, select and close buttons chosen by what the caller hands in.
#include <functional>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "framework/UIAnim.h"

class PopupReward : public MonoBehaviour {
public:
    using Action = std::function<void()>;

    Handle<UIAnim> anim;
    Handle<GameObject> giftCanvas;
    Handle<Image> giftCover;
    // Used as the cover when the caller passes an empty cover name.
    std::string giftSpriteDefault;
    std::string coinSpriteDefault;
    Handle<Transform> giftTransform;
    Handle<Animator> giftAnimator;
    Handle<GameObject> titleDesGroup;
    Handle<Text> titleReward;
    Handle<Text> descriptionReward;
    Handle<GameObject> rewardCanvas;
    Handle<Transform> rewardTransform;
    // Awake moves it out of this object to the popup's parent.
    Handle<ParticleSystem> rewardParticle;
    Handle<Image> imageReward;
    Handle<Button> claimButton;
    Handle<Button> claimByAdsButton;
    Handle<Button> selectButton;
    Handle<Button> closeButton;
    // Its presence decides whether the claim-by-ad button appears.
    Action onClaim;
    Action onSelect;
    Action onHide;
    bool autoSelect = false;
    // Seconds from the reward's appearance to the automatic hide; shorter than the rise time, it
    // would cut the rise off.
    float timeHideOnClaim = 0.25f;
    bool isClaimed = false;

    static inline Handle<PopupReward> instance;
    static Transform* GiftTransform();
    static Transform* RewardTransform();

    // Nothing without an instance.
    static void Show(Action onClaim, Action onHide, const std::string& title, const std::string& description,
                     const std::string& spriteCover, const std::string& spriteReward, bool autoSelect);
    static void Show(Action onClaim, Action onSelect, const std::string& title, const std::string& description,
                     bool autoSelect);
    static void Hide();
    static void Claim();
    // The time is that of the reward's rise; the shake before it lasts three times as long.
    void Claim(float timeAnimation);

protected:
    void Awake() override;

private:
    void ShowInternal(Action onClaim, Action onHide, const std::string& title, const std::string& description,
                      const std::string& spriteCover, const std::string& spriteReward, bool autoSelect);
    void HideInternal();
};
