#pragma once
// The show and hide animation of every screen and popup: slides the panel in from a screen edge and out
// to one, or fades it, on unscaled time; tracks a four-valued status; calls the caller's callbacks and the
// panel's designer events at fixed points; activates and deactivates the panel.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/core/Core.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UI.h"
#include "framework/EnumNames.h"

enum class UIAnimStatus : int32_t { IsHide = 0, IsShowing = 1, IsHiding = 2, IsShow = 3 };
enum class NavigationType : int32_t { None = 0, Screen = 1, Popup = 2 };
enum class MovePosition : int32_t {
    ParentPosition = 0,
    TopScreenEdge = 1,
    RightScreenEdge = 2,
    BottomScreenEdge = 3,
    LeftScreenEdge = 4,
};
enum class AnimType : int32_t { None = 0, SlideIn = 1, SlideOut = 2, FadeIn = 3, FadeOut = 4 };

inline std::span<const EnumEntry<UIAnimStatus>> EnumEntries(UIAnimStatus) {
    static constexpr std::array<EnumEntry<UIAnimStatus>, 4> entries{{
        {UIAnimStatus::IsHide, "IsHide"},
        {UIAnimStatus::IsShowing, "IsShowing"},
        {UIAnimStatus::IsHiding, "IsHiding"},
        {UIAnimStatus::IsShow, "IsShow"},
    }};
    return entries;
}
inline std::span<const EnumEntry<NavigationType>> EnumEntries(NavigationType) {
    static constexpr std::array<EnumEntry<NavigationType>, 3> entries{{
        {NavigationType::None, "None"},
        {NavigationType::Screen, "Screen"},
        {NavigationType::Popup, "Popup"},
    }};
    return entries;
}
inline std::span<const EnumEntry<MovePosition>> EnumEntries(MovePosition) {
    static constexpr std::array<EnumEntry<MovePosition>, 5> entries{{
        {MovePosition::ParentPosition, "ParentPosition"},
        {MovePosition::TopScreenEdge, "TopScreenEdge"},
        {MovePosition::RightScreenEdge, "RightScreenEdge"},
        {MovePosition::BottomScreenEdge, "BottomScreenEdge"},
        {MovePosition::LeftScreenEdge, "LeftScreenEdge"},
    }};
    return entries;
}
inline std::span<const EnumEntry<AnimType>> EnumEntries(AnimType) {
    static constexpr std::array<EnumEntry<AnimType>, 5> entries{{
        {AnimType::None, "None"},
        {AnimType::SlideIn, "SlideIn"},
        {AnimType::SlideOut, "SlideOut"},
        {AnimType::FadeIn, "FadeIn"},
        {AnimType::FadeOut, "FadeOut"},
    }};
    return entries;
}
inline std::string ToString(UIAnimStatus s) { return EnumToString(s); }

class UIAnim : public MonoBehaviour {
public:
    using Action = std::function<void()>;

    NavigationType navigation = NavigationType::None;
    bool playWithParent = true;
    bool playAnimAtStart = false;

    AnimType animationIn = AnimType::SlideIn;
    Ease easeIn = Ease::OutCubic;
    MovePosition positionStart = MovePosition::BottomScreenEdge;
    float timeAnimationIn = 0.25f;
    float timeDelayIn = 0;
    Event<> onShowStart;
    Event<> onShowCompleted;

    AnimType animationOut = AnimType::SlideOut;
    Ease easeOut = Ease::InCubic;
    MovePosition positionOut = MovePosition::BottomScreenEdge;
    float timeAnimationOut = 0.175f;
    float timeDelayOut = 0;
    Event<> onHideCompleted;

    Handle<RectTransform> rectTransform;
    // Set when the panel is created, only for fading panels: its presence selects fading from then on.
    Handle<CanvasGroup> canvasGroup;
    Action actionOnHideCompleted;
    std::vector<Handle<UIAnim>> listAnimation;

    Event<UIAnimStatus> OnAnimStatusChanged;

    UIAnimStatus status() const { return _status; }
    // Raises OnAnimStatusChanged when the value changes.
    void SetStatus(UIAnimStatus value);
    bool isAnimation() const { return _status == UIAnimStatus::IsShowing || _status == UIAnimStatus::IsHiding; }

    // Refused (with a warning, no callback) unless hidden, and while another panel of the same kind
    // (screen or popup) is animating in. actionOnHideCompleted is kept for the next hide.
    void Show(Action actionOnShowStart = nullptr, Action actionOnShowCompleted = nullptr,
              Action actionOnHideCompleted = nullptr);
    // Whether Show would be taken now.
    bool CanShow() const;
    // Without force nothing happens while hidden or hiding.
    void Hide(Action onCompleted = nullptr, bool force = false);
    void SetShow() { Show(); }
    void SetHide(bool force) { Hide(nullptr, force); }
    void SetActive(bool value);

protected:
    void Awake() override;
    void Start() override;

private:
    std::vector<UIAnim*> Children();
    void ShowChildren();
    void HideChildren();

    UIAnimStatus _status = UIAnimStatus::IsHide;
};

// On the interface root: the measure of every slide, and the panels that have been shown as screens and
// as popups (held weakly; destroyed panels drop out).
class UIAnimManager : public MonoBehaviour {
public:
    static inline Handle<UIAnimManager> instance;
    static inline Handle<Transform> RootTransform;
    static inline Handle<RectTransform> RootRectTransform;
    static inline std::vector<Handle<UIAnim>> ScreenList;
    static inline std::vector<Handle<UIAnim>> PopupList;
    static constexpr Vector2 startAnchoredPosition2D{0, 0};

    // The anchored position that puts the rectangle just beyond the given edge of the root.
    static Vector2 GetPosBy(const RectTransform* rect, MovePosition position);
    // On the manager when there is one; otherwise nothing.
    static Coroutine StartDoCoroutine(Routine routine);

protected:
    void Awake() override;

private:
    friend class UIAnim;
    static void Hook();
    // Live entries only; dead ones are dropped.
    static std::vector<UIAnim*> Live(std::vector<Handle<UIAnim>>& list);
};
