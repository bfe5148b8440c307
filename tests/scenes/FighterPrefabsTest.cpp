// The monster and ally templates keep the content rules the fight relies on: what bullets and sight
// triggers find on them, on which layer their triggers sit, and that every reference points into the copy.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/storage/Resources.h"
#include "gameplay/fighters/HumanBotAttackField.h"
#include "gameplay/fighters/HumanController.h"
#include "gameplay/fighters/InteractHumanRada.h"
#include "gameplay/fighters/InteractMonsterRada.h"
#include "gameplay/fighters/MonsterController.h"
#include "gameplay/fighters/WeaponController.h"
#include "scenes/prefabs/HumanBotPrefab.h"
#include "scenes/prefabs/MonsterPrefabs.h"
#include "tests/support/EngineTest.h"

namespace {
// Layer of the sight triggers, which rays pass over. The fighter's own object has to stay on layer
// 0 instead, so a shot meets the body and not the wide range around it.
constexpr int kIgnoreRaycast = 2;

// Walks from the component's own object up through its parents, so a component on the root itself
// counts as inside. A null component gives false, because the walk then has nowhere to start.
bool Inside(const Component* c, const GameObject* root) {
    for (const Transform* t = c ? c->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == root) return true;
    return false;
}

using FighterPrefabsTest = EngineTest;
}  // namespace

TEST_F(FighterPrefabsTest, EveryMonsterKindIsTaggedWhereBulletsLookAndSeesFromTheIgnoredLayer) {
    prefabs::RegisterMonsters();
    // Runs over the enum's own entries, so a kind added to eMonsterType is checked without
    // touching this test. The trace names the kind in a failure message.
    for (const auto& entry : EnumEntries(eMonsterType{})) {
        SCOPED_TRACE(std::string(entry.name));
        GameObject* go = Object::Instantiate(Resources::LoadTemplate(prefabs::MonsterPath(entry.value)));
        ASSERT_NE(go, nullptr);
        auto* m = go->GetComponent<MonsterController>();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->monsterType, entry.value);
        EXPECT_EQ(m->Team(), eTeam::Team2);
        EXPECT_TRUE(go->CompareTag("Monster"));
        // Body and hit box on the monster's own object, where a bullet asks for the controller.
        ASSERT_TRUE(m->col && m->colHitBox);
        EXPECT_EQ(m->col->gameObject(), go);
        EXPECT_EQ(m->colHitBox->gameObject(), go);
        EXPECT_EQ(go->layer, 0);
        ASSERT_TRUE(m->atkRangeGo && m->ModelScale && m->agent && m->anim && m->miniMapNodeOb);
        EXPECT_EQ(m->atkRangeGo->layer, kIgnoreRaycast);
        EXPECT_TRUE(m->atkRangeGo->GetComponent<SphereCollider>()->isTrigger());
        // The trigger must report to this copy's controller. A reference still aimed at the
        // template would send sightings to an object that is not in the fight.
        EXPECT_EQ(m->atkRangeGo->GetComponent<InteractMonsterRada>()->monster.get(), m);
        // The list is typed as Component pointers because its members have different types. Each
        // one must lead up to this copy's root.
        for (const Component* c : std::initializer_list<const Component*>{m->atkRangeGo->transform(), m->ModelScale.get(),
                                                                          m->anim.get(), m->miniMapNodeOb->transform()})
            EXPECT_TRUE(Inside(c, go)) << "a reference out of the copy";
        EXPECT_NE(m->rigid.get(), nullptr);
        // Removed at once, so the next kind is not built beside this one.
        Object::DestroyImmediate(go);
    }
}

TEST_F(FighterPrefabsTest, TheAllyWearsOneOfItsModelsAndItsTriggersStayOffTheLineOfFire) {
    prefabs::RegisterHumanBots();
    GameObject* go = Object::Instantiate(Resources::LoadTemplate(prefabs::kHumanBot));
    ASSERT_NE(go, nullptr);
    auto* bot = go->GetComponent<HumanController>();
    ASSERT_NE(bot, nullptr);
    EXPECT_EQ(bot->Team(), eTeam::Team1);
    EXPECT_TRUE(go->CompareTag("Human"));
    // An ASSERT, because the lines below dereference these references.
    ASSERT_TRUE(bot->col && bot->agent && bot->atkRangeGo && bot->atkField && bot->miniMapNodeOb);
    EXPECT_EQ(bot->atkRangeGo->layer, kIgnoreRaycast);
    EXPECT_EQ(bot->atkRangeGo->GetComponent<InteractHumanRada>()->humanBot.get(), bot);
    EXPECT_EQ(bot->atkField->controller.get(), bot);
    EXPECT_GT(bot->atkField->rayStartOffset.y, 0.5f) << "the line of fire starts at gun height";
    ASSERT_FALSE(bot->models.empty());
    for (const Handle<GameObject>& model : bot->models) {
        ASSERT_TRUE(model);
        // The models are templates held by the bot, so each is instantiated before its guns are
        // counted.
        GameObject* copy = Object::Instantiate(model.get());
        // The true includes inactive children, so guns that are switched off are counted too.
        const auto guns = copy->GetComponentsInChildren<WeaponController>(true);
        EXPECT_EQ(guns.size(), 5u) << "a gun for each shipped kind";
        for (WeaponController* w : guns) EXPECT_TRUE(w->bulletSimulateOb) << "every gun fires the common bullet";
        Object::DestroyImmediate(copy);
    }
}
