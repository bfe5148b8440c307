#pragma once
// The game's result screen: a lost fight carries the earned-coin counter on, a won one offers the counter
// as a claim, plain or multiplied by a rewarded ad with the factor a sliding arrow points at.
#include <any>
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "framework/GameState.h"
#include "ui/UIGameOverBase.h"

class UIGameOver : public UIGameOverBase<UIGameOver> {
public:
    static constexpr const char* kClaimPlacement = "GameOverClaim";
    // The arrow's track: its local x positions bound the factors, and it turns past the end.
    static constexpr float kSixUpTo = 46;
    static constexpr float kFourUpTo = 126;
    static constexpr float kTrackEnd = 208;

    std::string soundScoreFxCount = "sfx_score_count";
    std::string soundScoreFxComplete = "sfx_score_complete";
    std::string soundScoreFxBest = "sfx_score_best";
    Handle<RectTransform> rectArrow;
    float slideSpeed = 10;
    Handle<Text> txtScale;
    Handle<Text> txtCoinAds;
    Handle<Text> txtCoin;
    Handle<Button> btnClaimAds;
    Handle<Button> btnClaim;
    int scale = 5;
    int totalCoin = 0;
    int dir = 1;
    bool isRunning = true;

    // The entry of the flow handler: Complete shows a win, GameOver a loss; data is not read.
    void Show(GameState gameState, const std::any& data);

    void ShowResult(bool isWin) override;
    void InitResultData() override;
    void OnShowResult(bool isWin) override;
    void ShowButton();

    void Ins_BtnClaim();
    void Ins_BtnClaimAds();

    // The factor the arrow gives at a local x of its track.
    static int ScaleAt(float x);
    // What a claim of amount coins pays: the purchased coin multiplier applies, and the sum saturates.
    static int Payout(int64_t amount);
    // This win's offer has been paid.
    bool claimed() const { return claimed_; }

protected:
    void Start() override;
    // The arrow; it takes the place of the base's back key.
    void LateUpdate() override;

private:
    // Ends the offer with its one payment.
    void Claim(int amount, Button* from);
    void Pay(int amount, Button* from);
    void SetClaimTexts(const char* adsFormat);

    bool claimed_ = false;
    bool claimAdPending_ = false;
};
