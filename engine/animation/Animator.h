#pragma once
// The animation controller as game logic sees it: a store of parameters by hashed id, layer weights and
// state requests, with no clips behind it. Every write is kept in a small call log for tests.
//
// One value per parameter id: a float, an integer, a bool and a trigger written under the same id are the
// same value, so "Attack" can be set as a trigger and read as a bool. A trigger stays set until it is
// reset. Swapping the controller keeps parameter values and layer weights.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0;
};

// A named controller asset. Whatever it declares is checked: with parameters listed, writes to other ids
// are ignored (logged once per id); with states listed, Play and CrossFade of other names are ignored.
// Empty lists accept everything.
struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    // Layer names; layer 0 is the base layer. An empty list means one layer.
    std::vector<std::string> layers;
    // Starting weight per layer (missing entries: 1 for layer 0, 0 for the others).
    std::vector<float> layerWeights;
    std::vector<std::string> states;
};
using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

enum class AnimatorCallKind {
    SetFloat, SetFloatDamped, SetInteger, SetBool, SetTrigger, ResetTrigger,
    SetLayerWeight, Play, CrossFade, Controller, Enabled,
};

struct AnimatorCall {
    AnimatorCallKind kind;
    int id = 0;          // parameter id (0 for other calls)
    std::string name;    // parameter, state or controller name
    float value = 0;     // the value written (the target of a damped write)
    int layer = -1;
    std::string ToString() const;  // "SetTrigger Main", "SetFloat Speed 0.5", "SetLayerWeight 1 1"
};

class Animator : public Behaviour {
public:
    Animator() = default;
    explicit Animator(AnimatorControllerPtr controller);
    ~Animator() override;

    // A stable 32-bit hash of the name (FNV-1a). The name is remembered for the call log.
    static int StringToHash(std::string_view name);
    static std::string NameOf(int id);

    void SetFloat(int id, float value);
    // Critically damped smoothing toward value: one step of deltaTime now, with a velocity kept per
    // parameter. A parameter left damping without further calls keeps converging on game time each frame
    // (after the tweens, before LateUpdate) until it reaches its target. A plain write ends the damping.
    void SetFloat(int id, float value, float dampTime, float deltaTime);
    float GetFloat(int id) const;
    void SetInteger(int id, int value);
    int GetInteger(int id) const;
    void SetBool(int id, bool value);
    bool GetBool(int id) const;
    void SetTrigger(int id);
    void ResetTrigger(int id);
    // By name: the same as by StringToHash(name).
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
        SetFloat(StringToHash(name), value, dampTime, deltaTime);
    }
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    // A parameter that was written or that the controller declares.
    bool HasParameter(int id) const;

    // Weights are clamped to 0..1. With a controller, layers past its count are ignored (logged once);
    // without one, the layer list grows as written.
    int layerCount() const { return static_cast<int>(layerWeights_.size()); }
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;
    // The index of a controller layer by name, or -1.
    int GetLayerIndex(std::string_view layerName) const;

    // State requests are recorded; the current state per layer is the last one asked for.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
    void CrossFade(std::string_view stateName, float transitionDuration, int layer = -1);
    std::string currentState(int layer = 0) const;

    AnimatorControllerPtr runtimeAnimatorController() const { return controller_; }
    // Keeps every parameter value and layer weight; declares the new controller's missing parameters at
    // their defaults and its extra layers at their starting weights.
    void setRuntimeAnimatorController(AnimatorControllerPtr controller);

    // Playback speed; recorded for the logic that reads it back.
    float speed = 1;

    const std::deque<AnimatorCall>& calls() const { return calls_; }
    // Calls recorded since creation (the log keeps only the newest): readers find the calls new to them.
    uint64_t callsRecorded() const { return recorded_; }
    std::vector<std::string> CallLog() const;
    void ClearCalls() { calls_.clear(); }

    // The animation module's per-frame step (engine use).
    void AdvanceDamping(float deltaTime);

protected:
    void EngineEnable() override;
    void EngineDisable() override;

private:
    struct Param {
        float value = 0;
        float velocity = 0;  // smoothing velocity of damped writes
        float target = 0;
        float dampTime = 0;
        bool damping = false;
        int64_t lastDampFrame = -1;
    };
    Param* Writable(int id, const char* what);
    const Param* Readable(int id) const;
    void Record(AnimatorCallKind kind, int id, float value, int layer = -1, std::string name = {});
    bool Declared(int id) const;
    bool RequestState(std::string_view stateName, int layer);
    void ApplyControllerLayers();

    AnimatorControllerPtr controller_;
    std::map<int, Param> params_;
    std::vector<float> layerWeights_{1.0f};
    std::map<int, std::string> states_;
    std::deque<AnimatorCall> calls_;
    uint64_t recorded_ = 0;
    std::set<int> declared_;  // the controller's parameters; empty accepts any id
    mutable std::set<int> warned_;
};
