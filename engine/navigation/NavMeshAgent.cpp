/*
 * Gives game code its handle on one walking agent: requests are checked here, while the simulation
 * itself runs in NavSystem on the shared AgentState. Enabling registers the agent and disabling
 * takes it off again. An agent counts as on the mesh while it has a crowd index, and nearly every
 * call depends on that. Off the mesh, requests fail with a warning and getters return neutral
 * values.
 */
#include "engine/navigation/NavMeshAgent.h"

#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavSystem.h"

using engine::nav::NavSystem;

namespace {
// pathCorners returns a reference, so the empty result needs storage that outlives the call.
const std::vector<Vector3>& NoCorners() {
    static const std::vector<Vector3> none;
    return none;
}
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

NavMeshAgent::NavMeshAgent() : state_(std::make_unique<engine::nav::AgentState>()) {}

NavMeshAgent::~NavMeshAgent() {
    // Normally gone already through OnDisable; this covers teardown paths that skip it.
    NavSystem::Get().Disable(this);
}

void NavMeshAgent::EngineEnable() {
    // The agent moves its object; a body on it must follow rather than fall or push back.
    if (auto* body = GetComponent<Rigidbody>()) body->SetDrivenByTransform(true);
    NavSystem::Get().Enable(this);
}
void NavMeshAgent::EngineDisable() { NavSystem::Get().Disable(this); }
void NavMeshAgent::EngineDestroy() { NavSystem::Get().Disable(this); }

// Place clears the flag when the agent gets onto a mesh, which is what makes it one warning per
// stay. Warp shares the flag, so a failed warp also silences this message.
bool NavMeshAgent::RequireOnMesh(const char* call) const {
    if (isOnNavMesh()) return true;
    if (!state_->warned) {
        state_->warned = true;
        Log::Warning(std::string("\"") + call +
                     "\" can only be called on an active agent that has been placed on a NavMesh. (" +
                     gameObject()->name + ")");
    }
    return false;
}

bool NavMeshAgent::isOnNavMesh() const { return state_->crowdIndex >= 0; }

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!RequireOnMesh("SetDestination")) return false;
    if (!Finite(target)) {
        Log::Warning("SetDestination: " + target.ToString() + " is not a point (" + gameObject()->name + ")");
        return false;
    }
    // Walk states ask for the same point every frame: keep the path they already have.
    if (state_->requestActive && state_->requested == target) return true;
    // If Plan fails it has changed nothing, so the agent keeps walking its earlier path.
    return NavSystem::Get().Plan(this, target);
}

// The point as it was asked for, not the mesh point the path really ends at.
Vector3 NavMeshAgent::destination() const { return state_->requestActive ? state_->requested : nextPosition(); }

void NavMeshAgent::ResetPath() {
    if (!RequireOnMesh("ResetPath")) return;
    auto& st = *state_;
    st.hasPath = false;
    st.requestActive = false;
    st.corners.clear();
    st.remaining = 0;
    st.status = NavMeshPathStatus::PathComplete;
}

bool NavMeshAgent::isStopped() const {
    if (!RequireOnMesh("isStopped")) return false;
    return isStopped_;
}

void NavMeshAgent::SetIsStopped(bool value) {
    if (!RequireOnMesh("isStopped")) return;
    isStopped_ = value;
}

bool NavMeshAgent::Warp(const Vector3& position) {
    if (!isActiveAndEnabled()) return RequireOnMesh("Warp");
    if (!Finite(position)) {
        Log::Warning("Warp: " + position.ToString() + " is not a point (" + gameObject()->name + ")");
        return false;
    }
    // Place expects the foot: with baseOffset 1, a warp to y = 5 looks for mesh around y = 4. If
    // none is near, the agent keeps its old place and path.
    if (NavSystem::Get().Place(this, position - Vector3(0, baseOffset, 0), false)) return true;
    if (!state_->warned) {
        state_->warned = true;
        Log::Warning("Failed to warp \"" + gameObject()->name + "\" to " + position.ToString() +
                     ": no NavMesh is close enough.");
    }
    return false;
}

bool NavMeshAgent::hasPath() const { return isOnNavMesh() && state_->hasPath; }

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    // Detach and Clear leave the stored status as it was, so this check is what makes it invalid
    // off the mesh.
    return isOnNavMesh() ? state_->status : NavMeshPathStatus::PathInvalid;
}

float NavMeshAgent::remainingDistance() const {
    if (!RequireOnMesh("remainingDistance")) return Mathf::Infinity;
    return state_->hasPath ? state_->remaining : 0.0f;
}

const std::vector<Vector3>& NavMeshAgent::pathCorners() const { return isOnNavMesh() ? state_->corners : NoCorners(); }

Vector3 NavMeshAgent::velocity() const { return isOnNavMesh() ? state_->velocity : Vector3::zero(); }

Vector3 NavMeshAgent::desiredVelocity() const { return isOnNavMesh() ? state_->desiredVelocity : Vector3::zero(); }

Vector3 NavMeshAgent::nextPosition() const {
    if (!isOnNavMesh()) return transform()->position();
    return NavSystem::Get().Surface(state_->pos, state_->groundHint) + Vector3(0, baseOffset, 0);
}

void NavMeshAgent::SetUpdatePosition(bool value) {
    bool snap = value && !updatePosition_;
    updatePosition_ = value;
    // Writing at once also renews lastWritten. Otherwise the next Update could take the
    // transform's old place for a move by game code and pull the agent back to it.
    if (snap && isOnNavMesh()) NavSystem::Get().WriteTransform(this);
}
