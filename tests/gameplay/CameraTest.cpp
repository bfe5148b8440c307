// The game camera: a rig that follows the player through its position constraint, a look-at camera under
// it, framing triggers by game state, and the switch to the shop camera.
#include <gmock/gmock.h>

#include <functional>
#include <stdexcept>

#include "framework/GameStateManager.h"
#include "gameplay/world/CameraController.h"
#include "gameplay/world/CameraInGame.h"
#include "tests/support/EngineTest.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// Walks its object at a constant velocity, as the player's character would be moved.
class Walker : public MonoBehaviour {
public:
    Vector3 velocity;
    // Scaling by the frame time makes the distance depend on elapsed time and not on how many
    // frames ran.
    void Update() override { transform()->SetPosition(transform()->position() + velocity * Time::deltaTime()); }
};

// Builds the scene by hand in the order its parts need each other: the player before the
// constraints that take it as a source, the rig before the camera parented to it, and components
// before the fields that point at them. Tests then change the state through GameStateManager and
// read the outcome from the rig, the constraint and the animator's call log.
class CameraTest : public EngineTest {
protected:
    // Distance the rig keeps from the player: with the player at (3, 0, 4) the rig belongs at (3,
    // 8, -2).
    static constexpr Vector3 kOffset{0, 8, -6};

    void SetUp() override {
        EngineTest::SetUp();
        GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
        player = GameObject::Create("Player");
        player->tag = "Player";
        player->transform()->SetPosition({3, 0, 4});

        rig = GameObject::Create("CameraRig");
        follow = rig->AddComponent<PositionConstraint>();
        follow->translationOffset = kOffset;
        follow->AddSource({player->transform(), 1});
        auto* view = GameObject::Create("MainCamera", rig->transform());
        view->tag = "MainCamera";
        view->AddComponent<Camera>();
        look = view->AddComponent<LookAtConstraint>();
        look->AddSource({player->transform(), 1});
        shopCamera = GameObject::Create("ShopCamera");
        // Hidden from the start, so a later activeSelf of true must come from a state change.
        shopCamera->SetActive(false);

        controller = rig->AddComponent<CameraController>();
        controller->gameCamera = view->GetComponent<Camera>();
        controller->positionConstraint = follow;
        controller->shopCamera = shopCamera;
        framing = rig->AddComponent<CameraInGame>();
        framing->positionConstraint = follow;
        animator = rig->AddComponent<Animator>();
        framing->animator = animator;
        Frames(1);  // the controller subscribes before its first frame
        // Calls logged while the scene was being set up are dropped, so each expected list starts
        // from empty.
        animator->ClearCalls();
    }

    // Keeps the log's order and picks calls by the text "Trigger", which matches SetTrigger and
    // ResetTrigger alike. Other animator calls are left out and cannot disturb the comparisons.
    std::vector<std::string> TriggerCalls() const {
        std::vector<std::string> out;
        for (const std::string& call : animator->CallLog())
            if (call.find("Trigger") != std::string::npos) out.push_back(call);
        return out;
    }

    // Plain pointers into the scene: the fixture does not delete these objects, and the pointers
    // hold only as long as the objects exist.
    GameObject* player = nullptr;
    GameObject* rig = nullptr;
    GameObject* shopCamera = nullptr;
    PositionConstraint* follow = nullptr;
    LookAtConstraint* look = nullptr;
    CameraController* controller = nullptr;
    CameraInGame* framing = nullptr;
    Animator* animator = nullptr;
};

TEST_F(CameraTest, TheRigFollowsThePlayerEveryFrameAndTheCameraLooksAtIt) {
    auto* walker = player->AddComponent<Walker>();
    walker->velocity = {6, 0, -3};
    GameStateManager::Play();
    for (int frame = 0; frame < 30; ++frame) {
        Frames(1);
        // Taken after the frame has run, so the rig must catch up with the player's move within
        // that same frame. A rig one frame behind would be off by 0.1 in x (6 units a second over
        // 1/60 s), far beyond the 1e-4 allowed.
        Vector3 expected = player->transform()->position() + kOffset;
        ASSERT_NEAR(rig->transform()->position().x, expected.x, 1e-4f) << "frame " << frame;
        ASSERT_NEAR(rig->transform()->position().y, expected.y, 1e-4f) << "frame " << frame;
        ASSERT_NEAR(rig->transform()->position().z, expected.z, 1e-4f) << "frame " << frame;
        Vector3 toPlayer = (player->transform()->position() - look->transform()->position()).normalized();
        // Both vectors have length 1, so the dot product is the cosine of the angle between them;
        // 0.9999 allows about 0.8 degrees.
        ASSERT_GT(Vector3::Dot(look->transform()->forward(), toPlayer), 0.9999f) << "frame " << frame;
    }
    // 30 frames make half a second, so x goes from 3 to 3 + 6 * 0.5 = 6. Without this check a
    // player standing still would pass the loop as well.
    EXPECT_NEAR(player->transform()->position().x, 6, 1e-3f) << "the player really moved";
}

// The states are entered in order, calls is the complete trigger log they must produce, and last
// is the trigger remembered at the end, empty when none was fired.
struct FramingCase {
    const char* name;
    std::vector<std::function<void()>> states;
    std::vector<std::string> calls;
    const char* last;
};

class CameraFramingTest : public CameraTest, public ::testing::WithParamInterface<FramingCase> {};

TEST_P(CameraFramingTest, FiresTheTriggerOfEachStateAndRefiresTheLastOtherwise) {
    const FramingCase& c = GetParam();
    // No frame runs between the states, so the triggers have to be fired inside the state change
    // itself.
    for (const auto& enter : c.states) enter();
    EXPECT_THAT(TriggerCalls(), ElementsAreArray(c.calls));
    EXPECT_EQ(framing->lastTrigger, c.last);
    // A trigger that was set and not reset reads as true here. With an empty lastTrigger all three
    // must read false.
    for (const char* t : {"Main", "InGame", "EndGame"})
        EXPECT_EQ(animator->GetBool(t), framing->lastTrigger == t) << "only the last trigger stays set: " << t;
}

// Each state change is wrapped in a callable without arguments, so the tables below can list
// sequences of states by name.
const auto Main = [] { GameStateManager::Main(); };
const auto Load = [] { GameStateManager::Load(); };
const auto Init = [] { GameStateManager::Init(); };
const auto Ready = [] { GameStateManager::Ready(); };
const auto Play = [] { GameStateManager::Play(); };
const auto Pause = [] { GameStateManager::Pause(); };
const auto WaitGameOver = [] { GameStateManager::WaitGameOver(); };
const auto GameOver = [] { GameStateManager::GameOver(); };
const auto WaitComplete = [] { GameStateManager::WaitComplete(); };
const auto Complete = [] { GameStateManager::Complete(); };
const auto Shop = [] { GameStateManager::Shop(); };

// The first framing state only sets its trigger, and each state after it resets the remembered
// trigger before setting one, so n states from there on give 2n - 1 calls: Play, WaitGameOver,
// GameOver give five. Load and Pause have no trigger of their own and fire the remembered one
// again; with nothing remembered yet, as in the first case, they fire nothing.
INSTANTIATE_TEST_SUITE_P(
    Sequences, CameraFramingTest,
    ::testing::Values(
        FramingCase{"NothingBeforeTheFirstFramingState", {Load, Init, Ready, Shop}, {}, ""},
        FramingCase{"MainThenTheLevelIsPrepared",
                    {Main, Load, Ready},
                    {"SetTrigger Main", "ResetTrigger Main", "SetTrigger Main", "ResetTrigger Main",
                     "SetTrigger Main"},
                    "Main"},
        FramingCase{"PauseAndResumeRefireInGame",
                    {Play, Pause, Play},
                    {"SetTrigger InGame", "ResetTrigger InGame", "SetTrigger InGame", "ResetTrigger InGame",
                     "SetTrigger InGame"},
                    "InGame"},
        FramingCase{"ALossRefiresEndGame",
                    {Play, WaitGameOver, GameOver},
                    {"SetTrigger InGame", "ResetTrigger InGame", "SetTrigger EndGame", "ResetTrigger EndGame",
                     "SetTrigger EndGame"},
                    "EndGame"},
        FramingCase{"AWinRefiresEndGameThenMainReturns",
                    {Play, WaitComplete, Complete, Main},
                    {"SetTrigger InGame", "ResetTrigger InGame", "SetTrigger EndGame", "ResetTrigger EndGame",
                     "SetTrigger EndGame", "ResetTrigger EndGame", "SetTrigger Main"},
                    "Main"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, WithoutAnAnimatorTheFramingDoesNothing) {
    // Only the framing loses its reference. The fixture's own pointer still reaches the component,
    // so TriggerCalls would show a call made by some other path.
    framing->animator = nullptr;
    GameStateManager::Play();
    // The trigger is not even remembered, so a later state has nothing to fire again.
    EXPECT_EQ(framing->lastTrigger, "");
    EXPECT_THAT(TriggerCalls(), IsEmpty());
}

// followWeight is the expected weight of source 0, the player, and sources the expected number of
// sources on the constraint.
struct RigCase {
    const char* name;
    std::vector<std::function<void()>> states;
    bool shopShown;
    float followWeight;
    int sources;
};

class CameraRigTest : public CameraTest, public ::testing::WithParamInterface<RigCase> {};

// Starts from a shop visit's leftovers: the follow weight down and a second source.
TEST_P(CameraRigTest, RestoresTheFollowSetUpOrShowsTheShopCamera) {
    const RigCase& c = GetParam();
    // Restoring takes two separate steps from here: source 0 goes back to weight 1, and the source
    // added next is removed.
    follow->SetSource(0, {player->transform(), 0});
    follow->AddSource({GameObject::Create("Elsewhere")->transform(), 1});
    for (const auto& enter : c.states) enter();
    EXPECT_EQ(shopCamera->activeSelf(), c.shopShown);
    EXPECT_EQ(follow->GetSource(0).weight, c.followWeight);
    EXPECT_EQ(follow->sourceCount(), c.sources);
    EXPECT_EQ(follow->GetSource(0).sourceTransform.get(), player->transform()) << "the follow target stays";
}

const auto Other = [] { GameStateManager::Other(); };
// Shop by itself leaves the constraint as it found it, at weight 0 with two sources. Main and
// Ready restore it and hide the shop camera. Play restores it when entered from Other, but Shop,
// Load, Play ends with the shop camera hidden and the constraint untouched.
INSTANTIATE_TEST_SUITE_P(Sequences, CameraRigTest,
                         ::testing::Values(RigCase{"Shop", {Shop}, true, 0, 2},
                                           RigCase{"ShopThenMain", {Shop, Main}, false, 1, 1},
                                           RigCase{"ShopThenReady", {Shop, Ready}, false, 1, 1},
                                           RigCase{"PlayFromOther", {Other, Play}, false, 1, 1},
                                           RigCase{"PlayFromReadyOnlyHidesTheShop", {Shop, Load, Play}, false, 0, 2},
                                           RigCase{"GameOverLeavesTheShopCamera", {Shop, GameOver}, true, 0, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, TheShopMovesAnUnfollowingRigToTheOriginInHalfASecond) {
    // At weight 0 the constraint does not pull the rig back to the player, which would otherwise
    // fight the move to the origin.
    follow->SetSource(0, {player->transform(), 0});
    rig->transform()->SetPosition({4, 6, -8});
    GameStateManager::Shop();
    Frames(15);
    Vector3 halfway = rig->transform()->position();
    // The bounds only ask that the rig is under way, between its start (about 10.8 from the
    // origin) and the end, so they hold for different easings.
    EXPECT_GT(halfway.magnitude(), 0.1f);
    EXPECT_LT(halfway.magnitude(), Vector3(4, 6, -8).magnitude());
    // 31 frames in all, one more than the 30 that make up half a second, so the last step has
    // surely been applied.
    Frames(16);
    EXPECT_LT(rig->transform()->position().magnitude(), 1e-4f);
}

TEST_F(CameraTest, ConfigAddsTheTaggedObjectAsAFollowSource) {
    // The player is already source 0. Config appends without looking for duplicates, so the same
    // transform appears twice.
    framing->targetTag = "Player";
    framing->Config();
    ASSERT_EQ(follow->sourceCount(), 2);
    EXPECT_EQ(follow->GetSource(1).sourceTransform.get(), player->transform());
    EXPECT_EQ(follow->GetSource(1).weight, 1);
    EXPECT_TRUE(log.Contains("positionConstraint config done!"));

    // The lookup fails before anything is added, which is why the count is still 2 afterwards.
    framing->targetTag = "Boss";
    try {
        framing->Config();
        FAIL() << "a missing target must fail";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Cannot find object with tag 'Boss'");
    }
    EXPECT_EQ(follow->sourceCount(), 2);

    // Back to a tag that exists, so the missing constraint is the one thing left to fail.
    framing->targetTag = "Player";
    framing->positionConstraint = nullptr;
    EXPECT_NO_THROW(framing->Config()) << "no constraint to add to is logged, not a crash";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no position constraint"));
}

TEST_F(CameraTest, TheLookAtConstraintIsFoundAmongTheChildrenWhenUnset) {
    // SetUp never assigns this field; the component found the constraint on the camera below the
    // rig.
    EXPECT_EQ(framing->lookAtConstraint.get(), look);
    auto* other = GameObject::Create("Other");
    auto* set = other->AddComponent<LookAtConstraint>();
    auto* second = GameObject::Create("Framing", rig->transform());
    // Kept inactive while it is set up, so lookAtConstraint is already filled when the component
    // first wakes and the search has to respect it.
    second->SetActive(false);
    auto* f = second->AddComponent<CameraInGame>();
    f->lookAtConstraint = set;
    second->SetActive(true);
    EXPECT_EQ(f->lookAtConstraint.get(), set) << "one set in the scene is kept";
}

}  // namespace
