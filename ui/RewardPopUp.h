#pragma once
// Shows the reward of a wheel spin or an opened gift box, heard on the event bus: a plain claim and, for
// coins, a doubled claim by rewarded ad. Only coins are paid; other kinds are shown and closed. Each show
// pays at most one claim; the plain one stays until a doubling ad has been watched. A reward heard while
// the popup cannot show (it shows another, or another popup is moving in) waits its turn.
#include <any>
#include <deque>
#include <memory>
#include <optional>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "framework/UIAnim.h"
#include "ui/LuckySpinReward.h"

class RewardPopUp : public MonoBehaviour {
public:
    static constexpr const char* kX2Placement = "x2_lucky_coin";
    // How often a waiting reward looks again whether the popup can show (seconds of real time).
    static constexpr float kWaitStep = 0.1f;

    struct WinRewardDatum {
        int amount = 0;
        std::shared_ptr<SkinData> rewardSkinData;
    };

    Handle<UIAnim> anim;
    Handle<Image> rewardImg;
    Handle<Text> rewardTxtValue;
    Handle<GameObject> freeClaimGroup;
    Handle<GameObject> watchVideoToClaimGroup;
    Handle<Button> claimByWatchingVideoButton;
    Handle<Button> noThanksButton;
    Handle<Button> x2RewardBtn;
    Handle<Button> claimRewardBtn;
    Handle<Button> closeButton;

    std::optional<LuckySpinReward> luckyReward;
    std::optional<GiftBoxReward> giftBox;
    std::optional<WinRewardDatum> winRewardDatum;

    void HandleClaimSpinReward();
    void HandleClaimGiftReward();
    void Ins_BtnX2Click();
    void Ins_BtnCloseClick() { HidePopup(); }
    void Ins_ClaimByWatchingVideo() { HidePopup(); }
    void Ins_NoThanks() { HidePopup(); }

    // Whether this show has paid.
    bool claimed() const { return claimed_; }
    // Rewards heard and still waiting to show.
    size_t waiting() const { return waiting_.size(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnShow(const std::any& payload);
    void Configure(const std::any& payload);
    void HandleClaimSkinReward();
    void HidePopup();
    void ShowNextWaiting();
    void LookAgainSoon();

    bool claimed_ = true;
    // The show the popup is on: a doubling ad answers only the show it was asked for.
    int offer_ = 0;
    bool doublingPending_ = false;
    std::deque<std::any> waiting_;
    bool retryScheduled_ = false;
};
