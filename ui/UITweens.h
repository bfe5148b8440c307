#pragma once
// Small tween shortcuts of the interface: pops, moves, turns and shakes of transforms, fades and moves of
// graphics, counting and typed texts, and the two pooled floating-text spawners. All run in game time; a
// callback runs once, when the operation's last tween ends.
#include <functional>
#include <string>

#include "engine/core/Core.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UI.h"

class TransformTween {
public:
    using Action = std::function<void()>;
    // Without return: to scaleTo in 0.35 x time. With return: stops the running tweens, then after the
    // delay to scaleTo in 0.35 x time and back to scaleFrom in 0.65 x time.
    static void DoScale(Transform* t, float scaleFrom, float scaleTo, float timeAnimation, float delayTime,
                        bool autoRevese);
    static void DoMoveZ(Transform* t, float from, float to, float timeAnimation, float delayTime, bool autoRevese,
                        Action onDone = nullptr);
    static void DoRotateZ(Transform* t, float to, float timeAnimation, float delayTime, Action onDone = nullptr);
    static void DoShakeScreen(Transform* t, float timeAnimation, float strength, float timeDelay,
                              Action onDone = nullptr);
    // loop full turns of -360 degrees about z, each continuing from the last.
    static void DoRotate(Transform* t, float timeAnimation, int loop, Action onAnimationDone = nullptr,
                         bool resetLocal = false);
    // The local height to detalY and back; one loop is one direction.
    static void DoJump(Transform* t, float timeAnimation, int loop, float detalY, Action onAnimationDone = nullptr,
                       bool resetLocal = false);
};

class GraphicExtend {
public:
    using Action = std::function<void()>;
    static void DOFadeInOut(Graphic* g, float timeAnimationIn, float timeAppear, float timeAnimationOut,
                            float startValue, float endValue, float delayTime, bool reverse,
                            Action actionOnDone = nullptr);
    static void DOFadeIn(Graphic* g, float timeAnimation, float delayTime, float startValue, float endValue,
                         Action actionOnDone = nullptr);
    static void DOScaleInOut(Graphic* g, float timeIn, float timeAppear, float timeOut, Action actionOnDone = nullptr);
    static void DOScaleInOut(Graphic* g, float timeAnimation, Action actionOnDone = nullptr);
    static void DOScale(Graphic* g, float timeAnimation, float startValue, float endValue, float timeDelay,
                        Action actionOnDone = nullptr);
    static void DoMoveY(Graphic* g, float posY, float timeAnimation, Action actionOnDone = nullptr);
    static void DOOffsetY(Graphic* g, float yOffset, float timeAnimation, float timeDelay,
                          Action actionOnDone = nullptr);
    static void SetAnchorPos(Graphic* g, Vector2 pos);
};

class TextExtend {
public:
    // Counts whole values from startValue to endValue; a time of -1 is endValue / 100 s within 0.25..1.5.
    // An earlier count on the same text stops where it is. onChanged hears each newly shown value.
    static void DOText(Text* uiText, int startValue, int endValue, float timeAnimation, float delayTime,
                       const std::string& format, std::function<void(int)> onChanged = nullptr,
                       std::function<void()> onDone = nullptr);
    // Types endValue over the text (markup not read); the format is not used.
    static void DOText(Text* uiText, const std::string& startValue, const std::string& endValue, float timeAnimation,
                       float delayTime, const std::string& fomat, std::function<void()> onDone = nullptr,
                       ScrambleMode scrambleMode = ScrambleMode::None);
};

class TextMeshExtend {
public:
    // Sets the text and moves the world height to yOffset (a height, not an offset).
    static void DoMoveY(WorldText* textMesh, const std::string& text, float yOffset, float timeAnimation,
                        std::function<void()> actionOnDone = nullptr);
};

// Pooled interface texts that pop up, rise and fade out.
class UITextEffectManager : public MonoBehaviour {
public:
    Handle<Text> text;
    int defaultFontSize = 28;
    float moveYOffset = 60;
    float timeAnimation = 0.25f;
    int initialPoolSize = 10;

    // A size of 0 takes defaultFontSize. Returns the spawned text (null without a template).
    Text* DoAnimation(const std::string& content, Color color, Vector3 startPos, int fontSize = 0);
    Text* DoAnimation(const std::string& content, Color color, Vector3 startPos, int fontSize, float moveY,
                      float time);

protected:
    void Start() override;
};

// Pooled world texts that rise and go back to the pool.
class TextMeshEffectManager : public MonoBehaviour {
public:
    Handle<WorldText> textMesh;
    float moveYOffset = 1;
    float timeAnimation = 0.25f;
    int initialPoolSize = 10;

    WorldText* DoAnimation(const std::string& content, Color color, Vector3 startPos);
    WorldText* DoAnimation(const std::string& content, Color color, Vector3 startPos, float moveY, float time);

protected:
    void Start() override;
};
