/*
 * Answers nearest-point and path questions about the navigation mesh and collects its shape for
 * drawing. The static functions forward to the single NavSystem instance, which holds the mesh,
 * its settings and the agents. A query first snaps its points to polygons with FindNearest and
 * only then measures or searches. Results are reset before the work starts, so a call that returns
 * false leaves no stale path or hit behind.
 */
#include "engine/navigation/NavMesh.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavSystem.h"

using engine::nav::NavSystem;

// Zero for an empty or one-corner path, since the loop starts at the second corner. Corners
// (0,0,0), (3,0,0), (3,0,4) give 3 + 4 = 7.
float NavMeshPath::Length() const {
    float sum = 0;
    for (size_t i = 1; i < corners.size(); ++i) sum += Vector3::Distance(corners[i - 1], corners[i]);
    return sum;
}

bool NavMesh::Build(const std::vector<NavBox>& boxes, const NavBuildSettings& settings) {
    return NavSystem::Get().Build(boxes, settings);
}

void NavMesh::Clear() { NavSystem::Get().Clear(); }

bool NavMesh::HasMesh() { return NavSystem::Get().HasMesh(); }

const NavBuildSettings& NavMesh::settings() { return NavSystem::Get().settings(); }

NavStats NavMesh::stats() { return NavSystem::Get().stats(); }

bool NavMesh::SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = NavMeshHit{};
    hit.position = point;
    auto& sys = NavSystem::Get();
    // Written as !(maxDistance > 0) so that NaN is refused along with zero and negative distances.
    if (!sys.HasMesh() || !(maxDistance > 0) || areaMask == 0) return false;
    // Detour refuses boxes it cannot bound; a level is far smaller than this anyway.
    float r = std::min(maxDistance, 1e6f);
    dtPolyRef ref;
    Vector3 nearest;
    // The box query finds candidates; only a point within the sphere counts.
    if (!sys.FindNearest(point, {r, r, r}, NavSystem::Filter(areaMask), ref, nearest)) return false;
    nearest = sys.Surface(nearest);
    // The box reaches past the sphere at its corners: with maxDistance 1, a point 0.9 away on both
    // x and z is found but lies about 1.27 away, so it is refused.
    float d = Vector3::Distance(point, nearest);
    if (d > maxDistance) return false;
    hit.position = nearest;
    hit.distance = d;
    hit.hit = true;
    return true;
}

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path) {
    path.corners.clear();
    path.status = NavMeshPathStatus::PathInvalid;
    auto& sys = NavSystem::Get();
    if (!sys.HasMesh()) return false;
    const dtQueryFilter filter = NavSystem::Filter(areaMask);
    const NavBuildSettings& s = sys.settings();
    dtPolyRef startRef, endRef;
    Vector3 start, end;
    // The two ends have different reach. With default settings the start must have mesh within 1
    // unit sideways and 2 up or down, while the target may be 5 units off on each axis.
    if (!sys.FindNearest(from, sys.PlacementExtents(s.agentRadius, s.agentHeight), filter, startRef, start) ||
        !sys.FindNearest(to, sys.DestinationExtents(), filter, endRef, end))
        return false;
    std::vector<dtPolyRef> polys;
    Vector3 last;
    NavMeshPathStatus status = sys.FindPath(startRef, start, endRef, end, filter, polys, last);
    if (status == NavMeshPathStatus::PathInvalid) return false;
    float verts[engine::nav::kMaxPathPolys * 3];
    int n = 0;
    // The line is pulled to the end FindPath settled on, so a partial path stops at the reachable
    // point.
    float a[3] = {start.x, start.y, start.z}, b[3] = {last.x, last.y, last.z};
    if (dtStatusFailed(sys.query()->findStraightPath(a, b, polys.data(), static_cast<int>(polys.size()), verts, nullptr,
                                                     nullptr, &n, engine::nav::kMaxPathPolys)) ||
        n == 0)
        return false;
    for (int i = 0; i < n; ++i) path.corners.push_back(sys.Surface({verts[3 * i], verts[3 * i + 1], verts[3 * i + 2]}));
    path.status = status;
    return true;
}

NavDebugData NavMesh::GetDebugData() {
    NavDebugData out;
    auto& sys = NavSystem::Get();
    if (const dtNavMesh* mesh = sys.mesh()) {
        for (int ti = 0; ti < mesh->getMaxTiles(); ++ti) {
            const dtMeshTile* tile = mesh->getTile(ti);
            if (!tile || !tile->header) continue;
            for (int i = 0; i < tile->header->polyCount; ++i) {
                const dtPoly& poly = tile->polys[i];
                if (poly.getType() != DT_POLYTYPE_GROUND) continue;
                const dtPolyDetail& pd = tile->detailMeshes[i];
                for (int j = 0; j < pd.triCount; ++j) {
                    const unsigned char* t = &tile->detailTris[(pd.triBase + j) * 4];
                    for (int k = 0; k < 3; ++k) {
                        // Indices below vertCount name the polygon's own vertices, the rest the
                        // tile's extra detail vertices. With vertCount 4, vertBase 10 and index 5,
                        // the detail vertex is 10 + 5 - 4 = 11.
                        const float* v = t[k] < poly.vertCount
                                             ? &tile->verts[poly.verts[t[k]] * 3]
                                             : &tile->detailVerts[(pd.vertBase + t[k] - poly.vertCount) * 3];
                        out.triangles.emplace_back(v[0], v[1], v[2]);
                    }
                }
            }
        }
    }
    for (NavMeshAgent* a : sys.agents()) {
        NavDebugAgent d;
        d.onMesh = a->isOnNavMesh();
        // nextPosition includes baseOffset, so it is taken off again to get the foot.
        d.position = d.onMesh ? a->nextPosition() - Vector3(0, a->baseOffset, 0) : a->transform()->position();
        d.radius = a->radius;
        d.height = a->height;
        d.corners = a->pathCorners();
        out.agents.push_back(std::move(d));
    }
    return out;
}
