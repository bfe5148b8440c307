/*
 * Drives the loading cover through static calls that look the screen up by handle each time. The
 * progress lives in class statics rather than in the instance, so Process and DoRollBack keep
 * counting when no screen exists and only the drawing is skipped. Process computes the fraction
 * and ShowView paints it; ResetView sets both to empty, and DoRollBack steps down over several
 * frames before it can hide the cover through Init.
 */
#include "ui/UILoadGame.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/Tweens.h"
#include "services/LocalizedManager.h"

namespace {
const bool kResetHooked = [] {
    Engine::AddResetHandler("UILoadGame", [] {
        UILoadGame::instance.reset();
        UILoadGame::currentProcess = 0;
        UILoadGame::lastProcess = 0;
    });
    return true;
}();

UILoadGame* Screen() { return UILoadGame::instance.get(); }

// A null percent or status leaves that label as it is. The slider is set without notifying, so its
// change listeners do not run.
void ShowView(float value, const char* percent, const std::string* status) {
    UILoadGame* s = Screen();
    if (!s) return;
    if (Image* i = s->imageTimer.get()) i->SetFillAmount(value);
    if (percent)
        if (Text* t = s->percentLabel.get()) t->SetText(percent);
    if (status)
        if (Text* t = s->statusLabel.get()) t->SetText(*status);
    if (Slider* sl = s->processSlider.get()) sl->SetValueWithoutNotify(value);
}
}  // namespace

void UILoadGame::Awake() {
    (void)kResetHooked;
    instance = this;
    if (!anim) anim = GetComponent<UIAnim>();
}

void UILoadGame::Init(bool show, Action actionOnDone) {
    UILoadGame* s = Screen();
    if (!s) {
        Log::Warning("[UILoadGame] no loading screen");
        // Still resets the class-wide progress, so a fill loop starts from 0; actionOnDone is
        // dropped on this path.
        if (show) ResetView();
        return;
    }
    UIAnim* a = s->anim.get();
    if (show) {
        Tweens::DOScale(s->transform(), 1.0f, 0.25f);
        ResetView();
        if (a) a->Show(nullptr, std::move(actionOnDone));
    } else if (a) {
        a->Hide(std::move(actionOnDone), false);
    }
}

void UILoadGame::Process(float start, float end, float process, const std::string& status) {
    if (process == -1.0f)
        currentProcess += kStep;
    else
        currentProcess = start + (end - start) * process;
    if (currentProcess < 0) return;
    int p = static_cast<int>(std::floor(currentProcess * 100.0f));
    std::string percent = std::to_string(p);
    std::string line = status.empty() ? LocalizedManager::Text("LoadingDefaultStatus", kDefaultStatus) : status;
    // From 100 up the percentage label is not written and keeps its last value, while the bar and
    // status still change.
    ShowView(currentProcess, p < 100 ? percent.c_str() : nullptr, &line);
}

void UILoadGame::Status(const std::string& text) {
    if (UILoadGame* s = Screen())
        if (Text* t = s->statusLabel.get()) t->SetText(text);
}

void UILoadGame::ResetView() {
    currentProcess = 0;
    lastProcess = 0;
    std::string empty;
    ShowView(0, "0", &empty);
}

Routine UILoadGame::DoRollBack(Action actionOnDone, bool autoHide, std::string status) {
    while (currentProcess > 0) {
        // Takes a tenth of what is left, from 1.0 to 0.9 and then 0.81. The minimum of 0.01 makes
        // the loop reach zero instead of only coming closer to it.
        currentProcess -= std::max(currentProcess * 0.1f, 0.01f);
        if (currentProcess * 100.0f >= 0) {
            std::string percent = std::to_string(static_cast<int>(std::lround(currentProcess * 100.0f)));
            ShowView(currentProcess, percent.c_str(), status.empty() ? nullptr : &status);
        } else if (UILoadGame* s = Screen()) {
            if (Text* t = s->percentLabel.get()) t->SetText("!?");
        }
        co_await nullptr;
    }
    // An empty status clears the line here, although the loop above left it alone.
    Status(status);
    if (autoHide)
        Init(false, [actionOnDone] {
            if (actionOnDone) actionOnDone();
        });
}

void UILoadGame::Hide() {
    if (UILoadGame* s = Screen())
        if (UIAnim* a = s->anim.get()) a->Hide(nullptr, false);
}
