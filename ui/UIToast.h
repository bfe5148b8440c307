#pragma once
// The game's one notice panel: slides in from a marker, shows one line with an icon and the kind's sound,
// and slides out after a number of seconds of real time, so a paused game (a full-screen ad) does not hold
// it. A Loading notice also raises an input blocker, so the toast doubles as the wait cover. A new notice
// replaces the current one; nothing is queued.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "framework/UIAnim.h"

enum class ToastType : int32_t { Loading = 0, Notification = 1, Error = 2, Unlock = 3 };

class UIToast : public MonoBehaviour {
public:
    Handle<RectTransform> mainTransform;
    // The sliding panel: (0, 0) is its shown place; inactive while hidden.
    Handle<RectTransform> contentTransform;
    // Its anchored position is the panel's hidden place.
    Handle<RectTransform> contentStartPos;
    Handle<CanvasGroup> contents;
    Handle<Button> closeButton;
    Handle<Text> message;
    // The input blocker, on only while a Loading notice shows.
    Handle<GameObject> deActive;
    Handle<Image> iconImage;
    // Sprite names; empty leaves the icon as it was. Sound names; empty plays nothing.
    std::string iconLoading;
    std::string iconNotification, soundNotification;
    std::string iconError, soundError;
    std::string iconUnlock, soundUnlock;
    std::string iconTip;
    int indexTest = 0;

    static inline Handle<UIToast> instance;
    // The kind of the last notice shown.
    static inline ToastType toastType = ToastType::Loading;
    // IsHide, IsShowing (sliding in), IsShow, IsHiding (sliding out).
    static inline UIAnimStatus Status = UIAnimStatus::IsHide;
    // Plays a sound by name; the sound service unless a test replaces it.
    static inline std::function<void(const std::string&)> playSound;

    static void ShowNotice(const std::string& mes);
    static void ShowError(const std::string& mes);
    static void ShowUnlock(const std::string& mes, const std::string& sprite = "");
    static void ShowLoading(const std::string& mes, float timeAutoHide, const std::string& icon = "");
    static void Show(const std::string& mes, const std::string& icon, ToastType type, float timeAutoHide);
    // Ends the current notice at the next frame; the flag changes nothing.
    static void Hide(bool active = false);

    static std::string IconNotification();
    static std::string IconError();
    static std::string IconUnlock();
    static std::string IconTip();

    void Show(const std::string& mes) { ShowNotice(mes); }
    // Leaves a Loading notice up.
    void Close();
    void Test();

    // The seconds of real time the current notice still stays.
    float elapsedTime() const { return elapsedTime_; }

protected:
    void Awake() override;
    void Start() override;

private:
    static UIToast* Instance();
    void ShowInternal(const std::string& mes, ToastType type, float seconds, const std::string& icon,
                      std::string sound);
    void CrossFade(const std::string& text);
    void SlideIn(const std::string& text);
    Routine AutoHide();
    void SetTextShown(bool shown);

    float elapsedTime_ = 0;
    std::string text_;
    Coroutine autoHide_;
};
