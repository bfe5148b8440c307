/*
 * Starts engine tweens on transforms, graphics and texts, and runs two pooled floating-text
 * spawners on top of them. A shortcut checks its target, passes its times through Sane and hangs
 * any callback, wrapped by Once, on the end of its last tween. No state is kept here between
 * calls: running tweens are found again by their target or id, so code that kills must do so
 * before it builds the new tween. The spawners take a copy of their template from the pool, set it
 * up, start its tweens and hand it back from the final callback.
 */
#include "ui/UITweens.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/ObjectPool.h"
#include "framework/TransformExtend.h"
#include "ui/UITextNumber.h"

namespace {
bool Missing(const Transform* t, const char* op) {
    if (t) return false;
    Log::Error(std::string("[TransformExtend] ") + op + ": transform NULL");
    return true;
}

// A callback that runs at most once, marked used before it runs.
std::function<void()> Once(std::function<void()> fn) {
    // An empty callback stays empty instead of becoming a wrapper that does nothing.
    if (!fn) return nullptr;
    // std::function copies what it holds, so the slot is shared: running one copy uses up the
    // others too.
    auto slot = std::make_shared<std::function<void()>>(std::move(fn));
    return [slot] {
        // Moved out first, so a callback that leads back here finds an empty slot and does not run
        // twice.
        auto f = std::move(*slot);
        *slot = nullptr;
        if (f) f();
    };
}

// The finite test must come first: std::max(NaN, 0) would give NaN back. Negative, infinite and
// NaN times all become 0.
float Sane(float v) { return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f; }

// Null for a null graphic or one whose transform is no RectTransform; the callers then do nothing,
// and their callback is not run.
RectTransform* RectOf(Graphic* g) { return g ? dynamic_cast<RectTransform*>(g->transform()) : nullptr; }
}  // namespace

// ---- transforms

void TransformTween::DoScale(Transform* t, float scaleFrom, float scaleTo, float timeAnimation, float delayTime,
                             bool autoRevese) {
    if (Missing(t, "DoScale")) return;
    const float time = Sane(timeAnimation);
    if (!autoRevese) {
        Tweens::DOScale(t, scaleTo, 0.35f * time)->SetEase(Ease::InCubic);
        return;
    }
    // Comes before the sequence is built, because that sequence has t as its target and would be
    // killed as well.
    Tweens::Kill(t);
    // A time of 0.2 gives 0.07 s out and 0.13 s back. scaleFrom is only where the way back ends;
    // it is not written at the start.
    Tweens::Sequence()
        ->SetTarget(t)
        ->AppendInterval(Sane(delayTime))
        ->Append(Tweens::DOScale(t, scaleTo, 0.35f * time)->SetEase(Ease::InCubic))
        ->Append(Tweens::DOScale(t, scaleFrom, 0.65f * time)->SetEase(Ease::OutCubic));
}

void TransformTween::DoMoveZ(Transform* t, float from, float to, float timeAnimation, float delayTime,
                             bool autoRevese, Action onDone) {
    if (Missing(t, "DoMoveZ")) return;
    Tweens::Kill(t);
    const float time = Sane(timeAnimation);
    if (autoRevese) {
        // With a time of 1 the way out takes 0.7 s and the way back 0.3 s. The callback sits on
        // the sequence, so it waits for the return.
        Tweens::Sequence()
            ->SetTarget(t)
            ->AppendInterval(Sane(delayTime))
            ->Append(Tweens::DOLocalMoveZ(t, to, 0.7f * time)->SetEase(Ease::InCubic))
            ->Append(Tweens::DOLocalMoveZ(t, from, 0.3f * time)->SetEase(Ease::OutCubic))
            ->OnComplete(Once(std::move(onDone)));
    } else {
        Tweens::DOLocalMoveZ(t, to, time)
            ->SetEase(Ease::OutCubic)
            ->SetDelay(Sane(delayTime))
            ->OnComplete(Once(std::move(onDone)));
    }
}

void TransformTween::DoRotateZ(Transform* t, float to, float timeAnimation, float delayTime, Action onDone) {
    if (Missing(t, "DoRotateZ")) return;
    Tweens::Kill(t);
    // Only 0.7 of the given time is spent turning; the delay is not scaled. The x and y angles go
    // to 0.
    Tweens::DOLocalRotate(t, {0, 0, to}, 0.7f * Sane(timeAnimation))
        ->SetEase(Ease::InOutCubic)
        ->SetDelay(Sane(delayTime))
        ->OnComplete(Once(std::move(onDone)));
}

void TransformTween::DoShakeScreen(Transform* t, float timeAnimation, float strength, float timeDelay,
                                   Action onDone) {
    if (!t) return;
    Tweens::DOShakePosition(t, Sane(timeAnimation), strength, 10, 90, false, true)
        ->SetDelay(Sane(timeDelay))
        ->OnComplete(Once(std::move(onDone)));
}

void TransformTween::DoRotate(Transform* t, float timeAnimation, int loop, Action onAnimationDone,
                              bool resetLocal) {
    if (!t) return;
    Tweens::Kill(t);
    // Reset after the kill, so that no earlier tween can write over the zeroed height and angle.
    if (resetLocal) {
        TransformExtend::SetLocalY(t, 0);
        TransformExtend::SetLocalRotation2D(t, 0);
    }
    // The time is for one turn: 3 loops of 0.5 s take 1.5 s and add up to -1080 degrees. Linear
    // easing keeps the speed even from one turn to the next.
    Tweens::DOLocalRotate(t, {0, 0, -360}, Sane(timeAnimation), RotateMode::FastBeyond360)
        ->SetRelative()
        ->SetEase(Ease::Linear)
        ->SetLoops(loop, LoopType::Incremental)
        ->OnComplete(Once(std::move(onAnimationDone)));
}

void TransformTween::DoJump(Transform* t, float timeAnimation, int loop, float detalY, Action onAnimationDone,
                            bool resetLocal) {
    if (!t) return;
    Tweens::Kill(t);
    if (resetLocal) {
        TransformExtend::SetLocalY(t, 0);
        TransformExtend::SetLocalRotation2D(t, 0);
    }
    // An even loop count ends back at the starting height, an odd one at detalY.
    Tweens::DOLocalMoveY(t, detalY, Sane(timeAnimation))
        ->SetLoops(loop, LoopType::Yoyo)
        ->OnComplete(Once(std::move(onAnimationDone)));
}

// ---- graphics

void GraphicExtend::DOFadeInOut(Graphic* g, float timeAnimationIn, float timeAppear, float timeAnimationOut,
                                float startValue, float endValue, float delayTime, bool reverse,
                                Action actionOnDone) {
    if (!g) return;
    // Written at once, so the graphic already has startValue while the delay runs.
    g->SetAlpha(startValue);
    auto seq = Tweens::Sequence()
                   ->SetTarget(g)
                   ->AppendInterval(Sane(delayTime))
                   ->Append(Tweens::DOFade(g, endValue, Sane(timeAnimationIn)));
    // Without reverse the graphic stays at endValue, and timeAppear and timeAnimationOut are not
    // read.
    if (reverse) seq->AppendInterval(Sane(timeAppear))->Append(Tweens::DOFade(g, startValue, Sane(timeAnimationOut)));
    seq->OnComplete(Once(std::move(actionOnDone)));
}

void GraphicExtend::DOFadeIn(Graphic* g, float timeAnimation, float delayTime, float startValue, float endValue,
                             Action actionOnDone) {
    DOFadeInOut(g, timeAnimation, 0, 0, startValue, endValue, delayTime, false, std::move(actionOnDone));
}

void GraphicExtend::DOScaleInOut(Graphic* g, float timeIn, float timeAppear, float timeOut, Action actionOnDone) {
    if (!g) return;
    Transform* t = g->transform();
    t->SetLocalScale(Vector3(0, 0, 0));
    // The target is the transform, not the graphic, so a kill by transform stops this sequence.
    // The scale is left at 0.
    Tweens::Sequence()
        ->SetTarget(t)
        ->Append(Tweens::DOScale(t, 1.0f, Sane(timeIn)))
        ->AppendInterval(Sane(timeAppear))
        ->Append(Tweens::DOScale(t, 0.0f, Sane(timeOut)))
        ->OnComplete(Once(std::move(actionOnDone)));
}

void GraphicExtend::DOScaleInOut(Graphic* g, float timeAnimation, Action actionOnDone) {
    // The parts add up to the whole: a time of 2 gives 0.25 s in, 1.5 s held and 0.25 s out.
    DOScaleInOut(g, 0.125f * timeAnimation, 0.75f * timeAnimation, 0.125f * timeAnimation, std::move(actionOnDone));
}

void GraphicExtend::DOScale(Graphic* g, float timeAnimation, float startValue, float endValue, float timeDelay,
                            Action actionOnDone) {
    if (!g) return;
    Transform* t = g->transform();
    // Set before the delay starts, so a startValue of 0 hides the graphic until the tween begins.
    t->SetLocalScale(Vector3(startValue, startValue, startValue));
    Tweens::DOScale(t, endValue, Sane(timeAnimation))->SetDelay(Sane(timeDelay))->OnComplete(Once(std::move(actionOnDone)));
}

void GraphicExtend::DoMoveY(Graphic* g, float posY, float timeAnimation, Action actionOnDone) {
    if (RectTransform* r = RectOf(g))
        Tweens::DOAnchorPosY(r, posY, Sane(timeAnimation))->OnComplete(Once(std::move(actionOnDone)));
}

void GraphicExtend::DOOffsetY(Graphic* g, float yOffset, float timeAnimation, float timeDelay, Action actionOnDone) {
    // Relative: the height is read when the delay has run out.
    if (RectTransform* r = RectOf(g))
        Tweens::DOAnchorPosY(r, yOffset, Sane(timeAnimation))
            ->SetRelative()
            ->SetDelay(Sane(timeDelay))
            ->OnComplete(Once(std::move(actionOnDone)));
}

void GraphicExtend::SetAnchorPos(Graphic* g, Vector2 pos) {
    if (RectTransform* r = RectOf(g)) r->SetAnchoredPosition(pos);
}

// ---- texts

void TextExtend::DOText(Text* uiText, int startValue, int endValue, float timeAnimation, float delayTime,
                        const std::string& format, std::function<void(int)> onChanged, std::function<void()> onDone) {
    if (!uiText) return;
    // The count has an id of its own, so a new count replaces the old one without stopping other
    // tweens on the text, such as a fade.
    const TweenId id(uiText->GetInstanceID());
    Tweens::Kill(id);
    // Must be resolved before Sane, which would turn -1 into 0. An endValue of 80 gives 0.8 s, 10
    // gives 0.25 s and 500 gives 1.5 s.
    if (timeAnimation == -1.0f) timeAnimation = std::clamp(static_cast<float>(endValue) * 0.01f, 0.25f, 1.5f);
    // Starts at endValue, so a count whose start equals its end makes no updates and leaves the
    // text to the completion callback.
    auto last = std::make_shared<int>(endValue);
    // The text may be destroyed while the count runs; the callbacks test this handle instead of
    // keeping a raw pointer.
    Handle<Text> text(uiText);
    Tween::Value(static_cast<float>(startValue), static_cast<float>(endValue), Sane(timeAnimation),
                 [text, last, format, onChanged](float v) {
                     // Rounds down on both sides of zero: 1.9 shows 1 and -0.5 shows -1, where a
                     // plain cast would show 0.
                     const int shown = static_cast<int>(std::floor(v));
                     if (shown == *last || !text) return;
                     *last = shown;
                     text->SetText(UITextNumber::Format(format, shown));
                     if (onChanged) onChanged(shown);
                 })
        ->SetTarget(uiText)
        ->SetId(id)
        ->SetDelay(Sane(delayTime))
        ->OnComplete(Once([text, format, endValue, onDone] {
            // Formats the integer itself, since a float cannot hold every int above 16777216.
            // onDone runs even if the text is gone.
            if (text) text->SetText(UITextNumber::Format(format, endValue));
            if (onDone) onDone();
        }));
}

void TextExtend::DOText(Text* uiText, const std::string& startValue, const std::string& endValue,
                        float timeAnimation, float delayTime, const std::string&, std::function<void()> onDone,
                        ScrambleMode scrambleMode) {
    if (!uiText) return;
    uiText->SetText(startValue);
    Tweens::DOText(uiText, endValue, Sane(timeAnimation), false, scrambleMode)
        ->SetDelay(Sane(delayTime))
        ->OnComplete(Once(std::move(onDone)));
}

void TextMeshExtend::DoMoveY(WorldText* textMesh, const std::string& text, float yOffset, float timeAnimation,
                             std::function<void()> actionOnDone) {
    if (!textMesh) return;
    textMesh->text = text;
    Tweens::DOMoveY(textMesh->transform(), yOffset, Sane(timeAnimation))->OnComplete(Once(std::move(actionOnDone)));
}

// ---- floating texts

namespace {
// A pooled text may still carry the tweens of its last use; they must not drag the new one.
void KillTweensOf(GameObject* go, const Object* graphic) {
    // Both kills are needed: the fade sequence has the graphic as its target, so a kill by
    // transform would miss it.
    Tweens::Kill(go->transform());
    Tweens::Kill(graphic);
}
}  // namespace

void UITextEffectManager::Start() {
    if (!text) return;
    ObjectPool::CreatePool(text->gameObject(), initialPoolSize);
    text->gameObject()->SetActive(false);
}

Text* UITextEffectManager::DoAnimation(const std::string& content, Color color, Vector3 startPos, int fontSize) {
    return DoAnimation(content, color, startPos, fontSize, moveYOffset, timeAnimation);
}

Text* UITextEffectManager::DoAnimation(const std::string& content, Color color, Vector3 startPos, int fontSize,
                                       float moveY, float time) {
    if (!text) return nullptr;
    GameObject* go = ObjectPool::Spawn(text->gameObject(), transform());
    Text* t = go ? go->GetComponent<Text>() : nullptr;
    // Also null when the pool gives no object or the object has no Text.
    if (!t) return nullptr;
    KillTweensOf(go, t);
    t->SetFontSize(fontSize == 0 ? defaultFontSize : fontSize);
    t->SetText(content);
    t->color = color;
    go->transform()->SetPosition(startPos);
    // The fade below lasts exactly time and its end recycles the text, while this move starts 0.2
    // s late and is still under way then.
    GraphicExtend::DOOffsetY(t, moveY, time, 0.2f);
    GraphicExtend::DOScale(t, 0.125f * time, 0, 1, 0.1f);
    Handle<GameObject> h(go);
    Handle<Text> ht(t);
    GraphicExtend::DOFadeInOut(t, 0.125f * time, 0.75f * time, 0.125f * time, 0, 1, 0, true, [h, ht] {
        if (!h) return;
        // Stops the unfinished move before the object returns to the pool, where it would
        // otherwise keep being moved.
        KillTweensOf(h.get(), ht.get());
        ObjectPool::Recycle(h.get());
    });
    // The text belongs to the pool again once the fade ends, so a kept pointer may later show
    // another caller's content.
    return t;
}

void TextMeshEffectManager::Start() {
    if (!textMesh) return;
    ObjectPool::CreatePool(textMesh->gameObject(), initialPoolSize);
    textMesh->gameObject()->SetActive(false);
}

WorldText* TextMeshEffectManager::DoAnimation(const std::string& content, Color color, Vector3 startPos) {
    return DoAnimation(content, color, startPos, moveYOffset, timeAnimation);
}

WorldText* TextMeshEffectManager::DoAnimation(const std::string& content, Color color, Vector3 startPos,
                                              float moveY, float time) {
    if (!textMesh) return nullptr;
    GameObject* go = ObjectPool::Spawn(textMesh->gameObject(), transform(), startPos);
    WorldText* t = go ? go->GetComponent<WorldText>() : nullptr;
    if (!t) return nullptr;
    KillTweensOf(go, t);
    t->color = color;
    Handle<GameObject> h(go);
    // DoMoveY wants a world height, so the offset is added here: a start of 2 and a moveY of 1 end
    // at 3. There is no fade, so the end of the move recycles the text.
    TextMeshExtend::DoMoveY(t, content, startPos.y + moveY, time, [h] {
        if (!h) return;
        Tweens::Kill(h->transform());
        ObjectPool::Recycle(h.get());
    });
    return t;
}
