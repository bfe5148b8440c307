// Boxes to triangles to one tile of navigation data, through the voxel pipeline.
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <memory>

#include "engine/navigation/NavSystem.h"

namespace engine::nav {
namespace {

// Collects the pipeline's own error lines so a failed build can say why.
class BuildContext : public rcContext {
public:
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string errors;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category != RC_LOG_ERROR) return;
        if (!errors.empty()) errors += "; ";
        errors.append(msg, static_cast<size_t>(len));
    }
};

template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using Compact = std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using Detail = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// The largest grid a single tile is built on; beyond it the cell size is wrong for the level.
constexpr long kMaxCells = 4096L * 4096L;

struct Soup {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
};

// Corner i of a box: bit 0 picks +x, bit 1 +y, bit 2 +z.
Vector3 Corner(const NavBox& b, int i) {
    Vector3 h = b.size * 0.5f;
    Vector3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    return b.center + b.rotation * local;
}

void AddBox(const NavBox& b, float walkableCos, Soup& soup) {
    struct Face {
        int q[4];
        Vector3 normal;
    };
    static const Face faces[6] = {
        {{1, 3, 7, 5}, {1, 0, 0}},  {{0, 4, 6, 2}, {-1, 0, 0}}, {{2, 3, 7, 6}, {0, 1, 0}},
        {{0, 1, 5, 4}, {0, -1, 0}}, {{4, 5, 7, 6}, {0, 0, 1}},  {{0, 2, 3, 1}, {0, 0, -1}},
    };
    const int base = static_cast<int>(soup.verts.size() / 3);
    for (int i = 0; i < 8; ++i) {
        Vector3 c = Corner(b, i);
        soup.verts.insert(soup.verts.end(), {c.x, c.y, c.z});
    }
    for (const Face& f : faces) {
        Vector3 outward = b.rotation * f.normal;
        for (int t = 0; t < 2; ++t) {
            int a = f.q[0], v1 = f.q[1 + t], v2 = f.q[2 + t];
            Vector3 pa = Corner(b, a), p1 = Corner(b, v1), p2 = Corner(b, v2);
            // The pipeline reads a triangle's facing from its winding: make it face outward.
            if (Vector3::Dot(Vector3::Cross(p1 - pa, p2 - pa), outward) < 0) std::swap(v1, v2);
            soup.tris.insert(soup.tris.end(), {base + a, base + v1, base + v2});
            bool floor = b.walkable && outward.normalized().y > walkableCos;
            soup.areas.push_back(floor ? RC_WALKABLE_AREA : RC_NULL_AREA);
        }
    }
}

// A box turned about the vertical only: its footprint is a rectangle and its volume whole columns.
bool Upright(const NavBox& b) { return (b.rotation * Vector3::up()).y > 0.9999f; }

// Fills the columns of an upright box as solid spans, one per cell, from its bottom to its top: far fewer
// spans than its six faces would leave (a floor's underside alone doubles them) and no triangle clipping.
// A cell counts when it overlaps the footprint, as the faces' rasterisation would have it.
bool AddColumns(rcContext& ctx, const NavBox& b, bool floor, rcHeightfield& hf, int flagMergeThr) {
    const Vector3 h = b.size * 0.5f;
    const Vector3 ax = b.rotation * Vector3::right();
    const Vector3 az = b.rotation * Vector3::forward();
    const float ex = std::fabs(ax.x) * h.x + std::fabs(az.x) * h.z;  // footprint half extents in the world
    const float ez = std::fabs(ax.z) * h.x + std::fabs(az.z) * h.z;
    const float cs = hf.cs, ics = 1.0f / hf.cs, ich = 1.0f / hf.ch;
    // Cells that only touch the footprint's edge count too, as they do for rasterised faces.
    const int x0 = std::max(0, static_cast<int>(std::ceil((b.center.x - ex - hf.bmin[0]) * ics)) - 1);
    const int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((b.center.x + ex - hf.bmin[0]) * ics)));
    const int z0 = std::max(0, static_cast<int>(std::ceil((b.center.z - ez - hf.bmin[2]) * ics)) - 1);
    const int z1 = std::min(hf.height - 1, static_cast<int>(std::floor((b.center.z + ez - hf.bmin[2]) * ics)));
    const float bottom = b.center.y - h.y - hf.bmin[1], top = b.center.y + h.y - hf.bmin[1];
    const int smin = std::clamp(static_cast<int>(std::floor(bottom * ich)), 0, RC_SPAN_MAX_HEIGHT);
    const int smax = std::clamp(static_cast<int>(std::ceil(top * ich)), smin + 1, RC_SPAN_MAX_HEIGHT);
    const unsigned char area = floor ? RC_WALKABLE_AREA : RC_NULL_AREA;
    // A turned footprint: a cell's centre within half a cell (along the box's axes) of the rectangle.
    const bool turned = std::fabs(ax.x) < 0.9999f;
    const float gx = h.x + cs * 0.5f + 1e-4f, gz = h.z + cs * 0.5f + 1e-4f;
    for (int z = z0; z <= z1; ++z) {
        const float wz = hf.bmin[2] + (z + 0.5f) * cs - b.center.z;
        for (int x = x0; x <= x1; ++x) {
            if (turned) {
                const float wx = hf.bmin[0] + (x + 0.5f) * cs - b.center.x;
                if (std::fabs(wx * ax.x + wz * ax.z) > gx || std::fabs(wx * az.x + wz * az.z) > gz) continue;
            }
            if (!rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax), area,
                           flagMergeThr))
                return false;
        }
    }
    return true;
}

}  // namespace

void Ground::Reset(const std::vector<NavBox>& boxes, float walkableCos, float cellHeight) {
    tops_.clear();
    // The mesh's own height error: one cell, plus the detail mesh's allowance.
    reach_ = cellHeight * 1.5f + 0.01f;
    for (const NavBox& b : boxes) {
        if (!b.walkable) continue;
        int best = -1;
        float bestY = -2;
        Vector3 bestUp;
        for (int k = 0; k < 6; ++k) {
            Vector3 axis;
            axis[k / 2] = (k % 2) ? -1.0f : 1.0f;
            Vector3 up = b.rotation * axis;
            if (up.y > bestY) {
                bestY = up.y;
                best = k / 2;
                bestUp = up;
            }
        }
        if (bestY <= walkableCos) continue;
        tops_.push_back({b.center, bestUp, Quaternion::Inverse(b.rotation), best, b.size * 0.5f});
    }
}

bool Ground::Height(const Top& t, const Vector3& p, float& y) const {
    Vector3 face = t.center + t.up * t.half[t.axis];
    y = face.y - (t.up.x * (p.x - face.x) + t.up.z * (p.z - face.z)) / t.up.y;
    Vector3 local = t.inverse * (Vector3(p.x, y, p.z) - t.center);
    for (int i = 0; i < 3; ++i)
        if (i != t.axis && std::fabs(local[i]) > t.half[i] + 1e-3f) return false;
    return y >= p.y - reach_ && y <= p.y + 0.02f;
}

Vector3 Ground::Snap(const Vector3& p, int& hint) const {
    float y;
    if (hint >= 0 && hint < static_cast<int>(tops_.size()) && Height(tops_[static_cast<size_t>(hint)], p, y))
        return {p.x, y, p.z};
    int found = -1;
    float bestY = 0;
    for (size_t i = 0; i < tops_.size(); ++i)
        if (Height(tops_[i], p, y) && (found < 0 || y > bestY)) {
            found = static_cast<int>(i);
            bestY = y;
        }
    if (found < 0) return p;
    hint = found;
    return {p.x, bestY, p.z};
}

bool BuildTileData(const std::vector<NavBox>& boxes, const NavBuildSettings& s, unsigned char** data, int* size,
                   int* polygons, std::string& error) {
    *data = nullptr;
    *size = 0;
    *polygons = 0;
    // Upright boxes go in as columns; only tilted ones need their faces rasterised.
    Soup soup;
    const float walkableCos = std::cos(s.maxSlopeDeg * Mathf::Deg2Rad);
    bool anyFloor = false;
    std::vector<const NavBox*> upright;
    float bmin[3] = {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
    float bmax[3] = {-Mathf::Infinity, -Mathf::Infinity, -Mathf::Infinity};
    for (const NavBox& b : boxes) {
        anyFloor = anyFloor || b.walkable;
        for (int i = 0; i < 8; ++i) {
            Vector3 c = Corner(b, i);
            for (int k = 0; k < 3; ++k) {
                bmin[k] = std::min(bmin[k], c[k]);
                bmax[k] = std::max(bmax[k], c[k]);
            }
        }
        if (Upright(b))
            upright.push_back(&b);
        else
            AddBox(b, walkableCos, soup);
    }
    if (boxes.empty()) {
        error = "no geometry";
        return false;
    }
    if (!anyFloor) {
        error = "no walkable box";
        return false;
    }

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlopeDeg;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;      // islands smaller than this (in cells) are dropped
    cfg.mergeRegionArea = 20 * 20;  // regions smaller than this merge into neighbours
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    const int nverts = static_cast<int>(soup.verts.size() / 3);
    const int ntris = static_cast<int>(soup.areas.size());
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (static_cast<long>(cfg.width) * cfg.height > kMaxCells) {
        error = fmt::format("the level is too large for cell size {:g} ({} x {} cells)", cfg.cs, cfg.width, cfg.height);
        return false;
    }

    BuildContext ctx;
    auto fail = [&](const char* step) {
        error = std::string(step) + (ctx.errors.empty() ? "" : ": " + ctx.errors);
        return false;
    };

    Heightfield solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("could not make the height field");
    for (const NavBox* b : upright)
        if (!AddColumns(ctx, *b, b->walkable, *solid, cfg.walkableClimb)) return fail("could not rasterize the geometry");
    if (ntris > 0 && !rcRasterizeTriangles(&ctx, soup.verts.data(), nverts, soup.tris.data(), soup.areas.data(), ntris,
                                           *solid, cfg.walkableClimb))
        return fail("could not rasterize the geometry");
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    Compact chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("could not build the compact height field");
    solid.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("could not erode the walkable area");
    // Monotone partitioning needs no distance field and is about twice as fast as watershed regions; its
    // longer polygons cost nothing on maps of boxes.
    if (!rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("could not build regions");

    Contours cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("could not trace contours");
    PolyMesh pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("could not build polygons");
    if (pmesh->npolys == 0) {
        error = fmt::format("no walkable area is left for an agent of radius {:g} and height {:g}", s.agentRadius,
                            s.agentHeight);
        return false;
    }
    Detail dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("could not build the detail mesh");

    // One area, "walkable" (0); a polygon's flags hold the bit of its area so area masks filter by flags.
    for (int i = 0; i < pmesh->npolys; ++i) {
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
        pmesh->flags[i] = static_cast<unsigned short>(1u << pmesh->areas[i]);
    }

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, data, size)) {
        error = fmt::format("could not pack the mesh ({} vertices, {} polygons)", pmesh->nverts, pmesh->npolys);
        return false;
    }
    *polygons = pmesh->npolys;
    return true;
}

}  // namespace engine::nav
