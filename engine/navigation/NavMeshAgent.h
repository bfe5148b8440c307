#pragma once
// An object that walks the navigation mesh: paths to a destination, steers around other agents, and moves
// its transform once per frame after Update, on scaled time.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/navigation/NavMesh.h"

namespace engine::nav {
struct AgentState;
class NavSystem;
}  // namespace engine::nav

class NavMeshAgent : public Behaviour {
public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    // Read every frame, so changes apply at once.
    float speed = 3.5f;           // units per second
    float acceleration = 8.0f;    // units per second squared
    float angularSpeed = 120.0f;  // degrees per second
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;     // transform height above the mesh
    bool autoBraking = true;     // slow down to stop at the destination
    bool updateRotation = true;  // turn the transform toward the velocity

    // While false the agent still simulates (see nextPosition) but leaves the transform alone; setting it
    // true again moves the transform to the agent.
    bool updatePosition() const { return updatePosition_; }
    void SetUpdatePosition(bool value);

    // Paths are computed at once, so a request is never pending. The same destination again keeps the
    // current path; an unreachable one gets the path to the nearest reachable point.
    bool SetDestination(const Vector3& target);
    Vector3 destination() const;
    void ResetPath();
    // Holds the agent in place without forgetting its destination; false resumes it.
    bool isStopped() const;
    void SetIsStopped(bool value);
    // Moves the agent to the mesh point nearest to position (clearing its path); false when none is close.
    bool Warp(const Vector3& position);

    bool isOnNavMesh() const;
    bool hasPath() const;
    bool pathPending() const { return false; }
    NavMeshPathStatus pathStatus() const;
    // Along the path's corners; infinity when not known (off the mesh).
    float remainingDistance() const;
    const std::vector<Vector3>& pathCorners() const;
    Vector3 velocity() const;
    Vector3 desiredVelocity() const;
    // Where the simulation has the transform (mesh position plus baseOffset).
    Vector3 nextPosition() const;

protected:
    void EngineEnable() override;
    void EngineDisable() override;
    void EngineDestroy() override;

private:
    friend class engine::nav::NavSystem;
    // Logs once per stay off the mesh that the call needs an agent on a mesh.
    bool RequireOnMesh(const char* call) const;

    std::unique_ptr<engine::nav::AgentState> state_;
    bool updatePosition_ = true;
    bool isStopped_ = false;
};
