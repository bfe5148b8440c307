/*
 * Decides when to ask the player for a rating and handles the answer. CheckToShow compares the
 * player's wins with a saved threshold, and Show moves that threshold on and sets what follows
 * each button. Rate opens the store page and stores the rated flag, while Close leads to the
 * feedback form. IsShowed allows one prompt per run; the rated flag and the threshold persist in
 * Prefs.
 */
#include "services/PopupReview.h"

#include <cstdint>
#include <stdexcept>

#include "engine/device/Browser.h"
#include "engine/storage/Prefs.h"
#include "game/data/DataManager.h"
#include "game/data/UserData.h"
#include "services/FirebaseManager.h"
#include "services/PopupFeedback.h"

namespace {
// Initialising this constant registers the handler as a side effect, so no popup has to exist for
// it.
const bool kResetHooked = [] {
    Engine::AddResetHandler("PopupReview", [] { PopupReview::ResetStatics(); });
    return true;
}();

int64_t TotalPlay() {
    const UserData* user = DataManager::UserData();
    return user ? user->totalPlay() : 0;
}
}  // namespace

void PopupReview::ResetStatics() {
    instance.reset();
    IsShowed = false;
    isRated = 0;
    countWinToShow = 3;
}

int PopupReview::DefaultCount() {
    PopupReview* self = instance.get();
    // Keeps the threshold readable without a popup; 3 matches the default of winToShow.
    return self ? self->winToShow : 3;
}

bool PopupReview::IsRated() {
    isRated = Prefs::GetInt(kRatedKey, 0);
    return isRated > 0;
}

void PopupReview::SetIsRated(bool rated) {
    isRated = rated ? 1 : 0;
    Prefs::SetInt(kRatedKey, isRated);
    Prefs::Save();
}

int PopupReview::CountWinToShow() {
    countWinToShow = Prefs::GetInt(kCountKey, DefaultCount());
    return countWinToShow;
}

void PopupReview::SetCountWinToShow(int count) {
    countWinToShow = count;
    Prefs::SetInt(kCountKey, count);
    Prefs::Save();
}

bool PopupReview::IsTimeToShow() {
    const UserData* user = DataManager::UserData();
    // Both saved values are read before any test, so the log line shows them even when the answer
    // is already no.
    const bool rated = IsRated();
    const int count = CountWinToShow();
    const int totalWin = user ? user->totalWin : 0;
    Log::Info("IsTimeToShow Show Review IsRated: " + std::string(rated ? "True" : "False") + " IsShowed " +
              (IsShowed ? "True" : "False") + " " + std::to_string(totalWin) + "/" + std::to_string(count));
    // Without a record there is nothing to count yet.
    if (!user || rated || IsShowed || count < 0) return false;
    // A negative count was turned away above, since any total would pass a test against -1.
    return totalWin >= count;
}

void PopupReview::CheckToShow() {
    if (!instance) return;
    if (IsTimeToShow()) Show();
}

void PopupReview::Show() {
    PopupReview* self = instance.get();
    if (!self) return;
    UIAnim* a = self->anim.get();
    if (!a) {
        Log::Warning("[PopupReview] no animation; not shown");
        return;
    }
    // A refused show (another popup coming in) must not use up a prompt.
    a->Show();
    if (a->status() != UIAnimStatus::IsShowing && a->status() != UIAnimStatus::IsShow) return;
    IsShowed = true;
    // With winToShow 3 the saved count goes 3, 6, then -1, because 6 + 3 reaches 3 * 3. That makes
    // two prompts, at 3 and 6 wins, in separate runs.
    int count = CountWinToShow() + self->winToShow;
    if (count >= 3 * self->winToShow) count = -1;
    SetCountWinToShow(count);
    // Set on every successful show, before either button's action is handed to HideThen.
    self->actionOnRate = [] { SetCountWinToShow(-1); };
    self->actionOnClose = [] { PopupFeedback::ShowFeedback(0); };
}

Routine PopupReview::RequestReview(std::function<void(bool)> done) {
    co_await WaitForNextFrame();
    if (done) done(false);
}

void PopupReview::Awake() {
    (void)kResetHooked;
    instance = this;
    if (!anim) anim = GetComponent<UIAnim>();
}

void PopupReview::Start() {
    if (Button* b = submitButton.get()) b->onClick.AddListener(this, &PopupReview::Rate);
    if (Button* b = closeButton.get()) b->onClick.AddListener(this, &PopupReview::Close);
}

void PopupReview::HideThen(std::function<void()> action) {
    UIAnim* a = anim.get();
    if (!a) return;
    // The action is moved into the callback, so it no longer depends on the popup's own fields.
    // Without an animation the early return above means it does not run.
    a->Hide([action = std::move(action)] {
        if (action) action();
    });
}

void PopupReview::Rate() {
    try {
        const std::string url = Browser::MarketUrl(androidAppId);
        // Throwing skips everything below: with no store page opened, the player is not marked as
        // rated, no event is logged and the popup stays up.
        if (url.empty() || !Browser::OpenURL(url)) throw std::runtime_error("the store page could not be opened");
        FirebaseManager::LogEvent("rate_submit", EventParams{{"total_play", TotalPlay()}});
        SetIsRated(true);
        HideThen(actionOnRate);
    } catch (const std::exception& e) {
        Log::Exception(e, "[PopupReview] Rate");
    }
}

void PopupReview::Close() {
    FirebaseManager::LogEvent("rate_close", EventParams{{"total_play", TotalPlay()}});
    HideThen(actionOnClose);
}
