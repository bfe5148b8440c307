/*
 * Drives a finished fight from its result to the next state. ShowResult brings up the main panel
 * and ResultStep picks the branch: a win opens the win panel, a loss opens the revive offer while
 * offers remain, otherwise the lose panel. A declined or expired offer goes through NoReborn and
 * FinishOffer back into ShowResult, while a watched ad goes to Reborn. offerOpen_,
 * rebornAdPending_ and countDown_ are the offer's shared state. Panel and ad callbacks hold a
 * Handle to the screen and check it, because the screen may be gone when they run.
 */
#pragma once
// The generic end-of-fight screen: a revive offered by rewarded ad under a countdown, the win and lose
// panels, the navigation buttons and the interstitials that come with the panels. T is the concrete screen;
// it decides what a shown result does (OnShowResult).
#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <string>

#include "ads/AdsManager.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UI.h"
#include "framework/GameStateManager.h"
#include "framework/UIAnim.h"
#include "game/data/DataManager.h"
#include "ui/UIToast.h"

// T must derive from UIGameOverBase<T>, as Awake and Wire cast this to T without a check.
template <class T>
class UIGameOverBase : public MonoBehaviour {
public:
    using Action = std::function<void()>;

    static constexpr const char* kInterWin = "Inter_GameComple";
    static constexpr const char* kInterLose = "Inter_GameOver";
    // The unscaled wait between the hidden screen and the revive request.
    static constexpr float kReviveDelay = 0.5f;

    // The main panel; the screen's own when not set.
    Handle<UIAnim> anim;
    UIAnimStatus Status = UIAnimStatus::IsHide;
    Handle<UIAnim> animWin;
    Handle<UIAnim> animLose;
    Handle<Text> stageName;
    Handle<Button> backButton;
    Handle<Button> restartButton;
    Handle<Button> nextButton;
    // The revive offer.
    Handle<UIAnim> animContinue;
    // Offers made so far, raised as an offer opens and zeroed by Leave. With a maximum of 1, the
    // first loss makes the offer and declining it leads to the lose panel.
    int rebornCount = 0;
    int rebornCountMax = 1;
    Handle<Text> rebornByTitle;
    Handle<Text> rebornByDes;
    Handle<Text> rebornByInfo;
    float rebornElapsedTime = 0;
    int rebornElapsedMaxTime = 5;
    Handle<Text> rebornByCountDownText;
    Handle<Image> rebornByCountDownImage;
    Handle<Transform> rebornByCountDownImageDotTransform;
    Handle<Button> rebornBySkipButton;
    Handle<Button> noThanksButton;
    Handle<Button> rebornByAdsButton;
    Handle<Image> reviveTimeProcess;
    std::string placementReborn = "Reborn";
    // The share of the countdown still left, from 1 down to 0, as drawn by the fill image.
    float delta = 0;
    std::string timeStr;
    std::string timeStrLast;

    // Set in Awake, so the screen that woke last holds it.
    static inline Handle<T> instance;

    static ::UserData* userData() { return DataManager::UserData(); }
    static ::GameConfig* gameConfig() { return DataManager::GameConfig(); }
    bool IsShowContinue() const { return rebornCount < rebornCountMax; }
    // A revive ad has been asked for and has not answered yet.
    bool rebornAdPending() const { return rebornAdPending_; }

    virtual void NoReborn() {
        // The answer of a pending revive ad decides; the offer holds until then.
        if (rebornAdPending_) return;
        // Stopped here so that the countdown does not expire and decline a second time while the
        // panel hides.
        if (countDown_.running()) StopCoroutine(countDown_);
        if (GameStateManager::CurrentState() != GameState::GameOver) return;
        UIAnim* panel = animContinue.get();
        if (!panel) {
            FinishOffer();
            return;
        }
        Handle<UIGameOverBase> self(this);
        panel->Hide([self] {
            if (UIGameOverBase* s = self.get()) s->FinishOffer();
        });
    }

    virtual void ShowResult(bool isWin) {
        UIToast::ShowLoading("", 1);
        // Comes before any panel shows, so that buttons left over from an earlier result can be
        // put away first.
        InitResultData();
        Status = UIAnimStatus::IsShowing;
        UIAnim* main = anim.get();
        if (!main) {
            Log::Error("[UIGameOver] no main panel; the result is shown without it");
            ResultStep(isWin);
            return;
        }
        // The case after a declined offer: the main panel is still up, so the next step follows
        // without showing it again.
        if (main->status() == UIAnimStatus::IsShow) {
            ResultStep(isWin);
            return;
        }
        Handle<UIGameOverBase> self(this);
        main->Show([self, isWin] {
            if (UIGameOverBase* s = self.get()) s->ResultStep(isWin);
        });
        if (main->status() == UIAnimStatus::IsHide) Log::Warning("[UIGameOver] the result panel refused to show");
    }

    virtual void ShowContinue() {
        InitRebornData();
        offerOpen_ = true;
        Handle<UIGameOverBase> self(this);
        auto start = [self] {
            // The offer can be closed while its panel is still appearing, and then no countdown
            // may start.
            if (UIGameOverBase* s = self.get(); s && s->offerOpen_) s->countDown_ = s->StartCoroutine(s->DORebornCountDown());
        };
        ShowPanel(animContinue, start);
    }

    virtual void InitResultData() {}

    virtual void InitRebornData() {
        rebornCount += 1;
        if (Image* fill = reviveTimeProcess.get()) fill->SetFillAmount(1);
        SetActive(rebornByAdsButton, true);
        SetActive(noThanksButton, false);
        SetInteractable(true);
    }

    virtual void OnShowResult(bool isWin) = 0;

    virtual void Back() { Leave([] { GameStateManager::Load(); }); }
    virtual void Restart() { Leave([] { GameStateManager::Load(); }); }
    virtual void Next() { Leave([] { GameStateManager::Next(); }); }

    virtual void RebornByAds() {
        if (!offerOpen_ || rebornAdPending_) return;
        rebornAdPending_ = true;
        // Nothing else of the offer is pressed while the ad decides it.
        SetInteractable(false);
        Handle<UIGameOverBase> self(this);
        // Any outcome other than success reopens the buttons, and the countdown goes on from where
        // it stood.
        AdsManager::ShowVideoReward(placementReborn, "default", [self](AdEvent outcome, AdType) {
            UIGameOverBase* s = self.get();
            if (!s) return;
            s->rebornAdPending_ = false;
            s->SetInteractable(true);
            if (outcome == AdEvent::ShowSuccess) s->Reborn();
        });
    }

    Routine DORebornCountDown() {
        delta = 0;
        rebornElapsedTime = 0;
        const float length = static_cast<float>(rebornElapsedMaxTime);
        while (true) {
            // Tested before Held, so a time already used up ends the countdown even while it is
            // held.
            if (rebornElapsedTime >= length) {
                rebornElapsedTime = 9999;
                countDown_ = {};  // ending by itself: nothing to stop
                NoReborn();
                co_return;
            }
            if (!Held()) {
                // Computed before this frame's time is added, so the first drawn value is a full
                // 1. With 5 seconds, 2 elapsed gives 0.6.
                delta = length > 0 ? 1 - rebornElapsedTime / length : 0;
                rebornElapsedTime += Time::deltaTime();
                if (Image* fill = reviveTimeProcess.get()) fill->SetFillAmount(std::clamp(delta, 0.0f, 1.0f));
                Button* noThanks = noThanksButton.get();
                // The decline button appears after 70 percent of the time, at 3.5 of 5 seconds.
                if (rebornElapsedTime >= 0.7f * length && noThanks && !noThanks->gameObject()->activeSelf())
                    noThanks->gameObject()->SetActive(true);
            }
            co_await nullptr;
        }
    }

    // The revive itself: the screen goes, and the fight is asked to go on. The request is a delayed call
    // rather than a routine of the screen, since the hidden screen's object is switched off and would
    // take a routine with it.
    void Reborn() {
        // Closing the offer at once makes a second call do nothing.
        if (!offerOpen_) return;
        offerOpen_ = false;
        // Ends the countdown, which would otherwise run out and decline an offer just accepted.
        StopAllCoroutines();
        UIToast::Hide();
        Hide([] {
            Tweens::DelayedCall(
                kReviveDelay,
                [] {
                    // Checked again after the wait, since the game may have left GameOver in the
                    // meantime.
                    if (GameStateManager::CurrentState() == GameState::GameOver) GameStateManager::Revice(false);
                },
                true);
        });
    }

    // Takes one second off the countdown per press; the loop notices the end on its next pass.
    void SkipCountDown() { rebornElapsedTime += 1; }

    void Hide(Action onHideDone = nullptr) {
        Status = UIAnimStatus::IsHiding;
        for (Handle<UIAnim>* panel : {&animLose, &animContinue, &animWin})
            if (UIAnim* a = panel->get()) a->Hide();
        UIAnim* main = anim.get();
        if (!main) return;
        Handle<UIGameOverBase> self(this);
        main->Hide([self, onHideDone] {
            // Runs before Status becomes IsHide, so the callback still sees the value set earlier.
            if (onHideDone) onHideDone();
            if (UIGameOverBase* s = self.get()) s->Status = UIAnimStatus::IsHide;
        });
    }

protected:
    void Awake() override {
        if (!anim) anim = GetComponent<UIAnim>();
        instance = static_cast<T*>(this);
        // Panels saved switched off in the scene are switched on here, since an inactive object
        // does not get its start-up calls.
        for (Handle<UIAnim>* panel : {&animLose, &animWin, &animContinue})
            if (UIAnim* a = panel->get()) a->gameObject()->SetActive(true);
    }

    void Start() override {
        Wire(backButton, &UIGameOverBase::Back);
        Wire(restartButton, &UIGameOverBase::Restart);
        Wire(rebornByAdsButton, &UIGameOverBase::RebornByAds);
        Wire(nextButton, &UIGameOverBase::Next);
        Wire(rebornBySkipButton, &UIGameOverBase::SkipCountDown);
        Wire(noThanksButton, &UIGameOverBase::NoReborn);
    }

    void LateUpdate() override {
        if (Input::GetKeyDown(KeyCode::Escape)) SkipCountDown();
    }

    static void SetActive(const Handle<Button>& b, bool on) {
        if (Button* button = b.get()) button->gameObject()->SetActive(on);
    }

    // Base methods convert to pointers of T, and the virtual ones still dispatch to T's overrides.
    void Wire(const Handle<Button>& b, void (T::*method)()) {
        if (Button* button = b.get()) button->onClick.AddListener(static_cast<T*>(this), method);
    }

private:
    void ResultStep(bool isWin) {
        ::UserData* user = userData();
        const int level = user ? user->level : 0;
        // Without a configuration the threshold is 0. At a threshold of 3, a level 3 loss asks for
        // an interstitial, while a win does so only from level 4.
        const int threshold = gameConfig() ? gameConfig()->levelToShowInterAdsGameEnd() : 0;
        Handle<UIGameOverBase> self(this);
        if (isWin) {
            if (level > threshold) Interstitial(kInterWin);
            ShowPanel(animWin, [self] {
                if (UIGameOverBase* s = self.get()) s->OnShowResult(true);
            });
            return;
        }
        // An offer replaces the lose panel for now. When it ends unused, ResultStep runs again
        // with rebornCount raised and falls through to the panel below.
        if (IsShowContinue()) {
            ShowContinue();
            return;
        }
        if (level >= threshold) Interstitial(kInterLose);
        ShowPanel(animLose, [self] {
            if (UIGameOverBase* s = self.get()) s->OnShowResult(false);
        });
    }

    // The panel does not wait for the ad; the answer only takes down the loading notice that
    // ShowResult put up.
    static void Interstitial(const char* placement) {
        AdsManager::ShowInterstitial(placement, "default", true, [](AdEvent, AdType) { UIToast::Hide(); });
    }

    // done runs even when there is no panel, so a missing one does not stall the flow.
    void ShowPanel(const Handle<UIAnim>& panel, Action done) {
        UIAnim* p = panel.get();
        if (!p) {
            done();
            return;
        }
        if (p->started()) {
            p->Show(nullptr, std::move(done));
            return;
        }
        StartCoroutine(FirstShow(panel, std::move(done)));
    }

    // A panel that has never been on has its own start-up still to come, which switches a hidden panel
    // off: it is let through that first, a frame before it shows.
    Routine FirstShow(Handle<UIAnim> panel, Action done) {
        UIAnim* p = panel.get();
        if (p) {
            // Transparent for the frame in between, so the panel does not flash up before its show
            // animation.
            if (CanvasGroup* group = p->canvasGroup.get()) group->alpha = 0;
            p->gameObject()->SetActive(true);
        }
        co_await nullptr;
        // Fetched again, as the panel may have been destroyed during the frame waited.
        p = panel.get();
        if (p)
            p->Show(nullptr, std::move(done));
        else
            done();
    }

    void FinishOffer() {
        offerOpen_ = false;
        // The result follows the state of this moment, not the loss that opened the offer.
        const GameState now = GameStateManager::CurrentState();
        Log::Info(std::string("animContinue: Hide - GameStateManager: ") + EnumToString(now));
        ShowResult(now == GameState::Complete);
    }

    // The countdown stands still while a popup shows, a loading notice covers the screen, or a revive ad
    // is being decided.
    bool Held() const {
        if (rebornAdPending_) return true;
        // One popup in any state but IsHide is enough, so those still appearing or disappearing
        // hold the countdown too.
        for (const Handle<UIAnim>& h : UIAnimManager::PopupList)
            if (const UIAnim* popup = h.get(); popup && popup->status() != UIAnimStatus::IsHide) return true;
        return UIToast::toastType == ToastType::Loading && UIToast::Status != UIAnimStatus::IsHide;
    }

    void SetInteractable(bool on) {
        for (Handle<Button>* b : {&rebornByAdsButton, &noThanksButton, &rebornBySkipButton})
            if (Button* button = b->get()) button->interactable = on;
    }

    void Leave(Action then) {
        Handle<UIGameOverBase> self(this);
        Hide([self, then] {
            // Reset before the state change, so that the next fight starts with its offers
            // restored.
            if (UIGameOverBase* s = self.get()) s->rebornCount = 0;
            then();
        });
    }

    Coroutine countDown_;
    // True from ShowContinue until Reborn or FinishOffer; a revive is accepted only in between.
    bool offerOpen_ = false;
    bool rebornAdPending_ = false;
};
