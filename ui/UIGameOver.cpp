/*
 * Runs the result screen from the fight's outcome to the payment. A loss only raises the run's
 * coin counter and shows the way on. A win freezes the counter as totalCoin and starts the arrow,
 * whose position LateUpdate turns into the factor of the ad claim. Both claims end in Claim, which
 * stops the arrow, closes the offer and pays through Pay. claimed_ and claimAdPending_ keep the
 * two from paying side by side.
 */
#include "ui/UIGameOver.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "game/data/CoinManager.h"
#include "services/GameStatisticsManager.h"
#include "services/LocalizedManager.h"
#include "services/PopupReview.h"

namespace {
// Each figure is used twice: as the least the counter may hold and as the step then added to it.
constexpr int kWinAtLeast = 50;
constexpr int kLoseAtLeast = 10;
constexpr const char* kClaimScaleFormat = "CLAIM X{0}";

// The run's counter never wraps, however long the program runs.
int RaisedBy(int value, int by) {
    // Added in 64 bits, so the sum itself cannot overflow before it is compared with the int
    // limit.
    const int64_t sum = static_cast<int64_t>(value) + by;
    return sum > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(sum);
}
}  // namespace

void UIGameOver::Start() {
    UIGameOverBase::Start();
    Wire(btnClaimAds, &UIGameOver::Ins_BtnClaimAds);
    Wire(btnClaim, &UIGameOver::Ins_BtnClaim);
}

void UIGameOver::Show(GameState gameState, const std::any&) {
    Status = UIAnimStatus::IsShow;
    if (gameState == GameState::Complete)
        ShowResult(true);
    else if (gameState == GameState::GameOver)
        ShowResult(false);
}

void UIGameOver::ShowResult(bool isWin) {
    // A result shown anew has no offer of a former win running under it.
    isRunning = false;
    UIGameOverBase::ShowResult(isWin);
}

void UIGameOver::InitResultData() {
    // All ways out start hidden. On a win they stay so until a claim calls ShowButton, so the
    // offer is settled first.
    SetActive(backButton, false);
    SetActive(restartButton, false);
    SetActive(nextButton, false);
}

void UIGameOver::OnShowResult(bool isWin) {
    Status = UIAnimStatus::IsShow;
    int& earned = GameStatisticsManager::coinEarn;
    if (!isWin) {
        // A counter of 0 is lifted to 10 and becomes 20; one of 35 becomes 45. Nothing is paid on
        // a loss.
        earned = RaisedBy(std::max(earned, kLoseAtLeast), kLoseAtLeast);
        ShowButton();
        return;
    }
    earned = std::max(earned, kWinAtLeast);
    if (RectTransform* arrow = rectArrow.get()) arrow->SetLocalEulerAngles({0, 0, 0});
    dir = -1;
    scale = 5;
    isRunning = true;
    // The offer is taken before the counter is raised: with 30 earned, this win offers 50 and
    // leaves 100 for the next result.
    totalCoin = earned;
    earned = RaisedBy(earned, kWinAtLeast);
    claimed_ = false;
    SetClaimTexts("{0}");
    if (Text* t = txtCoin.get()) t->SetText(fmt::format("{0}", Payout(totalCoin)));
    for (Handle<Button>* b : {&btnClaimAds, &btnClaim})
        if (Button* button = b->get()) {
            button->interactable = true;
            button->gameObject()->SetActive(true);
        }
}

void UIGameOver::ShowButton() {
    Button* next = nextButton.get();
    // The next button needs both a Complete state and a button in the scene; failing either,
    // restart is offered, so a win is not left without it.
    if (GameStateManager::CurrentState() == GameState::Complete && next) {
        // ShowButton runs for result after result, and handlers left from the last one would make
        // a single press go on twice.
        next->onClick.RemoveAllListeners();
        next->gameObject()->SetActive(true);
        next->onClick.AddListener(this, static_cast<void (UIGameOver::*)()>(&UIGameOver::Next));
        next->onClick.AddListener(Delegate<>([] { PopupReview::CheckToShow(); }));
    } else {
        SetActive(restartButton, true);
    }
    SetActive(backButton, false);
}

void UIGameOver::LateUpdate() {
    RectTransform* arrow = rectArrow.get();
    // The arrow keeps sliding while an ad is pending, as only a claim or a new result clears
    // isRunning.
    if (!isRunning || !arrow) return;
    Vector3 p = arrow->localPosition();
    const float x = p.x + slideSpeed * static_cast<float>(dir) * Time::deltaTime();
    p.x = x;
    arrow->SetLocalPosition(p);
    // One test covers both ends. At x 209 moving right, 209 passes 208 and dir becomes -1; the
    // next frame's product is negative, so the arrow does not flip back while still outside the
    // track.
    if (x * static_cast<float>(dir) > kTrackEnd) dir = -dir;
    scale = ScaleAt(x);
    SetClaimTexts("+{0}");
}

// The track is symmetric and each bound belongs to the better factor: 46 or -46 gives 6, 46.5 and
// 126 give 4, anything further out gives 2.
int UIGameOver::ScaleAt(float x) {
    const float a = std::fabs(x);
    if (a <= kSixUpTo) return 6;
    if (a <= kFourUpTo) return 4;
    return 2;
}

int UIGameOver::Payout(int64_t amount) {
    double paid = static_cast<double>(amount);
    // A multiplier of 1 or less is ignored, so it can never shrink a claim. With a multiplier of
    // 2, an amount of 300 pays 600.
    if (const ::UserData* user = userData(); user && user->scaleCoin > 1) paid *= user->scaleCoin;
    // Written as a negation so that a NaN also ends up as 0, along with zero and negative amounts.
    if (!(paid > 0)) return 0;
    // Checked before the cast, because converting a double beyond the int range is undefined.
    if (paid >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(std::floor(paid));
}

void UIGameOver::SetClaimTexts(const char* adsFormat) {
    if (Text* t = txtScale.get()) t->SetText(LocalizedManager::Format("ClaimScaleFormat", kClaimScaleFormat, scale));
    // The product is made in 64 bits: six times a large counter may not fit an int. The format is
    // a parameter, hence fmt::runtime.
    if (Text* t = txtCoinAds.get())
        t->SetText(fmt::format(fmt::runtime(adsFormat), Payout(static_cast<int64_t>(scale) * totalCoin)));
}

void UIGameOver::Ins_BtnClaim() {
    // One claim per offer, and none while the ad claim is being decided.
    if (claimed_ || claimAdPending_) return;
    Claim(Payout(totalCoin), btnClaim.get());
}

void UIGameOver::Claim(int amount, Button* from) {
    // Closes the offer before anything is paid or shown, so no second claim can slip in.
    claimed_ = true;
    SetActive(btnClaimAds, false);
    SetActive(btnClaim, false);
    ShowButton();
    isRunning = false;
    Pay(amount, from);
}

void UIGameOver::Ins_BtnClaimAds() {
    if (claimed_ || claimAdPending_) return;
    claimAdPending_ = true;
    // Both claims wait for the ad: a plain claim in between would be paid as well.
    for (Handle<Button>* b : {&btnClaimAds, &btnClaim})
        if (Button* button = b->get()) button->interactable = false;
    Handle<UIGameOver> self(this);
    // The ad's item name carries the factor at the press, for example GameOverClaim_4, though the
    // payment may use another.
    AdsManager::ShowVideoReward(kClaimPlacement, fmt::format("GameOverClaim_{0}", scale), [self](AdEvent outcome, AdType) {
        UIGameOver* s = self.get();
        if (!s) return;
        // Cleared whatever the outcome, or both claims would stay blocked after a failed ad.
        s->claimAdPending_ = false;
        // The factor the arrow shows now, not the one at the press.
        if (outcome == AdEvent::ShowSuccess && !s->claimed_)
            s->Claim(Payout(static_cast<int64_t>(s->scale) * s->totalCoin), s->btnClaimAds.get());
        // After a failed ad both claims can be pressed again; after a paid one the buttons are
        // already hidden and this changes nothing visible.
        for (Handle<Button>* b : {&s->btnClaimAds, &s->btnClaim})
            if (Button* button = b->get()) button->interactable = true;
    });
}

void UIGameOver::Pay(int amount, Button* from) {
    // Leaves without touching the balance or saving; the offer still counts as claimed.
    if (amount <= 0) {
        Log::Warning(fmt::format("[UIGameOver] a claim of {0} coins pays nothing", amount));
        return;
    }
    CoinManager::Add(amount, from ? from->transform() : nullptr);
    // Saved with the claim, so coins the player was given survive the program ending unexpectedly.
    DataManager::Save(false);
}
