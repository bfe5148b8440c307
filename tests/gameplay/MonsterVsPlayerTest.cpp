// A monster against the player's own character: seen, chased over the navigation mesh and struck through
// its armour.
#include <gtest/gtest.h>

#include "engine/navigation/NavMesh.h"
#include "gameplay/fighters/MonsterController.h"
#include "gameplay/fsm/ChaseFiniteState.h"
#include "scenes/prefabs/MonsterPrefabs.h"
#include "tests/gameplay/PlayerFixture.h"

namespace {
// Follows one monster from sighting the player to its first hit. SetUp builds the navigation mesh
// after the base fixture is up and before the fight starts, so the monster has ground to path
// over. Monster() then makes a single prepared fighter, and the test steps frames until the
// player's health drops, reading target, state, damage and distance at that moment.
class MonsterVsPlayerTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        prefabs::RegisterMonsters();
        // The fixture's floor and wall (z 5), as the map's mesh would have them.
        ASSERT_TRUE(NavMesh::Build({NavBox::Make({0, -0.5f, 0}, {40, 1, 40}),
                                    NavBox::Make({0, 1.5f, 5}, {40, 3, 1}, 0, false)}));
        StartFight();
        Frames(2);
    }
    MonsterController* Monster(Vector3 at, int damage) {
        GameObject* go = Object::Instantiate(Resources::LoadTemplate(prefabs::MonsterPath(eMonsterType::Vesk)));
        auto* m = go->GetComponent<MonsterController>();
        CharacterInitStats stats;
        stats.maxHealth = 100;
        stats.damageAdd = damage;
        stats.spawnPos = at;
        m->Init(stats);
        // The tour is empty, so the monster has no patrol points to walk between.
        m->InitSchedule({}, true);
        return m;
    }
};
}  // namespace

TEST_F(MonsterVsPlayerTest, ChasesThePlayerItSeesAndStrikesThroughItsArmour) {
    MonsterController* m = Monster({-8, 0, -8}, 40);
    const int before = player->Health();
    ASSERT_GT(before, 0);
    ASSERT_TRUE(Engine::StepUntil([&] { return player->Health() < before; }, 10 * 60)) << "never struck";
    EXPECT_EQ(m->target.get(), player);
    EXPECT_NE(dynamic_cast<ChaseFiniteState*>(m->CurrentState().get()), nullptr);
    // Stepping stops on the first frame with lower health, so the difference is one strike. With
    // armour 15, for example, a strike of 40 takes 25.
    EXPECT_EQ(before - player->Health(), std::max(0, 40 - player->armor));
    EXPECT_LE(Vector2::Distance({m->transform()->position().x, m->transform()->position().z},
                                {player->transform()->position().x, player->transform()->position().z}),
              m->attackDistance + 0.01f);
}
