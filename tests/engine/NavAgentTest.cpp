/*
 * Walks agents over small levels made of boxes and checks their positions, paths, status and
 * warnings frame by frame. The fixture builds the standard level before each test, so an agent
 * spawned over floor is on the mesh as soon as its component is added. SetDestination finds the
 * path inside the call, stepped frames then walk it, and hasPath turning false marks the end of
 * the walk. The mesh is shared by all agents, so building or clearing it reaches those already
 * placed.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "tests/support/EngineTest.h"

namespace {

// Centre of the pen. There is floor here, but no route leads in through the walls.
const Vector3 kPen{-12, 0, 12};
// The part of the warning that follows the method name, so a count of it takes in warnings from
// different methods.
const char* kOffMesh = "can only be called on an active agent that has been placed on a NavMesh";

// Open 40 x 40 floor, a wall across the middle (x in -10..10, z in -0.5..0.5) and a closed pen.
std::vector<NavBox> Level() {
    // Boxes are given by centre and size, so a floor 1 thick centred at y -0.5 has its top at y 0.
    // The walls pass false as the last argument and act as obstacles.
    std::vector<NavBox> m = {NavBox::Make({0, -0.5f, 0}, {40, 1, 40}),
                             NavBox::Make({0, 1.5f, 0}, {20, 3, 1}, 0, false)};
    // Each pass adds two walls, 3 from the pen's centre along z and along x. With a length of 6.5
    // they reach 3.25 each way, which is the outer face of the wall they meet, so the corners have
    // no gap.
    for (float s : {-1.0f, 1.0f}) {
        m.push_back(NavBox::Make(kPen + Vector3(0, 1.5f, 3 * s), {6.5f, 3, 0.5f}, 0, false));
        m.push_back(NavBox::Make(kPen + Vector3(3 * s, 1.5f, 0), {0.5f, 3, 6.5f}, 0, false));
    }
    return m;
}

class NavAgentTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(NavMesh::Build(Level()));
    }
    static NavMeshAgent* Spawn(const Vector3& at, const std::string& name = "agent") {
        GameObject* go = GameObject::Create(name);
        // The position has to be set before the component is added, because the agent attaches to
        // the mesh where it stands at that moment.
        go->transform()->SetPosition(at);
        return go->AddComponent<NavMeshAgent>();
    }
    static Vector3 Pos(const NavMeshAgent* a) { return a->transform()->position(); }
    // Steps frames until the agent's path is done; false if it is not within the time.
    static bool Arrive(const NavMeshAgent* a, float seconds) {
        // Turns seconds into frames at 60 to the second. An agent that never had a path also
        // counts as arrived, so a failed SetDestination has to be caught before this is called.
        return Engine::StepUntil([&] { return !a->hasPath(); }, static_cast<int>(seconds * 60));
    }
    // Distance over the ground, so that a raised agent or a difference in height doesn't count.
    static float Flat(const Vector3& a, const Vector3& b) { return Vector2::Distance({a.x, a.z}, {b.x, b.z}); }
};

}  // namespace

TEST_F(NavAgentTest, WalksAroundTheWallAndStopsAtItsDestination) {
    struct Case {
        float stoppingDistance;
        bool autoBraking;
        float baseOffset;
    };
    // Three ways to finish: stop on the goal, stop 1.5 short of it with the body raised by 1, and
    // run through it without braking.
    for (const Case& c : {Case{0, true, 0}, Case{1.5f, true, 1}, Case{0, false, 0}}) {
        SCOPED_TRACE(testing::Message() << "stop " << c.stoppingDistance << " braking " << c.autoBraking);
        NavMeshAgent* a = Spawn({0, 0, -5});
        a->stoppingDistance = c.stoppingDistance;
        a->autoBraking = c.autoBraking;
        a->baseOffset = c.baseOffset;
        const Vector3 goal(0, 0, 5);
        ASSERT_TRUE(a->SetDestination(goal));
        EXPECT_FALSE(a->pathPending());
        EXPECT_TRUE(a->hasPath());
        EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
        EXPECT_EQ(a->destination(), goal);
        // Even a path that hugs the wall's corners is 2 x sqrt(10^2 + 4.5^2) + 1, about 22.9 long,
        // against 10 straight through.
        float last = a->remainingDistance();
        EXPECT_GT(last, 22.0f);  // around an end of the wall, not through it

        bool stopped = false;
        for (int frame = 0; frame < 20 * 60 && !stopped; ++frame) {
            Engine::Step();
            Vector3 p = Pos(a);
            // The wall's half sizes, 10 and 0.5, each grown by the agent's radius of 0.5. The
            // agent's centre has to stay outside that box in every frame, not just at the end.
            ASSERT_FALSE(std::fabs(p.x) < 10.5f && std::fabs(p.z) < 1.0f) << "in the wall at " << p.ToString();
            ASSERT_NEAR(p.y, c.baseOffset, 1e-4f);  // on the floor, not on the voxel grid above it
            float now = a->remainingDistance();
            // The way left may not grow from one frame to the next, apart from a slack of 0.01. A
            // growing value would mean a detour or a path going back and forth.
            ASSERT_LE(now, last + 0.01f) << "frame " << frame;
            last = now;
            // Both conditions are needed: without braking, the distance reaches 0 while the agent
            // is still running on.
            stopped = now <= c.stoppingDistance && a->velocity().magnitude() < 0.01f;
        }
        ASSERT_TRUE(stopped);
        if (!c.autoBraking) {
            // Through the destination at full speed, then braking past it: v^2 / 2a = 0.77.
            EXPECT_FALSE(a->hasPath());
            EXPECT_GT(Flat(Pos(a), goal), 0.5f);
            EXPECT_LT(Flat(Pos(a), goal), 0.9f);
        } else if (c.stoppingDistance == 0) {
            EXPECT_LE(Flat(Pos(a), goal), 0.05f);
            EXPECT_FALSE(a->hasPath());  // reached its end
        } else {
            EXPECT_TRUE(a->hasPath());  // held short of it
            EXPECT_LE(Flat(Pos(a), goal), c.stoppingDistance + 0.05f);
            EXPECT_GT(Flat(Pos(a), goal), c.stoppingDistance - 0.2f);
        }
        // Removed at once and not at the end of a frame, so the next case's agent starts from the
        // same spot without a neighbour.
        Object::DestroyImmediate(a->gameObject());
    }
}

TEST_F(NavAgentTest, MovesAtItsSpeedAndTurnsTowardItsVelocity) {
    NavMeshAgent* a = Spawn({-10, 0, -10});
    // Acceleration this high brings full speed almost at once, so distance is speed times time: 30
    // frames at 2 give 1, and 60 more at 4 bring it to 5.
    a->acceleration = 1000;
    a->speed = 2;
    a->angularSpeed = 90;
    ASSERT_TRUE(a->SetDestination({10, 0, -10}));  // straight along +x; the agent faces +z
    Frames(30);
    EXPECT_NEAR(Flat(Pos(a), {-10, 0, -10}), 1.0f, 0.05f);
    // 90 degrees a second for half a second is 45, halfway from +z to +x. The second stretch is
    // long enough to finish the turn.
    EXPECT_NEAR(Vector3::Angle(a->transform()->forward(), Vector3::forward()), 45.0f, 3.0f);
    a->speed = 4;  // read every frame
    Frames(60);
    EXPECT_NEAR(Flat(Pos(a), {-10, 0, -10}), 5.0f, 0.1f);
    EXPECT_NEAR(Vector3::Angle(a->transform()->forward(), Vector3::right()), 0.0f, 1.0f);
    EXPECT_NEAR(a->velocity().x, 4.0f, 0.01f);
}

TEST_F(NavAgentTest, TheSameDestinationKeepsThePath) {
    NavMeshAgent* a = Spawn({0, 0, -5});
    const Vector3 goal(0, 0, 5);
    ASSERT_TRUE(a->SetDestination(goal));
    const int64_t searches = NavMesh::stats().pathSearches;
    // A script may set its destination every frame. The search counter shows that repeating the
    // same point costs no new search and leaves the walk undisturbed.
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(a->SetDestination(goal));
        Frames(1);
    }
    EXPECT_EQ(NavMesh::stats().pathSearches, searches);
    EXPECT_TRUE(a->SetDestination({1, 0, 5}));
    // A different point costs exactly one search.
    EXPECT_EQ(NavMesh::stats().pathSearches, searches + 1);

    // Still the same request once reached: no new path, no new walk.
    ASSERT_TRUE(a->SetDestination({-3, 0, -5}));
    ASSERT_TRUE(Arrive(a, 5));
    // Taken after the arrival, so that only the requests below can raise it.
    const int64_t after = NavMesh::stats().pathSearches;
    EXPECT_TRUE(a->SetDestination({-3, 0, -5}));
    EXPECT_EQ(NavMesh::stats().pathSearches, after);
    EXPECT_FALSE(a->hasPath());
    // A reset request is a new one.
    a->ResetPath();
    // ResetPath forgets the last request, so asking for the same point is searched again even
    // though the agent already stands there.
    EXPECT_TRUE(a->SetDestination({-3, 0, -5}));
    EXPECT_EQ(NavMesh::stats().pathSearches, after + 1);
}

TEST_F(NavAgentTest, AnUnreachableDestinationEndsAtTheNearestReachablePoint) {
    NavMeshAgent* a = Spawn({-12, 0, 2});
    ASSERT_TRUE(a->SetDestination(kPen));
    // SetDestination still answers true for a partial path, so only the status tells that the goal
    // can't be reached. destination() keeps the point that was asked for.
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathPartial);
    EXPECT_EQ(a->destination(), kPen);
    ASSERT_TRUE(Arrive(a, 10));
    Vector3 p = Pos(a);
    // The larger of the two axis distances, which suits the square outline of the pen: the outer
    // faces of its walls are at 3.25.
    float out = std::max(std::fabs(p.x - kPen.x), std::fabs(p.z - kPen.z));
    EXPECT_GT(out, 3.25f);  // outside the pen's walls
    EXPECT_LT(out, 4.5f);   // right by them
    // Measured to the end of the partial path and not to the goal, so it is 0 although the agent
    // stands outside the pen.
    EXPECT_EQ(a->remainingDistance(), 0.0f);
}

TEST_F(NavAgentTest, CrossingAgentsKeepApart) {
    // Head on, then four at once through one point.
    struct Case {
        const char* what;
        std::vector<std::pair<Vector3, Vector3>> routes;
    };
    // Each route is 12 long with its middle at (0, 0, -8), so agents of equal speed would all
    // reach that point at the same time.
    const Case cases[] = {
        {"head on", {{{-6, 0, -8}, {6, 0, -8}}, {{6, 0, -8}, {-6, 0, -8}}}},
        {"four ways",
         {{{-6, 0, -8}, {6, 0, -8}}, {{6, 0, -8}, {-6, 0, -8}}, {{0, 0, -14}, {0, 0, -2}}, {{0, 0, -2}, {0, 0, -14}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<NavMeshAgent*> agents;
        for (auto& [from, to] : c.routes) {
            agents.push_back(Spawn(from));
            ASSERT_TRUE(agents.back()->SetDestination(to));
        }
        int frames = 0, close = 0;
        float nearest = 1e9f;
        bool allThere = false;
        while (!allThere && frames < 20 * 60) {
            Frames(1);
            ++frames;
            // Assumed true and then cleared by an agent that still has a path, so the loop ends
            // only when all of them are done in the same frame.
            allThere = true;
            for (size_t i = 0; i < agents.size(); ++i) {
                allThere = allThere && !agents[i]->hasPath();
                for (size_t j = i + 1; j < agents.size(); ++j) {
                    float d = Flat(Pos(agents[i]), Pos(agents[j]));
                    nearest = std::min(nearest, d);
                    // Two agents touch at the sum of their radii. A pair nearer than 0.9 of that
                    // is counted once for each frame it lasts.
                    if (d < 0.9f * (agents[i]->radius + agents[j]->radius)) ++close;
                }
            }
        }
        EXPECT_TRUE(allThere);
        EXPECT_GT(nearest, 0.6f);
        // Brief squeezing is allowed for up to a twentieth of the frames, though the check above
        // keeps the centres more than 0.6 apart throughout.
        EXPECT_LE(close, frames / 20) << "frames closer than 0.9 of the radii";
        // Agents were added in the order of the routes, so the same index gives each one its goal.
        for (size_t i = 0; i < agents.size(); ++i) EXPECT_LT(Flat(Pos(agents[i]), c.routes[i].second), 0.05f);
        for (auto* a : agents) Object::DestroyImmediate(a->gameObject());
    }
}

TEST_F(NavAgentTest, AHundredAgentsAllWalk) {
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 100; ++i) {
        // A grid of 10 by 10, spaced 1.6 apart, from -18 to -3.6 on both axes. Each agent walks 1
        // along z, so the last row ends at -2.6, short of the wall.
        Vector3 at(-18.0f + 1.6f * static_cast<float>(i % 10), 0, -18.0f + 1.6f * static_cast<float>(i / 10));
        agents.push_back(Spawn(at));
        ASSERT_TRUE(agents.back()->isOnNavMesh()) << i;
        ASSERT_TRUE(agents.back()->SetDestination(at + Vector3(0, 0, 1)));
    }
    // All of them have to finish within the same 300 frames, which is 5 seconds.
    ASSERT_TRUE(Engine::StepUntil(
        [&] { return std::none_of(agents.begin(), agents.end(), [](auto* a) { return a->hasPath(); }); }, 300));
    for (size_t i = 0; i < agents.size(); ++i) EXPECT_TRUE(agents[i]->isOnNavMesh()) << i;
}

TEST_F(NavAgentTest, AnAgentOffTheMeshAnswersFalseAndWarnsOnce) {
    NavMeshAgent* a = Spawn({60, 0, 60}, "stray");  // far from any floor
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->SetDestination({0, 0, -5}));
    EXPECT_FALSE(a->SetDestination({0, 0, -5}));
    a->ResetPath();
    a->SetIsStopped(true);
    // The stop request was refused, so the flag stays false.
    EXPECT_FALSE(a->isStopped());
    // Infinity and not 0, so a script that checks whether the agent is near its goal isn't misled.
    EXPECT_EQ(a->remainingDistance(), Mathf::Infinity);
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathInvalid);
    EXPECT_EQ(a->velocity(), Vector3::zero());
    Frames(5);
    EXPECT_EQ(Pos(a), Vector3(60, 0, 60));
    // The calls above share a single warning, which names the first method that failed and the
    // object.
    EXPECT_EQ(log.Count(kOffMesh), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"SetDestination\" can only be called"));
    EXPECT_TRUE(log.Contains("(stray)"));

    // Put on the mesh, it works; taken off again, it warns once more.
    ASSERT_TRUE(a->Warp({-5, 0, -5}));
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_EQ(Pos(a), Vector3(-5, 0, -5));
    EXPECT_TRUE(a->SetDestination({-5, 0, -8}));
    // Disabling takes the agent off the mesh. Its time on the mesh has made the warning due again,
    // so the count goes up to 2, and only by one although both calls below fail.
    a->SetEnabled(false);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->SetDestination({-5, 0, -8}));
    EXPECT_FALSE(a->Warp({-5, 0, -5}));
    EXPECT_EQ(log.Count(kOffMesh), 2);
}

TEST_F(NavAgentTest, AgentsEnabledBeforeAMeshAttachWhenOneIsBuilt) {
    // Drops the mesh built by the fixture, so both agents are enabled with none to attach to.
    NavMesh::Clear();
    NavMeshAgent* a = Spawn({-5, 0, -5});
    NavMeshAgent* far = Spawn({-5, 0, -9});
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->Warp({-5, 0, -5}));  // nothing to warp onto
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Failed to warp"));
    Frames(2);

    // The second level has floor under the first agent only.
    ASSERT_TRUE(NavMesh::Build({NavBox::Make({-5, -0.5f, -5}, {6, 1, 6})}));
    // Building attaches the agent without a frame being stepped. The new floor covers x and z from
    // -8 to -2, which leaves out the other agent at z -9.
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_FALSE(far->isOnNavMesh());
    EXPECT_TRUE(a->SetDestination({-4, 0, -5}));
    ASSERT_TRUE(Arrive(a, 2));
    EXPECT_LT(Flat(Pos(a), {-4, 0, -5}), 0.05f);

    // Moved onto the mesh by game code, the stray one attaches too.
    far->transform()->SetPosition({-6, 0, -6});
    // The moved transform is noticed only when a frame runs.
    Frames(1);
    EXPECT_TRUE(far->isOnNavMesh());
}

TEST_F(NavAgentTest, ARebuildReplacesTheMeshUnderWalkingAgents) {
    NavMeshAgent* a = Spawn({-10, 0, -10});
    NavMeshAgent* b = Spawn({10, 0, 10});
    ASSERT_TRUE(a->SetDestination({10, 0, -10}));
    ASSERT_TRUE(b->SetDestination({10, 0, 5}));
    Frames(30);

    // The new level keeps the floor under a, and has none where b stands.
    std::vector<NavBox> next = {NavBox::Make({0, -0.5f, -10}, {40, 1, 15}),
                                NavBox::Make({0, 1.5f, -10}, {1, 3, 8}, 0, false)};
    // The new floor runs from z -17.5 to -2.5, while b is somewhere between z 5 and 10. The new
    // wall stands at x 0 between z -14 and -6, right across the line that a was walking.
    ASSERT_TRUE(NavMesh::Build(next));
    EXPECT_TRUE(a->isOnNavMesh());
    // A path belongs to the mesh it was found on, so a rebuild drops it even for an agent that
    // keeps its place. The destination has to be set again.
    EXPECT_FALSE(a->hasPath());
    EXPECT_FALSE(b->isOnNavMesh());
    Vector3 held = Pos(a);
    Frames(10);
    EXPECT_LT(Flat(Pos(a), held), 0.4f);  // no old path to follow: it only brakes

    // Its new path goes round the new wall.
    ASSERT_TRUE(a->SetDestination({10, 0, -10}));
    // The ends of the wall lie 4 to either side of the straight line, so a path round it must be
    // clearly longer than that line.
    EXPECT_GT(a->remainingDistance(), Flat(Pos(a), {10, 0, -10}) + 0.5f);
    ASSERT_TRUE(Arrive(a, 15));
    EXPECT_LT(Flat(Pos(a), {10, 0, -10}), 0.05f);
}

TEST_F(NavAgentTest, StoppedAgentsHoldAndResume) {
    NavMeshAgent* a = Spawn({-10, 0, -10});
    const Vector3 goal(10, 0, -10);
    ASSERT_TRUE(a->SetDestination(goal));
    Frames(60);
    a->SetIsStopped(true);
    EXPECT_TRUE(a->isStopped());
    Frames(60);  // enough to brake from full speed
    Vector3 held = Pos(a);
    Frames(30);
    // Exact equality on purpose: a stopped agent may not creep at all.
    EXPECT_EQ(Pos(a), held);
    EXPECT_LT(a->velocity().magnitude(), 1e-3f);
    // Stopping keeps the path and the destination, so clearing the flag is enough to go on without
    // a new SetDestination.
    EXPECT_TRUE(a->hasPath());
    EXPECT_EQ(a->destination(), goal);

    a->SetIsStopped(false);
    ASSERT_TRUE(Arrive(a, 10));
    EXPECT_LT(Flat(Pos(a), goal), 0.05f);
}

TEST_F(NavAgentTest, NothingMovesWhileTimeStands) {
    NavMeshAgent* a = Spawn({-10, 0, -10});
    ASSERT_TRUE(a->SetDestination({10, 0, -10}));
    Frames(20);
    Time::setTimeScale(0);
    Vector3 held = Pos(a);
    // Frames still run at time scale zero, but no game time passes in them. The path is kept, and
    // the walk goes on once the scale is back at 1.
    Frames(30);
    EXPECT_EQ(Pos(a), held);
    Time::setTimeScale(1);
    Frames(5);
    EXPECT_GT(Pos(a).x, held.x + 0.1f);
}

TEST_F(NavAgentTest, WithoutPositionUpdatesTheTransformStaysUntilTurnedBackOn) {
    NavMeshAgent* a = Spawn({-10, 0, -10});
    // Parts the simulated agent from its transform: nextPosition() keeps moving while the
    // transform stays at the start.
    a->SetUpdatePosition(false);
    ASSERT_TRUE(a->SetDestination({10, 0, -10}));
    Frames(60);
    EXPECT_EQ(Pos(a), Vector3(-10, 0, -10));
    EXPECT_GT(a->nextPosition().x, -8.0f);  // the simulation went on
    a->SetUpdatePosition(true);
    // Turning updates back on moves the transform to the simulated place inside the call, with no
    // frame needed.
    EXPECT_EQ(Pos(a), a->nextPosition());
}

TEST_F(NavAgentTest, WarpsAndTeleportsMoveTheAgent) {
    NavMeshAgent* a = Spawn({-10, 0, -10});
    ASSERT_TRUE(a->SetDestination({10, 0, -10}));
    Frames(10);

    // Warp: there at once, path dropped.
    ASSERT_TRUE(a->Warp({5, 0, -15}));
    EXPECT_EQ(Pos(a), Vector3(5, 0, -15));
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->velocity(), Vector3::zero());
    // A refused warp changes nothing, so the agent stays where the last one put it.
    EXPECT_FALSE(a->Warp({60, 0, 60}));  // no floor there: stays
    EXPECT_EQ(Pos(a), Vector3(5, 0, -15));

    // A transform moved by game code takes the agent along, still bound where it was going.
    ASSERT_TRUE(a->SetDestination({10, 0, -15}));
    Frames(5);
    // Unlike Warp, moving the transform keeps the request: the agent goes on to the same
    // destination from its new place.
    a->transform()->SetPosition({15, 0, 15});
    Frames(1);
    // The tolerance leaves room for the walking done in that same frame.
    EXPECT_LT(Flat(Pos(a), {15, 0, 15}), 0.2f);
    EXPECT_TRUE(a->hasPath());
    EXPECT_EQ(a->destination(), Vector3(10, 0, -15));
}

TEST_F(NavAgentTest, DebugDataShowsAgentsAndTheirPaths) {
    NavMeshAgent* a = Spawn({0, 0, -5});
    Spawn({60, 0, 60});
    ASSERT_TRUE(a->SetDestination({0, 0, 5}));
    Frames(1);
    NavDebugData d = NavMesh::GetDebugData();
    // Agents off the mesh are listed too, here in the order they were spawned, but without
    // corners.
    ASSERT_EQ(d.agents.size(), 2u);
    EXPECT_TRUE(d.agents[0].onMesh);
    EXPECT_FALSE(d.agents[1].onMesh);
    EXPECT_EQ(d.agents[0].radius, 0.5f);
    // The start, at least one bend round the wall, and the goal.
    ASSERT_GE(d.agents[0].corners.size(), 3u);
    EXPECT_EQ(d.agents[0].corners.front(), d.agents[0].position);
    EXPECT_EQ(d.agents[0].corners.back(), Vector3(0, 0, 5));
    NavMeshPath shown{d.agents[0].corners, NavMeshPathStatus::PathComplete};
    // The corners begin at the agent's present position, so their total length is the distance it
    // still has to go.
    EXPECT_NEAR(shown.Length(), a->remainingDistance(), 1e-3f);
    EXPECT_TRUE(d.agents[1].corners.empty());
}
