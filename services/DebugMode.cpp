/*
 * Switches debug mode on and off, saves the choice under the panel object's name, and keeps a
 * short in-app log beside the system log. A switch goes through SetIsOn, which stores the shared
 * flag, tells the listeners and then lets the live panel apply and save it. The flag, the log
 * entries and the events are static and outlast a panel, but saving and drawing need one. Listener
 * objects subscribe in Awake and read the current flag in OnEnable, so they need not have heard
 * the last change.
 */
#include "services/DebugMode.h"

#include <exception>

#include "engine/storage/DateTime.h"
#include "engine/storage/Prefs.h"
#include "game/data/AdsCalls.h"
#include "game/data/Catalogues.h"
#include "game/data/DataManager.h"
#include "game/data/UserData.h"
#include "services/ToastCalls.h"

namespace {
const bool kResetHooked = [] {
    Engine::AddResetHandler("DebugMode", [] { DebugMode::ResetStatics(); });
    return true;
}();
}  // namespace

// The events lose their listeners too, so an object from before the reset hears nothing until it
// subscribes again.
void DebugMode::ResetStatics() {
    instance.reset();
    IsAuto = false;
    events.clear();
    OnDebugModeChanged.Clear();
    OnCamModeChanged.Clear();
    isDebugMode_ = false;
}

void DebugMode::Awake() {
    (void)kResetHooked;
    // Must come before the SetIsOn call below, which reaches Apply through instance; otherwise the
    // stored state would not be applied to this panel.
    instance = this;
    Handle<DebugMode> self(this);
    if (Toggle* t = showLogPanelToggle.get())
        t->onValueChanged.AddListener([self](bool on) {
            // The flag is inverted: toggle on means SetLog(false), which shows the log; toggle off
            // means SetLog(true), which hides and empties it.
            if (DebugMode* d = self.get()) d->SetLog(!on);
        });
    else
        ::Log::Warning("[UILog] showLogPanel is NULL");
    if (Button* b = sendDebugButton.get())
        b->onClick.AddListener(this, &DebugMode::SendDebug);
    else
        ::Log::Warning("[UILog] sendDebugButton is NULL");
    if (Button* b = buttonDebugModeButton.get())
        b->onClick.AddListener(this, &DebugMode::CountTap);
    else
        ::Log::Warning("[UILog] buttonDebugModeButton is NULL");

    if (Toggle* t = debugModeToggle.get()) {
        // No stored entry counts as off. The key is the object's name, so renaming the object
        // loses the saved choice.
        SetIsOn(Prefs::GetInt(GetName(), 0) == 1);
        t->onValueChanged.AddListener([](bool on) { SetIsOn(on); });
    }
    if (Dropdown* d = camMode.get()) d->onValueChanged.AddListener([](int index) { OnCamModeChanged.Invoke(index); });
}

void DebugMode::OnDestroy() {
    // A newer panel may have taken over instance, and an older one going away must not clear it.
    if (instance.get() == this) instance.reset();
}

void DebugMode::SetIsOn(bool on) {
    // Stored before the event, so a listener that asks IsOn() gets the new value.
    isDebugMode_ = on;
    OnDebugModeChanged.Invoke(on);
    if (DebugMode* self = instance.get()) self->Apply(on);
}

void DebugMode::Apply(bool on) {
    if (on)
        debugModeIsOnEvent.Invoke();
    else
        debugModeIsOffEvent.Invoke();
    if (Toggle* t = debugModeToggle.get()) {
        // The silent setter is needed: a notifying one would run the toggle's listener, which
        // calls SetIsOn and comes back here.
        t->SetIsOnWithoutNotify(on);
        t->gameObject()->SetActive(on);
    }
    for (const Handle<GameObject>& go : debugGroup)
        if (GameObject* g = go.get()) g->SetActive(on);
    AdsCalls::SetIsDebug(on);
    Prefs::SetInt(GetName(), on ? 1 : 0);
    Prefs::Save();
}

void DebugMode::CountTap() {
    ++showDebugModeCount;
    // With a limit of 7, taps 1 to 7 return here and the 8th goes on. The count is not set back,
    // so each later tap switches the mode on again.
    if (showDebugModeCount <= tapsToShowDebugMode) return;
    ToastCalls::ShowLoading("Debug mode is show!", 3);
    SetIsOn(true);
    UpdateWinLose();
}

// Each entry ends in its own line break, so none is added here.
std::string DebugMode::Joined() {
    std::string all;
    for (const std::string& e : events) all += e;
    return all;
}

void DebugMode::Log(const std::string& message, bool error) {
    DebugMode* self = instance.get();
    // Without a panel the message goes to the system log alone and is not kept for a later panel.
    if (!self) {
        if (error)
            ::Log::Error(message);
        else
            ::Log::Info(message);
        return;
    }
    try {
        const std::string line =
            DateTime::Now().ToString(datePatt) + (error ? " - [ERROR] - " : " - ") + message + "\n";
        if (error) {
            events.insert(events.begin(), {kSeparator, line, kSeparator});
        } else {
            events.insert(events.begin(), line);
        }
        // An error adds three entries, so trim after inserting, or the cap would not hold.
        const size_t cap = static_cast<size_t>(std::max(self->eventsDebugShow, 0));
        // The oldest entries sit at the end, so they are the ones dropped: with a cap of 20 and 20
        // held, an error makes 23 and the last three go. A negative cap counts as 0 and keeps
        // nothing.
        if (events.size() > cap) events.resize(cap);
        if (error)
            ::Log::Error(message);
        else
            ::Log::Info(message);
        if (Text* t = self->textLog.get()) t->SetText(Joined());
    } catch (const std::exception& e) {
        ::Log::Error(std::string("[UILog] : ") + e.what());
    }
}

void DebugMode::ShowLog() {
    if (GameObject* p = logPanel.get()) p->SetActive(true);
    if (Text* t = textLog.get()) t->SetText(Joined());
}

void DebugMode::SetLog(bool clear) {
    if (!clear) {
        ShowLog();
        return;
    }
    if (GameObject* p = logPanel.get()) p->SetActive(false);
    events.clear();
    if (Text* t = textLog.get()) t->SetText("");
}

void DebugMode::SendDebug() { ::Log::Info("SendDebugMode " + Joined()); }

void DebugMode::UpdateWinLose() {
    DebugMode* self = instance.get();
    if (!self) return;
    Text* label = self->textWinLose.get();
    const UserData* user = DataManager::UserData();
    if (!label || !user) return;
    label->SetText("WS:" + std::to_string(user->winStreak()) + "  LS:" + std::to_string(user->loseStreak()));
}

void DebugMode::SwitchAutoPlay() {
    IsAuto = !IsAuto;
    ToastCalls::ShowNotice(std::string("Auto play is turned ") + (IsAuto ? "ON" : "OFF") + "!");
}

void DebugMode::UnlockSkins() {
    if (SkinsAsset* skins = DataManager::SkinsAsset())
        for (const auto& skin : skins->list)
            if (skin) skin->isUnlocked = true;
    DataManager::Save(false);
    ToastCalls::ShowNotice("All Skins have been unlocked!");
}

// ---------------------------------------------------------------- listener

void DebugModeListener::Awake() { DebugMode::OnDebugModeChanged.Add(this, &DebugModeListener::OnChanged); }

// Catches up with a change made before Awake subscribed, since that event does not come again.
void DebugModeListener::OnEnable() { OnChanged(DebugMode::IsOn()); }

void DebugModeListener::OnDestroy() { DebugMode::OnDebugModeChanged.Remove(this, &DebugModeListener::OnChanged); }

void DebugModeListener::OnChanged(bool on) {
    for (const Handle<GameObject>& h : objects) {
        // The try sits inside the loop, so one object that throws does not keep the others from
        // being switched.
        try {
            if (GameObject* go = h.get()) go->SetActive(on);
        } catch (const std::exception& e) {
            ::Log::Exception(e, "[DebugModeListener]");
        }
    }
}
