/*
 * Runs the prize wheel popup: it builds the slots and the gift row, counts down to the next free
 * spin, draws a reward and turns the wheel to it. Show leads to FillData, which builds the views
 * once and then settles the wait from the stored seconds and the time of the last close. A press
 * or a watched ad calls Spin, whose end lights the slot, counts the spin and posts OnSpinDone; the
 * wheel hears that itself and asks for the reward popup a second later. The stored wait is -1 when
 * a free spin is ready and otherwise the seconds left.
 */
#include "ui/LuckySpin.h"

#include <cmath>

#include <fmt/format.h>

#include "ads/AdsManager.h"
#include "framework/EventDispatcher.h"
#include "framework/GameStateManager.h"
#include "framework/ObjectPool.h"
#include "game/data/DataManager.h"
#include "services/LocalizedManager.h"
#include "ui/UIToast.h"

namespace {
constexpr const char* kPleaseWait = "Please wait!";
constexpr const char* kSpinNow = "Spin Now";

// The payload travels as std::any, so a listener must cast to the exact type put in: the slot's
// reward for OnSpinDone, the gift for OnReceiverGift. Both are passed on unchanged to
// OnShowRewardPopup, which therefore carries either type.
void Post(EventID id, const std::any& payload) {
    EventDispatcher::Instance()->PostEvent(static_cast<int>(id), payload);
}

// The picture of a reward: the attached skin's when it has one.
template <class R>
std::string Picture(const R& r) {
    return r.tmpRewardSkin ? r.tmpRewardSkin->main : r.rewardSpriteIcon;
}
}  // namespace

std::string LuckySpin::SpinNowText() { return LocalizedManager::Text("SpinNow", kSpinNow); }

// ------------------------------------------------------------------ slot and gift views

void SpinContent::Init(const LuckySpinReward& reward) {
    if (Image* i = image.get()) i->color = reward.color;
    if (Text* t = rewardTxt.get()) t->SetText(fmt::format("{0}", reward.rewardAmount));
    if (Image* i = rewardIconImg.get()) i->sprite = reward.rewardSpriteIcon;
    Light(false);
}

void SpinContent::Light(bool on) {
    if (GameObject* g = glow.get()) g->SetActive(on);
}

void GiftBoxContent::Awake() {
    if (Button* b = button.get()) b->onClick.AddListener(this, &GiftBoxContent::Ins_Onclick);
}

// Also called again after each finished spin, to redraw with the new count. A gift that needs 10
// spins shows the lock at 9; from 10 on it shows its picture, and the tick once it has been taken.
void GiftBoxContent::Init(const GiftBoxReward& reward) {
    gift = reward;
    ::UserData* user = DataManager::UserData();
    const int spins = user ? user->TotalSpinTime() : 0;
    if (Image* i = iconImg.get()) {
        if (spins < gift.spinTimeRequiredToGetThisGift)
            i->sprite = lockIconSpr;
        else if (user && user->GetLuckyWheelOpenedGiftState(gift.index))
            i->sprite = tickIconSpr;
        else
            i->sprite = Picture(gift);
    }
    if (Text* t = totalSpinRequiredTxt.get()) t->SetText(fmt::format("{0}", gift.spinTimeRequiredToGetThisGift));
}

void GiftBoxContent::Unlock() {
    if (Image* i = iconImg.get()) i->sprite = Picture(gift);
}

void GiftBoxContent::Ins_Onclick() {
    ::UserData* user = DataManager::UserData();
    if (!user || user->TotalSpinTime() < gift.spinTimeRequiredToGetThisGift) return;
    if (user->GetLuckyWheelOpenedGiftState(gift.index)) return;
    // Marked as taken before the event goes out, so a listener already sees it taken and a second
    // tap returns above. Spins are not spent: with gifts at 5 and 10, a count of 10 opens both.
    user->SetLuckyWheelOpenedGiftState(gift.index, true);
    Post(EventID::OnReceiverGift, gift);
    if (Image* i = iconImg.get()) i->sprite = tickIconSpr;
}

// ------------------------------------------------------------------ the wheel

void LuckySpin::Awake() {
    if (!anim) anim = GetComponent<UIAnim>();
    if (Button* b = spinButton.get()) b->onClick.AddListener(this, &LuckySpin::Ins_BtnSpinClick);
    if (Button* b = adsSpinButton.get()) b->onClick.AddListener(this, &LuckySpin::Ins_BtnAdsSpinClick);
    if (Button* b = closeButton.get()) b->onClick.AddListener(this, &LuckySpin::Hide);
}

void LuckySpin::OnEnable() {
    EventDispatcherExtension::RegisterListener(this, EventID::OnSpinDone, &LuckySpin::OnSpinDone);
    EventDispatcherExtension::RegisterListener(this, EventID::OnReceiverGift, &LuckySpin::OnReceiverGift);
}

// Undoes OnEnable listener by listener, so a wheel that is switched off and on again hears each
// event once.
void LuckySpin::OnDisable() {
    EventDispatcherExtension::RemoveListener(this, EventID::OnSpinDone, &LuckySpin::OnSpinDone);
    EventDispatcherExtension::RemoveListener(this, EventID::OnReceiverGift, &LuckySpin::OnReceiverGift);
    countDown_.reset();
}

void LuckySpin::OnApplicationQuit() {
    UIAnim* a = anim.get();
    ::UserData* user = DataManager::UserData();
    // Stamped only while the wheel is up. When it is closed, the time of its last close is already
    // stored, and overwriting it would lose the part of the wait that has passed since.
    if (a && user && a->status() == UIAnimStatus::IsShow) user->SetTimeOnQuitSpinner(DateTime::Now());
}

const std::vector<LuckySpinReward>& LuckySpin::Slots() const {
    static const std::vector<LuckySpinReward> none;
    return spinAsset ? spinAsset->luckySpinRewards : none;
}

// A missing asset or an interval of zero or less falls back to the default, so the wait is
// positive whatever the asset holds.
int LuckySpin::Interval() const {
    return spinAsset && spinAsset->timeBetweenTwoFreeSpinInSeconds > 0 ? spinAsset->timeBetweenTwoFreeSpinInSeconds
                                                                        : LuckySpinAsset::kDefaultInterval;
}

float LuckySpin::Weight(size_t slot) const {
    // Slots beyond the weight table never come up; a negative weight counts as none.
    if (slot >= probabilities.size()) return 0;
    // An infinite weight would win any draw that reached it, and a NaN would make every later
    // comparison in the draw false, so both count as none too.
    return std::isfinite(probabilities[slot]) && probabilities[slot] > 0 ? probabilities[slot] : 0;
}

void LuckySpin::Show() {
    UIAnim* a = anim.get();
    if (!a) return;
    // The callback may run after the wheel has been destroyed, so it holds a handle and asks it
    // again instead of keeping a bare pointer.
    Handle<LuckySpin> self(this);
    a->Show([self] {
        if (LuckySpin* s = self.get()) s->FillData();
    });
}

void LuckySpin::FillData() {
    ::UserData* user = DataManager::UserData();
    if (!spinAsset) Log::Error("[LuckySpin] no wheel asset; the wheel is empty");
    // The views are built on the first fill; later shows reuse them and only work out the wait
    // again.
    if (!filled_) {
        filled_ = true;
        const auto& slots = Slots();
        const int n = static_cast<int>(slots.size());
        Transform* container = contentContainer.get();
        if (n > 0 && container && contentPrefab) {
            for (int i = 0; i < n; ++i) {
                GameObject* go = ObjectPool::Spawn(contentPrefab->gameObject(), container);
                if (!go) continue;
                go->transform()->SetAsFirstSibling();
                auto* view = go->GetComponent<SpinContent>();
                if (view) view->Init(slots[i]);
                // A null view is stored as well, so that position i still belongs to slot i; the
                // lighting after a spin pairs the two by position.
                slotViews_.emplace_back(view);
                // The division is in whole degrees. With 8 slots the step is 45 and the half step
                // 22, so slot 0 sits at 22, slot 1 at -23 and slot 2 at -68. Spin uses the same
                // whole step, so the two must change together.
                go->transform()->SetLocalEulerAngles({0, 0, static_cast<float>(i * (-360 / n) + (360 / n) / 2)});
            }
            // The wheel starts on slot 0, and the next spin counts its steps from here.
            currentReward = slots[0];
        }
        if (container) container->SetLocalEulerAngles({0, 0, 180});

        RectTransform* row = giftBoxContainer.get();
        // The conditional makes a copy of the list, which the reference keeps alive to the end of
        // this block.
        const auto& gifts = spinAsset ? spinAsset->giftBoxRewards : std::vector<GiftBoxReward>{};
        // The last gift sets the scale of the row, so the gifts must be listed by rising spin
        // count. In a row 600 wide with the last gift at 30 spins, a gift at 10 stands at 200.
        const int last = gifts.empty() ? 0 : gifts.back().spinTimeRequiredToGetThisGift;
        if (row && giftBoxPrefab && last > 0) {
            const float w = row->rect().width;
            for (const GiftBoxReward& g : gifts) {
                GameObject* go = ObjectPool::Spawn(giftBoxPrefab->gameObject(), row);
                auto* box = go ? go->GetComponent<GiftBoxContent>() : nullptr;
                if (!box) continue;
                box->Init(g);
                if (auto* r = dynamic_cast<RectTransform*>(go->transform()))
                    r->SetAnchoredPosition({w / last * g.spinTimeRequiredToGetThisGift, r->anchoredPosition().y});
                giftBoxContents.emplace_back(box);
            }
        }
        AnimateGiftProgress();
        if (user && user->RemainSpinTime() == 0) user->SetRemainSpinTime(Interval());
    }
    if (!user) return;
    // With no close on record this is skipped and the wheel offers a free spin at once.
    if (user->TimeOnQuitSpinner() != DateTime::MinValue()) {
        const double away = (DateTime::Now() - user->TimeOnQuitSpinner()).TotalSeconds();
        // A clock set back makes the time away negative: it counts as none, so the wait never grows.
        int64_t elapsed = away > 0 ? static_cast<int64_t>(std::floor(away)) : 0;
        if (away < 0) Log::Warning("[LuckySpin] the clock is behind the wheel's last close; no time counted");
        // A stored wait longer than the interval is cut down to it, which matters when the asset's
        // interval has been shortened.
        int64_t remain = std::min<int64_t>(user->RemainSpinTime(), Interval());
        if (remain >= 0) {
            // The floor is exactly -1, the value the spin button tests for. With 90 s left and 100
            // s away the result is -1 and the spin is ready; with 300 s left the count goes on
            // from 200.
            remain = std::max<int64_t>(remain - elapsed, -1);
            user->SetRemainSpinTime(static_cast<int>(remain));
            if (remain >= 0) {
                StartCountDown();
                return;
            }
        }
    }
    ShowSpinNow();
}

void LuckySpin::AnimateGiftProgress() {
    const auto& gifts = spinAsset ? spinAsset->giftBoxRewards : std::vector<GiftBoxReward>{};
    const int last = gifts.empty() ? 0 : gifts.back().spinTimeRequiredToGetThisGift;
    Image* bar = giftBoxProgressImg.get();
    ::UserData* user = DataManager::UserData();
    if (!bar || last <= 0 || !user) return;
    // The share of the whole row: 12 spins of 30 fill it to 0.4. The marker moves by the same
    // share of the row's width in each step of the tween.
    const float end = 1.0f / last * user->TotalSpinTime();
    const float w = giftBoxContainer ? giftBoxContainer->rect().width : 0;
    Handle<Image> barH(bar);
    Handle<RectTransform> marker = currentProgressImg;
    Tween::To([barH] { return barH ? barH->fillAmount() : 0.0f; },
              [barH, marker, w](float v) {
                  if (barH) barH->SetFillAmount(v);
                  if (RectTransform* m = marker.get()) m->SetAnchoredPosition({w * v, m->anchoredPosition().y});
              },
              end, timeAnimateSliderValue)
        ->SetTarget(bar);
}

// The clock is the first child of the timer text and is shown only while a wait is counted.
void LuckySpin::SetClock(bool on) {
    if (Text* t = timerTxt.get())
        if (t->transform()->childCount() > 0) t->transform()->GetChild(0)->gameObject()->SetActive(on);
}

void LuckySpin::ShowSpinNow() {
    if (::UserData* user = DataManager::UserData()) user->SetRemainSpinTime(-1);
    SetClock(false);
    if (Text* t = timerTxt.get()) t->SetText(SpinNowText());
}

void LuckySpin::StartCountDown() {
    // Two routines at once would take two seconds off the stored wait for each one that passes, so
    // the old one is stopped first.
    StopCountDown();
    if (gameObject()->activeInHierarchy()) countDown_ = StartCoroutine(CountDown());
}

void LuckySpin::StopCountDown() {
    if (countDown_) StopCoroutine(*countDown_);
    countDown_.reset();
}

// The seconds left live in the user's data and are read again on each round, so a new value set
// meanwhile is picked up. 125 s reads as 2m : 5s. Zero is still shown for a second; then the count
// reaches -1, the loop ends and the free spin is ready.
Routine LuckySpin::CountDown() {
    SetClock(true);
    while (::UserData* user = DataManager::UserData()) {
        const int remain = user->RemainSpinTime();
        if (remain < 0) break;
        if (Text* t = timerTxt.get())
            t->SetText(LocalizedManager::Format("SpinTimerFormat", "{0}m : {1}s", remain / 60 % 60, remain % 60));
        co_await WaitForSeconds(1);
        if (::UserData* u = DataManager::UserData()) u->SetRemainSpinTime(u->RemainSpinTime() - 1);
    }
    SetClock(false);
    if (Text* t = timerTxt.get()) t->SetText(SpinNowText());
    // Lets go of the finished routine, so a later StopCountDown does not try to stop it.
    countDown_.reset();
}

void LuckySpin::Ins_BtnSpinClick() {
    if (isSpinning) {
        UIToast::ShowNotice(LocalizedManager::Text("PleaseWaitNotice", kPleaseWait));
        return;
    }
    ::UserData* user = DataManager::UserData();
    if (!user) return;
    if (user->RemainSpinTime() == -1) {
        // The wait starts with the press and not with the end of the turn, so the countdown
        // already runs while the wheel spins.
        Spin();
        user->SetRemainSpinTime(Interval());
        StartCountDown();
        return;
    }
    UIToast::ShowNotice(LocalizedManager::Format("FreeSpinInFormat", "Free spin will be availble in: {0} seconds",
                                                  user->RemainSpinTime()));
}

void LuckySpin::Ins_BtnAdsSpinClick() {
    if (isSpinning) {
        UIToast::ShowNotice(LocalizedManager::Text("PleaseWaitNotice", kPleaseWait));
        return;
    }
    // One request at a time: a second press while the first ad is out would earn a spin it cannot turn.
    if (adPending_) return;
    adPending_ = true;
    Handle<LuckySpin> self(this);
    // The spin from an ad leaves the free spin's wait alone. Any outcome clears the pending flag,
    // so a failed ad can be asked for again, and the notice is shown even if the wheel is gone by
    // then.
    AdsManager::ShowVideoReward(kAdPlacement, "default", [self](AdEvent outcome, AdType) {
        if (LuckySpin* s = self.get()) {
            s->adPending_ = false;
            if (outcome == AdEvent::ShowSuccess && !s->isSpinning) s->Spin();
        }
        AdsManager::ShowNotice(outcome);
    });
}

LuckySpinReward LuckySpin::GetRandomGift() { return GetRandomGift(Random::value()); }

LuckySpinReward LuckySpin::GetRandomGift(float r) const {
    const auto& slots = Slots();
    if (slots.empty()) return {};
    float sum = 0;
    std::optional<size_t> picked, lastWeighted;
    for (size_t i = 0; i < slots.size(); ++i) {
        const float w = Weight(i);
        if (w <= 0) continue;
        lastWeighted = i;
        sum += w;
        if (sum >= r) {
            picked = i;
            break;
        }
    }
    // The weights add up to just below 1, so a draw of 1 passes them all: it takes the last weighted slot.
    if (!picked) picked = lastWeighted;
    if (!picked) {
        // No slot has any weight: every slot is equally likely rather than none.
        Log::Error("[LuckySpin] the slot weights add up to nothing; picking a slot evenly");
        // With 8 slots a draw of 0.5 gives slot 4; a draw of 1 would give 8, so it is held to the
        // last one, 7.
        picked = std::min(slots.size() - 1, static_cast<size_t>(std::clamp(r, 0.0f, 1.0f) * slots.size()));
    }
    const LuckySpinReward& reward = slots[*picked];
    Log::Info(fmt::format("Your reward is: {0} with amount: {1}", EnumName(reward.rewardsTypes), reward.rewardAmount));
    return reward;
}

void LuckySpin::Spin() {
    const auto& slots = Slots();
    Transform* container = contentContainer.get();
    if (slots.empty() || !container) {
        Log::Error("[LuckySpin] nothing to spin");
        return;
    }
    const int n = static_cast<int>(slots.size());
    // The reward is settled before the wheel moves; the turn only shows it.
    const LuckySpinReward picked = GetRandomGift();
    int a;
    if (picked.index != currentReward.index) {
        // Counts the slots forward from the current one, going round past the end. With 8 slots,
        // from index 6 to 1 is 1 + 8 - 6 = 3 steps, or 135 degrees. This relies on the asset's
        // indexes rising by one from slot to slot.
        const int steps = picked.index > currentReward.index ? picked.index - currentReward.index
                                                             : picked.index + n - currentReward.index;
        a = steps * (360 / n);
    } else {
        a = static_cast<int>(std::lround(transform()->localEulerAngles().z));
    }
    targetAngle = kFullTurns * 360 - a;
    Log::Info("Target Angle " + std::to_string(targetAngle));
    Log::Info(fmt::format("Wheel angle {0}", container->localEulerAngles().z));
    isSpinning = true;
    currentReward = picked;
    for (auto& v : slotViews_)
        if (SpinContent* view = v.get()) view->Light(false);
    Handle<LuckySpin> self(this);
    // The turn is relative and negative: whole circles back, less the angle found above. Each slot
    // is laid out one step below the one before, so ending 135 degrees further on brings the slot
    // three places along to where the old one stood.
    Tweens::DOLocalRotate(container, {0, 0, static_cast<float>(-targetAngle)}, timeSpin, RotateMode::FastBeyond360)
        ->SetRelative()
        ->SetEase(Ease::OutExpo)
        ->OnComplete([self] {
            LuckySpin* s = self.get();
            if (!s) return;
            // Cleared before the event goes out, so a listener finds the wheel at rest. Until then
            // the flag turns away both spin buttons and the close button.
            s->isSpinning = false;
            // The slot it stopped on lights up.
            const auto& all = s->Slots();
            for (size_t i = 0; i < all.size() && i < s->slotViews_.size(); ++i)
                if (SpinContent* view = s->slotViews_[i].get()) view->Light(all[i].index == s->currentReward.index);
            s->CountFinishedSpin();
            Post(EventID::OnSpinDone, s->currentReward);
        });
}

void LuckySpin::CountFinishedSpin() {
    ::UserData* user = DataManager::UserData();
    if (!user) return;
    // Kept at once: the gift row must not lose a spin to a quit before the next save.
    user->SetTotalSpinTime(user->TotalSpinTime() + 1);
    DataManager::Save(false);
    // Each box is drawn again from its own gift, which turns the lock into the picture once the
    // new count reaches it.
    for (const auto& h : giftBoxContents)
        if (GiftBoxContent* box = h.get()) box->Init(box->gift);
    AnimateGiftProgress();
}

void LuckySpin::OnSpinDone(const std::any& reward) {
    // Not a routine of the wheel: a wheel closed within that second still hands over its reward.
    Tweens::DelayedCall(1, [reward] { Post(EventID::OnShowRewardPopup, reward); });
}

void LuckySpin::OnReceiverGift(const std::any& gift) { Post(EventID::OnShowRewardPopup, gift); }

void LuckySpin::Hide() {
    if (isSpinning) {
        UIToast::ShowNotice(LocalizedManager::Text("PleaseWaitNotice", kPleaseWait));
        return;
    }
    UIAnim* a = anim.get();
    // Only a wheel that is fully up can be closed, so a second press during the hide does not
    // stamp the time again.
    if (!a || a->status() != UIAnimStatus::IsShow) return;
    GameStateManager::Main();
    a->Hide();
    StopCountDown();
    // The seconds left stop with the countdown and the time is stamped along with them. FillData
    // needs the pair: it takes the time since this stamp off the stored seconds at the next show.
    if (::UserData* user = DataManager::UserData()) user->SetTimeOnQuitSpinner(DateTime::Now());
}
