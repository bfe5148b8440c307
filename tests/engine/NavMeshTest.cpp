/*
 * Builds navigation meshes from lists of boxes and checks what point queries, paths, statistics
 * and debug triangles report about them. Many tests share one arena, whose expected distances
 * follow from wall sizes plus the clearance kept for the agent. The mesh is static state: a build
 * replaces the previous one, a failed build leaves none, and Clear or an engine reset removes it.
 * A query therefore reflects the last build, so each test builds what it needs first.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "engine/navigation/NavMesh.h"
#include "tests/support/EngineTest.h"

namespace {

// A 40 x 40 arena with border walls, a wall across the middle, a walled pen, a raised platform out of
// reach and a turned crate.
const Vector3 kPen{-12, 0, 12};
// The y of 2 is the platform's top: its box is centered at y 1 and is 2 high.
const Vector3 kPlatform{12, 2, 12};

// Returns 12 boxes, eight listed and four for the pen, so a test that appends its own gets indices
// from 12 on. The order matters to the warnings that name a box by index.
std::vector<NavBox> Arena() {
    std::vector<NavBox> m = {
        NavBox::Make({0, -0.5f, 0}, {40, 1, 40}),
        NavBox::Make({0, 1.5f, 20}, {40, 3, 1}, 0, false),
        NavBox::Make({0, 1.5f, -20}, {40, 3, 1}, 0, false),
        NavBox::Make({20, 1.5f, 0}, {1, 3, 40}, 0, false),
        NavBox::Make({-20, 1.5f, 0}, {1, 3, 40}, 0, false),
        NavBox::Make({0, 1.5f, 0}, {20, 3, 1}, 0, false),        // across the middle
        NavBox::Make({kPlatform.x, 1, kPlatform.z}, {6, 2, 6}),  // walkable top, 2 m up
        NavBox::Make({8, 1, -10}, {4, 2, 1}, 45, false),         // turned crate
    };
    // The pen: four walls closing a 6 x 6 square.
    for (float s : {-1.0f, 1.0f}) {
        // The walls are centered 3 from the pen's middle and are 0.5 thick, so their outer faces
        // lie at 3.25. A length of 6.5 reaches that far both ways, which makes the walls overlap
        // at the corners and leaves no gap.
        m.push_back(NavBox::Make(kPen + Vector3(0, 1.5f, 3 * s), {6.5f, 3, 0.5f}, 0, false));
        m.push_back(NavBox::Make(kPen + Vector3(3 * s, 1.5f, 0), {0.5f, 3, 6.5f}, 0, false));
    }
    return m;
}

class NavMeshTest : public EngineTest {};

}  // namespace

TEST_F(NavMeshTest, BuildsTheArenaAndMapsPointsOntoItsOpenFloor) {
    ASSERT_TRUE(NavMesh::Build(Arena()));
    EXPECT_TRUE(NavMesh::HasMesh());
    EXPECT_EQ(NavMesh::stats().builds, 1);
    EXPECT_GT(NavMesh::stats().polygons, 0);

    struct Case {
        const char* what;
        Vector3 point;
        float maxDistance;
        bool hit;
        float minDistance, maxFound;  // bounds on the distance found
    };
    // The limits follow from the geometry. The point far above is 6 over the floor and may search
    // only 5. The corner point is about 2.1 from the mesh on both x and z, so it is about 2.97
    // away: inside a box of half size 2.6, outside a radius of 2.6, and inside a radius of 4.
    const Case cases[] = {
        {"open floor", {-5, 0, -5}, 1, true, 0, 0.001f},
        {"just above the floor", {-5, 0.3f, -5}, 1, true, 0.29f, 0.31f},
        {"inside the middle wall", {0, 0, 0}, 3, true, 1.0f, 1.4f},  // wall half 0.5 + agent clearance
        {"inside the turned crate", {8, 0, -10}, 3, true, 0.9f, 1.6f},
        {"on top of a wall", {0, 3, 0}, 1, false, 0, 0},            // obstacles are not floor
        {"top of the platform", kPlatform, 0.5f, true, 0, 0.001f},  // walkable boxes are
        {"inside the pen", kPen, 0.5f, true, 0, 0.001f},
        {"far above", {-5, 6, -5}, 5, false, 0, 0},
        // Outside the border corner: the nearest mesh point (about 18.9, 18.9) is in the query box of
        // half size 2.6 but not within 2.6; it is within 4.
        {"beyond its distance", {21, 0, 21}, 2.6f, false, 0, 0},
        {"within a larger distance", {21, 0, 21}, 4, true, 2.7f, 3.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(c.point, hit, c.maxDistance), c.hit);
        EXPECT_EQ(hit.hit, c.hit);
        if (c.hit) {
            EXPECT_GE(hit.distance, c.minDistance);
            EXPECT_LE(hit.distance, c.maxFound);
            EXPECT_LE(hit.distance, c.maxDistance);
            EXPECT_NEAR(Vector3::Distance(hit.position, c.point), hit.distance, 1e-4f);
        } else {
            // A miss gives back the query point and an infinite distance, so a caller can't
            // mistake it for a near hit.
            EXPECT_EQ(hit.position, c.point);
            EXPECT_EQ(hit.distance, Mathf::Infinity);
        }
    }
}

TEST_F(NavMeshTest, HeightsAreTheFloorsNotTheVoxelGrid) {
    // Floor tops that do and do not fall on the cell grid come back exact.
    for (float top : {0.0f, 0.37f, -0.25f, 3.33f}) {
        SCOPED_TRACE(top);
        // The box is 1 high, so a center half a unit lower puts its upper face at top: 0.37 gives
        // a center of -0.13.
        ASSERT_TRUE(NavMesh::Build({NavBox::Make({0, top - 0.5f, 0}, {20, 1, 20})}));
        NavMeshHit hit;
        ASSERT_TRUE(NavMesh::SamplePosition({2, top + 0.5f, 3}, hit, 1));
        EXPECT_NEAR(hit.position.y, top, 1e-4f);
    }
    // A sloped walkable box: the point lies on its top face.
    Quaternion tilt = Quaternion::Euler(20, 0, 0);
    ASSERT_TRUE(NavMesh::Build({NavBox{{0, 0, 0}, {20, 1, 20}, tilt, true}}));
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({1, 2, 2}, hit, 3));
    // The box is centered on the origin, so undoing its rotation is enough to bring the point into
    // the box's own frame, where the top face is at half the height, 0.5.
    Vector3 local = Quaternion::Inverse(tilt) * hit.position;
    EXPECT_NEAR(local.y, 0.5f, 1e-3f);
}

TEST_F(NavMeshTest, PathGoesAroundTheWall) {
    ASSERT_TRUE(NavMesh::Build(Arena()));
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // Start, end and at least one turn; two corners would mean a straight line through the wall.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_EQ(path.corners.front(), Vector3(0, 0, -5));
    EXPECT_EQ(path.corners.back(), Vector3(0, 0, 5));
    // Every segment that crosses z = 0 does so past an end of the wall (|x| > 10).
    for (size_t i = 1; i < path.corners.size(); ++i) {
        Vector3 a = path.corners[i - 1], b = path.corners[i];
        // Both ends lie on the same side of the wall's center line, so there is no crossing to
        // check. Past this line the two z values differ, and the division below can't be by zero.
        if ((a.z < 0) == (b.z < 0)) continue;
        // The fraction of the segment at which z reaches 0: from z -5 to z 5 it is 5 / 10,
        // halfway.
        float t = a.z / (a.z - b.z);
        EXPECT_GT(std::fabs(a.x + (b.x - a.x) * t), 10.5f) << "segment " << i;
    }
    // Around an end: at least twice the hypotenuse to (10.5, 0).
    EXPECT_GT(path.Length(), 2 * std::sqrt(10.5f * 10.5f + 25.0f));
    EXPECT_LT(path.Length(), 30.0f);
}

TEST_F(NavMeshTest, UnreachableTargetsGetAPartialPathToTheNearestReachablePoint) {
    ASSERT_TRUE(NavMesh::Build(Arena()));
    struct Case {
        const char* what;
        Vector3 target;
        float halfSize;  // of the square whose outside the path must end just beyond
    };
    const Case cases[] = {{"inside the walled pen", kPen, 3.25f}, {"on the raised platform", kPlatform, 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshHit onIsland;
        ASSERT_TRUE(NavMesh::SamplePosition(c.target, onIsland, 0.1f));  // on the mesh, only not reachable
        NavMeshPath path;
        // A partial path still counts as success, so a caller has to read the status to learn that
        // the target was not reached.
        ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 10}, c.target, NavMesh::AllAreas, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
        ASSERT_FALSE(path.corners.empty());
        Vector3 end = path.corners.back();
        // The larger of the x and z offsets measures distance from a square, not a circle. For the
        // pen it has to fall between 3.25, the outer face of the walls, and 4.75.
        float out = std::max(std::fabs(end.x - c.target.x), std::fabs(end.z - c.target.z));
        EXPECT_GT(out, c.halfSize);
        EXPECT_LT(out, c.halfSize + 1.5f);
        // The path stays on the ground, also for the platform, whose top is at 2.
        EXPECT_NEAR(end.y, 0, 1e-4f);
    }
}

TEST_F(NavMeshTest, PathFromOffTheMeshIsInvalid) {
    NavMeshPath path;
    // A stale corner is put in first to show that a failed call empties the path.
    path.corners = {Vector3::zero()};
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, NavMesh::AllAreas, path));  // no mesh yet
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(path.corners.empty());

    ASSERT_TRUE(NavMesh::Build(Arena()));
    EXPECT_FALSE(NavMesh::CalculatePath({0, 8, -5}, {0, 0, 5}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, -5}, {60, 0, 60}, NavMesh::AllAreas, path));
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, 0, path));  // no area allowed
}

TEST_F(NavMeshTest, UnusableInputFailsWithItsReasonAndLeavesNoMesh) {
    struct Case {
        const char* what;
        std::vector<NavBox> boxes;
        NavBuildSettings settings;
        const char* reason;
    };
    NavBuildSettings fine;
    NavBuildSettings tiny;
    tiny.cellSize = 0.01f;
    // A floor 0.8 wide has nothing left once the agent's clearance is taken from both sides. Cells
    // of 0.01 over a 100 x 100 floor would make 10,000 by 10,000 columns.
    const Case cases[] = {
        {"nothing", {}, fine, "no geometry"},
        {"only obstacles", {NavBox::Make({0, 1, 0}, {4, 2, 4}, 0, false)}, fine, "no walkable box"},
        {"floor narrower than the agent", {NavBox::Make({0, -0.5f, 0}, {0.8f, 1, 0.8f})}, fine, "no walkable area"},
        {"cells too small for the level", {NavBox::Make({0, -0.5f, 0}, {100, 1, 100})}, tiny, "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A good mesh comes first, so the checks below show that a failed build removes it and
        // doesn't leave the old level in use.
        ASSERT_TRUE(NavMesh::Build(Arena()));
        // Cleared after the good build, so that the messages found can come only from the failing
        // one.
        log.Clear();
        EXPECT_FALSE(NavMesh::Build(c.boxes, c.settings));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "NavMesh build failed"));
        EXPECT_TRUE(log.Contains(c.reason));
        EXPECT_FALSE(NavMesh::HasMesh());
        NavMeshHit hit;
        EXPECT_FALSE(NavMesh::SamplePosition({-5, 0, -5}, hit, 1));
    }
}

TEST_F(NavMeshTest, BadValuesAreReplacedAndBadBoxesLeftOut) {
    NavBuildSettings s;
    s.cellSize = -1;
    s.agentRadius = std::nanf("");
    s.maxSlopeDeg = 95;
    std::vector<NavBox> boxes = Arena();
    boxes.push_back(NavBox::Make({std::nanf(""), 0, 0}, {1, 1, 1}));
    boxes.push_back(NavBox::Make({0, 0, 0}, {1, -1, 1}));
    boxes.push_back(NavBox{{-5, 0.5f, -5}, {1, 1, 1}, {0, 0, 0, 0}, false});  // no rotation: taken as none

    ASSERT_TRUE(NavMesh::Build(boxes, s));
    // Three settings and three boxes are at fault, one warning for each.
    EXPECT_EQ(log.Count(LogLevel::Warning), 6);
    EXPECT_TRUE(log.Contains("cell size -1"));
    // The arena fills indices 0 to 11, so the appended boxes are 12, 13 and 14.
    EXPECT_TRUE(log.Contains("box 12 "));
    EXPECT_TRUE(log.Contains("box 13 "));
    EXPECT_TRUE(log.Contains("box 14 has no rotation"));
    const NavBuildSettings def;
    EXPECT_EQ(NavMesh::settings().cellSize, def.cellSize);
    EXPECT_EQ(NavMesh::settings().agentRadius, def.agentRadius);
    EXPECT_EQ(NavMesh::settings().maxSlopeDeg, def.maxSlopeDeg);
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({-5, 0, -5}, hit, 3));
    // The point is at the center of a box 1 wide, so the way out is half of that plus the
    // clearance.
    EXPECT_GT(hit.distance, 0.9f);  // the unrotated crate still blocks
}

TEST_F(NavMeshTest, ANewBuildReplacesTheMeshAndResetClearsIt) {
    ASSERT_TRUE(NavMesh::Build(Arena()));
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({-5, 0, -5}, hit, 0.5f));

    ASSERT_TRUE(NavMesh::Build({NavBox::Make({100, -0.5f, 100}, {10, 1, 10})}));
    EXPECT_EQ(NavMesh::stats().builds, 2);
    // The old floor is gone: a second build doesn't add to the first.
    EXPECT_FALSE(NavMesh::SamplePosition({-5, 0, -5}, hit, 0.5f));
    EXPECT_TRUE(NavMesh::SamplePosition({100, 0, 100}, hit, 0.5f));
    NavMeshPath path;
    EXPECT_TRUE(NavMesh::CalculatePath({98, 0, 98}, {102, 0, 102}, NavMesh::AllAreas, path));

    NavMesh::Clear();
    EXPECT_FALSE(NavMesh::SamplePosition({100, 0, 100}, hit, 0.5f));

    ASSERT_TRUE(NavMesh::Build(Arena()));
    Engine::Reset();
    EXPECT_FALSE(NavMesh::HasMesh());
    // Reset also sets the build count back to zero, so counts don't carry over.
    EXPECT_EQ(NavMesh::stats().builds, 0);
    EXPECT_FALSE(NavMesh::SamplePosition({-5, 0, -5}, hit, 0.5f));
}

TEST_F(NavMeshTest, DebugDataHoldsTheMeshTriangles) {
    EXPECT_TRUE(NavMesh::GetDebugData().triangles.empty());
    ASSERT_TRUE(NavMesh::Build(Arena()));
    NavDebugData d = NavMesh::GetDebugData();
    ASSERT_FALSE(d.triangles.empty());
    ASSERT_EQ(d.triangles.size() % 3, 0u);
    float area = 0;
    for (size_t i = 0; i < d.triangles.size(); i += 3) {
        const Vector3 &a = d.triangles[i], &b = d.triangles[i + 1], &c = d.triangles[i + 2];
        // Half the length of the cross product of two edges is the triangle's area, whatever its
        // winding.
        area += Vector3::Cross(b - a, c - a).magnitude() * 0.5f;
        for (int k = 0; k < 3; ++k) {
            const Vector3& v = d.triangles[i + k];
            EXPECT_TRUE(std::fabs(v.x) < 20 && std::fabs(v.z) < 20) << v.ToString();
        }
    }
    // Inside the border walls less the clearance (about 37.8 squared), less what the walls, pen and crate
    // take.
    EXPECT_GT(area, 1200.0f);
    // About 1429, the whole floor inside the borders; overlapping triangles could push the sum
    // past it.
    EXPECT_LT(area, 37.8f * 37.8f);
}
