/*
 * Keeps a point in wall-clock time, with DateTime::MinValue standing for none, and mirrors it in
 * Prefs under the object's name, so widgets of the same name share one entry. Awake loads the
 * point, and a coroutine redraws the remaining time each second while the widget is enabled. A
 * point that has passed stays set until a press or ResetTime forgets it; only then does
 * SetPointTime take another.
 */
#include "ui/UITimeCountDown.h"

#include "engine/storage/Prefs.h"
#include "framework/DateTimeConverter.h"

UITimeCountDown::UITimeCountDown() {
    OnTime.Add([](DateTime) { Log::Info("NOW is the time! Do something!"); });
}

void UITimeCountDown::Awake() {
    if (Button* b = button.get()) {
        // Listeners added to the button from code before this are dropped, leaving OnPress to
        // answer the press.
        b->onClick.RemoveAllListeners();
        Handle<UITimeCountDown> self(this);
        b->onClick.AddListener([self] {
            if (self) self->OnPress();
        });
    }
    // With nothing stored, the fallback is the point already held, written as text, so both cases
    // go through the same parse.
    const std::string saved = Prefs::GetString(gameObject()->name, pointTime_.ToString());
    if (auto parsed = DateTime::TryParse(saved)) {
        pointTime_ = *parsed;
        Log::Info(gameObject()->name + " point time " + pointTime_.ToString());
    } else {
        Log::Warning(gameObject()->name + ": unreadable point time \"" + saved + "\", none set");
        pointTime_ = DateTime::MinValue();
    }
    Refresh();
}

void UITimeCountDown::OnEnable() { StartCoroutine(CountDown()); }

// Nothing is lost by stopping: the next enable compares the point with the clock again, so
// disabled time counts too.
void UITimeCountDown::OnDisable() { StopAllCoroutines(); }

void UITimeCountDown::SetPointTime(const DateTime& value) {
    if (value == pointTime_ || HasPoint()) return;
    pointTime_ = value;
    StopAllCoroutines();
    // An inactive widget only keeps the point; OnEnable starts its countdown later.
    if (gameObject()->activeInHierarchy()) StartCoroutine(CountDown());
    Prefs::SetString(gameObject()->name, pointTime_.ToString());
    Prefs::Save();
}

bool UITimeCountDown::IsTime() {
    // The HasPoint test is needed because MinValue lies before any current time and would
    // otherwise count as due.
    isTime_ = HasPoint() && pointTime_ <= DateTime::Now();
    return isTime_;
}

std::string UITimeCountDown::CountDownStatusOnTime() {
    const std::string saved = Prefs::GetString(kStatusOnTimeKey, "NOW Action!");
    if (!saved.empty() && saved != countDownStatusOnTime) countDownStatusOnTime = saved;
    return saved;
}

void UITimeCountDown::SetCountDownStatusOnTime(const std::string& text) {
    countDownStatusOnTime = text;
    // Unlike the point time, this key is the same for every widget, so the stored text is shared.
    Prefs::SetString(kStatusOnTimeKey, text);
    Prefs::Save();
}

void UITimeCountDown::Forget() {
    StopAllCoroutines();
    pointTime_ = DateTime::MinValue();
    // The store forgets it too, or every restart would make the widget due again.
    Prefs::DeleteKey(gameObject()->name);
    Prefs::Save();
}

void UITimeCountDown::ResetTime() {
    Forget();
    Refresh();
}

void UITimeCountDown::Refresh(bool fromRoutine) {
    status_ = DateTimeConverter::ToCountDown(pointTime_);
    Text* label = countDownStatus.get();
    // The countdown text is empty both when due and when unset; HasPoint tells the two apart.
    if (status_.empty() && HasPoint()) {
        if (label) label->SetText(countDownStatusOnTime);
        // The routine's own first look is not an arrival: creation or the last refresh already told.
        if (fromRoutine) return;
        // Stopped before the event, so a countdown that a handler starts after ResetTime is not
        // stopped along with the old one.
        StopAllCoroutines();
        Engine::Guard("UITimeCountDown.OnTime", [&] { OnTime.Invoke(pointTime_); });
    } else if (status_.empty()) {
        if (label) {
            label->SetText("--");
            if (hideStatusIfNotTime) label->gameObject()->SetActive(false);
        }
    } else if (label) {
        label->SetText("-" + status_);
    }
}

Routine UITimeCountDown::CountDown() {
    // Refresh may have hidden the label while no point was set, so it is switched on before the
    // first look.
    if (Text* label = countDownStatus.get()) label->gameObject()->SetActive(true);
    Refresh(true);
    while (pointTime_ > DateTime::Now()) {
        Refresh(true);
        co_await WaitForSeconds(1);
    }
}

void UITimeCountDown::OnPress() {
    if (IsTime()) {
        // Forgotten before the event is raised, so a handler can set the next point at once;
        // SetPointTime would refuse it while the old one stood.
        Forget();
        Refresh();
        EventIsTime.Invoke();
    } else {
        EventIsNotTime.Invoke();
    }
}
