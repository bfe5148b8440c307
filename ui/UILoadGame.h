#pragma once
// The full-screen loading cover of the game scene: a bar (a filled image and a slider showing the same
// fraction), a percentage and a status line. Everything is reached through static operations on the one
// instance; the progress itself is class-wide, so the callers' fill loops end even without the screen.
#include <functional>
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "framework/UIAnim.h"

class UILoadGame : public MonoBehaviour {
public:
    using Action = std::function<void()>;
    static constexpr float kStep = 0.03f;
    static constexpr const char* kDefaultStatus = "Processing... please wait!";

    // Each view is optional; a missing one is skipped.
    Handle<Text> statusLabel;
    Handle<Text> percentLabel;
    Handle<Image> imageTimer;
    Handle<Slider> processSlider;
    Handle<UIAnim> anim;

    static inline Handle<UILoadGame> instance;
    // 0 empty, 1 full; not clamped. Only ResetView sets it back to 0.
    static inline float currentProcess = 0;
    static inline float lastProcess = 0;

    // With show: scale to 1 over 0.25 s, reset the view, play the show animation (actionOnDone when it has
    // shown). Without: the unforced hide, actionOnDone when it has hidden (never on a hidden screen).
    static void Init(bool show, Action actionOnDone);
    // A process of exactly -1 adds one step; otherwise the progress is start + (end - start) x process.
    static void Process(float start, float end, float process, const std::string& status);
    static void Status(const std::string& text);
    static void ResetView();
    // Runs the bar back to empty, one step per frame; with autoHide, hides and then runs actionOnDone.
    static Routine DoRollBack(Action actionOnDone, bool autoHide, std::string status);
    static void Hide();

protected:
    void Awake() override;
};
