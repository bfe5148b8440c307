#pragma once
// The hourly income popup: while open it fills a case with coins at the player's hourly rate, one second's
// worth per second and per tap on the case; the whole coins are claimed plainly or three times over by a
// rewarded ad. Nothing accrues while it is closed.
#include <functional>
#include <string>

#include "engine/core/Core.h"
#include "engine/storage/DateTime.h"
#include "engine/ui/UI.h"
#include "framework/UIAnim.h"

class UserData;

class PopupInCome : public MonoBehaviour {
public:
    using Action = std::function<void()>;
    static constexpr const char* kTimeClaimKey = "timeClaim";

    Handle<UIAnim> anim;
    Handle<Text> titleReward;
    Handle<Text> descriptionReward;
    Handle<GameObject> notice;
    float rewardPerSeconrd = 3600;
    std::string rewardPerTime = "HOUR";
    Handle<Text> rewardValueText;
    int rewardScalebyAds = 3;
    int rewardMaxClaimScale = 10;
    Handle<Text> rewardScaleText;
    Handle<Text> rewardValueScaleText;
    Handle<Transform> rewardImageTransform;
    Handle<Button> claimButton;
    Handle<Button> claimByAdsButton;
    Handle<Button> tapButton;
    Handle<Transform> tapButtonTransform;

    TimeSpan timeSpanFromLastClaim;
    double secondsFromLastClaim = 0;

    static inline Handle<PopupInCome> instance;

    // Nothing without an instance.
    static void Show();
    static void Hide();

    // The hourly income (never below 0) and its share per second (0 when the unit is not a positive time).
    int rewardInComeValue();
    float rewardInComePerSecond();
    bool canClaim();
    std::string timeClaimSpan();
    bool isFull() const { return false; }
    ::UserData* userData() const;

    // The last accrual's time, kept in the preference store.
    DateTime timeClaim();
    void SetTimeClaim(const DateTime& value);

    void ShowReward();
    void StartCountDown();
    void StopCountDown();
    void CheckCanClaim();
    void UpdateUI(const std::any& = {});
    void Claim(Action onClaim, float timeAnimation);

    // One second's worth of income into the case.
    void OnAction();
    void Ins_Claim();
    void Ins_ClaimByAds();

protected:
    void Awake() override;
    void Start() override;

private:
    Routine Accrue();
    void Pay(int amount);
    // The whole coins in the case times scale, saturated.
    int Collected(int scale);
    void WriteValues();

    DateTime _timeClaim = DateTime::MinValue();
    // Set from a claim's start until the next show: a second claim, plain or by ad, pays nothing.
    bool claiming_ = false;
    bool adPending_ = false;
};
