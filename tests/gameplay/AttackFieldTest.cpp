// The player's aim: the attack started and cancelled by the nearest thing on the aim ray, the nearest
// unopened box in reach offered and withdrawn once each, and the enemies in the volume listed while they
// are really there.
#include "framework/ObjectPool.h"
#include "gameplay/fighters/AttackField.h"
#include "gameplay/world/OpenAbleBoxController.h"
#include "scenes/prefabs/ItemPrefabs.h"
#include "tests/gameplay/PlayerFixture.h"

namespace {
class Aim : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        prefabs::RegisterItems();
        StartFight();
        Seconds(1.1f);  // the character takes orders a moment after it is activated
        field = player->attackField.get();
        offers = &Heard(EventID::OnOpenAbleBoxInTouch);
    }

    // A solid box with the tag straight ahead of the character (which faces +z), at distance z.
    static GameObject* Thing(const std::string& tag, float z, float x = 0) {
        GameObject* go = GameObject::Create(tag);
        go->tag = tag;
        go->transform()->SetPosition({x, 1.3f, z});
        go->AddComponent<BoxCollider>(Vector3{1, 2, 1});
        return go;
    }
    OpenAbleBoxController* Box(float z) {
        GameObject* go = ObjectPool::Spawn(Resources::LoadTemplate(prefabs::kOpenAbleBox));
        go->transform()->SetPosition({0, 0.8f, z});
        return go->GetComponent<OpenAbleBoxController>();
    }
    void Face(float yawDeg) {
        player->transform()->SetRotation(Quaternion::Euler(0, yawDeg, 0));
        Frames(2);
    }
    std::vector<bool> Offers() const {
        std::vector<bool> out;
        for (const auto& a : *offers) out.push_back(std::any_cast<bool>(a));
        return out;
    }

    AttackField* field = nullptr;
    std::vector<std::any>* offers = nullptr;
};

TEST_F(Aim, TheNearestThingOnTheRayDecidesTheAttack) {
    struct Case {
        const char* what;
        float monsterZ;
        float range;
        bool attacks;
    };
    // The fixture's wall stands 5 ahead.
    for (Case c : {Case{"a monster ahead", 3, 100, true}, Case{"a monster behind the wall", 8, 100, false},
                   Case{"a monster out of reach", 3, 1.5f, false}}) {
        SCOPED_TRACE(c.what);
        field->gunAttackRange = c.range;
        GameObject* monster = Thing("Monster", c.monsterZ);
        Frames(2);
        EXPECT_EQ(player->IsAttacking(), c.attacks);
        Object::Destroy(monster);
        player->CancelAttack();
        Face(180);  // away, so nothing is left to see
        Face(0);
    }
}

TEST_F(Aim, AnAttackRunsOnWhileTheEnemyStaysAndIsCancelledByWhatComesAfter) {
    GameObject* monster = Thing("Monster", 3);
    Frames(2);
    ASSERT_TRUE(player->IsAttacking());
    const float started = field->lastTimeAttack;
    Seconds(1);
    EXPECT_EQ(field->lastTimeAttack, started) << "started once; the look at the enemy does not restart it";
    EXPECT_TRUE(player->IsAttacking());

    // The wall, from the start of the attack on: not cancelled within the delay, cancelled after it.
    player->CancelAttack();
    ASSERT_TRUE(Engine::StepUntil([&] { return player->IsAttacking(); }, 10)) << "the aim starts it again";
    Object::Destroy(monster);
    const float restarted = field->lastTimeAttack;
    Engine::StepUntil([&] { return Time::time() - restarted >= 0.2f; }, 60);
    EXPECT_TRUE(player->IsAttacking()) << "the wall 0.2 s after the start";
    Engine::StepUntil([&] { return Time::time() - restarted >= 0.4f; }, 60);
    EXPECT_FALSE(player->IsAttacking()) << "the wall 0.4 s after the start";

    // Nothing at all ahead cancels at once.
    Thing("Monster", -3);
    Face(180);
    ASSERT_TRUE(player->IsAttacking());
    Face(90);
    EXPECT_FALSE(player->IsAttacking());
}

TEST_F(Aim, TheNearestUnopenedBoxInReachIsOfferedAndWithdrawnOnceEach) {
    OpenAbleBoxController* nearBox = Box(2);
    OpenAbleBoxController* farBox = Box(3.5f);
    Frames(5);
    EXPECT_EQ(Offers(), (std::vector<bool>{true}));
    EXPECT_EQ(field->boxInRange.get(), nearBox);
    // The overlay asks: the offered box opens, the one behind it does not.
    EventDispatcherExtension::PostEvent(player, EventID::OnTryOpenBox);
    EXPECT_TRUE(nearBox->isPickup);
    EXPECT_FALSE(farBox->isPickup);
    // The opened box goes back to the pool: the offer is withdrawn, then the box behind is offered.
    Seconds(0.5f);
    EXPECT_EQ(Offers(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(field->boxInRange.get(), farBox);
    Face(90);
    EXPECT_EQ(Offers(), (std::vector<bool>{true, false, true, false}));
    // An opened box in reach is offered no more.
    farBox->DoOpen();
    Face(0);
    EXPECT_EQ(Offers().size(), 4u);
}

TEST_F(Aim, NothingIsAimedAtOutsidePlay) {
    GameStateManager::Main(true);
    Box(2);
    Thing("Monster", 3);
    Frames(5);
    EXPECT_TRUE(Offers().empty());
    EXPECT_FALSE(player->IsAttacking());
}

TEST_F(Aim, TheVolumeListsEnemiesWhileTheyAreThereAndForgetsThemWhenHidden) {
    GameObject* a = Thing("Monster", 4, -6);
    a->AddComponent<BoxCollider>(Vector3{0.5f, 0.5f, 0.5f});  // two colliders, one enemy
    GameObject* b = Thing("Monster", 4, 6);
    Thing("Wall", 4, 3);  // not an enemy
    Frames(2);
    ASSERT_EQ(field->pObjectCount(), 2);
    // An enemy gone back to the pool leaves no exit behind; it is dropped all the same.
    b->SetActive(false);
    Frames(2);
    EXPECT_EQ(field->pObjectCount(), 1);
    // The last one leaving cancels the attack the aim had started.
    Thing("Monster", 3);
    Frames(2);
    ASSERT_TRUE(player->IsAttacking());
    a->transform()->SetPosition({-30, 1.3f, 4});
    Frames(2);
    EXPECT_EQ(field->pObjectCount(), 1);
    // Hiding the range (as every level's preparation does) forgets the list, and the box request is
    // heard once however often the range was shown.
    for (int i = 0; i < 3; ++i) {
        player->atkRangeGo->SetActive(false);
        EXPECT_EQ(field->pObjectCount(), 0);
        player->atkRangeGo->SetActive(true);
    }
    EXPECT_EQ(EventDispatcher::instance->CountListeners(static_cast<int>(EventID::OnTryOpenBox), DispatcherType::Normal), 1);
}
}  // namespace
