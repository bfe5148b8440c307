#pragma once
// A short rank word that comes in large, shrinks to half its size, stays, and then rises or shrinks away.
// All of it runs in game time.
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"

class UIPerfectToast : public MonoBehaviour {
public:
    // The height the text rises to when it leaves; 0 makes it shrink away instead.
    float maxTranY = 100;
    Handle<Text> textMes;
    Handle<RectTransform> textMesRectTransform;
    Handle<CanvasGroup> canvasGroup;
    // The text's anchored height when the toast was made.
    float beginTranY = 0;

    static inline Handle<UIPerfectToast> instance;
    static inline Vector3 scaleMax{1, 1, 1};
    static inline Vector3 scaleRe{0.55f, 0.55f, 0.55f};
    static inline Vector3 scaleMin{0.5f, 0.5f, 0.5f};
    static inline bool isAnimation = false;
    static inline bool waitAnimationDone = false;
    static inline float timeIn = 0.25f;
    static inline float timeDelay = 0.25f;

    // On the toast of the scene; nothing without one.
    static void ShowUI(const std::string& mes, float timeAnimation);
    void Show(const std::string& mes) { Show(mes, 1.5f, false, Color::white()); }
    // A call made while a toast that asked to be waited for still runs is dropped. The colour is not used.
    void Show(const std::string& mes, float timeAutoHide, bool waitAnimation, Color color);

    // Program-start values of the class-wide fields (the engine reset calls it).
    static void ResetStatics();

protected:
    void Awake() override;

private:
    void Leave();
};
