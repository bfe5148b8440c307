#pragma once
// The lucky wheel popup: eight reward slots picked by fixed weights, a 15 s turn to the picked slot, one
// free spin per interval (kept across restarts through the record) and further spins by rewarded ad, with
// a row of gift boxes that open by the record's spin count. The wheel pays nothing itself: it posts the
// reward, and the reward popup shows and pays it.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "framework/UIAnim.h"
#include "ui/LuckySpinAsset.h"

// One slot's view on the wheel.
class SpinContent : public MonoBehaviour {
public:
    Handle<Image> image;
    Handle<Text> rewardTxt;
    Handle<Image> rewardIconImg;
    // Shown over the slice once the wheel stops on it.
    Handle<GameObject> glow;

    void Init(const LuckySpinReward& reward);
    void Light(bool on);
};

// One gift box of the row; its button is bound to Ins_Onclick.
class GiftBoxContent : public MonoBehaviour {
public:
    Handle<Image> iconImg;
    Handle<Text> totalSpinRequiredTxt;
    std::string lockIconSpr = "ic_lock";
    std::string tickIconSpr = "ic_tick";
    Handle<Button> button;
    GiftBoxReward gift;

    void Init(const GiftBoxReward& reward);
    void Unlock();
    void Ins_Onclick();

protected:
    void Awake() override;
};

class LuckySpin : public MonoBehaviour {
public:
    static constexpr const char* kAdPlacement = "lucky_spin";
    static constexpr int kFullTurns = 11;
    // What the timer shows when a free spin is ready, in the language in use.
    static std::string SpinNowText();

    Handle<UIAnim> anim;
    std::shared_ptr<LuckySpinAsset> spinAsset;
    Handle<SpinContent> contentPrefab;
    Handle<GiftBoxContent> giftBoxPrefab;
    Handle<Transform> contentContainer;
    Handle<RectTransform> giftBoxContainer;
    Handle<Image> giftBoxProgressImg;
    Handle<RectTransform> currentProgressImg;
    Handle<Text> timerTxt;
    Handle<Button> spinButton;
    Handle<Button> adsSpinButton;
    Handle<Button> closeButton;

    float timeSpin = 15;
    float timeAnimateSliderValue = 0.25f;
    std::vector<Handle<GiftBoxContent>> giftBoxContents;
    std::array<float, 8> probabilities{0.2f, 0.2f, 0.2f, 0.0875f, 0.0875f, 0.0875f, 0.0875f, 0.05f};
    LuckySpinReward currentReward;
    int targetAngle = 0;
    bool isSpinning = false;

    // Plays the show animation and fills the wheel as it starts.
    void Show();
    // Refused while a spin runs; otherwise closes a fully shown wheel and notes the time.
    void Hide();
    void Ins_BtnSpinClick();
    void Ins_BtnAdsSpinClick();
    void FillData();
    // The slot of a uniform draw from [0, 1].
    LuckySpinReward GetRandomGift();
    // The slot the draw r picks: the first whose running weight reaches r.
    LuckySpinReward GetRandomGift(float r) const;

    // The views made by the first fill.
    const std::vector<Handle<SpinContent>>& slotViews() const { return slotViews_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationQuit() override;

private:
    const std::vector<LuckySpinReward>& Slots() const;
    int Interval() const;
    float Weight(size_t slot) const;
    void Spin();
    void StartCountDown();
    void StopCountDown();
    Routine CountDown();
    void ShowSpinNow();
    void SetClock(bool on);
    void AnimateGiftProgress();
    void OnSpinDone(const std::any& reward);
    // A finished spin raises the spin count by one and saves it; the gift row follows.
    void CountFinishedSpin();
    void OnReceiverGift(const std::any& gift);

    std::vector<Handle<SpinContent>> slotViews_;
    bool filled_ = false;
    bool adPending_ = false;
    std::optional<Coroutine> countDown_;
};
