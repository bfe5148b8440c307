#pragma once
// Tweens: values driven over time by the frame loop, in the Tweens phase (after Update and the routines).
//
//   Tween::To([&] { return hp; }, [&](float v) { hp = v; }, 0.0f, 0.5f)
//       ->SetEase(Ease::OutCubic)->SetDelay(0.2f)->SetUpdate(true)->SetId("hp")->OnComplete([] { ... });
//
// Most game code uses the shortcuts in engine/tween/Tweens.h (DOScale, DOAnchorPos, DOFade, Sequence, ...).
//
// Contract:
// - A tween is created running; its first update is the next Tweens phase, which also starts it: its start
//   values are read then (after any delay), OnStart fires, and it advances by that frame's delta. One made
//   during the Tweens phase itself (in another tween's callback) first updates in the next frame.
// - Game-time tweens advance by Time::deltaTime() and stand still at time scale 0; SetUpdate(true) ones
//   advance by Time::unscaledDeltaTime().
// - A zero-length tween completes at its first update, with all its callbacks.
// - Complete() jumps to the end at once and runs the callbacks synchronously; a tween still in its delay
//   first starts (OnStart), then completes. Infinite loops complete at the end of the current loop.
// - A tween with a target (SetTarget; the shortcuts set it) whose object is destroyed is killed silently:
//   no further setter call and no callback, OnKill included.
// - Handles are shared pointers: a finished or killed tween stays a valid object whose controls do nothing.
//   Its callbacks are released when it ends, so a callback may capture its own tween.
// - Every callback runs through Engine::Guard: an exception is logged and the tween goes on. An exception
//   from a getter or setter kills that tween (logged).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/tween/Ease.h"

class Tween;
class Sequence;
using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<Sequence>;

namespace engine::detail {
struct TweenRunner;
}

// Restart: every loop from the start. Yoyo: every other loop backwards (one loop is one direction).
// Incremental: every loop continues from where the last ended (a relative -360 turn keeps turning).
enum class LoopType { Restart, Yoyo, Incremental };
enum class UpdateType { Normal, Unscaled };

// What a tween is known by: a text, a number, or an object's address. Pointer ids of engine objects use
// the object's Object base, so any pointer type of the same object gives the same id.
class TweenId {
public:
    enum class Kind { None, Text, Number, Pointer };

    TweenId() = default;
    TweenId(std::nullptr_t) {}
    TweenId(const char* text) : kind_(text ? Kind::Text : Kind::None), text_(text ? text : "") {}
    TweenId(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    TweenId(I number) : kind_(Kind::Number), number_(static_cast<int64_t>(number)) {}
    template <class T, std::enable_if_t<!std::is_same_v<std::remove_cv_t<T>, char>, int> = 0>
    TweenId(T* pointer) : kind_(pointer ? Kind::Pointer : Kind::None), pointer_(Identity(pointer)) {}

    // The address a pointer key is compared by.
    template <class T>
    static const void* Identity(const T* p) {
        if constexpr (std::is_base_of_v<Object, T>)
            return static_cast<const Object*>(p);
        else
            return static_cast<const void*>(p);
    }

    Kind kind() const { return kind_; }
    bool empty() const { return kind_ == Kind::None; }
    const std::string& text() const { return text_; }
    int64_t number() const { return number_; }
    const void* pointer() const { return pointer_; }
    bool operator==(const TweenId& o) const;
    bool operator!=(const TweenId& o) const { return !(*this == o); }
    std::string ToString() const;

private:
    Kind kind_ = Kind::None;
    std::string text_;
    int64_t number_ = 0;
    const void* pointer_ = nullptr;
};

class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Callback = std::function<void()>;

    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // ---- plain values through a getter and a setter (the start value is read when the tween starts)
    static TweenPtr To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
    static TweenPtr To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                       float duration);
    static TweenPtr To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                       float duration);
    static TweenPtr To(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                       float duration);
    // A value from one number to another, handed to onValue at every update (count-ups, progress bars).
    static TweenPtr Value(float from, float to, float duration, std::function<void(float)> onValue);

    // ---- options (chainable). Set them before the first update; once started only the callbacks,
    // id and target may still change.
    TweenPtr SetEase(Ease ease);
    // A custom curve over 0..1 in place of a named ease.
    TweenPtr SetEase(std::function<float(float)> curve);
    TweenPtr SetDelay(float seconds);
    // loops: how many times it plays (1 by default); -1 plays forever (once inside a sequence).
    TweenPtr SetLoops(int loops, LoopType type = LoopType::Restart);
    TweenPtr SetId(TweenId id);
    // The object the tween drives: Kill/Complete/IsTweening by that pointer find it, and its destruction
    // kills the tween silently. Engine objects are watched through their life; other pointers only identify.
    template <class T>
    TweenPtr SetTarget(const T* target) {
        if constexpr (std::is_base_of_v<Object, T>)
            return SetTargetObject(target);
        else
            return SetTargetKey(target);
    }
    // true: unscaled time (runs while the time scale is 0); false: game time (the default).
    TweenPtr SetUpdate(bool unscaled);
    TweenPtr SetUpdate(UpdateType type) { return SetUpdate(type == UpdateType::Unscaled); }
    // The end value is an offset from the start value (read when the tween starts).
    TweenPtr SetRelative(bool relative = true);
    // Values are rounded to whole units before they are set.
    TweenPtr SetSnapping(bool snapping = true);

    // ---- callbacks (chainable; setting one again replaces it)
    // When the delay has run out and the tween begins (once in its life).
    TweenPtr OnStart(Callback cb);
    // After every update that moved the tween (not while it stands still: paused, or game time at time
    // scale 0), and once as it starts.
    TweenPtr OnUpdate(Callback cb);
    // At the end of every loop, the last one included.
    TweenPtr OnStepComplete(Callback cb);
    // When the last loop ends or Complete() is called.
    TweenPtr OnComplete(Callback cb);
    // When the tween ends in any way other than the silent kill of a destroyed target (after OnComplete).
    TweenPtr OnKill(Callback cb);

    // ---- control (no effect on an ended tween or on one inside a sequence: control the sequence)
    void Complete();
    // complete=true: Complete() first.
    void Kill(bool complete = false);
    void Pause();
    void Play();

    // ---- state
    // Neither completed nor killed.
    bool IsActive() const { return state_ == State::Running; }
    // Active, not paused and past its delay.
    bool IsPlaying() const { return IsActive() && !paused_ && delayDone_; }
    bool IsComplete() const { return state_ == State::Completed; }
    bool IsPaused() const { return paused_; }
    bool HasStarted() const { return started_; }
    bool IsUnscaled() const { return unscaled_; }
    bool IsInSequence() const { return inSequence_; }
    int CompletedLoops() const { return completedLoops_; }
    int Loops() const { return loops_; }
    LoopType GetLoopType() const { return loopType_; }
    Ease GetEase() const { return ease_; }
    float Delay() const { return delay_; }
    // One loop, or all loops (infinite for -1).
    float Duration(bool includeLoops = true) const;
    // Time played after the delay, within the current loop or over all loops.
    float Elapsed(bool includeLoops = true) const;
    const TweenId& Id() const { return id_; }
    const void* Target() const { return targetKey_; }

protected:
    explicit Tween(float duration);

    // Reads the start values (the first update after the delay, or Complete()).
    virtual void Startup() {}
    // Sets the value for a position within loop number `loop` (0-based; position in 0..duration).
    virtual void Apply(float position, int loop) = 0;
    // Drops every closure (getter, setter, callbacks, children) so nothing outlives the tween's end.
    virtual void ReleaseClosures();
    // A sequence loops back: children return to their start.
    virtual void Rewind() {}

    // Eased progress of a position within a loop; odd loops of a yoyo run backwards.
    float Progress(float position, int loop) const;
    bool TargetAlive() const;
    bool snapping() const { return snapping_; }
    bool relative() const { return relative_; }
    float duration() const { return duration_; }
    void SetDurationInternal(float d) { duration_ = d; }
    // Before the first update: the options may still change.
    bool Configurable(const char* what) const;
    TweenPtr Self() { return shared_from_this(); }
    void InvokeCallback(const Callback& cb, const char* where);

private:
    friend class Sequence;
    friend struct engine::detail::TweenRunner;
    enum class State { Running, Completed, Killed };

    TweenPtr SetTargetObject(const Object* target);
    TweenPtr SetTargetKey(const void* target);

    // One update by dt seconds of the tween's own clock.
    void Advance(float dt);
    // Startup and OnStart; false when the tween ended meanwhile.
    bool Begin();
    void CompleteNow();
    void Finish();
    void KillSilently();
    void End(State how, bool notify);
    void BusyDone();

    float duration_;
    float delay_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = kDefaultEase;
    std::function<float(float)> curve_;
    bool unscaled_ = false;
    bool relative_ = false;
    bool snapping_ = false;
    TweenId id_;
    const void* targetKey_ = nullptr;
    std::shared_ptr<engine::detail::Life> targetLife_;

    Callback onStart_, onUpdate_, onStepComplete_, onComplete_, onKill_;

    State state_ = State::Running;
    bool paused_ = false;
    bool delayDone_ = false;
    bool started_ = false;
    bool updatedOnce_ = false;
    bool inSequence_ = false;
    bool releasePending_ = false;
    int busy_ = 0;  // callbacks of this tween on the stack: closures are released only when it is 0
    float delayElapsed_ = 0;
    float position_ = 0;
    int completedLoops_ = 0;
};

// A timeline of tweens, intervals and callbacks. Tweens added to a sequence belong to it: they are no longer
// updated, controlled, found by id or target on their own, and they run on the sequence's clock (its
// SetUpdate), their own delays and loops included. Add them before the sequence's first update. Sequences
// loop by restarting (their children go back to their start values); Yoyo and Incremental are treated as
// Restart, with a warning.
class Sequence final : public Tween {
public:
    static SequencePtr Create();

    // Adds a tween at the end of the timeline.
    SequencePtr Append(TweenPtr tween);
    // Adds a pause at the end.
    SequencePtr AppendInterval(float seconds);
    // Adds a call at the end.
    SequencePtr AppendCallback(Callback cb);
    // Runs alongside the last appended tween or interval (from its start time).
    SequencePtr Join(TweenPtr tween);
    // Places a tween at a time from the sequence's start.
    SequencePtr Insert(float at, TweenPtr tween);
    SequencePtr InsertCallback(float at, Callback cb);

    // The options again, typed for chaining.
    SequencePtr SetEase(Ease e) { Tween::SetEase(e); return Typed(); }
    SequencePtr SetEase(std::function<float(float)> c) { Tween::SetEase(std::move(c)); return Typed(); }
    SequencePtr SetDelay(float s) { Tween::SetDelay(s); return Typed(); }
    SequencePtr SetLoops(int loops, LoopType type = LoopType::Restart);
    SequencePtr SetId(TweenId id) { Tween::SetId(std::move(id)); return Typed(); }
    template <class T>
    SequencePtr SetTarget(const T* target) {
        Tween::SetTarget(target);
        return Typed();
    }
    SequencePtr SetUpdate(bool unscaled) { Tween::SetUpdate(unscaled); return Typed(); }
    SequencePtr SetUpdate(UpdateType t) { Tween::SetUpdate(t); return Typed(); }
    SequencePtr OnStart(Callback cb) { Tween::OnStart(std::move(cb)); return Typed(); }
    SequencePtr OnUpdate(Callback cb) { Tween::OnUpdate(std::move(cb)); return Typed(); }
    SequencePtr OnStepComplete(Callback cb) { Tween::OnStepComplete(std::move(cb)); return Typed(); }
    SequencePtr OnComplete(Callback cb) { Tween::OnComplete(std::move(cb)); return Typed(); }
    SequencePtr OnKill(Callback cb) { Tween::OnKill(std::move(cb)); return Typed(); }

    int ItemCount() const { return static_cast<int>(items_.size()); }

    Sequence();  // use Create()

protected:
    void Apply(float position, int loop) override;
    void ReleaseClosures() override;
    void Rewind() override;

private:
    struct Item {
        float at = 0;
        TweenPtr tween;     // null for a callback
        Callback callback;  // null for a tween
        float length = 0;
        float played = 0;
        bool reached = false;
    };
    SequencePtr Typed() { return std::static_pointer_cast<Sequence>(shared_from_this()); }
    bool Adoptable(const TweenPtr& t, const char* what);
    void Place(float at, Item item);

    std::vector<Item> items_;
    float lastStart_ = 0;
    int appliedLoop_ = 0;
};
