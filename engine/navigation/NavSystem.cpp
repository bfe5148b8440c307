/*
 * Owns the navigation mesh, its query object and the crowd, and moves the registered agents over
 * the mesh once per frame. Build replaces the mesh and puts the agents back on it; Update then
 * re-places agents whose transforms were moved, steers them, runs the crowd and follows its
 * result. Each agent's path lives in its own AgentState corridor, and the crowd is only given
 * velocities, so it can be rebuilt without losing paths. A crowd index of -1 marks an agent as off
 * the mesh, and the index must be reset whenever its crowd slot goes away.
 */
#include "engine/navigation/NavSystem.h"

#include <DetourCommon.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"

namespace engine::nav {
namespace {

// Size of the query's search node pool. A search that uses it up ends with a partial path.
constexpr int kQueryNodes = 2048;
// Smallest crowd Build makes; AddToCrowd doubles the capacity when it is full.
constexpr int kInitialCrowd = 64;
// Below this an agent is at the end of its path (the corridor drops corners closer than 0.01).
constexpr float kArrived = 0.01f;
// A transform that moved this far from where the agent put it was moved by someone else.
constexpr float kMovedByOthers = 1e-3f;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
Vector3 V(const float* p) { return {p[0], p[1], p[2]}; }
// Used on agent fields, which game code can set to anything at any time: Sane(-1, 3.5, 0) gives
// 3.5, and NaN or infinity also gives the fallback.
float Sane(float v, float fallback, float min) { return std::isfinite(v) && v >= min ? v : fallback; }

// Replaces each value the pipeline cannot use by its default, saying so.
NavBuildSettings Sanitize(const NavBuildSettings& in) {
    const NavBuildSettings def;
    NavBuildSettings out = in;
    // The value is taken by reference and replaced in place. Its test is already evaluated in the
    // call, so the warning can still show the bad value.
    auto check = [](float& v, float fallback, bool ok, const char* name) {
        if (ok) return;
        Log::Warning(fmt::format("NavMesh: {} {:g} is not usable; using {:g}", name, v, fallback));
        v = fallback;
    };
    auto fin = [](float v) { return std::isfinite(v); };
    check(out.cellSize, def.cellSize, fin(out.cellSize) && out.cellSize >= 0.01f, "cell size");
    check(out.cellHeight, def.cellHeight, fin(out.cellHeight) && out.cellHeight >= 0.01f, "cell height");
    // A radius of zero is accepted, but a height of zero is not.
    check(out.agentRadius, def.agentRadius, fin(out.agentRadius) && out.agentRadius >= 0, "agent radius");
    check(out.agentHeight, def.agentHeight, fin(out.agentHeight) && out.agentHeight > 0, "agent height");
    check(out.maxClimb, def.maxClimb, fin(out.maxClimb) && out.maxClimb >= 0, "max climb");
    check(out.maxSlopeDeg, def.maxSlopeDeg, fin(out.maxSlopeDeg) && out.maxSlopeDeg >= 0 && out.maxSlopeDeg < 90,
          "max slope");
    return out;
}

// Drops boxes that cannot be triangulated, saying which.
std::vector<NavBox> SanitizeBoxes(const std::vector<NavBox>& in) {
    std::vector<NavBox> out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        NavBox b = in[i];
        // The finite tests come first because NaN would slip through the size comparisons: NaN <=
        // 0 is false.
        if (!Finite(b.center) || !Finite(b.size) || !Finite(b.rotation) || b.size.x <= 0 || b.size.y <= 0 ||
            b.size.z <= 0) {
            Log::Warning(fmt::format("NavMesh: box {} (centre {}, size {}) is not a usable box; left out", i,
                                     b.center.ToString(), b.size.ToString()));
            continue;
        }
        float len = std::sqrt(Quaternion::Dot(b.rotation, b.rotation));
        // A rotation of all zeros has no direction to normalize, so the box is kept and treated as
        // unrotated. Other lengths are scaled to 1.
        if (len < 1e-6f) {
            Log::Warning(fmt::format("NavMesh: box {} has no rotation; using none", i));
            b.rotation = Quaternion::identity();
        } else {
            b.rotation = b.rotation.normalized();
        }
        out.push_back(b);
    }
    return out;
}

}  // namespace

// The first call creates the system and registers its frame hook and reset handler, so both are
// registered exactly once.
NavSystem& NavSystem::Get() {
    static NavSystem* sys = [] {
        auto* s = new NavSystem();  // never destroyed: agents may be torn down during static destruction
        Engine::AddHook(FramePhase::Navigation, "navigation.agents", [] { Get().Update(); });
        Engine::AddResetHandler("navigation", [] { Get().Reset(); });
        return s;
    }();
    return *sys;
}

// Detour polygon flags are 16 bits wide. AllAreas (-1) becomes 0xffff and accepts polygons with at
// least one flag set; a mask of 0 accepts none.
dtQueryFilter NavSystem::Filter(int areaMask) {
    dtQueryFilter f;
    f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    f.setExcludeFlags(0);
    return f;
}

// Half extents, measured from the point in both directions. Radius 0.5 and height 2 give {1, 2,
// 1}; the floor of 1 keeps very small agents from needing an almost exact position.
Vector3 NavSystem::PlacementExtents(float radius, float height) const {
    float h = std::max(2.0f * radius, 1.0f);
    return {h, std::max(height, 1.0f), h};
}

Vector3 NavSystem::DestinationExtents() const { return {5.0f, 5.0f, 5.0f}; }

// ---------------------------------------------------------------- mesh

bool NavSystem::Build(const std::vector<NavBox>& boxes, const NavBuildSettings& settings) {
    NavBuildSettings s = Sanitize(settings);
    std::vector<NavBox> clean = SanitizeBoxes(boxes);
    // Where each agent stands: its simulated point if it was on the old mesh (its transform may not follow).
    std::vector<Vector3> feet;
    // This must run before Clear, which resets the crowd index and so would make each agent look
    // off the mesh. The order of feet matches agents_, and the loop at the end relies on that.
    for (NavMeshAgent* a : agents_)
        feet.push_back(a->isOnNavMesh() ? a->state_->pos : a->transform()->position() - Vector3(0, a->baseOffset, 0));
    // Clearing before the steps that can fail is what leaves no mesh after a failed build. The
    // settings are replaced even then.
    Clear();
    settings_ = s;

    unsigned char* data = nullptr;
    int size = 0, polygons = 0;
    std::string error;
    if (!BuildTileData(clean, s, &data, &size, &polygons, error)) {
        Log::Error(fmt::format("NavMesh build failed: {} ({} boxes)", error, clean.size()));
        return false;
    }
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
    // With DT_TILE_FREE_DATA the mesh owns the buffer once init succeeds and frees it when
    // destroyed. Until then it belongs to this function, so the failure branch frees it.
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        Log::Error("NavMesh build failed: the mesh data was refused");
        return false;
    }
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes))) {
        Log::Error("NavMesh build failed: could not make the query");
        return false;
    }
    mesh_ = std::move(mesh);
    query_ = std::move(query);
    // The slope limit goes in as a cosine: 45 degrees becomes about 0.707.
    ground_.Reset(clean, std::cos(s.maxSlopeDeg * Mathf::Deg2Rad), s.cellHeight);
    stats_.builds++;
    stats_.polygons = polygons;
    // Needs mesh_ and settings_ in place already. Ten agents get the minimum of 64 slots, 40
    // agents get 80, which leaves room for more before the crowd has to be remade.
    MakeCrowd(std::max(kInitialCrowd, static_cast<int>(agents_.size()) * 2));

    // Agents re-attach where they stand, with no path: the new level is a fresh start.
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent* a = agents_[i];
        AgentState& st = *a->state_;
        if (!Place(a, feet[i], false)) {
            st.failedAttach = true;
            // Remembering the transform version keeps Update from repeating a hopeless search each
            // frame; it tries again once the version changes.
            st.failedAttachVersion = a->transform()->version();
        }
    }
    return true;
}

// Takes the agents off the mesh but keeps them registered, so a later Build can place them again.
void NavSystem::Clear() {
    for (NavMeshAgent* a : agents_) {
        AgentState& st = *a->state_;
        st.crowdIndex = -1;
        st.hasPath = false;
        st.requestActive = false;
        st.corners.clear();
        st.remaining = 0;
        st.velocity = st.desiredVelocity = Vector3::zero();
        st.failedAttach = false;
    }
    // The crowd and the query both hold pointers into the mesh, so they go first and the mesh
    // after them.
    crowd_.reset();
    crowdCapacity_ = 0;
    query_.reset();
    mesh_.reset();
    ground_.Clear();
    stats_.polygons = 0;
}

// Unlike Clear this also forgets the agents; one that lives on is simulated again only after
// another Enable.
void NavSystem::Reset() {
    Clear();
    agents_.clear();
    stats_ = NavStats{};
    settings_ = NavBuildSettings{};
}

// On failure ref is 0 and nearest is left unwritten. The crowd does not matter here, only the
// query.
bool NavSystem::FindNearest(const Vector3& p, const Vector3& halfExtents, const dtQueryFilter& filter, dtPolyRef& ref,
                            Vector3& nearest) const {
    ref = 0;
    if (!query_ || !Finite(p)) return false;
    float c[3] = {p.x, p.y, p.z}, e[3] = {halfExtents.x, halfExtents.y, halfExtents.z}, out[3];
    // Detour reports success even when the box holds no matching polygon, so ref has to be tested
    // as well as the status.
    if (dtStatusFailed(query_->findNearestPoly(c, e, &filter, &ref, out)) || !ref) return false;
    nearest = V(out);
    return true;
}

// Callers must have a mesh and pass polygon references found on it. polys comes back trimmed to
// the polygons found, and end is the point the path really reaches.
NavMeshPathStatus NavSystem::FindPath(dtPolyRef startRef, const Vector3& startPos, dtPolyRef endRef,
                                      const Vector3& endPos, const dtQueryFilter& filter, std::vector<dtPolyRef>& polys,
                                      Vector3& end) {
    polys.assign(kMaxPathPolys, 0);
    int n = 0;
    float s[3] = {startPos.x, startPos.y, startPos.z}, e[3] = {endPos.x, endPos.y, endPos.z};
    stats_.pathSearches++;
    dtStatus status = query_->findPath(startRef, endRef, s, e, &filter, polys.data(), &n, kMaxPathPolys);
    if (dtStatusFailed(status) || n == 0) {
        polys.clear();
        return NavMeshPathStatus::PathInvalid;
    }
    polys.resize(static_cast<size_t>(n));
    end = endPos;
    // Both tests are needed to call a path complete. One cut off at kMaxPathPolys does not end in
    // endRef and so counts as partial.
    if (polys.back() == endRef && !dtStatusDetail(status, DT_PARTIAL_RESULT)) return NavMeshPathStatus::PathComplete;
    // Partial: the path ends at the point of its last polygon nearest to the target.
    float c[3];
    if (dtStatusSucceed(query_->closestPointOnPoly(polys.back(), e, c, nullptr))) end = V(c);
    return NavMeshPathStatus::PathPartial;
}

// ---------------------------------------------------------------- agents

void NavSystem::MakeCrowd(int capacity) {
    // The crowd is sized for the largest radius among the build settings and the registered
    // agents. If it cannot be made, the function returns before touching the current crowd or its
    // indices.
    float maxRadius = settings_.agentRadius;
    for (NavMeshAgent* a : agents_) maxRadius = std::max(maxRadius, Sane(a->radius, 0.5f, 0));
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd(dtAllocCrowd());
    if (!crowd || !crowd->init(capacity, std::max(maxRadius, 0.1f), mesh_.get())) {
        Log::Error(fmt::format("NavMesh: could not make room for {} agents", capacity));
        return;
    }
    // Medium avoidance quality: adaptive sampling, two rings of five, two refinements.
    dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
    p.velBias = 0.5f;
    p.adaptiveDivs = 5;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(0, &p);

    // Agents already walking move over with their position and velocity.
    std::vector<NavMeshAgent*> moving;
    // Agents without an index are skipped, including the one AddToCrowd is adding at that moment;
    // it adds that one itself afterwards.
    for (NavMeshAgent* a : agents_)
        if (a->state_->crowdIndex >= 0) moving.push_back(a);
    crowd_ = std::move(crowd);
    crowdCapacity_ = capacity;
    for (NavMeshAgent* a : moving) {
        AgentState& st = *a->state_;
        dtCrowdAgentParams params = ParamsOf(a);
        float pos[3] = {st.pos.x, st.pos.y, st.pos.z};
        // The old index belonged to the crowd just destroyed, so it must be replaced even though
        // the position is the same.
        st.crowdIndex = crowd_->addAgent(pos, &params);
        if (st.crowdIndex >= 0) {
            // addAgent starts an agent at rest, so without this the walkers would halt each time
            // the crowd grows.
            dtCrowdAgent* ca = crowd_->getEditableAgent(st.crowdIndex);
            ca->vel[0] = st.velocity.x;
            ca->vel[1] = st.velocity.y;
            ca->vel[2] = st.velocity.z;
        }
    }
}

// Built anew from the public fields on each call, with unusable values replaced, which is how
// changes to speed or radius take effect on the next frame.
dtCrowdAgentParams NavSystem::ParamsOf(const NavMeshAgent* a) const {
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof(p));
    p.radius = Sane(a->radius, 0.5f, 0);
    p.height = Sane(a->height, 2.0f, 0.01f);
    p.maxAcceleration = Sane(a->acceleration, 8.0f, 0);
    p.maxSpeed = Sane(a->speed, 3.5f, 0);
    // Both ranges grow with the radius but have a floor: radius 0.5 gives 6 and 15, while radius
    // 0.02 gives 0.5 and 1.
    p.collisionQueryRange = std::max(p.radius * 12.0f, 0.5f);
    p.pathOptimizationRange = std::max(p.radius * 30.0f, 1.0f);
    p.separationWeight = 0;
    // No flags by default, so the crowd neither avoids nor optimizes by itself. Steer turns
    // avoidance on when there are neighbours.
    p.updateFlags = 0;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.userData = const_cast<NavMeshAgent*>(a);
    return p;
}

// Expects st.pos to be on the mesh already and the agent to hold no slot.
bool NavSystem::AddToCrowd(NavMeshAgent* a) {
    if (!crowd_) return false;
    AgentState& st = *a->state_;
    dtCrowdAgentParams params = ParamsOf(a);
    float pos[3] = {st.pos.x, st.pos.y, st.pos.z};
    st.crowdIndex = crowd_->addAgent(pos, &params);
    if (st.crowdIndex < 0) {
        // The crowd's capacity is fixed once made, so a full one is replaced by one twice the
        // size, 64 becoming 128, and the add is tried again.
        MakeCrowd(crowdCapacity_ * 2);
        if (crowd_) st.crowdIndex = crowd_->addAgent(pos, &params);
    }
    return st.crowdIndex >= 0;
}

// May be called before a mesh exists: the agent is then only listed, and Build places it later.
// Enabling twice does not list it twice.
void NavSystem::Enable(NavMeshAgent* a) {
    if (std::find(agents_.begin(), agents_.end(), a) == agents_.end()) agents_.push_back(a);
    AgentState& st = *a->state_;
    // Forgets the position written during an earlier stay, so Update does not compare the
    // transform with it.
    st.wroteTransform = false;
    st.failedAttach = false;
    if (!mesh_) return;
    if (!Place(a, a->transform()->position() - Vector3(0, a->baseOffset, 0), false)) {
        st.failedAttach = true;
        st.failedAttachVersion = a->transform()->version();
    }
}

// Harmless to repeat, which matters because disable, destroy and the destructor each call it.
void NavSystem::Disable(NavMeshAgent* a) {
    Detach(a);
    auto it = std::find(agents_.begin(), agents_.end(), a);
    if (it != agents_.end()) agents_.erase(it);
}

// Frees the agent's crowd slot and forgets its path, but leaves it in agents_, so Update goes on
// trying to place it.
void NavSystem::Detach(NavMeshAgent* a) {
    AgentState& st = *a->state_;
    if (st.crowdIndex >= 0 && crowd_) crowd_->removeAgent(st.crowdIndex);
    st.crowdIndex = -1;
    st.hasPath = false;
    st.requestActive = false;
    st.corners.clear();
    st.remaining = 0;
    st.velocity = st.desiredVelocity = Vector3::zero();
}

// Puts the agent on the mesh point nearest to foot, at rest. Nothing has changed yet if no point
// is found, so the caller decides whether the agent stays where it was (Warp) or is detached
// (Update).
bool NavSystem::Place(NavMeshAgent* a, const Vector3& foot, bool keepRequest) {
    if (!mesh_ || !crowd_) return false;
    dtPolyRef ref;
    Vector3 nearest;
    if (!FindNearest(foot, PlacementExtents(a->radius, a->height), allFilter_, ref, nearest)) return false;
    AgentState& st = *a->state_;
    // Giving up the old slot first keeps the agent from being in the crowd twice and lets the slot
    // be used again at once.
    if (st.crowdIndex >= 0) crowd_->removeAgent(st.crowdIndex);
    st.crowdIndex = -1;
    st.pos = nearest;
    float p[3] = {nearest.x, nearest.y, nearest.z};
    // The corridor shrinks to the one polygon under the agent. Plan reads its start polygon from
    // here, so this must come before the replanning below.
    st.corridor.reset(ref, p);
    st.velocity = st.desiredVelocity = Vector3::zero();
    st.hasPath = false;
    st.corners.clear();
    st.remaining = 0;
    if (!AddToCrowd(a)) return false;
    st.warned = false;
    st.failedAttach = false;
    if (keepRequest && st.requestActive) {
        // The old path began somewhere else, so the kept destination is planned again from the new
        // place and given up if that fails.
        if (!Plan(a, st.requested)) st.requestActive = false;
    } else {
        st.requestActive = false;
        st.status = NavMeshPathStatus::PathComplete;
    }
    // Snaps the transform to the mesh and records the result, so the next Update does not see this
    // move as one made by game code.
    WriteTransform(a);
    return true;
}

// Works out the whole route in local variables first; the agent's path is replaced only after the
// last step that can fail.
bool NavSystem::Plan(NavMeshAgent* a, const Vector3& destination) {
    AgentState& st = *a->state_;
    dtPolyRef startRef = st.corridor.getFirstPoly();
    dtPolyRef endRef;
    Vector3 endPos;
    if (!startRef || !FindNearest(destination, DestinationExtents(), allFilter_, endRef, endPos)) return false;
    std::vector<dtPolyRef> polys;
    Vector3 end;
    NavMeshPathStatus status = FindPath(startRef, st.pos, endRef, endPos, allFilter_, polys, end);
    if (status == NavMeshPathStatus::PathInvalid) return false;
    float p[3] = {st.pos.x, st.pos.y, st.pos.z}, t[3] = {end.x, end.y, end.z};
    // reset supplies the start position and setCorridor only the target and the polygons, so both
    // are needed, in this order.
    st.corridor.reset(startRef, p);
    st.corridor.setCorridor(t, polys.data(), static_cast<int>(polys.size()));
    st.target = end;
    st.status = status;
    st.hasPath = true;
    st.requestActive = true;
    // Keeps the raw destination rather than the snapped end, because SetDestination compares it
    // with the next request.
    st.requested = destination;
    RefreshCorners(a);
    return true;
}

// Rebuilds corners and remaining from the corridor. corners[0] is the agent itself and corners[1]
// the next point to walk to; Steer and Follow depend on that layout.
void NavSystem::RefreshCorners(NavMeshAgent* a) {
    AgentState& st = *a->state_;
    float verts[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef refs[kMaxCorners];
    int n = st.corridor.findCorners(verts, flags, refs, kMaxCorners, query_.get(), &allFilter_);
    st.corners.clear();
    st.corners.push_back(Surface(st.pos, st.groundHint));
    st.remaining = 0;
    for (int i = 0; i < n; ++i) {
        st.corners.push_back(Surface(V(verts + 3 * i), st.groundHint));
        // Adds the step from the previous corner to the new one: steps of 3 and 4 units leave 7
        // remaining. With no corners found it stays 0, which Follow takes as arrival.
        st.remaining += Vector3::Distance(st.corners[st.corners.size() - 2], st.corners.back());
    }
    // More corners than the buffer holds: the rest is at least the straight line to the end.
    if (n == kMaxCorners) st.remaining += Vector3::Distance(st.corners.back(), st.target);
}

void NavSystem::WriteTransform(NavMeshAgent* a) {
    AgentState& st = *a->state_;
    if (!a->updatePosition_) return;
    Transform* t = a->transform();
    t->SetPosition(Surface(st.pos, st.groundHint) + Vector3(0, a->baseOffset, 0));
    // Reads the position back instead of keeping the computed one, so that any rounding in the
    // transform is not mistaken for a move.
    st.lastWritten = t->position();
    st.wroteTransform = true;
}

// The velocity the path asks for: toward the next corner at speed, braking to stop at the end.
void NavSystem::Steer(NavMeshAgent* a, float dt) {
    // Needs the agent in the crowd and dt above zero, since the braking divides by it. With no
    // path, when stopped, or within stoppingDistance, v keeps its initial value.
    AgentState& st = *a->state_;
    Vector3 v;
    if (st.hasPath && !a->isStopped_ && st.corners.size() >= 2) {
        float stopAt = Sane(a->stoppingDistance, 0, 0);
        if (st.remaining > stopAt) {
            Vector3 dir = st.corners[1] - st.corners[0];
            // Only the horizontal direction counts, so slopes and steps do not take away from the
            // speed.
            dir.y = 0;
            float speed = Sane(a->speed, 3.5f, 0);
            if (a->autoBraking) {
                float left = st.remaining - stopAt;
                // The square root is the speed from which the agent can still stop in the distance
                // left, and left / dt keeps it from overshooting in one frame. With speed 3.5,
                // acceleration 8, 0.25 units left and dt 0.02 the three are 3.5, 2 and 12.5, so it
                // walks at 2.
                speed = std::min({speed, std::sqrt(2.0f * Sane(a->acceleration, 8.0f, 0) * left), left / dt});
            }
            v = dir.normalized() * speed;
        }
    }
    dtCrowdAgentParams params = ParamsOf(a);
    // Avoidance samples velocities coarsely; an agent with nobody near steers exactly.
    if (crowd_->getAgent(st.crowdIndex)->nneis > 0) params.updateFlags = DT_CROWD_OBSTACLE_AVOIDANCE;
    crowd_->updateAgentParameters(st.crowdIndex, &params);
    float vel[3] = {v.x, v.y, v.z};
    // Asking for a velocity instead of a target keeps the crowd from planning a path of its own
    // beside the corridor.
    crowd_->requestMoveVelocity(st.crowdIndex, vel);
}

// Takes the crowd's move, advances the path along it and moves the transform.
void NavSystem::Follow(NavMeshAgent* a, float dt) {
    // Must run after the crowd's update, whose results it copies. The desired velocity taken here
    // is the one after avoidance, while velocity is what the agent really did.
    AgentState& st = *a->state_;
    const dtCrowdAgent* ca = crowd_->getAgent(st.crowdIndex);
    st.pos = V(ca->npos);
    st.velocity = V(ca->vel);
    st.desiredVelocity = V(ca->nvel);
    if (st.hasPath) {
        // Moves the front of the corridor along with the agent, so the corners computed next start
        // from where it is now.
        st.corridor.movePosition(ca->npos, query_.get(), &allFilter_);
        if (st.corners.size() >= 3) {
            // Looks past the next corner to the one after it, so the corridor can be shortened
            // when that one is already in direct reach.
            const Vector3& next = st.corners[2];
            float n[3] = {next.x, next.y, next.z};
            st.corridor.optimizePathVisibility(n, Sane(a->radius, 0.5f, 0) * 30.0f, query_.get(), &allFilter_);
        }
        RefreshCorners(a);
        // Without braking the agent passes its destination at speed: done once it would within the frame.
        float reach = a->autoBraking ? kArrived : std::max(kArrived, st.velocity.magnitude() * dt);
        // Without braking, 3.5 units per second at dt 0.02 gives a reach of 0.07. Only the path
        // ends here: requestActive stays set, so asking again for the same destination does not
        // start a new search.
        if (st.remaining <= reach) {
            st.hasPath = false;
            st.corners.clear();
            st.remaining = 0;
        }
    } else {
        // With no path the agent can still be moved by the crowd, so the corridor is reset to its
        // current polygon to give the next Plan a valid start.
        float p[3] = {st.pos.x, st.pos.y, st.pos.z};
        st.corridor.reset(ca->corridor.getFirstPoly(), p);
    }
    WriteTransform(a);
    if (a->updateRotation) {
        Vector3 flat(st.velocity.x, 0, st.velocity.z);
        // Equal to a speed of 0.01. Below that the heading means little, and the agent keeps the
        // way it faces.
        if (flat.sqrMagnitude() > 1e-4f) {
            Transform* t = a->transform();
            Quaternion want = Quaternion::LookRotation(flat);
            // Turns by at most angularSpeed times dt, so 120 degrees per second at dt 0.02 allows
            // 2.4 degrees this frame.
            t->SetRotation(Quaternion::RotateTowards(t->rotation(), want, Sane(a->angularSpeed, 120, 0) * dt));
        }
    }
}

void NavSystem::Update() {
    if (!crowd_) return;
    // Transforms moved by game code take the agent along; agents that could not be placed try again when moved.
    for (NavMeshAgent* a : agents_) {
        AgentState& st = *a->state_;
        Transform* t = a->transform();
        if (st.crowdIndex >= 0) {
            if (a->updatePosition_ && st.wroteTransform &&
                Vector3::Distance(t->position(), st.lastWritten) > kMovedByOthers) {
                // Keeps the request, so an agent moved by game code walks on to its destination
                // from the new place. If no mesh is near, it is detached rather than simulated at
                // its old spot.
                if (!Place(a, t->position() - Vector3(0, a->baseOffset, 0), true)) Detach(a);
            }
        } else if (!st.failedAttach || st.failedAttachVersion != t->version()) {
            if (!Place(a, t->position() - Vector3(0, a->baseOffset, 0), false)) {
                st.failedAttach = true;
                st.failedAttachVersion = t->version();
            }
        }
    }
    const float dt = Time::deltaTime();
    // Placement above still happens while time stands still; only the movement is skipped.
    if (dt <= 0) return;
    for (NavMeshAgent* a : agents_)
        if (a->state_->crowdIndex >= 0) Steer(a, dt);
    // The crowd runs once for everyone, after the last request and before the first result is
    // read, so the steering and following loops cannot be merged.
    crowd_->update(dt, nullptr);
    for (NavMeshAgent* a : agents_)
        if (a->state_->crowdIndex >= 0) Follow(a, dt);
}

}  // namespace engine::nav
