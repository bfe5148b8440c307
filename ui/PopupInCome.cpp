/*
 * Fills the record's rewardIncome while the popup's countdown runs and pays it out as coins. Show
 * leads through ShowReward and the animation's callback to StartCountDown, whose coroutine calls
 * OnAction once a second; a tap calls the same method. Both claim buttons end in Pay, which
 * empties the case at once and leaves the coins to a callback that Claim runs after its animation.
 * Deferred callbacks hold a Handle to the popup and look it up again before touching it. The flags
 * claiming_ and adPending_ keep one claim from starting during another.
 */
#include "ui/PopupInCome.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "ads/AdsManager.h"
#include "engine/storage/Prefs.h"
#include "framework/DateTimeConverter.h"
#include "framework/EventDispatcher.h"
#include "game/data/CoinManager.h"
#include "game/data/DataManager.h"
#include "services/LocalizedManager.h"
#include "services/SoundManager.h"
#include "services/UIVibrate.h"
#include "ui/UIToast.h"

namespace {
void SetLabel(const Handle<Text>& label, const std::string& text) {
    if (Text* t = label.get()) t->SetText(text);
}
}  // namespace

void PopupInCome::Awake() {
    instance = this;
    tapButtonTransform = transform();
    if (Button* b = tapButton.get()) tapButtonTransform = b->transform();
    if (!anim) anim = GetComponent<UIAnim>();
}

// Old listeners are removed first so that each button ends up with exactly one handler.
void PopupInCome::Start() {
    if (Button* b = claimButton.get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(this, &PopupInCome::Ins_Claim);
    }
    if (Button* b = claimByAdsButton.get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(this, &PopupInCome::Ins_ClaimByAds);
    }
    if (Button* b = tapButton.get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(this, &PopupInCome::OnAction);
    }
}

::UserData* PopupInCome::userData() const { return DataManager::UserData(); }

int PopupInCome::rewardInComeValue() {
    ::UserData* user = userData();
    if (!user) return 0;
    // Multiplied in 64 bits so that the limit below sees the true product: 100000 times 50000 is
    // 5000000000, which is returned as 2147483647.
    const int64_t v = static_cast<int64_t>(user->upgradeIncomeValue()) * user->upgradeIncome();
    // A damaged record's negative level would drain the case.
    if (v < 0) return 0;
    return static_cast<int>(std::min<int64_t>(v, std::numeric_limits<int>::max()));
}

float PopupInCome::rewardInComePerSecond() {
    // Written as a negated comparison so that NaN is refused along with zero and negatives;
    // isfinite then refuses infinity.
    if (!(rewardPerSeconrd > 0) || !std::isfinite(rewardPerSeconrd)) {
        Log::Error("[PopupInCome] rewardPerSeconrd " + std::to_string(rewardPerSeconrd) +
                   " is not a positive time; nothing accrues");
        return 0;
    }
    // With the default 3600, an hourly income of 7200 gives 2 coins a second and 900 gives 0.25.
    return static_cast<float>(rewardInComeValue()) / rewardPerSeconrd;
}

DateTime PopupInCome::timeClaim() {
    // MinValue doubles as the mark for "not read yet", so the preference store is asked again on
    // each call until a real time has been read or set.
    if (_timeClaim == DateTime::MinValue()) {
        const std::string text = Prefs::GetString(kTimeClaimKey, DateTime::MinValue().ToString());
        if (auto parsed = DateTime::TryParse(text)) {
            _timeClaim = *parsed;
        } else {
            Log::Warning("[PopupInCome] unreadable timeClaim \"" + text + "\"; taken as never");
            _timeClaim = DateTime::MinValue();
        }
    }
    return _timeClaim;
}

// Cache and stored text change together, so timeClaim() sees the new value without parsing.
// Prefs::Save is not called here; StopCountDown does that.
void PopupInCome::SetTimeClaim(const DateTime& value) {
    _timeClaim = value;
    Prefs::SetString(kTimeClaimKey, value.ToString());
}

bool PopupInCome::canClaim() { return DateTime::Now() < timeClaim(); }

std::string PopupInCome::timeClaimSpan() { return DateTimeConverter::ToCountDown(timeClaim()); }

void PopupInCome::Show() {
    if (PopupInCome* p = instance.get()) p->ShowReward();
}

void PopupInCome::Hide() {
    if (PopupInCome* p = instance.get())
        if (UIAnim* a = p->anim.get()) a->Hide();
}

void PopupInCome::ShowReward() {
    if (GameObject* n = notice.get()) n->SetActive(false);
    UpdateUI();
    UIAnim* a = anim.get();
    if (!a) return;
    Handle<PopupInCome> self(this);
    // Claims are unlocked and accrual starts only in the callback given to the animation. Without
    // an anim the method has already returned, and neither happens.
    a->Show([self] {
        if (PopupInCome* s = self.get()) {
            s->claiming_ = false;
            s->StartCountDown();
        }
    });
}

// The unused argument lets the same method serve as an event listener and be called directly. With
// rewardPerTime "HOUR" the text key is IncomePerHOUR, and the word itself is the fallback.
void PopupInCome::UpdateUI(const std::any&) {
    const std::string per = LocalizedManager::Text("IncomePer" + rewardPerTime, rewardPerTime);
    SetLabel(descriptionReward,
             LocalizedManager::Format("IncomeDescriptionFormat", "{0} CASH PER {1}", rewardInComeValue(), per));
    SetLabel(rewardScaleText, "X" + std::to_string(rewardScalebyAds));
}

void PopupInCome::StartCountDown() {
    EventDispatcherExtension::RegisterListener(this, EventID::OnUIUpgradeIncome, &PopupInCome::UpdateUI);
    // Has to come before Accrue: OnAction overwrites timeClaim with the current time, which would
    // wipe out the elapsed time measured here.
    CheckCanClaim();
    StartCoroutine(Accrue());
}

void PopupInCome::StopCountDown() {
    if (EventDispatcher::instance)
        EventDispatcherExtension::RemoveListener(this, EventID::OnUIUpgradeIncome, &PopupInCome::UpdateUI);
    StopAllCoroutines();
    SetTimeClaim(DateTime::Now());
    Prefs::Save();
}

void PopupInCome::CheckCanClaim() {
    if (!userData()) return;
    timeSpanFromLastClaim = DateTime::Now() - timeClaim();
    secondsFromLastClaim = timeSpanFromLastClaim.TotalSeconds();
    // Compares elapsed time, not the case's contents, and adds nothing to the case. With the
    // defaults the limit is ten hours: at 7200 an hour, 2 a second times 36000 seconds reaches
    // 7200 times 10.
    const bool full = secondsFromLastClaim * rewardInComePerSecond() >=
                      static_cast<double>(rewardInComeValue()) * rewardMaxClaimScale;
    if (GameObject* n = notice.get()) n->SetActive(full);
    if (full) UIToast::ShowNotice(LocalizedManager::Text("CaseIsFull", "Case is full! Claim NOW!"));
}

// Accrues first and waits afterwards. The loop has no exit of its own; StopCountDown ends it
// through StopAllCoroutines.
Routine PopupInCome::Accrue() {
    while (true) {
        OnAction();
        co_await WaitForSeconds(1);
    }
}

void PopupInCome::OnAction() {
    ::UserData* user = userData();
    if (!user) return;
    // The fraction stays in the record between calls: at 0.25 a second, four calls make one whole
    // coin.
    user->SetRewardIncome(user->rewardIncome() + rewardInComePerSecond());
    WriteValues();
    SetTimeClaim(DateTime::Now());
}

// Rounds down before scaling, so the ad claim is an exact multiple of the plain one: 2.9 coins at
// scale 3 pay 6, not 8. No record, NaN, infinity and amounts of zero or less give 0, as does a
// negative scale.
int PopupInCome::Collected(int scale) {
    ::UserData* user = userData();
    const float v = user ? user->rewardIncome() : 0;
    if (!std::isfinite(v) || v <= 0) return 0;
    const double whole = std::floor(static_cast<double>(v)) * std::max(scale, 0);
    return whole >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(whole);
}

void PopupInCome::WriteValues() {
    // The case shows what a claim pays: the whole coins, not a rounded value.
    SetLabel(rewardValueText, std::to_string(Collected(1)));
    SetLabel(rewardValueScaleText, std::to_string(Collected(rewardScalebyAds)));
}

// The caller works out amount before this runs, because the case is set to 0 here, before the
// animation. The callback holds amount by value, and if the popup is gone by then it still adds
// the coins, only without a transform to pass along.
void PopupInCome::Pay(int amount) {
    claiming_ = true;
    SetTimeClaim(DateTime::Now());
    if (::UserData* user = userData()) user->SetRewardIncome(0);
    if (GameObject* n = notice.get()) n->SetActive(false);
    Handle<PopupInCome> self(this);
    Claim(
        [self, amount] {
            PopupInCome* s = self.get();
            CoinManager::Add(amount, s ? s->rewardImageTransform.get() : nullptr);
            DataManager::Save(true);
            EventDispatcher::Instance()->PostEvent(static_cast<int>(EventID::OnUIUpdate));
        },
        1);
}

void PopupInCome::Ins_Claim() {
    if (claiming_ || adPending_) return;
    Pay(Collected(1));
}

void PopupInCome::Ins_ClaimByAds() {
    if (claiming_ || adPending_) return;
    adPending_ = true;
    Handle<PopupInCome> self(this);
    AdsManager::ShowVideoReward(gameObject()->name, "coin_x" + std::to_string(rewardScalebyAds),
                                [self](AdEvent outcome, AdType) {
                                    PopupInCome* s = self.get();
                                    if (!s) return;
                                    // Cleared for every outcome, so an ad that fails or is closed
                                    // leaves both claim buttons usable again.
                                    s->adPending_ = false;
                                    if (outcome != AdEvent::ShowSuccess || s->claiming_) return;
                                    // The amount is read now, not when the button was pressed, so
                                    // coins accrued in the meantime are paid too.
                                    s->Pay(s->Collected(s->rewardScalebyAds));
                                });
}

void PopupInCome::Claim(Action onClaim, float timeAnimation) {
    UIVibrate::Vibrate();
    Transform* image = rewardImageTransform.get();
    Handle<PopupInCome> self(this);
    Handle<Transform> imageH(image);
    // Runs at the end on both paths below. The image goes back to its origin first, then onClaim
    // pays, and the popup is hidden last; onClaim does not depend on the popup still existing.
    auto done = [self, imageH, onClaim] {
        if (Transform* t = imageH.get()) t->SetLocalPosition({0, 0, 0});
        SoundManager::Play("sfx_unlock");
        if (onClaim) onClaim();
        if (PopupInCome* s = self.get())
            if (UIAnim* a = s->anim.get()) a->Hide();
    };
    // Without an image there is nothing to shake, but the payment sits in done, so it runs after
    // the same delay.
    if (!image) {
        Tweens::DelayedCall(timeAnimation, done);
        return;
    }
    Tweens::DOShakePosition(image, timeAnimation, 10, 10, 90, true, true)->OnComplete(done);
}
