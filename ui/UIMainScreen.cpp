/*
 * Connects the home screen's buttons to the screens they open and keeps its texts current. While
 * enabled it listens for coin and language changes, and both lead to Fetch, which rewrites the
 * level and refreshes the upgrade buttons. Leaving by play takes two steps: the weapon choice must
 * take its show first, and only then does this screen hide. Show and OnPlay both judge a show by
 * comparing the animation status from before and after the call.
 */
#include "ui/UIMainScreen.h"

#include "framework/GameStateManager.h"
#include "game/data/DataManager.h"
#include "game/data/UserData.h"
#include "services/LocalizedManager.h"
#include "ui/LuckySpin.h"
#include "ui/PopupInCome.h"
#include "ui/UIButtonUpgrade.h"
#include "ui/UIRoleSelectScreen.h"

namespace {
// True only when the call itself moved the animation out of IsHide. One that was already showing
// gives false, so both values must be read around the same Show call.
bool Accepted(UIAnimStatus before, UIAnimStatus after) {
    return before == UIAnimStatus::IsHide && after != UIAnimStatus::IsHide;
}
}  // namespace

void UIMainScreen::Awake() {
    if (!anim) anim = GetComponent<UIAnim>();
    if (Button* b = playBtn.get()) b->onClick.AddListener(this, &UIMainScreen::OnPlay);
    if (Button* b = adsBtn.get()) b->onClick.AddListener(this, &UIMainScreen::OnIncome);
    if (Button* b = skinBtn.get()) b->onClick.AddListener(this, &UIMainScreen::OnSkin);
    if (Button* b = luckyWheelBtn.get()) b->onClick.AddListener(this, &UIMainScreen::OnLuckyWheel);
    // The callbacks hold a handle instead of this, so one that runs after the screen is gone finds
    // null and does nothing.
    Handle<UIMainScreen> self(this);
    for (auto& h : upgradeButtons)
        if (UIButtonUpgrade* up = h.get()) up->OnButtonClick([self] {
                if (UIMainScreen* s = self.get()) s->Fetch();
            });
}

void UIMainScreen::OnEnable() {
    // OnDisable removes both listeners, so changes made while the screen is disabled are missed
    // here; the Fetch in Show's start callback picks them up.
    UserDataBase::OnSoftCurrencyChanged.Add(this, &UIMainScreen::OnCoinChange);
    LocalizedManager::onSetLocalized.Add(this, &UIMainScreen::OnLanguageChange);
}

void UIMainScreen::OnDisable() {
    UserDataBase::OnSoftCurrencyChanged.Remove(this, &UIMainScreen::OnCoinChange);
    LocalizedManager::onSetLocalized.Remove(this, &UIMainScreen::OnLanguageChange);
}

UIAnimStatus UIMainScreen::Status() const {
    UIAnim* a = anim.get();
    return a ? a->status() : UIAnimStatus::IsHide;
}

::UserData* UIMainScreen::userData() { return DataManager::UserData(); }

void UIMainScreen::Fetch() {
    if (Text* t = levelTxt.get())
        if (::UserData* user = userData())
            t->SetText(LocalizedManager::Format("LevelFormat", "LEVEL {0}", user->level + 1));
    for (auto& h : upgradeButtons)
        if (UIButtonUpgrade* up = h.get()) up->FetchData();
}

void UIMainScreen::OnCoinChange(int, int) { Fetch(); }

void UIMainScreen::OnLanguageChange(bool) { Fetch(); }

void UIMainScreen::Show(Action onStart, Action onCompleted) {
    Button* play = playBtn.get();
    // Must be read before the button is switched off, because a refused show puts this value back.
    const bool playWasOn = play && play->interactable;
    if (play) play->interactable = false;
    // False hides the weapon choice without opening the mission panel afterwards.
    if (UIRoleSelectScreen* role = roleSelectPopup.get()) role->Hide(false);
    UIAnim* a = anim.get();
    if (!a) return;
    Handle<UIMainScreen> self(this);
    const UIAnimStatus before = a->status();
    a->Show(
        [self, onStart] {
            if (onStart) onStart();
            if (UIMainScreen* s = self.get()) s->Fetch();
        },
        [self, onCompleted] {
            if (UIMainScreen* s = self.get())
                if (Button* b = s->playBtn.get()) b->interactable = true;
            if (onCompleted) onCompleted();
        });
    // A refused show leaves the button as it was, so a screen already up does not lose its way to play.
    if (!Accepted(before, a->status()) && play) play->interactable = playWasOn;
}

void UIMainScreen::Hide() {
    if (UIAnim* a = anim.get()) a->Hide(nullptr, false);
}

void UIMainScreen::OnPlay() {
    Button* play = playBtn.get();
    // Off before the choice opens, so a second tap cannot run this again. After a successful
    // change of screens it stays off until the next Show completes.
    if (play) play->interactable = false;
    UIRoleSelectScreen* role = roleSelectPopup.get();
    const UIAnimStatus before = role ? role->Status() : UIAnimStatus::IsHide;
    if (role) role->Show();
    // Only once the weapon choice is on its way does this screen go: otherwise no screen would be left.
    if (!role || !Accepted(before, role->Status())) {
        Log::Warning("[UIMainScreen] the weapon choice did not show; play stays");
        if (play) play->interactable = true;
        return;
    }
    Hide();
}

void UIMainScreen::OnSkin() { GameStateManager::Shop(); }

void UIMainScreen::OnIncome() { PopupInCome::Show(); }

void UIMainScreen::OnLuckyWheel() {
    if (LuckySpin* wheel = luckySpinAnim.get())
        wheel->Show();
    else
        Log::Warning("[UIMainScreen] no lucky wheel in the scene");
}
