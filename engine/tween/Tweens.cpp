/*
 * Builds the ready-made tweens for transforms, rects, widgets and text, and offers calls that
 * control running tweens by key. A shortcut checks that its object is alive, wraps one property in
 * a getter and a setter closure, hands the new tween to the shared TweenRunner and then sets its
 * options, the target among them. The tween classes here supply only the value side: Startup reads
 * the start value and prepares data, Apply turns a position into a value for the setter, and
 * ReleaseClosures drops the closures at the end. Timing, delay, loops and callbacks come from the
 * Tween base. The control functions work on lists that the runner returns for a key.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

using engine::detail::TweenRunner;

namespace {

float Snap(float v) { return Mathf::Round(v); }
Vector2 Snap(Vector2 v) { return {Mathf::Round(v.x), Mathf::Round(v.y)}; }
Vector3 Snap(Vector3 v) { return {Mathf::Round(v.x), Mathf::Round(v.y), Mathf::Round(v.z)}; }
// Colour channels are left as they are, so SetSnapping has no effect on a colour tween. The
// overload has to exist because ValueTween calls Snap for every value type it is built with.
Color Snap(Color c) { return c; }

// A value from its start (read when the tween starts) to an end, through a getter and a setter.
template <class T>
class ValueTween final : public Tween {
public:
    // The getter is only stored here. It is first called in Startup, so changes made to the
    // property between creation and start, during a delay for instance, still count.
    ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end, float duration)
        : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), endArg_(end) {}

    // For Euler angles: each axis turns the short way (absolute tweens only).
    bool shortestAngles = false;

protected:
    // Fixes the start and the distance once; Apply works from these two alone. With a start of 10
    // and an end argument of 5, an absolute tween gets a change of -5, while a relative one ends
    // at 15 with a change of 5. Without a getter the start stays at the zero value of T.
    void Startup() override {
        if (getter_) start_ = getter_();
        T end = relative() ? start_ + endArg_ : endArg_;
        change_ = end - start_;
        // Replaces the plain difference by the signed short turn on each axis. From 350 to 10
        // degrees the change is 20 instead of -340, so the values run from 350 up to 370. A
        // relative tween keeps its full offset, so a turn of -360 remains a whole turn. relative()
        // is tested here and not at creation because SetRelative may be chained after the factory
        // returns.
        if constexpr (std::is_same_v<T, Vector3>) {
            if (shortestAngles && !relative()) {
                change_.x = Mathf::DeltaAngle(start_.x, end.x);
                change_.y = Mathf::DeltaAngle(start_.y, end.y);
                change_.z = Mathf::DeltaAngle(start_.z, end.z);
            }
        }
    }
    void Apply(float position, int loop) override {
        // Each value is computed afresh from start_, never from the property's current value.
        // Rounding therefore does not build up over frames, and anything else that writes the same
        // property during the run is overwritten at the next update. Progress is not clamped, so
        // an ease that overshoots carries the value past the end.
        T v = start_ + change_ * Progress(position, loop);
        // Shifts the loop by the distance the earlier loops covered. With start 0 and change 10,
        // halfway through loop number 2 gives 5 + 20 = 25 under a linear ease.
        if (GetLoopType() == LoopType::Incremental && loop > 0) v = v + change_ * static_cast<float>(loop);
        // Rounding comes last, after the loop offset, so the value that reaches the setter is
        // whole even when the change per loop is fractional.
        if (snapping()) v = Snap(v);
        if (setter_) setter_(v);
    }
    // The closures hold whatever they captured, which may include a handle to this tween. Clearing
    // them breaks such a cycle and lets the captured objects go even while someone keeps the
    // handle.
    void ReleaseClosures() override {
        Tween::ReleaseClosures();
        getter_ = nullptr;
        setter_ = nullptr;
    }

private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T endArg_;
    T start_{};
    T change_{};
};

// Does nothing over its length: delayed calls and inert tweens.
class IntervalTween final : public Tween {
public:
    explicit IntervalTween(float duration) : Tween(duration) {}

protected:
    // Only the time counts here: the base class still runs the clock and fires the callbacks.
    void Apply(float, int) override {}
};

// Wanders around the start value through random points and comes back to it.
class ShakeTween final : public Tween {
public:
    ShakeTween(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
               Vector3 strength, int vibrato, float randomness, bool fadeOut)
        : Tween(duration),
          getter_(std::move(getter)),
          setter_(std::move(setter)),
          strength_(strength),
          vibrato_(vibrato),
          randomness_(randomness),
          fadeOut_(fadeOut) {}

protected:
    // Lays out the whole path at the start. The points hold offsets, and the first and last stay
    // zero, so the shake leaves from the start value and returns to it. Later loops replay the
    // same points, as they are drawn only here.
    void Startup() override {
        if (getter_) start_ = getter_();
        // Number of segments: vibrato times seconds, cut to a whole number. A vibrato of 10 over
        // 0.5 s gives 5 segments and 6 points. Over 0.1 s it would give 1, with no point between
        // the two zero ends and so no movement; the minimum of 2 keeps one point that moves.
        int n = std::max(2, static_cast<int>(static_cast<float>(std::max(vibrato_, 1)) * duration()));
        points_.assign(static_cast<size_t>(n) + 1, Vector3::zero());
        float spread = Mathf::Clamp(randomness_, 0.0f, 180.0f);
        float angle = Random::Range(0.0f, 360.0f);
        for (int i = 1; i < n; ++i) {
            // Shrinks the offsets evenly towards the end. With n = 5 the inner points get the
            // factors 1, 0.75, 0.5 and 0.25. The smallest n is 2, so the divisor is at least 1.
            float fade = fadeOut_ ? 1.0f - static_cast<float>(i - 1) / static_cast<float>(n - 1) : 1.0f;
            // Each point lies roughly opposite the one before, off by at most spread degrees. A
            // spread of 0 swings back and forth along one line; 180 allows any direction. The
            // first point keeps the random angle drawn above.
            if (i > 1) angle += 180.0f + Random::Range(-spread, spread);
            float a = angle * Mathf::Deg2Rad;
            // x and y share the angle, so they lie on an ellipse whose half axes are the x and y
            // strengths. z has no part in the angle and gets its own random share of its strength.
            points_[static_cast<size_t>(i)] =
                Vector3(std::cos(a) * strength_.x, std::sin(a) * strength_.y, Random::Range(-1.0f, 1.0f) * strength_.z) *
                fade;
        }
    }
    void Apply(float position, int loop) override {
        // points_ is empty until Startup has run; without this check the segment count would be -1
        // and the indexing below would leave the vector.
        if (points_.size() < 2) return;
        int segments = static_cast<int>(points_.size()) - 1;
        // Maps progress to a place on the path. With 5 segments, progress 0.5 gives p = 2.5,
        // halfway between points 2 and 3. The clamp is needed because an overshooting ease would
        // otherwise index outside points_.
        float p = Mathf::Clamp01(Progress(position, loop)) * static_cast<float>(segments);
        // At progress 1, p equals the segment count. Staying in the last segment with a fraction
        // of 1 yields the last point without reading one past it.
        int s = std::min(static_cast<int>(p), segments - 1);
        Vector3 offset = Vector3::LerpUnclamped(points_[static_cast<size_t>(s)], points_[static_cast<size_t>(s) + 1],
                                                p - static_cast<float>(s));
        Vector3 v = start_ + offset;
        if (snapping()) v = Snap(v);
        if (setter_) setter_(v);
    }
    void ReleaseClosures() override {
        Tween::ReleaseClosures();
        getter_ = nullptr;
        setter_ = nullptr;
    }

private:
    std::function<Vector3()> getter_;
    std::function<void(Vector3)> setter_;
    Vector3 strength_;
    int vibrato_;
    float randomness_;
    bool fadeOut_;
    Vector3 start_;
    std::vector<Vector3> points_;
};

// The pointer for a custom set points into the string passed in, so it is valid only while that
// string lives unchanged. An empty custom set falls back to letters and digits.
const char* ScrambleSet(ScrambleMode mode, const std::string& custom) {
    static const char* all = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    switch (mode) {
        case ScrambleMode::Uppercase: return "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        case ScrambleMode::Lowercase: return "abcdefghijklmnopqrstuvwxyz";
        case ScrambleMode::Numerals: return "0123456789";
        case ScrambleMode::Custom: return custom.empty() ? all : custom.c_str();
        default: return all;
    }
}

// Splits UTF-8 text into code points (a stray byte is one unit).
std::vector<std::string> CodePointList(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        // A unit is its first byte plus all following bytes of the form 10xxxxxx, which UTF-8 uses
        // only to continue a character. The bytes 61 C3 A9 become two units, one of one byte and
        // one of two, so cutting between units does not split a character.
        size_t j = i + 1;
        while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
        out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// Types a text in over the old one.
class TextTween final : public Tween {
public:
    TextTween(std::function<std::string()> getter, std::function<void(const std::string&)> setter, std::string end,
              float duration, bool rich, ScrambleMode mode, std::string chars)
        : Tween(duration),
          getter_(std::move(getter)),
          setter_(std::move(setter)),
          end_(std::move(end)),
          rich_(rich),
          mode_(mode),
          chars_(std::move(chars)) {}

protected:
    // Cuts the new text into units and counts the visible ones in visible_, the number Apply
    // measures progress against. The old text is read now, not when the tween was created.
    void Startup() override {
        old_ = CodePointList(getter_ ? getter_() : std::string());
        units_.clear();
        visible_ = 0;
        auto cps = CodePointList(end_);
        for (size_t i = 0; i < cps.size(); ++i) {
            // With rich text on, everything from an opening angle bracket to the next closing one
            // becomes a single unit that takes no typing time. The word Hi between an opening and
            // a closing tag gives four units but a visible_ of 2.
            if (rich_ && cps[i] == "<") {
                size_t j = i;
                while (j < cps.size() && cps[j] != ">") ++j;
                // A bracket that is never closed is not a tag: it falls through below and is typed
                // like any other character.
                if (j < cps.size()) {
                    std::string tag;
                    for (size_t k = i; k <= j; ++k) tag += cps[k];
                    units_.push_back({tag, true});
                    // Leaves i on the closing bracket, and the loop's own increment steps past it.
                    i = j;
                    continue;
                }
            }
            units_.push_back({cps[i], false});
            ++visible_;
        }
    }
    void Apply(float position, int loop) override {
        float k = Mathf::Clamp01(Progress(position, loop));
        // Rounds up, so a character appears as soon as its share of the time begins: with 10
        // visible characters, k = 0.25 gives 2.5 and shows 3. The small subtraction stops a
        // product that float error leaves just above a whole number from showing one character too
        // many. The clamp keeps n within 0 and visible_.
        int n = std::clamp(static_cast<int>(std::ceil(k * static_cast<float>(visible_) - 1e-4f)), 0, visible_);
        std::string out;
        int shown = 0;
        for (auto& u : units_) {
            if (!u.tag) {
                // Stops at the first visible unit beyond n, not right after the nth, so tags
                // directly behind the last shown character are still added. Once all characters
                // are shown, trailing tags are included too.
                if (shown == n) break;
                ++shown;
            }
            out += u.text;
        }
        if (mode_ != ScrambleMode::None) {
            std::string set = ScrambleSet(mode_, chars_);
            // Split into code points so that a custom set with multi-byte characters yields whole
            // characters.
            auto pool = CodePointList(set);
            // Fills the places not typed yet with random characters, keeping the visible count at
            // visible_ throughout. They are drawn anew at each update, which makes them flicker.
            for (int i = n; i < visible_ && !pool.empty(); ++i)
                out += pool[static_cast<size_t>(Random::Range(0, static_cast<int>(pool.size())))];
        } else {
            for (size_t i = static_cast<size_t>(n); i < old_.size(); ++i) out += old_[i];
        }
        if (setter_) setter_(out);
    }
    void ReleaseClosures() override {
        Tween::ReleaseClosures();
        getter_ = nullptr;
        setter_ = nullptr;
    }

private:
    struct Unit {
        std::string text;
        bool tag;
    };
    std::function<std::string()> getter_;
    std::function<void(const std::string&)> setter_;
    std::string end_;
    bool rich_;
    ScrambleMode mode_;
    std::string chars_;
    std::vector<std::string> old_;
    std::vector<Unit> units_;
    int visible_ = 0;
};

// Takes the concrete type but returns the base handle, so settings that only the subclass has must
// be made before this call.
template <class T>
TweenPtr Add(std::shared_ptr<T> t) {
    TweenRunner::Add(t);
    return t;
}

template <class T>
TweenPtr MakeValue(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
    return Add(std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), end, duration));
}

// A tween that has already ended: what a shortcut gives for a missing object.
TweenPtr Inert(const char* what) {
    Log::Warning(std::string("Tweens::") + what + ": no live object to tween; nothing happens");
    // The tween is killed at once and not handed to the runner. The caller still gets a non-null
    // handle, so a chain of options after the shortcut stays valid, but callbacks set on it do not
    // fire.
    auto t = std::make_shared<IntervalTween>(0.0f);
    t->Kill();
    return t;
}

}  // namespace

// ---------------------------------------------------------------- Tween factories

TweenPtr Tween::To(std::function<float()> g, std::function<void(float)> s, float end, float d) {
    return MakeValue<float>(std::move(g), std::move(s), end, d);
}
TweenPtr Tween::To(std::function<Vector2()> g, std::function<void(Vector2)> s, Vector2 end, float d) {
    return MakeValue<Vector2>(std::move(g), std::move(s), end, d);
}
TweenPtr Tween::To(std::function<Vector3()> g, std::function<void(Vector3)> s, Vector3 end, float d) {
    return MakeValue<Vector3>(std::move(g), std::move(s), end, d);
}
TweenPtr Tween::To(std::function<Color()> g, std::function<void(Color)> s, Color end, float d) {
    return MakeValue<Color>(std::move(g), std::move(s), end, d);
}
TweenPtr Tween::Value(float from, float to, float duration, std::function<void(float)> onValue) {
    // The start is captured at the call, unlike with To, where the getter reads it later. After
    // SetRelative, to counts as an offset: from 100 with to 50 ends at 150.
    return MakeValue<float>([from] { return from; }, std::move(onValue), to, duration);
}

namespace Tweens {

// ---------------------------------------------------------------- transforms

namespace {
// Shared by the six single-axis moves; axis is 0, 1 or 2 for x, y or z.
TweenPtr Axis(Transform* t, const char* what, float end, float d, bool snapping, bool local, int axis) {
    if (!Alive(t)) return Inert(what);
    auto get = [t, local, axis] { return (local ? t->localPosition() : t->position())[axis]; };
    auto set = [t, local, axis](float v) {
        // Reads the whole position again at each update and changes one component, so tweens on
        // different axes of one transform can run together without undoing each other.
        Vector3 p = local ? t->localPosition() : t->position();
        p[axis] = v;
        local ? t->SetLocalPosition(p) : t->SetPosition(p);
    };
    // The closures hold a bare pointer. SetTarget is what ends the tween when the object is
    // destroyed, before they could be called again.
    return MakeValue<float>(get, set, end, d)->SetSnapping(snapping)->SetTarget(t);
}
}  // namespace

TweenPtr DOMove(Transform* t, Vector3 end, float d, bool snapping) {
    if (!Alive(t)) return Inert("DOMove");
    // Writes all three components at each update, so a single-axis move running on the same
    // transform would compete with it for that axis.
    return MakeValue<Vector3>([t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, end, d)
        ->SetSnapping(snapping)
        ->SetTarget(t);
}
TweenPtr DOMoveX(Transform* t, float end, float d, bool s) { return Axis(t, "DOMoveX", end, d, s, false, 0); }
TweenPtr DOMoveY(Transform* t, float end, float d, bool s) { return Axis(t, "DOMoveY", end, d, s, false, 1); }
TweenPtr DOMoveZ(Transform* t, float end, float d, bool s) { return Axis(t, "DOMoveZ", end, d, s, false, 2); }

TweenPtr DOLocalMove(Transform* t, Vector3 end, float d, bool snapping) {
    if (!Alive(t)) return Inert("DOLocalMove");
    return MakeValue<Vector3>([t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, end, d)
        ->SetSnapping(snapping)
        ->SetTarget(t);
}
TweenPtr DOLocalMoveX(Transform* t, float end, float d, bool s) {
    return Axis(t, "DOLocalMoveX", end, d, s, true, 0);
}
TweenPtr DOLocalMoveY(Transform* t, float end, float d, bool s) {
    return Axis(t, "DOLocalMoveY", end, d, s, true, 1);
}
TweenPtr DOLocalMoveZ(Transform* t, float end, float d, bool s) {
    return Axis(t, "DOLocalMoveZ", end, d, s, true, 2);
}

TweenPtr DOScale(Transform* t, Vector3 end, float d) {
    if (!Alive(t)) return Inert("DOScale");
    return MakeValue<Vector3>([t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, end, d)
        ->SetTarget(t);
}
// Each axis starts from its own current scale but ends at the same value, so a stretched object
// becomes uniform: (1, 2, 1) with end 2 finishes at (2, 2, 2).
TweenPtr DOScale(Transform* t, float end, float d) { return DOScale(t, Vector3(end, end, end), d); }

namespace {
// Like the single-axis moves, reads the scale again before each write so that the other two axes
// keep their current values.
TweenPtr ScaleAxis(Transform* t, const char* what, float end, float d, int axis) {
    if (!Alive(t)) return Inert(what);
    return MakeValue<float>([t, axis] { return t->localScale()[axis]; },
                        [t, axis](float v) {
                            Vector3 s = t->localScale();
                            s[axis] = v;
                            t->SetLocalScale(s);
                        },
                        end, d)
        ->SetTarget(t);
}
}  // namespace

TweenPtr DOScaleX(Transform* t, float end, float d) { return ScaleAxis(t, "DOScaleX", end, d, 0); }
TweenPtr DOScaleY(Transform* t, float end, float d) { return ScaleAxis(t, "DOScaleY", end, d, 1); }
TweenPtr DOScaleZ(Transform* t, float end, float d) { return ScaleAxis(t, "DOScaleZ", end, d, 2); }

namespace {
TweenPtr Rotate(Transform* t, const char* what, Vector3 end, float d, RotateMode mode, bool local) {
    if (!Alive(t)) return Inert(what);
    std::function<Vector3()> get = [t, local] { return local ? t->localEulerAngles() : t->eulerAngles(); };
    std::function<void(Vector3)> set = [t, local](Vector3 v) {
        local ? t->SetLocalEulerAngles(v) : t->SetEulerAngles(v);
    };
    auto tw = std::make_shared<ValueTween<Vector3>>(get, set, end, d);
    // Has to be set through the concrete type, before Add returns a plain TweenPtr, and is read
    // when the tween starts. In Fast mode a turn from 0 to 720 does not move, as the short way is
    // 0; the other modes use the plain difference and turn twice.
    tw->shortestAngles = mode == RotateMode::Fast;
    return Add(tw)->SetTarget(t);
}
}  // namespace

TweenPtr DORotate(Transform* t, Vector3 end, float d, RotateMode mode) {
    return Rotate(t, "DORotate", end, d, mode, false);
}
TweenPtr DOLocalRotate(Transform* t, Vector3 end, float d, RotateMode mode) {
    return Rotate(t, "DOLocalRotate", end, d, mode, true);
}

TweenPtr DOShakePosition(Transform* t, float d, Vector3 strength, int vibrato, float randomness, bool snapping,
                         bool fadeOut) {
    if (!Alive(t)) return Inert("DOShakePosition");
    auto tw = std::make_shared<ShakeTween>([t] { return t->localPosition(); },
                                           [t](Vector3 v) { t->SetLocalPosition(v); }, d, strength, vibrato,
                                           randomness, fadeOut);
    // Linear progress gives every segment of the path the same time, so the shake keeps an even
    // rhythm. A caller can still chain another ease before the first update.
    return Add(tw)->SetEase(Ease::Linear)->SetSnapping(snapping)->SetTarget(t);
}

TweenPtr DOShakePosition(Transform* t, float d, float strength, int vibrato, float randomness, bool snapping,
                         bool fadeOut) {
    // The single strength applies to z as well, so this form also shakes in depth.
    return DOShakePosition(t, d, Vector3(strength, strength, strength), vibrato, randomness, snapping, fadeOut);
}

// ---------------------------------------------------------------- rects

TweenPtr DOAnchorPos(RectTransform* r, Vector2 end, float d, bool snapping) {
    if (!Alive(r)) return Inert("DOAnchorPos");
    return MakeValue<Vector2>([r] { return r->anchoredPosition(); }, [r](Vector2 v) { r->SetAnchoredPosition(v); }, end,
                          d)
        ->SetSnapping(snapping)
        ->SetTarget(r);
}

namespace {
// One component of the anchored position, 0 for x and 1 for y; the other is read again at each
// write and so left to other tweens.
TweenPtr AnchorAxis(RectTransform* r, const char* what, float end, float d, bool snapping, int axis) {
    if (!Alive(r)) return Inert(what);
    return MakeValue<float>([r, axis] { return r->anchoredPosition()[axis]; },
                        [r, axis](float v) {
                            Vector2 p = r->anchoredPosition();
                            p[axis] = v;
                            r->SetAnchoredPosition(p);
                        },
                        end, d)
        ->SetSnapping(snapping)
        ->SetTarget(r);
}
}  // namespace

TweenPtr DOAnchorPosX(RectTransform* r, float end, float d, bool s) { return AnchorAxis(r, "DOAnchorPosX", end, d, s, 0); }
TweenPtr DOAnchorPosY(RectTransform* r, float end, float d, bool s) { return AnchorAxis(r, "DOAnchorPosY", end, d, s, 1); }

TweenPtr DOSizeDelta(RectTransform* r, Vector2 end, float d, bool snapping) {
    if (!Alive(r)) return Inert("DOSizeDelta");
    return MakeValue<Vector2>([r] { return r->sizeDelta; }, [r](Vector2 v) { r->sizeDelta = v; }, end, d)
        ->SetSnapping(snapping)
        ->SetTarget(r);
}

TweenPtr DOShakeAnchorPos(RectTransform* r, float d, Vector2 strength, int vibrato, float randomness, bool snapping,
                          bool fadeOut) {
    if (!Alive(r)) return Inert("DOShakeAnchorPos");
    // The shake works in three dimensions. Here z gets a strength of 0 and is dropped when the
    // result is written back as a Vector2.
    auto tw = std::make_shared<ShakeTween>([r] { return Vector3(r->anchoredPosition()); },
                                           [r](Vector3 v) { r->SetAnchoredPosition(Vector2(v.x, v.y)); }, d,
                                           Vector3(strength.x, strength.y, 0), vibrato, randomness, fadeOut);
    return Add(tw)->SetEase(Ease::Linear)->SetSnapping(snapping)->SetTarget(r);
}

// ---------------------------------------------------------------- widgets

TweenPtr DOFade(CanvasGroup* g, float end, float d) {
    if (!Alive(g)) return Inert("DOFade");
    return MakeValue<float>([g] { return g->alpha; }, [g](float v) { g->alpha = v; }, end, d)->SetTarget(g);
}

TweenPtr DOFade(Graphic* g, float end, float d) {
    if (!Alive(g)) return Inert("DOFade");
    // Touches only the alpha channel, so code that changes red, green or blue meanwhile keeps its
    // effect.
    return MakeValue<float>([g] { return g->color.a; }, [g](float v) { g->color.a = v; }, end, d)->SetTarget(g);
}

TweenPtr DOColor(Graphic* g, Color end, float d) {
    if (!Alive(g)) return Inert("DOColor");
    // Writes all four channels, alpha included. Run together with DOFade on the same graphic, both
    // set the alpha, and whichever updates later in the frame wins.
    return MakeValue<Color>([g] { return g->color; }, [g](Color c) { g->color = c; }, end, d)->SetTarget(g);
}

TweenPtr DOFillAmount(Image* image, float end, float d) {
    if (!Alive(image)) return Inert("DOFillAmount");
    // The end is limited to 0..1 when the tween is made. An end of 1.5 from 0 would pass full
    // after two thirds of a linear run and leave the bar standing for the rest.
    return MakeValue<float>([image] { return image->fillAmount(); }, [image](float v) { image->SetFillAmount(v); },
                        Mathf::Clamp01(end), d)
        ->SetTarget(image);
}

TweenPtr DOValue(Slider* slider, float end, float d, bool snapping) {
    if (!Alive(slider)) return Inert("DOValue");
    return MakeValue<float>([slider] { return slider->value(); }, [slider](float v) { slider->SetValue(v); }, end, d)
        ->SetSnapping(snapping)
        ->SetTarget(slider);
}

TweenPtr DONormalizedPos(ScrollRect* scroll, Vector2 end, float d) {
    if (!Alive(scroll)) return Inert("DONormalizedPos");
    return MakeValue<Vector2>([scroll] { return scroll->normalizedPosition(); },
                          [scroll](Vector2 v) { scroll->SetNormalizedPosition(v); }, end, d)
        ->SetTarget(scroll);
}

TweenPtr DOText(Text* text, std::string end, float d, bool richText, ScrambleMode scramble, std::string chars) {
    if (!Alive(text)) return Inert("DOText");
    auto tw = std::make_shared<TextTween>([text] { return text->text(); },
                                          [text](const std::string& s) { text->SetText(s); }, std::move(end), d,
                                          richText, scramble, std::move(chars));
    return Add(tw)->SetTarget(text);
}

TweenPtr DOText(WorldText* text, std::string end, float d, bool richText, ScrambleMode scramble, std::string chars) {
    if (!Alive(text)) return Inert("DOText");
    auto tw = std::make_shared<TextTween>([text] { return text->text; },
                                          [text](const std::string& s) { text->text = s; }, std::move(end), d,
                                          richText, scramble, std::move(chars));
    return Add(tw)->SetTarget(text);
}

TweenPtr DOColor(WorldText* text, Color end, float d) {
    if (!Alive(text)) return Inert("DOColor");
    return MakeValue<Color>([text] { return text->color; }, [text](Color c) { text->color = c; }, end, d)->SetTarget(text);
}

TweenPtr DOFade(WorldText* text, float end, float d) {
    if (!Alive(text)) return Inert("DOFade");
    return MakeValue<float>([text] { return text->color.a; }, [text](float v) { text->color.a = v; }, end, d)
        ->SetTarget(text);
}

// ---------------------------------------------------------------- time

TweenPtr DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale) {
    // The wait is the tween's length, not its delay. Negative values become 0, and then the call
    // still comes in the next Tweens phase rather than from inside this function.
    auto t = std::make_shared<IntervalTween>(delay > 0 ? delay : 0.0f);
    // The function occupies the OnComplete slot, so chaining another OnComplete onto the result
    // replaces it. Complete() runs it early and a plain Kill() drops it. No target is set, so the
    // call outlives the objects it uses unless the caller chains SetTarget.
    return Add(t)->OnComplete(std::move(fn))->SetUpdate(ignoreTimeScale);
}

// The leading colons are needed: inside this namespace the plain name means this function, not the
// class.
SequencePtr Sequence() { return ::Sequence::Create(); }

// ---------------------------------------------------------------- control

int Kill(const TweenId& key, bool complete) {
    auto& r = TweenRunner::Get();
    int n = 0;
    for (auto& t : r.Find(&key)) {
        // The list is a copy made before the loop, and completing or killing one tween runs
        // callbacks that may end others in it. Those are skipped and not counted.
        if (!t->IsActive()) continue;
        ++n;
        if (complete)
            t->Complete();
        else
            t->Kill();
    }
    // Searches again, because callbacks from the first pass may have started tweens under the same
    // key. Such tweens are killed without completing and are not part of the returned count.
    if (complete)
        for (auto& t : r.Find(&key)) t->Kill();
    return n;
}

// Unlike Kill with complete set, this searches only once, so tweens that the callbacks start under
// the same key are left running.
int Complete(const TweenId& key) {
    int n = 0;
    for (auto& t : TweenRunner::Get().Find(&key)) {
        if (!t->IsActive()) continue;
        ++n;
        t->Complete();
    }
    return n;
}

// Returns the number of matches, not of changes: a tween that was already paused counts too.
int Pause(const TweenId& key) {
    auto list = TweenRunner::Get().Find(&key);
    for (auto& t : list) t->Pause();
    return static_cast<int>(list.size());
}

// Relies on Find returning paused tweens as well, and likewise counts matches whether or not they
// were paused.
int Play(const TweenId& key) {
    auto list = TweenRunner::Get().Find(&key);
    for (auto& t : list) t->Play();
    return static_cast<int>(list.size());
}

bool IsTweening(const TweenId& key) { return TweenRunner::Get().Count(&key) > 0; }

// The same two passes as Kill, with a null key that matches every top-level tween. A sequence
// counts as one, since its children are not listed on their own.
int KillAll(bool complete) {
    auto& r = TweenRunner::Get();
    int n = 0;
    for (auto& t : r.Find(nullptr)) {
        if (!t->IsActive()) continue;
        ++n;
        if (complete)
            t->Complete();
        else
            t->Kill();
    }
    if (complete)
        for (auto& t : r.Find(nullptr)) t->Kill();
    return n;
}

// Tweens started by the completion callbacks are not in the list taken here and keep running.
int CompleteAll() {
    int n = 0;
    for (auto& t : TweenRunner::Get().Find(nullptr)) {
        if (!t->IsActive()) continue;
        ++n;
        t->Complete();
    }
    return n;
}

int TotalActive() { return TweenRunner::Get().Count(nullptr); }

// Makes a text id for one object and one purpose: name Door, instance 42 and suffix fade give
// Door#42fade. The instance id keeps objects of the same name apart. The suffix is added without a
// separator, and a null object yields the suffix alone, so all null objects share that id.
std::string ObjectId(const Object* obj, const std::string& suffix) {
    if (!obj) return suffix;
    return obj->GetName() + "#" + std::to_string(obj->GetInstanceID()) + suffix;
}

}  // namespace Tweens
