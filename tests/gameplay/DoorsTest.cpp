// Doors and traps of the level maps, walked into by the player's body (the one collider tagged "Player")
// and by others.
#include <gmock/gmock.h>

#include <cmath>
#include <utility>

#include "framework/EventDispatcher.h"
#include "gameplay/world/DoorController.h"
#include "gameplay/world/TrapController.h"
#include "tests/gameplay/EffectsFixture.h"

namespace {

// Each test builds its door, lets a body settle outside the trigger, then moves it in by setting
// its position. Bodies jump rather than walk, so the frames run after each move are what lets the
// physics notice the contact.
class DoorsTest : public EffectsTest {
protected:
    // A door at the origin whose trigger reaches 1.5 units to either side of its plane.
    static DoorController* SwingDoor(const std::string& name) {
        // The name matters: by the cases below, a "Door_Right" door stands closed at -90 degrees
        // and a plain "Door" one at 90.
        auto* go = GameObject::Create(name);
        go->AddComponent<BoxCollider>(Vector3(3, 3, 3), Vector3(0, 1.5f, 0));
        auto* door = go->AddComponent<DoorController>();
        door->col = go->GetComponent<BoxCollider>();
        return door;
    }
    // The same heading can read as 270 or as -90, so compare yaws through Apart and not directly.
    static float Yaw(const Component* c) { return c->transform()->localEulerAngles().y; }
    // Degrees between two yaws, the short way.
    static float Apart(float a, float b) { return std::fabs(Mathf::DeltaAngle(a, b)); }
    // Walks the body into the trigger and lets the swing finish.
    static void Enter(GameObject* body, Vector3 at) {
        // 40 frames are about 0.67 s, the same 15 + 25 frames in which the swing test sees a door
        // fully open.
        body->transform()->SetPosition(at);
        Frames(40);
    }
};

// closed and open are yaws in degrees, a quarter turn apart. Coming from the front opens either
// kind to 0; coming from behind turns it the other way, to -180 or 180.
struct SwingCase {
    const char* name;
    const char* door;
    float approachZ;  // where the player comes from, in front of (-) or behind (+) the door
    float closed;
    float open;
};

class DoorSwingTest : public DoorsTest, public ::testing::WithParamInterface<SwingCase> {};

TEST_P(DoorSwingTest, SwingsAwayFromThePlayerOnce) {
    const SwingCase& c = GetParam();
    DoorController* door = SwingDoor(c.door);
    EXPECT_LT(Apart(Yaw(door), c.closed), 1e-3f);
    // Starts ten units off, well outside the 1.5 that the trigger reaches, so the later move is a
    // fresh entry.
    GameObject* player = Walker("Player", {0, 0, c.approachZ * 10});
    Frames(2);
    player->transform()->SetPosition({0, 0, c.approachZ});
    Frames(15);
    float midway = Yaw(door);
    // On the short arc the distances to both ends add up to 90. Halfway along the long way from
    // -90 to 0 the yaw would be 135, and the sum 135 + 135 = 270.
    EXPECT_NEAR(Apart(midway, c.closed) + Apart(midway, c.open), 90, 0.1f) << "a quarter turn, the short way";
    EXPECT_GT(Apart(midway, c.closed), 10);
    Frames(25);
    EXPECT_LT(Apart(Yaw(door), c.open), 1e-2f);
    EXPECT_FALSE(door->col->enabled()) << "it opens once and stays open";

    // From this side a door that still listened would swing to its other open yaw, half a turn
    // away.
    Enter(player, {0, 0, -c.approachZ * 10});  // out, and in from the other side
    Enter(player, {0, 0, -c.approachZ});
    EXPECT_LT(Apart(Yaw(door), c.open), 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Approaches, DoorSwingTest,
                         ::testing::Values(SwingCase{"RightFromTheFront", "Door_Right_1", -1, -90, 0},
                                           SwingCase{"RightFromBehind", "Door_Right_1", 1, -90, -180},
                                           SwingCase{"PlainFromTheFront", "Door_1", -1, 90, 0},
                                           SwingCase{"PlainFromBehind", "Door_1", 1, 90, 180}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DoorsTest, OthersThanThePlayerLeaveADoorClosed) {
    DoorController* door = SwingDoor("Door_2");
    SlidingDoorController* sliding = GameObject::Create("Sliding")->AddComponent<SlidingDoorController>();
    // Switched off while it gets its collider, place and open position, so that being shown again
    // finds all of them set.
    sliding->gameObject()->SetActive(false);
    sliding->gameObject()->AddComponent<BoxCollider>(Vector3(3, 3, 3));
    // Twenty units aside, so a body in one door's trigger does not touch the other's.
    sliding->gameObject()->transform()->SetPosition({20, 0, 0});
    sliding->openLocalPos = {22, 0, 0};
    sliding->gameObject()->SetActive(true);
    for (const char* tag : {"Human", "Monster", "Untagged"}) {
        GameObject* body = Walker(tag, {0, 0, -10});
        Frames(2);
        Enter(body, {0, 0, -1});
        Enter(body, {20, 0, -1});
        Object::Destroy(body);
    }
    EXPECT_LT(Apart(Yaw(door), 90), 1e-3f);
    EXPECT_TRUE(door->col->enabled());
    EXPECT_TRUE(sliding->unlockAbale);
    EXPECT_EQ(sliding->transform()->localPosition(), Vector3(20, 0, 0));
}

TEST_F(DoorsTest, ASlidingDoorSlidesOpenOnceAndNeverCloses) {
    auto* go = GameObject::Create("SlidingDoor");
    go->SetActive(false);
    go->transform()->SetPosition({0, 0, 0});
    // Made solid on purpose, so the trigger flag checked below can only come from the controller.
    go->AddComponent<BoxCollider>(Vector3(3, 3, 1))->SetIsTrigger(false);
    auto* door = go->AddComponent<SlidingDoorController>();
    door->openLocalPos = {2.5f, 0, 0};
    door->timeToAnim = 0.5f;
    go->SetActive(true);
    EXPECT_TRUE(door->col->isTrigger()) << "its own collider, made a trigger";

    GameObject* player = Walker("Player", {0, 0, -10});
    Frames(2);
    player->transform()->SetPosition({0, 0, -0.6f});
    // 15 frames are 0.25 s, half of timeToAnim, so the door must be under way but not there; 20
    // more bring it to 0.58 s, past the end.
    Frames(15);
    float midway = door->transform()->localPosition().x;
    EXPECT_GT(midway, 0.1f);
    EXPECT_LT(midway, 2.4f);
    Frames(20);
    EXPECT_EQ(door->transform()->localPosition(), Vector3(2.5f, 0, 0));
    EXPECT_FALSE(door->unlockAbale);

    // Shown again later in its life, it arms its trigger but cannot open a second time.
    go->SetActive(false);
    // Put back to the closed place by hand, so a second slide would show as a move away from zero.
    go->transform()->SetLocalPosition({0, 0, 0});
    go->SetActive(true);
    EXPECT_TRUE(door->col->enabled());
    Enter(player, {0, 0, -10});
    Enter(player, {0, 0, -0.6f});
    EXPECT_EQ(door->transform()->localPosition(), Vector3(0, 0, 0));
}

TEST_F(DoorsTest, ATrapReportsAHitWithItselfAndThePlayerAndTheHitEffectShowsAtThePlayer) {
    // The manager is what turns the reported hit into an effect.
    AddManager();
    auto* trap = GameObject::Create("Trap");
    trap->transform()->SetPosition({5, 0, 0});
    trap->AddComponent<BoxCollider>(Vector3(1, 0.5f, 1))->SetIsTrigger(true);
    trap->AddComponent<TrapController>();
    std::vector<std::pair<Handle<GameObject>, Handle<GameObject>>> hits;
    EventDispatcher::Instance()->RegisterListener(static_cast<int>(EventID::OnHit), [&](const std::any& p) {
        // The pointer form of any_cast gives null for another payload type, so posts of other
        // shapes are skipped instead of throwing.
        if (auto* hit = std::any_cast<std::pair<Handle<GameObject>, Handle<GameObject>>>(&p)) hits.push_back(*hit);
    });

    GameObject* monster = Walker("Monster", {5, 0, -10});
    GameObject* player = Walker("Player", {-5, 0, 0});
    Frames(2);
    monster->transform()->SetPosition({5, 0, 0});
    Frames(2);
    EXPECT_TRUE(hits.empty()) << "only the player sets a trap off";

    // Off the trap's centre by 0.2, which lets the position check below tell the player's place
    // from the trap's.
    player->transform()->SetPosition({5, 0, 0.2f});
    Frames(2);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].first.get(), trap);
    EXPECT_EQ(hits[0].second.get(), player);
    std::vector<GameObject*> shown = ObjectPool::GetSpawned(hitEfx);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->transform()->position(), Vector3(5, 0, 0.2f));

    // Out of the trap and back in: a hit is counted on entry, not for each frame of standing
    // there.
    Enter(player, {-5, 0, 0});
    Enter(player, {5, 0, 0});
    EXPECT_EQ(hits.size(), 2u) << "every new contact is a hit";
}

}  // namespace
