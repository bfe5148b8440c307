#pragma once
// The rate-us popup, offered after enough finished levels: rating opens the store page, closing opens the
// feedback form. The threshold and the rated flag are kept in the preference store.
#include <functional>
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Selectable.h"
#include "framework/UIAnim.h"

class PopupReview : public MonoBehaviour {
public:
    static constexpr const char* kRatedKey = "isRated";
    static constexpr const char* kCountKey = "countWinToShow";

    Handle<UIAnim> anim;
    // The app's id on the store; it must pass the store-id check or the page is not opened.
    std::string androidAppId;
    std::string iphoneAppId;  // not used on this platform
    Handle<Button> submitButton;
    Handle<Button> closeButton;
    // Finished levels before the first prompt, and the step between prompts.
    int winToShow = 3;
    int winToShowStep = 2;  // not used
    // Run once the popup has hidden.
    std::function<void()> actionOnRate;
    std::function<void()> actionOnClose;

    // Weak: the last one created.
    static inline Handle<PopupReview> instance;
    // Shown in this run.
    static inline bool IsShowed = false;
    // Caches of the saved values, refreshed on every read and write.
    static inline int isRated = 0;
    static inline int countWinToShow = 3;

    // Shows the popup when it is time; nothing without a popup.
    static void CheckToShow();
    static bool IsTimeToShow();
    static void Show();

    static bool IsRated();
    static void SetIsRated(bool rated);
    // Finished levels needed for the next prompt; -1: never again.
    static int CountWinToShow();
    static void SetCountWinToShow(int count);

    // No in-app review on this platform: reports false after one frame.
    static Routine RequestReview(std::function<void(bool)> done);

    // The two buttons.
    void Rate();
    void Close();

    static void ResetStatics();

protected:
    void Awake() override;
    void Start() override;

private:
    void HideThen(std::function<void()> action);
    static int DefaultCount();
};
