/*
 * Keeps one float per parameter id in a map, which the float, integer, bool and trigger calls all
 * share, along with layer weights and the last requested state per layer. Writes are checked
 * against what the current controller declares, then stored and appended to a bounded call log.
 * Names become ids through a process-wide hash table, which also turns ids back into names for the
 * log and the warnings. Enabling joins the module's list of animators and disabling leaves it;
 * AdvanceDamping carries on damped writes that callers stopped driving. A single set of warned
 * keys keeps rejected parameters, layers and states from being logged again until the controller
 * is replaced.
 */
#include "engine/animation/Animator.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/animation/AnimationModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace {
constexpr size_t kCallLogSize = 256;

// Shared by all animators, so both maps' users take the mutex for each lookup or insert.
struct Names {
    std::mutex mutex;
    std::unordered_map<int, std::string> byId;
};
Names& NameTable() {
    static Names n;  // never cleared: game code hashes its names once, at start-up
    return n;
}

const char* KindName(AnimatorCallKind k) {
    switch (k) {
        case AnimatorCallKind::SetFloat: return "SetFloat";
        case AnimatorCallKind::SetFloatDamped: return "SetFloatDamped";
        case AnimatorCallKind::SetInteger: return "SetInteger";
        case AnimatorCallKind::SetBool: return "SetBool";
        case AnimatorCallKind::SetTrigger: return "SetTrigger";
        case AnimatorCallKind::ResetTrigger: return "ResetTrigger";
        case AnimatorCallKind::SetLayerWeight: return "SetLayerWeight";
        case AnimatorCallKind::Play: return "Play";
        case AnimatorCallKind::CrossFade: return "CrossFade";
        case AnimatorCallKind::Controller: return "Controller";
        case AnimatorCallKind::Enabled: return "Enabled";
    }
    return "?";
}

// A component without a game object gives an empty name, so warnings can be formatted for it too.
std::string ObjectName(const Component* c) { return c->gameObject() ? c->gameObject()->name : std::string(); }
}  // namespace

// For Play and CrossFade the value (normalized time or transition duration) is left out of the
// text; read it from the call itself.
std::string AnimatorCall::ToString() const {
    switch (kind) {
        case AnimatorCallKind::SetTrigger:
        case AnimatorCallKind::ResetTrigger:
        case AnimatorCallKind::Controller:
            return fmt::format("{} {}", KindName(kind), name);
        case AnimatorCallKind::SetBool:
            return fmt::format("{} {} {}", KindName(kind), name, value != 0 ? "True" : "False");
        case AnimatorCallKind::SetLayerWeight:
            return fmt::format("{} {} {}", KindName(kind), layer, value);
        case AnimatorCallKind::Play:
        case AnimatorCallKind::CrossFade:
            return fmt::format("{} {} {}", KindName(kind), name, layer);
        case AnimatorCallKind::Enabled:
            return fmt::format("{} {}", KindName(kind), value != 0 ? "True" : "False");
        default:
            return fmt::format("{} {} {}", KindName(kind), name, value);
    }
}

int Animator::StringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    // Bytes are taken as unsigned so that those above 127 don't sign-extend and change the upper
    // bits of the hash.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    int id = static_cast<int>(h);
    auto& t = NameTable();
    std::lock_guard lock(t.mutex);
    // The first name stored for an id stays. Two names with the same hash would share one
    // parameter and both be reported under the first name.
    t.byId.try_emplace(id, name);
    return id;
}

// Returns a copy, so nothing refers into the table once the lock is released. An id that was never
// hashed, such as 42, reads "#42".
std::string Animator::NameOf(int id) {
    auto& t = NameTable();
    std::lock_guard lock(t.mutex);
    auto it = t.byId.find(id);
    return it != t.byId.end() ? it->second : fmt::format("#{}", id);
}

Animator::Animator(AnimatorControllerPtr controller) {
    if (controller) setRuntimeAnimatorController(std::move(controller));
}

Animator::~Animator() = default;

void Animator::EngineEnable() {
    engine::animation::EnsureModule();
    engine::animation::Animators().Add(this);
    Record(AnimatorCallKind::Enabled, 0, 1);
}

// Parameter values and unfinished damping are left as they are; only the list membership ends.
void Animator::EngineDisable() {
    engine::animation::Animators().Remove(this);
    Record(AnimatorCallKind::Enabled, 0, 0);
}

// An empty name is looked up from a nonzero id. The running count is not reduced when old entries
// drop out or the log is cleared, so the oldest kept call has index callsRecorded() -
// calls().size(), counting from 0.
void Animator::Record(AnimatorCallKind kind, int id, float value, int layer, std::string name) {
    AnimatorCall c{kind, id, std::move(name), value, layer};
    if (c.name.empty() && id != 0) c.name = NameOf(id);
    calls_.push_back(std::move(c));
    ++recorded_;
    if (calls_.size() > kCallLogSize) calls_.pop_front();
}

std::vector<std::string> Animator::CallLog() const {
    std::vector<std::string> out;
    for (auto& c : calls_) out.push_back(c.ToString());
    return out;
}

bool Animator::Declared(int id) const { return declared_.empty() || declared_.count(id) > 0; }

// Returns null for an id the controller doesn't declare; otherwise creates the parameter at 0 if
// it is new. declared_ is only filled from a controller, so controller_ is non-null in the
// warning.
Animator::Param* Animator::Writable(int id, const char* what) {
    if (!Declared(id)) {
        if (warned_.insert(id).second)
            Log::Warning(fmt::format("Animator on '{}': {} of parameter '{}', which '{}' does not have; ignored",
                                     ObjectName(this), what, NameOf(id), controller_->name));
        return nullptr;
    }
    return &params_[id];
}

// Stored values come first, so one written under an earlier controller still reads after a swap.
// Unlike Writable, a read never creates the parameter.
const Animator::Param* Animator::Readable(int id) const {
    auto it = params_.find(id);
    if (it != params_.end()) return &it->second;
    if (!declared_.empty() && !declared_.count(id) && warned_.insert(id).second)
        Log::Warning(fmt::format("Animator on '{}': parameter '{}' does not exist in '{}'", ObjectName(this),
                                 NameOf(id), controller_->name));
    return nullptr;
}

bool Animator::HasParameter(int id) const { return params_.count(id) > 0; }

void Animator::SetFloat(int id, float value) {
    // Checked before Writable, so a refused value neither creates a parameter nor enters the log.
    if (!std::isfinite(value)) {
        Log::Warning(fmt::format("Animator on '{}': refused {} for '{}'", ObjectName(this), value, NameOf(id)));
        return;
    }
    Param* p = Writable(id, "SetFloat");
    if (!p) return;
    p->value = value;
    p->velocity = 0;
    // Without this, AdvanceDamping would go on pulling the value toward the old target.
    p->damping = false;
    Record(AnimatorCallKind::SetFloat, id, value);
}

void Animator::SetFloat(int id, float value, float dampTime, float deltaTime) {
    if (!std::isfinite(value) || !std::isfinite(dampTime) || !std::isfinite(deltaTime)) {
        Log::Warning(fmt::format("Animator on '{}': refused a damped write of {} for '{}'", ObjectName(this), value,
                                 NameOf(id)));
        return;
    }
    Param* p = Writable(id, "SetFloat");
    if (!p) return;
    Record(AnimatorCallKind::SetFloatDamped, id, value);
    if (dampTime <= 0) {
        p->value = value;
        p->velocity = 0;
        p->damping = false;
        return;
    }
    p->target = value;
    p->dampTime = dampTime;
    p->damping = true;
    p->lastDampFrame = Time::frameCount();
    p->value = Mathf::SmoothDamp(p->value, value, p->velocity, dampTime, std::max(0.0f, deltaTime));
    // Smoothing only creeps toward its target, so it is ended within a tolerance that grows with
    // the target: 0.0001 up to a size of 1, 0.005 for a target of 50.
    if (std::fabs(p->value - value) <= 1e-4f * std::max(1.0f, std::fabs(value))) {
        p->value = value;
        p->velocity = 0;
        p->damping = false;
    }
}

void Animator::AdvanceDamping(float deltaTime) {
    if (deltaTime <= 0) return;
    // A damped write made in frame 10 holds this step off in frames 10 and 11; from frame 12 on
    // the parameter advances here, unless the caller writes again.
    int64_t frame = Time::frameCount();
    for (auto& [id, p] : params_) {
        // A caller that damps every frame (in Update, or in LateUpdate after this step) drives it alone.
        if (!p.damping || p.lastDampFrame >= frame - 1) continue;
        p.value = Mathf::SmoothDamp(p.value, p.target, p.velocity, p.dampTime, deltaTime);
        if (std::fabs(p.value - p.target) <= 1e-4f * std::max(1.0f, std::fabs(p.target))) {
            p.value = p.target;
            p.velocity = 0;
            p.damping = false;
        }
    }
}

float Animator::GetFloat(int id) const {
    const Param* p = Readable(id);
    return p ? p->value : 0.0f;
}

void Animator::SetInteger(int id, int value) {
    Param* p = Writable(id, "SetInteger");
    if (!p) return;
    // A float holds integers exactly up to 16777216 in size; larger ones may be rounded.
    p->value = static_cast<float>(value);
    p->velocity = 0;
    p->damping = false;
    Record(AnimatorCallKind::SetInteger, id, static_cast<float>(value));
}

int Animator::GetInteger(int id) const {
    const Param* p = Readable(id);
    // The id may have been written as a float, so the value is rounded, halves away from zero: 2.5
    // reads 3.
    return p ? static_cast<int>(std::lround(p->value)) : 0;
}

void Animator::SetBool(int id, bool value) {
    Param* p = Writable(id, "SetBool");
    if (!p) return;
    p->value = value ? 1.0f : 0.0f;
    p->velocity = 0;
    p->damping = false;
    Record(AnimatorCallKind::SetBool, id, p->value);
}

bool Animator::GetBool(int id) const {
    const Param* p = Readable(id);
    return p && p->value != 0;
}

void Animator::SetTrigger(int id) {
    Param* p = Writable(id, "SetTrigger");
    if (!p) return;
    p->value = 1;
    p->velocity = 0;
    p->damping = false;
    Record(AnimatorCallKind::SetTrigger, id, 1);
}

void Animator::ResetTrigger(int id) {
    Param* p = Writable(id, "ResetTrigger");
    if (!p) return;
    p->value = 0;
    p->velocity = 0;
    p->damping = false;
    Record(AnimatorCallKind::ResetTrigger, id, 0);
}

void Animator::SetLayerWeight(int layer, float weight) {
    // The upper limit also bounds how far the resize below can grow the list when there is no
    // controller.
    if (!std::isfinite(weight) || layer < 0 || layer > 1000) {
        Log::Warning(fmt::format("Animator on '{}': refused weight {} for layer {}", ObjectName(this), weight, layer));
        return;
    }
    if (layer >= layerCount()) {
        if (controller_) {
            // Layers are keyed as negatives in the set shared with parameter and state ids: layer
            // 0 is -1, layer 2 is -3.
            if (warned_.insert(-1 - layer).second)
                Log::Warning(fmt::format("Animator on '{}': '{}' has no layer {}; ignored", ObjectName(this),
                                         controller_->name, layer));
            return;
        }
        // Skipped layers start at 0: writing layer 3 on a one-layer animator makes four layers,
        // with 1 and 2 at weight 0.
        layerWeights_.resize(static_cast<size_t>(layer) + 1, 0.0f);
    }
    float w = Mathf::Clamp01(weight);
    layerWeights_[static_cast<size_t>(layer)] = w;
    Record(AnimatorCallKind::SetLayerWeight, 0, w, layer);
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0.0f;
    return layerWeights_[static_cast<size_t>(layer)];
}

int Animator::GetLayerIndex(std::string_view layerName) const {
    if (!controller_) return -1;
    for (size_t i = 0; i < controller_->layers.size(); ++i)
        if (controller_->layers[i] == layerName) return static_cast<int>(i);
    return -1;
}

// Returns false, leaving the current state alone, only when the controller lists states and this
// name isn't among them. The caller then records nothing.
bool Animator::RequestState(std::string_view stateName, int layer) {
    if (controller_ && !controller_->states.empty()) {
        bool known = false;
        for (auto& s : controller_->states) known = known || s == stateName;
        if (!known) {
            if (warned_.insert(StringToHash(stateName)).second)
                Log::Warning(fmt::format("Animator on '{}': state '{}' is not in '{}'", ObjectName(this), stateName,
                                         controller_->name));
            return false;
        }
    }
    states_[layer] = std::string(stateName);
    return true;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    // The default layer of -1 means the base layer. The layer is not compared with layerCount().
    int l = layer < 0 ? 0 : layer;
    if (RequestState(stateName, l)) Record(AnimatorCallKind::Play, 0, normalizedTime, l, std::string(stateName));
}

// The state changes at once; the duration is only recorded.
void Animator::CrossFade(std::string_view stateName, float transitionDuration, int layer) {
    int l = layer < 0 ? 0 : layer;
    if (RequestState(stateName, l))
        Record(AnimatorCallKind::CrossFade, 0, transitionDuration, l, std::string(stateName));
}

std::string Animator::currentState(int layer) const {
    auto it = states_.find(layer);
    return it != states_.end() ? it->second : std::string();
}

// Needs a non-null controller_. Weights of layers that already exist are kept, and layers past the
// new count are dropped. Going from two layers to four with starting weights {1, 0.5, 0.25} gives
// layer 2 0.25 and layer 3 0.
void Animator::ApplyControllerLayers() {
    size_t count = std::max<size_t>(1, controller_->layers.size());
    size_t old = layerWeights_.size();
    layerWeights_.resize(count);
    for (size_t i = old; i < count; ++i) {
        float w = i < controller_->layerWeights.size() ? controller_->layerWeights[i] : (i == 0 ? 1.0f : 0.0f);
        layerWeights_[i] = Mathf::Clamp01(w);
    }
}

void Animator::setRuntimeAnimatorController(AnimatorControllerPtr controller) {
    controller_ = std::move(controller);
    states_.clear();
    // Lets mismatches with the new controller be logged again.
    warned_.clear();
    declared_.clear();
    // With declared_ now empty, writes to any id are accepted; parameters and layer weights stay
    // as they were.
    if (!controller_) {
        Record(AnimatorCallKind::Controller, 0, 0, -1, "None");
        return;
    }
    for (auto& p : controller_->parameters) {
        int id = StringToHash(p.name);
        declared_.insert(id);
        // Only a missing parameter takes the default: one holding 3 stays at 3 when the new
        // controller's default is 1, and any damping on it continues.
        auto [it, added] = params_.try_emplace(id);
        if (added) it->second.value = p.defaultValue;
    }
    ApplyControllerLayers();
    Record(AnimatorCallKind::Controller, 0, 0, -1, controller_->name);
}
