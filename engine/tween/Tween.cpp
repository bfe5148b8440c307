/*
 * Runs tweens frame by frame and lets sequences drive tweens of their own. The runner calls
 * Advance on each active top-level tween; that spends the delay, starts the tween once, steps
 * through loops, hands the position to Apply and reports through callbacks. A sequence is itself a
 * tween whose Apply advances its children, so an adopted tween leaves the runner and ignores
 * outside control. Callbacks may end the tween that calls them, so state_ is checked again after
 * each, and busy_ puts off the release of closures that are still running.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenRunner.h"

// ---------------------------------------------------------------- TweenId

bool TweenId::operator==(const TweenId& o) const {
    // Ids of different kinds are never equal, so the number 1 does not match the text "1".
    if (kind_ != o.kind_) return false;
    switch (kind_) {
        case Kind::None: return true;
        case Kind::Text: return text_ == o.text_;
        case Kind::Number: return number_ == o.number_;
        case Kind::Pointer: return pointer_ == o.pointer_;
    }
    return false;
}

std::string TweenId::ToString() const {
    switch (kind_) {
        case Kind::None: return "(none)";
        case Kind::Text: return "\"" + text_ + "\"";
        case Kind::Number: return std::to_string(number_);
        case Kind::Pointer: {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%p", pointer_);
            return buf;
        }
    }
    return "";
}

// ---------------------------------------------------------------- runner

namespace engine::detail {

TweenRunner& TweenRunner::Get() {
    static TweenRunner* runner = [] {
        auto* r = new TweenRunner();  // never destroyed: tweens may be touched by static destructors
        // The hooks look the runner up when they fire. They must not fire during registration, as
        // Get would then re-enter the initialisation of its own static.
        Engine::AddHook(FramePhase::Tweens, "tweens", [] { Get().Update(); });
        Engine::AddResetHandler("tweens", [] { Get().Clear(); });
        return r;
    }();
    return *runner;
}

void TweenRunner::Add(const TweenPtr& t) {
    auto& r = Get();
    (r.updating ? r.added : r.active).push_back(t);
}

void TweenRunner::Update() {
    float dt = Time::deltaTime();
    float udt = Time::unscaledDeltaTime();
    updating = true;
    // Tweens made during this pass wait in `added` for the next frame.
    for (size_t i = 0; i < active.size(); ++i) {
        // The copy keeps the tween alive through its callbacks, even if one of them clears the
        // runner; the loop reads the size again and then stops.
        TweenPtr t = active[i];
        // A sequence advances its own children; doing it here too would move them twice in a
        // frame.
        if (!t->IsActive() || t->inSequence_) continue;
        t->Advance(t->unscaled_ ? udt : dt);
    }
    updating = false;
    Compact();
}

void TweenRunner::Compact() {
    // Adopted tweens are dropped here as well; from then on their sequence holds them.
    std::erase_if(active, [](const TweenPtr& t) { return !t->IsActive() || t->inSequence_; });
    for (auto& t : added)
        if (t->IsActive() && !t->inSequence_) active.push_back(t);
    added.clear();
}

void TweenRunner::Clear() {
    // The lists are emptied before the kills, since releasing closures can run destructors that
    // reach the runner again.
    auto all = std::move(active);
    auto more = std::move(added);
    active.clear();
    added.clear();
    for (auto& t : all) t->KillSilently();
    for (auto& t : more) t->KillSilently();
}

bool TweenRunner::Matches(const Tween& t, const TweenId& key) {
    if (!t.IsActive() || t.inSequence_) return false;
    // A pointer key finds a tween by its target or by its id. Children of a sequence are not
    // matched; only the sequence itself can be.
    if (key.kind() == TweenId::Kind::Pointer && t.targetKey_ == key.pointer()) return true;
    return !key.empty() && t.id_ == key;
}

// A null key stands for all active top-level tweens. The result shares ownership, so callers can
// kill what they get without disturbing a list being walked, and tweens made during the current
// pass are included.
std::vector<TweenPtr> TweenRunner::Find(const TweenId* key) const {
    std::vector<TweenPtr> out;
    auto scan = [&](const std::vector<TweenPtr>& list) {
        for (auto& t : list)
            if (key ? Matches(*t, *key) : (t->IsActive() && !t->inSequence_)) out.push_back(t);
    };
    scan(active);
    scan(added);
    return out;
}

int TweenRunner::Count(const TweenId* key) const {
    int n = 0;
    auto scan = [&](const std::vector<TweenPtr>& list) {
        for (auto& t : list)
            if (key ? Matches(*t, *key) : (t->IsActive() && !t->inSequence_)) ++n;
    };
    scan(active);
    scan(added);
    return n;
}

}  // namespace engine::detail

using engine::detail::TweenRunner;

// ---------------------------------------------------------------- Tween

namespace {
// Closures are released only once no call of the tween is on the stack.
struct Busy {
    // Counting rather than a flag, because calls nest: a callback runs inside Advance. The
    // destructor also restores the count when an exception passes.
    explicit Busy(int& counter) : c(counter) { ++c; }
    ~Busy() { --c; }
    int& c;
};
}  // namespace

Tween::Tween(float duration) : duration_(duration > 0 && std::isfinite(duration) ? duration : 0.0f) {
    // Written as a negated >= so that NaN is caught along with negative values; 0 is accepted
    // without a warning.
    if (!(duration >= 0) || !std::isfinite(duration))
        Log::Warning("Tween duration " + std::to_string(duration) + " is not a length; using 0");
}

Tween::~Tween() = default;

bool Tween::Configurable(const char* what) const {
    if (state_ == State::Killed) return false;
    // updatedOnce_ is set while the delay is still running, so settings close with the first
    // advance and not with the visible start.
    if (updatedOnce_ || started_) {
        Log::Warning(std::string("Tween ") + what + " ignored: the tween has already started");
        return false;
    }
    return true;
}

TweenPtr Tween::SetEase(Ease ease) {
    ease_ = ease;
    // Progress prefers curve_ over ease_, so a leftover curve would hide the new ease.
    curve_ = nullptr;
    return Self();
}

TweenPtr Tween::SetEase(std::function<float(float)> curve) {
    if (state_ != State::Killed) curve_ = std::move(curve);
    return Self();
}

TweenPtr Tween::SetDelay(float seconds) {
    if (Configurable("SetDelay")) delay_ = seconds > 0 && std::isfinite(seconds) ? seconds : 0.0f;
    return Self();
}

TweenPtr Tween::SetLoops(int loops, LoopType type) {
    if (!Configurable("SetLoops")) return Self();
    // -1 means endless; 0 or -5 becomes a single play.
    if (loops == 0 || loops < -1) {
        Log::Warning("Tween loops " + std::to_string(loops) + " is not a count; playing once");
        loops = 1;
    }
    loops_ = loops;
    loopType_ = type;
    return Self();
}

TweenPtr Tween::SetId(TweenId id) {
    id_ = std::move(id);
    return Self();
}

TweenPtr Tween::SetTargetObject(const Object* target) {
    targetKey_ = target;
    // The life record tells later whether the target still exists, without touching the target
    // itself.
    targetLife_ = target ? target->life() : nullptr;
    return Self();
}

TweenPtr Tween::SetTargetKey(const void* target) {
    targetKey_ = target;
    // A bare key has no life to watch, so TargetAlive stays true and the key serves only for
    // lookup.
    targetLife_.reset();
    return Self();
}

TweenPtr Tween::SetUpdate(bool unscaled) {
    unscaled_ = unscaled;
    return Self();
}

TweenPtr Tween::SetRelative(bool relative) {
    if (Configurable("SetRelative")) relative_ = relative;
    return Self();
}

TweenPtr Tween::SetSnapping(bool snapping) {
    snapping_ = snapping;
    return Self();
}

namespace {
// An ended tween keeps no closures, so a callback set on it is dropped.
bool Takes(bool ended, Tween::Callback& slot, Tween::Callback cb) {
    if (ended) return false;
    slot = std::move(cb);
    return true;
}
}  // namespace

TweenPtr Tween::OnStart(Callback cb) {
    Takes(state_ == State::Killed, onStart_, std::move(cb));
    return Self();
}
TweenPtr Tween::OnUpdate(Callback cb) {
    Takes(state_ == State::Killed, onUpdate_, std::move(cb));
    return Self();
}
TweenPtr Tween::OnStepComplete(Callback cb) {
    Takes(state_ == State::Killed, onStepComplete_, std::move(cb));
    return Self();
}
TweenPtr Tween::OnComplete(Callback cb) {
    Takes(state_ == State::Killed, onComplete_, std::move(cb));
    return Self();
}
TweenPtr Tween::OnKill(Callback cb) {
    Takes(state_ == State::Killed, onKill_, std::move(cb));
    return Self();
}

float Tween::Duration(bool includeLoops) const {
    if (!includeLoops) return duration_;
    // Endless loops of no length still take no time. The delay is not counted in either form: 2
    // seconds with 3 loops gives 6.
    if (loops_ < 0) return duration_ > 0 ? Mathf::Infinity : 0.0f;
    return duration_ * static_cast<float>(loops_);
}

float Tween::Elapsed(bool includeLoops) const {
    // While Advance is working through loops the position can lie past the duration.
    float p = std::min(position_, duration_);
    return includeLoops ? duration_ * static_cast<float>(completedLoops_) + p : p;
}

float Tween::Progress(float position, int loop) const {
    // A tween without length counts as being at its end, which also avoids dividing by zero.
    float t = duration_ > 0 ? Mathf::Clamp01(position / duration_) : 1.0f;
    // Odd Yoyo loops turn the time around before easing, so they retrace the same curve: a quarter
    // into loop 1, InQuad gives 0.75 squared, 0.5625.
    if (loopType_ == LoopType::Yoyo && loop % 2 == 1) t = 1 - t;
    return curve_ ? curve_(t) : EaseEvaluate(ease_, t);
}

bool Tween::TargetAlive() const { return !targetLife_ || targetLife_->alive; }

void Tween::ReleaseClosures() {
    onStart_ = onUpdate_ = onStepComplete_ = onComplete_ = onKill_ = nullptr;
    curve_ = nullptr;
}

void Tween::BusyDone() {
    // Carries out a release that End had put off. Call it after the Busy scope has closed, since
    // inside the count is at least 1.
    if (busy_ == 0 && releasePending_) {
        releasePending_ = false;
        ReleaseClosures();
    }
}

void Tween::InvokeCallback(const Callback& cb, const char* where) {
    if (!cb) return;
    {
        // The callback is usually a member of this tween, and ending the tween from inside it
        // would otherwise destroy the function while it runs.
        Busy b(busy_);
        Engine::Guard(where, cb);
    }
    BusyDone();
}

void Tween::End(State how, bool notify) {
    // The state changes before OnKill runs, so a Kill from within that callback finds nothing left
    // to do.
    state_ = how;
    if (how == State::Killed && notify) InvokeCallback(onKill_, "tween OnKill");
    // A sequence's children keep their closures until the sequence itself ends (it may loop back).
    if (inSequence_ && how == State::Completed) return;
    if (busy_ > 0)
        releasePending_ = true;
    else
        ReleaseClosures();
}

// Ends the tween without OnKill; unlike Kill it also works on children of a sequence and on
// completed tweens.
void Tween::KillSilently() {
    if (state_ == State::Killed) return;
    End(State::Killed, false);
}

bool Tween::Begin() {
    // Set before Startup so that it runs once only. The result is false if Startup, a lost target
    // or OnStart ended the tween, and the caller must then stop.
    started_ = true;
    Startup();
    if (state_ != State::Running) return false;
    if (!TargetAlive()) {
        KillSilently();
        return false;
    }
    InvokeCallback(onStart_, "tween OnStart");
    return state_ == State::Running;
}

void Tween::Advance(float dt) {
    if (state_ != State::Running || paused_) return;
    if (!TargetAlive()) {
        KillSilently();
        return;
    }
    // A callback may drop the last other reference to this tween; this one keeps it alive to the
    // end of the call.
    TweenPtr keep = Self();
    {
        Busy b(busy_);
        try {
            updatedOnce_ = true;
            if (!delayDone_) {
                delayElapsed_ += dt;
                if (delayElapsed_ < delay_) return;
                // Only the time beyond the delay counts: with a delay of 0.5, 0.45 elapsed and a
                // step of 0.1, playing starts with 0.05.
                dt = delayElapsed_ - delay_;
                delayDone_ = true;
            }
            bool fresh = !started_;
            if (fresh && !Begin()) return;
            position_ += dt;
            // One turn for each loop that ended in this step. With duration 1, position 0.8 and a
            // step of 1.5, two loops are finished and 0.3 is left for the third.
            for (;;) {
                if (duration_ > 0 && position_ < duration_) break;
                // No length always means last, even for endless loops; otherwise subtracting 0
                // would keep this loop going forever.
                bool last = duration_ <= 0 || (loops_ > 0 && completedLoops_ + 1 >= loops_);
                if (last) {
                    Finish();
                    return;
                }
                // A loop ended; the next one begins with the time left over.
                Apply(duration_, completedLoops_);
                if (state_ != State::Running) return;
                ++completedLoops_;
                position_ -= duration_;
                InvokeCallback(onStepComplete_, "tween OnStepComplete");
                if (state_ != State::Running) return;
                if (!TargetAlive()) {
                    KillSilently();
                    return;
                }
            }
            // Standing still (time scale 0): nothing to set, nothing to report.
            if (dt <= 0 && !fresh) return;
            Apply(position_, completedLoops_);
            if (state_ != State::Running) return;
            InvokeCallback(onUpdate_, "tween OnUpdate");
        } catch (const std::exception& e) {
            // An exception from starting, applying or a custom curve ends this tween alone, so the
            // runner goes on with the others.
            Log::Exception(e, "tween");
            KillSilently();
        } catch (...) {
            Log::Write(LogLevel::Exception, "unknown exception in tween");
            KillSilently();
        }
    }
    BusyDone();
}

void Tween::Finish() {
    int current = completedLoops_;
    // Endless loops have no last one, so the current loop is taken as the end.
    int last = loops_ > 0 ? loops_ - 1 : current;
    // Completing early: the current loop plays to its end before the jump to the last loop's end, so a
    // sequence runs everything of the loop it was in.
    if (current < last) {
        // With 3 loops and the first one playing, loop 0 is applied to its end, loop 1 is skipped,
        // and loop 2 goes straight to its end with a single OnStepComplete.
        Apply(duration_, current);
        if (state_ != State::Running) return;
    }
    completedLoops_ = last;
    position_ = duration_;
    Apply(duration_, last);
    if (state_ != State::Running) return;
    InvokeCallback(onUpdate_, "tween OnUpdate");
    if (state_ != State::Running) return;
    completedLoops_ = last + 1;
    InvokeCallback(onStepComplete_, "tween OnStepComplete");
    if (state_ != State::Running) return;
    if (!TargetAlive()) {
        KillSilently();
        return;
    }
    // Completed before the callbacks run, so they see it ended and cannot complete it again.
    state_ = State::Completed;
    InvokeCallback(onComplete_, "tween OnComplete");
    InvokeCallback(onKill_, "tween OnKill");
    // Only the release of closures is left to do here; OnKill has already run, hence no
    // notification.
    End(State::Completed, false);
}

// Does not check for a running state or a sequence, so that a sequence can use it on its children;
// callers check first.
void Tween::CompleteNow() {
    if (!TargetAlive()) {
        KillSilently();
        return;
    }
    TweenPtr keep = Self();
    {
        Busy b(busy_);
        try {
            updatedOnce_ = true;
            delayDone_ = true;
            // A tween completed before its first frame still has to start, as Apply relies on what
            // Startup prepared.
            if (started_ || Begin()) Finish();
        } catch (const std::exception& e) {
            Log::Exception(e, "tween");
            KillSilently();
        } catch (...) {
            Log::Write(LogLevel::Exception, "unknown exception in tween");
            KillSilently();
        }
    }
    BusyDone();
}

void Tween::Complete() {
    if (state_ != State::Running || inSequence_) return;
    CompleteNow();
}

void Tween::Kill(bool complete) {
    if (state_ != State::Running || inSequence_) return;
    if (complete) {
        CompleteNow();
        if (state_ == State::Running) End(State::Killed, true);
        return;
    }
    End(State::Killed, true);
}

void Tween::Pause() {
    if (IsActive() && !inSequence_) paused_ = true;
}

void Tween::Play() {
    if (!inSequence_) paused_ = false;
}

// ---------------------------------------------------------------- Sequence

Sequence::Sequence() : Tween(0) { ease_ = Ease::Linear; }

SequencePtr Sequence::Create() {
    auto s = std::make_shared<Sequence>();
    TweenRunner::Add(s);
    return s;
}

SequencePtr Sequence::SetLoops(int loops, LoopType type) {
    if (type != LoopType::Restart) {
        Log::Warning("Sequence loops restart: Yoyo and Incremental are not supported for sequences");
        type = LoopType::Restart;
    }
    Tween::SetLoops(loops, type);
    return Typed();
}

bool Sequence::Adoptable(const TweenPtr& t, const char* what) {
    if (!Configurable(what)) return false;
    if (!t) {
        Log::Warning(std::string("Sequence ") + what + ": no tween given");
        return false;
    }
    // Only a tween that has never been advanced fits, since its place in the sequence counts from
    // its own zero, delay included.
    if (t.get() == this || t->inSequence_ || !t->IsActive() || t->updatedOnce_) {
        Log::Warning(std::string("Sequence ") + what +
                     ": the tween is already running, ended or in a sequence; it is left out");
        return false;
    }
    return true;
}

void Sequence::Place(float at, Item item) {
    item.at = std::max(0.0f, at);
    if (item.tween) {
        Tween& t = *item.tween;
        // From here the runner skips the tween and drops it at its next Compact.
        t.inSequence_ = true;
        // An endless child would have no length to reserve in the timeline.
        if (t.loops_ < 0) {
            Log::Warning("A tween with infinite loops plays once inside a sequence");
            t.loops_ = 1;
        }
        // The slot covers the delay and all loops: a delay of 0.5 and two loops of 1 second take
        // 2.5.
        item.length = t.delay_ + t.duration_ * static_cast<float>(t.loops_);
    }
    // Inserting behind equal times keeps items that start together in the order they were added.
    auto pos = std::upper_bound(items_.begin(), items_.end(), item.at,
                                [](float a, const Item& it) { return a < it.at; });
    float end = item.at + item.length;
    items_.insert(pos, std::move(item));
    SetDurationInternal(std::max(duration(), end));
}

SequencePtr Sequence::Append(TweenPtr tween) {
    if (!Adoptable(tween, "Append")) return Typed();
    // Taken before Place lengthens the sequence; Join uses it. After appending 2 and then 1
    // seconds it is 2, so a joined tween of 3 runs from 2 to 5 and the duration becomes 5.
    lastStart_ = duration();
    Place(duration(), Item{0, std::move(tween), nullptr});
    return Typed();
}

SequencePtr Sequence::AppendInterval(float seconds) {
    if (!Configurable("AppendInterval")) return Typed();
    lastStart_ = duration();
    if (seconds > 0 && std::isfinite(seconds)) SetDurationInternal(duration() + seconds);
    return Typed();
}

SequencePtr Sequence::AppendCallback(Callback cb) {
    if (!Configurable("AppendCallback") || !cb) return Typed();
    Place(duration(), Item{0, nullptr, std::move(cb)});
    return Typed();
}

SequencePtr Sequence::Join(TweenPtr tween) {
    if (!Adoptable(tween, "Join")) return Typed();
    Place(lastStart_, Item{0, std::move(tween), nullptr});
    return Typed();
}

SequencePtr Sequence::Insert(float at, TweenPtr tween) {
    if (!Adoptable(tween, "Insert")) return Typed();
    Place(at, Item{0, std::move(tween), nullptr});
    return Typed();
}

SequencePtr Sequence::InsertCallback(float at, Callback cb) {
    if (!Configurable("InsertCallback") || !cb) return Typed();
    Place(at, Item{0, nullptr, std::move(cb)});
    return Typed();
}

void Sequence::Apply(float position, int loop) {
    // A new loop starts from rewound children; within one loop, each call continues from what has
    // been played.
    if (loop != appliedLoop_) {
        Rewind();
        appliedLoop_ = loop;
    }
    float p = Progress(position, loop) * duration();
    // The end is set exactly, so every item is reached even if a custom curve does not finish at
    // 1.
    if (position >= duration()) p = duration();
    // Items are in time order; a callback may end the sequence, which then stops here.
    for (size_t i = 0; i < items_.size(); ++i) {
        Item& it = items_[i];
        if (p < it.at) break;
        if (it.tween) {
            Tween& t = *it.tween;
            // Time inside the child's slot, cut at its length. For a slot at 2 with 0.1 played, p
            // = 2.4 gives a target of 0.4 and a step of 0.3.
            float target = std::min(p - it.at, it.length);
            float d = target - it.played;
            // The first touch advances even by 0, so that the child starts. An ease that swings
            // back gives a negative step, which is ignored: children move only forward within a
            // loop.
            if (t.IsActive() && (!it.reached || d > 0)) {
                it.reached = true;
                it.played = target;
                t.Advance(d);
                // Float sums may leave a child a hair short of its end when its slot is over.
                if (target >= it.length && t.IsActive()) t.CompleteNow();
            }
        } else if (!it.reached) {
            it.reached = true;
            InvokeCallback(it.callback, "sequence callback");
        }
        if (!IsActive()) return;
    }
}

void Sequence::Rewind() {
    // Latest first, so where two children drive the same value the earliest start value wins.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        it->reached = false;
        it->played = 0;
        if (!it->tween) continue;
        Tween& t = *it->tween;
        // A killed child has lost its closures and stays out of later loops.
        if (t.state_ == State::Killed) continue;
        if (t.started_) {
            t.Rewind();
            // Puts the start value back. A nested sequence is left out because applying time 0
            // would already start its first items and fire their callbacks; its own Rewind has
            // reset its children.
            if (!dynamic_cast<Sequence*>(&t)) t.Apply(0, 0);
        }
        // Completed children can run again. started_ stays set, so Startup and OnStart are not
        // repeated in later loops.
        t.state_ = State::Running;
        t.delayElapsed_ = 0;
        t.delayDone_ = false;
        t.position_ = 0;
        t.completedLoops_ = 0;
        // Matches the rewound state, so the nested sequence's next Apply for loop 0 does not
        // rewind once more.
        if (auto* s = dynamic_cast<Sequence*>(&t)) s->appliedLoop_ = 0;
    }
}

void Sequence::ReleaseClosures() {
    Tween::ReleaseClosures();
    // Moved out first, so anything that reaches this sequence while closures are destroyed finds
    // it empty.
    auto items = std::move(items_);
    items_.clear();
    for (auto& it : items) {
        if (!it.tween) continue;
        Tween& t = *it.tween;
        // Children end with their sequence and without OnKill. One that is still on the call stack
        // only marks its release as pending.
        t.state_ = State::Killed;
        if (t.busy_ > 0)
            t.releasePending_ = true;
        else
            t.ReleaseClosures();
    }
}
