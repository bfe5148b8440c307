#pragma once
// Internal: the navigation module's state (mesh, queries, crowd, agents) and its frame update.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/navigation/NavMesh.h"

class NavMeshAgent;

namespace engine::nav {

constexpr int kMaxPathPolys = 256;
constexpr int kMaxCorners = 64;

// Detour objects freed with their own deallocators.
struct MeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

// Per-agent simulation state, kept out of the public header.
struct AgentState {
    AgentState() { corridor.init(kMaxPathPolys); }
    int crowdIndex = -1;  // slot in the crowd; -1 while off the mesh
    dtPathCorridor corridor;
    Vector3 pos;  // foot position on the mesh
    Vector3 velocity;
    Vector3 desiredVelocity;
    bool hasPath = false;        // a path is being followed
    bool requestActive = false;  // a destination was accepted and not reset
    Vector3 requested;           // the point asked for
    Vector3 target;              // where the path ends
    NavMeshPathStatus status = NavMeshPathStatus::PathComplete;
    std::vector<Vector3> corners;  // from pos to target
    float remaining = 0;
    Vector3 lastWritten;  // transform position this module last wrote
    bool wroteTransform = false;
    uint64_t failedAttachVersion = 0;  // transform version at the last failed placement
    bool failedAttach = false;
    bool warned = false;
    mutable int groundHint = -1;
};

// The top faces of the walkable boxes. The mesh floats up to a cell height above the floor it was built
// from; positions handed out are put back onto the real top faces.
class Ground {
public:
    void Reset(const std::vector<NavBox>& boxes, float walkableCos, float cellHeight);
    void Clear() { tops_.clear(); }
    // p with its height moved to the highest top face just below it (within a cell height), if any.
    // hint remembers the face found last, which is almost always the one asked for next.
    Vector3 Snap(const Vector3& p, int& hint) const;

private:
    struct Top {
        Vector3 center;      // of the top face
        Vector3 up;          // its outward normal
        Quaternion inverse;  // world to box
        int axis;            // the box axis pointing up
        Vector3 half;        // half extents of the box
    };
    bool Height(const Top& t, const Vector3& p, float& y) const;
    std::vector<Top> tops_;
    float reach_ = 0.1f;
};

// Turns boxes into one tile of mesh data (owned by the caller, dtFree). Settings must be sane.
bool BuildTileData(const std::vector<NavBox>& boxes, const NavBuildSettings& s, unsigned char** data, int* size,
                   int* polygons, std::string& error);

class NavSystem {
public:
    static NavSystem& Get();

    bool Build(const std::vector<NavBox>& boxes, const NavBuildSettings& settings);
    void Clear();
    bool HasMesh() const { return mesh_ != nullptr; }

    bool FindNearest(const Vector3& p, const Vector3& halfExtents, const dtQueryFilter& filter, dtPolyRef& ref,
                     Vector3& nearest) const;
    // A path from a mesh point to the mesh point endPos: polygons, the point it ends at, and its status.
    NavMeshPathStatus FindPath(dtPolyRef startRef, const Vector3& startPos, dtPolyRef endRef, const Vector3& endPos,
                               const dtQueryFilter& filter, std::vector<dtPolyRef>& polys, Vector3& end);
    // Extents for placing agents and path starts, and the wider one for destinations.
    Vector3 PlacementExtents(float radius, float height) const;
    Vector3 DestinationExtents() const;
    static dtQueryFilter Filter(int areaMask);

    void Enable(NavMeshAgent* agent);
    void Disable(NavMeshAgent* agent);
    // Places an agent on the mesh near foot; false when no mesh point is close enough.
    bool Place(NavMeshAgent* agent, const Vector3& foot, bool keepRequest);
    void Detach(NavMeshAgent* agent);
    bool Plan(NavMeshAgent* agent, const Vector3& destination);
    void RefreshCorners(NavMeshAgent* agent);
    void WriteTransform(NavMeshAgent* agent);
    // A mesh point moved onto the real floor under it.
    Vector3 Surface(const Vector3& meshPoint, int& hint) const { return ground_.Snap(meshPoint, hint); }
    Vector3 Surface(const Vector3& meshPoint) const {
        int hint = -1;
        return ground_.Snap(meshPoint, hint);
    }

    void Update();
    void Reset();

    dtNavMeshQuery* query() const { return query_.get(); }
    const NavBuildSettings& settings() const { return settings_; }
    NavStats& stats() { return stats_; }
    const dtNavMesh* mesh() const { return mesh_.get(); }
    const std::vector<NavMeshAgent*>& agents() const { return agents_; }

private:
    NavSystem() = default;
    bool AddToCrowd(NavMeshAgent* agent);
    void MakeCrowd(int capacity);
    dtCrowdAgentParams ParamsOf(const NavMeshAgent* agent) const;
    void Steer(NavMeshAgent* agent, float dt);
    void Follow(NavMeshAgent* agent, float dt);

    std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
    int crowdCapacity_ = 0;
    NavBuildSettings settings_;
    NavStats stats_;
    Ground ground_;
    std::vector<NavMeshAgent*> agents_;  // enabled agents on active objects, on the mesh or not
    dtQueryFilter allFilter_ = Filter(NavMesh::AllAreas);
};

}  // namespace engine::nav
