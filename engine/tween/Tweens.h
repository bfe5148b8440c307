#pragma once
// Tween shortcuts for transforms, rects and widgets, delayed calls and sequences, and control by id or
// target. Each shortcut sets the driven object as the tween's target, so Kill(obj) finds it and the
// tween dies silently with it. A null or destroyed object gives an inert tween (logged), safe to chain on.
//
//   Tweens::DOAnchorPos(rect, {0, 0}, 0.25f)->SetEase(Ease::OutCubic)->SetUpdate(true)->OnComplete(done);
//   Tweens::DOScale(transform, 1.0f, 0.25f);
//   Tweens::DelayedCall(1.0f, [] { ... })->SetId("reward");
//   Tweens::Sequence()->Append(Tweens::DOScale(t, 1.1f, 0.125f))->Append(Tweens::DOScale(t, 1.0f, 0.25f))
//       ->AppendCallback(done);
//   Tweens::Kill(rect, /*complete=*/true);
//
// The master volume is a float tween through its getter and setter:
//   Tween::To([] { return AudioListener::volume(); }, [](float v) { AudioListener::setVolume(v); }, 1.0f, 0.5f)
//       ->SetId("SetVolumeFade")->SetUpdate(true);
#include <string>

#include "engine/tween/Tween.h"

class Transform;
class RectTransform;
class CanvasGroup;
class Graphic;
class Image;
class Text;
class WorldText;
class Slider;
class ScrollRect;

// Fast: each axis turns the short way to the end angle. FastBeyond360: the plain difference of the angles,
// so 0 to 720 turns twice. A relative rotation (SetRelative) always adds its angles as given.
enum class RotateMode { Fast, FastBeyond360 };
enum class ScrambleMode { None, All, Uppercase, Lowercase, Numerals, Custom };

namespace Tweens {

// ---- transforms
TweenPtr DOMove(Transform* t, Vector3 end, float duration, bool snapping = false);
TweenPtr DOMoveX(Transform* t, float end, float duration, bool snapping = false);
TweenPtr DOMoveY(Transform* t, float end, float duration, bool snapping = false);
TweenPtr DOMoveZ(Transform* t, float end, float duration, bool snapping = false);
TweenPtr DOLocalMove(Transform* t, Vector3 end, float duration, bool snapping = false);
TweenPtr DOLocalMoveX(Transform* t, float end, float duration, bool snapping = false);
TweenPtr DOLocalMoveY(Transform* t, float end, float duration, bool snapping = false);
TweenPtr DOLocalMoveZ(Transform* t, float end, float duration, bool snapping = false);
TweenPtr DOScale(Transform* t, Vector3 end, float duration);
TweenPtr DOScale(Transform* t, float end, float duration);
TweenPtr DOScaleX(Transform* t, float end, float duration);
TweenPtr DOScaleY(Transform* t, float end, float duration);
TweenPtr DOScaleZ(Transform* t, float end, float duration);
// Euler angles in degrees, world (DORotate) or local (DOLocalRotate).
TweenPtr DORotate(Transform* t, Vector3 end, float duration, RotateMode mode = RotateMode::Fast);
TweenPtr DOLocalRotate(Transform* t, Vector3 end, float duration, RotateMode mode = RotateMode::Fast);
// Shakes the local position around where it starts and ends there: about `vibrato` moves per second,
// each up to `strength` per axis, turning 180° ± `randomness` degrees from the last; fadeOut shrinks them
// toward the end. Runs linearly unless an ease is set.
TweenPtr DOShakePosition(Transform* t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                         bool snapping = false, bool fadeOut = true);
TweenPtr DOShakePosition(Transform* t, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                         bool snapping = false, bool fadeOut = true);

// ---- rects
TweenPtr DOAnchorPos(RectTransform* r, Vector2 end, float duration, bool snapping = false);
TweenPtr DOAnchorPosX(RectTransform* r, float end, float duration, bool snapping = false);
TweenPtr DOAnchorPosY(RectTransform* r, float end, float duration, bool snapping = false);
TweenPtr DOSizeDelta(RectTransform* r, Vector2 end, float duration, bool snapping = false);
// The shake of DOShakePosition on the anchored position (x and y).
TweenPtr DOShakeAnchorPos(RectTransform* r, float duration, Vector2 strength, int vibrato = 10,
                          float randomness = 90, bool snapping = false, bool fadeOut = true);

// ---- widgets
TweenPtr DOFade(CanvasGroup* g, float end, float duration);
TweenPtr DOFade(Graphic* g, float end, float duration);
TweenPtr DOColor(Graphic* g, Color end, float duration);
TweenPtr DOFillAmount(Image* image, float end, float duration);
TweenPtr DOValue(Slider* slider, float end, float duration, bool snapping = false);
TweenPtr DONormalizedPos(ScrollRect* scroll, Vector2 end, float duration);
// Types `end` over the text: at progress p the first ceil(p * length) characters of `end` show, followed by
// the rest of the old text (or, with a scramble mode, random characters of that kind). With richText,
// markup tags count as no characters and appear whole.
TweenPtr DOText(Text* text, std::string end, float duration, bool richText = true,
                ScrambleMode scramble = ScrambleMode::None, std::string scrambleChars = "");
TweenPtr DOText(WorldText* text, std::string end, float duration, bool richText = true,
                ScrambleMode scramble = ScrambleMode::None, std::string scrambleChars = "");
TweenPtr DOColor(WorldText* text, Color end, float duration);
TweenPtr DOFade(WorldText* text, float end, float duration);

// ---- time
// Calls fn after `delay` seconds (game time, or unscaled). A killed call never runs; Complete runs it now.
TweenPtr DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale = false);
SequencePtr Sequence();

// ---- control. A pointer key matches tweens with that target or that pointer id; a text or number key
// matches ids only. Only top-level tweens are found (not those inside sequences). Each returns how many
// tweens it acted on.
// complete=true completes them first (callbacks run synchronously), then kills whatever still matches,
// including tweens started by those completions.
int Kill(const TweenId& key, bool complete = false);
int Complete(const TweenId& key);
int Pause(const TweenId& key);
int Play(const TweenId& key);
// Running (or waiting out a delay).
bool IsTweening(const TweenId& key);
int KillAll(bool complete = false);
int CompleteAll();
// Running top-level tweens.
int TotalActive();

// A tween id unique to an object: its name plus its instance id ("Coin#42"), plus an optional suffix.
std::string ObjectId(const Object* obj, const std::string& suffix = "");

}  // namespace Tweens
