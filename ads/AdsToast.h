#pragma once
// The ad layer's own small notice panel: fades in, holds for the given seconds and fades out, all on
// unscaled time. A new message replaces the one on show.
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "framework/UIAnim.h"

class AdsToast : public MonoBehaviour {
public:
    static constexpr float kFadeIn = 0.25f;
    static constexpr float kFadeOut = 0.125f;

    Handle<GameObject> content;
    // The first child of the toast object when not set.
    Handle<RectTransform> contentTransform;
    // Taken from contentTransform when not set.
    Handle<CanvasGroup> canvasGroup;
    Handle<Text> message;
    UIAnimStatus animStatus = UIAnimStatus::IsHide;  // not read

    // Weak: the last one created.
    static inline Handle<AdsToast> instance;

    // Both show the message for that many seconds; without a toast they only warn.
    static void ShowNotice(const std::string& mes, float seconds);
    static void ShowLoading(const std::string& mes, float seconds);
    void Hide();

protected:
    void Awake() override;

private:
    void Show(const std::string& mes, float seconds);
    int generation_ = 0;
};
