#pragma once
// The hidden panel for testers: a number of taps on a hidden button switches debug mode on (and it stays
// on across runs); it then shows its debug objects, keeps an in-app log of the newest messages, shows the
// streaks, offers a few cheats and a camera-mode choice, and tells the ad manager.
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

class DebugMode : public MonoBehaviour {
public:
    static constexpr const char* datePatt = "hh:mm:ss tt";
    static constexpr const char* kSeparator = "--------------------\n";

    // Shown only while debug mode is on.
    Handle<Toggle> debugModeToggle;
    // The hidden button whose taps are counted.
    Handle<Button> buttonDebugModeButton;
    Event<> debugModeIsOnEvent;
    Event<> debugModeIsOffEvent;
    std::vector<Handle<GameObject>> debugGroup;
    Handle<Button> sendDebugButton;
    Handle<Toggle> showLogPanelToggle;
    Handle<GameObject> logPanel;
    Handle<Text> textLog;
    Handle<Text> textWinLose;
    // The in-app log never holds more entries than this.
    int eventsDebugShow = 20;
    Color normalColor{1, 1, 1, 1};
    Color errorColor{200.0f / 255.0f, 0, 0, 1};
    // Taps counted on the hidden button in this run.
    int showDebugModeCount = 0;
    // Debug mode comes on with the first tap beyond this many.
    int tapsToShowDebugMode = 7;
    Handle<Dropdown> camMode;

    // Weak: the last one created.
    static inline Handle<DebugMode> instance;
    // The auto-play cheat; nothing else reads it.
    static inline bool IsAuto = false;
    // The in-app log, newest first.
    static inline std::vector<std::string> events;
    static inline Event<bool> OnDebugModeChanged;
    static inline Event<int> OnCamModeChanged;

    static bool IsOn() { return isDebugMode_; }
    // Acts on every assignment, the same value included.
    static void SetIsOn(bool on);

    // To the in-app log (with a panel) and the system log.
    static void Log(const std::string& message, bool error = false);
    static void LogError(const std::string& message) { Log(message, true); }
    // The streak line, when a panel with one exists.
    static void UpdateWinLose();

    // Shows the in-app log, or with clear empties it.
    void SetLog(bool clear);
    void SwitchAutoPlay();
    void UnlockSkins();
    // The hidden button's tap.
    void CountTap();
    // Writes the in-app log to the system log.
    void SendDebug();

    static void ResetStatics();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Apply(bool on);
    void ShowLog();
    static std::string Joined();

    static inline bool isDebugMode_ = false;
};

// Shows its objects exactly while debug mode is on.
class DebugModeListener : public MonoBehaviour {
public:
    std::vector<Handle<GameObject>> objects;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void OnChanged(bool on);
};
