// Allies: dressed and armed at random, touring the map, shooting the monsters they see with a clear line
// of fire, taking hits, and lying where they fell.
#include <gmock/gmock.h>

#include <cmath>

#include "gameplay/fighters/HumanBotAttackField.h"
#include "gameplay/fighters/WeaponController.h"
#include "gameplay/fsm/BotGunFiniteState.h"
#include "tests/gameplay/MonsterFixture.h"

namespace {

class HumanTest : public MonsterFixture {
protected:
    // Also false when the bot has no state, because the cast of a null pointer gives null.
    static bool Bursting(HumanController* b) {
        return dynamic_cast<BotGunFiniteState*>(b->CurrentState().get()) != nullptr;
    }
    // A monster standing in the open that sees nobody (its sight is taken away), so it stays put.
    MonsterController* Target(Vector3 at) {
        MonsterController* m = Monster(at, {}, 0);
        Frames(2);
        m->atkRangeGo->SetActive(false);
        return m;
    }
    // Walks the monster out of the bot's sight and back in, until the bot takes it on (at most n times).
    bool WalkInUntilEngaged(HumanController* b, MonsterController* m, Vector3 in, Vector3 out, int n = 20) {
        // A bot ignores some sightings at random (IsSkipAttack, 4 in 9), so one approach proves
        // nothing. Each new entry is a new chance, and twenty ignored in a row have odds of about
        // one in ten million. The loop does not move the monster if the bot already has a target,
        // and the result is false when that target is another monster.
        for (int i = 0; i < n && !b->pTarget(); ++i) {
            Teleport(m, out);
            Frames(2);
            Teleport(m, in);
            Frames(2);
        }
        return b->pTarget() == m;
    }
};

}  // namespace

TEST_F(HumanTest, WearsAModelAndACatalogueGunAndToursItsPointsInALoop) {
    const Vector3 a{-12, 0, -14}, b{4, 0, -14};
    HumanController* bot = Bot({-4, 0, -18}, {a, b});
    ASSERT_TRUE(bot->currentModel);
    ASSERT_TRUE(bot->currWeapon);
    ASSERT_TRUE(bot->currWeaponDat);
    EXPECT_EQ(bot->currWeapon->attackData.weaponType, bot->wpType);
    EXPECT_EQ(bot->currWeaponDat->weaponType, bot->wpType);
    int shown = 0;
    // Adds up the flags of all the bot's guns, so both no gun and two guns held at once would
    // fail.
    for (const Handle<WeaponController>& w : bot->weaponGos) shown += w->gameObject()->activeSelf();
    EXPECT_EQ(shown, 1) << "only the drawn gun is held";
    EXPECT_FLOAT_EQ(bot->anim->GetLayerWeight(1), 1.0f);
    EXPECT_EQ(bot->anim->runtimeAnimatorController()->name, bot->currWeaponDat->anim);

    int visitsA = 0, visitsB = 0;
    bool nearA = false, nearB = false;
    // Allows 40 s of walking at 60 frames a second, and stops as soon as both points have been
    // visited twice.
    for (int f = 0; f < 40 * 60 && (visitsA < 2 || visitsB < 2); ++f) {
        Frames(1);
        const Vector3 p = bot->transform()->position();
        const bool inA = Flat(p, a) <= HumanController::kStopDistance + 0.1f;
        const bool inB = Flat(p, b) <= HumanController::kStopDistance + 0.1f;
        // Counts the frame in which the bot comes within reach, not the frames it stays there.
        // Without the nearA and nearB flags a single stop would count as many visits.
        visitsA += inA && !nearA;
        visitsB += inB && !nearB;
        nearA = inA;
        nearB = inB;
    }
    EXPECT_GE(visitsA, 2) << "the tour starts again after its last point";
    EXPECT_GE(visitsB, 2);
}

TEST_F(HumanTest, ShootsAMonsterThatComesIntoSightForOneSecondWithTheWeaponsDamage) {
    Hear(EventID::OnHit);
    HumanController* bot = Bot({-6, 0, -12}, {{-14, 0, -12}});
    MonsterController* m = Target({12, 0, -18});
    // Far more health than one burst can take, so the monster survives and its lost health can be
    // compared with the number of hits.
    m->maxHealth = 100000;
    m->SetHealth(100000);
    Frames(2);
    // Kept to check later that the bot returns to this very state object and not to a new tour.
    std::shared_ptr<FiniteState> before = bot->CurrentState();

    ASSERT_TRUE(WalkInUntilEngaged(bot, m, {2, 0, -12}, {12, 0, -18}));
    EXPECT_TRUE(log.Contains("Human bot set enemy target = [" + m->gameObject()->name + "]"));
    ASSERT_TRUE(Bursting(bot));
    EXPECT_FLOAT_EQ(bot->agent->speed, 0.0f) << "it stands to shoot";
    // Read up to two frames after the burst began, since the helper steps two frames after moving
    // the monster in. The 0.05 s tolerance below covers that.
    const float started = Time::time();

    // Another monster coming into sight during the burst is ignored.
    MonsterController* other = Target({-6, 0, -4});
    EXPECT_EQ(bot->pTarget(), m);

    ASSERT_TRUE(Within(1.5f, [&] { return !Bursting(bot); }));
    EXPECT_NEAR(Time::time() - started, 1.0f, 0.05f);
    EXPECT_EQ(bot->CurrentState(), before) << "back to its tour where it left it";
    EXPECT_EQ(bot->pTarget(), nullptr);
    EXPECT_FLOAT_EQ(bot->agent->speed, bot->speedAtPartrolling);
    // The animation value is speed * 2 / speedAtPartrolling, so the plain patrol speed gives 2.
    EXPECT_FLOAT_EQ(bot->speedParamValue, 2.0f);

    Seconds(0.5f);  // the last bullets land
    const int hits = static_cast<int>(PostsOf(EventID::OnHit).size());
    ASSERT_GE(hits, 1);
    // The number of bullets is not fixed by the test; it takes the count from the hit posts and
    // ties the lost health to it.
    EXPECT_EQ(100000 - m->Health(), hits * bot->currWeaponDat->messageAttack.damage)
        << "each bullet deals the weapon's damage, no bonus";
    EXPECT_EQ(other->Health(), 100);
    using Shooter = std::pair<GameObject*, Vector3>;
    for (const Post& p : PostsOf(EventID::OnHit)) EXPECT_EQ(std::any_cast<Shooter>(p.payload).first, bot->gameObject());
}

TEST_F(HumanTest, AMonsterBehindAWallIsNeverShotAndFourInNineAreIgnored) {
    HumanController* bot = Bot({0, 0, -3});
    MonsterController* m = Target({0, 0, 15});
    // Thirty approaches instead of twenty, so that random skipping cannot be the reason why the
    // bot never engages.
    EXPECT_FALSE(WalkInUntilEngaged(bot, m, {0, 0, 3}, {0, 0, 15}, 30)) << "the ray meets the wall first";
    EXPECT_FALSE(Bursting(bot));

    int skipped = 0;
    const int draws = 9000;
    for (int i = 0; i < draws; ++i) skipped += bot->IsSkipAttack();
    // 9000 draws should skip 4000. The standard deviation is about 47, so a margin of 150 is a
    // little over three of them. The product is formed first because 4 / 9 alone would be 0 in
    // integers.
    EXPECT_NEAR(skipped, draws * 4 / 9, 150) << "draws 6 to 9 of 1 to 9 are skipped";
}

TEST_F(HumanTest, ABurstOutOfPlayOrBeforeActivationFiresNothing) {
    Hear(EventID::OnHit);
    HumanController* idle = Bot({-6, 0, -12}, {}, false);
    MonsterController* m = Target({0, 0, -12});
    idle->DOGunAttack(m);
    EXPECT_FALSE(Bursting(idle)) << "not yet in the fight";

    HumanController* bot = Bot({-6, 0, -12});
    bot->atkRangeGo->SetActive(false);  // shots only from the burst asked for here
    Frames(2);
    // Shows that the line of fire is open, so the missing hits below come from the pause and not
    // from an obstacle.
    ASSERT_TRUE(bot->atkField->CheckToAttack(m->gameObject()));
    GameStateManager::Pause();
    bot->DOGunAttack(m);
    ASSERT_TRUE(Bursting(bot));
    ASSERT_TRUE(Within(1.5f, [&] { return !Bursting(bot); })) << "the burst still lasts its second";
    // Gives a bullet fired late in the burst time to arrive before the hits are checked.
    Seconds(0.5f);
    EXPECT_TRUE(PostsOf(EventID::OnHit).empty());
    EXPECT_EQ(m->Health(), 100);
}

TEST_F(HumanTest, AStrikeHurtsTurnsTheBotButKeepsItsTourAndADeadBotLiesWhereItFell) {
    HumanController* bot = Bot({-6, 0, -12}, {{-14, 0, -12}});
    bot->atkRangeGo->SetActive(false);  // it does not shoot back either
    MonsterController* m = Monster({-6, 0, -6});  // north of the bot
    Frames(2);
    ASSERT_EQ(m->target.get(), bot) << "the monster sees the bot";
    std::shared_ptr<FiniteState> state = bot->CurrentState();
    // Struck by direct call, so the damage does not wait for the monster's own attack timing. Two
    // strikes of 50 use up the bot's 100 health.
    m->DoMeleeAttack(bot);
    EXPECT_EQ(bot->Health(), 50);
    // The monster stands 6 units along +z from the bot, so facing it means facing forward; 0.99
    // allows about 8 degrees of error.
    EXPECT_GT(Vector3::Dot(bot->transform()->forward(), Vector3::forward()), 0.99f) << "turned to the monster";
    EXPECT_EQ(bot->CurrentState(), state);
    EXPECT_EQ(bot->pTarget(), nullptr) << "bots do not strike back";

    m->DoMeleeAttack(bot);
    ASSERT_TRUE(bot->isDead);
    EXPECT_EQ(Deaths(), 1);
    EXPECT_FALSE(bot->col->enabled());
    EXPECT_TRUE(bot->rigid->isKinematic());
    EXPECT_TRUE(bot->anim->GetBool(AnimationConstant::defeatParam));
    EXPECT_FLOAT_EQ(bot->anim->GetLayerWeight(1), 0.0f);
    EXPECT_FALSE(bot->miniMapNodeOb->activeSelf());
    const Vector3 fell = bot->transform()->position();
    // A long wait, to show that the body neither moves, disappears nor reports its death a second
    // time.
    Seconds(12);
    EXPECT_TRUE(bot->gameObject()->activeSelf()) << "bots are not recycled";
    EXPECT_LT(Flat(bot->transform()->position(), fell), 0.01f);
    EXPECT_EQ(Deaths(), 1);
}

TEST_F(HumanTest, PatrolPaceIsDrawnAgainOnOneSteadyBeat) {
    // A point beyond the floor's edge is never reached: the bot keeps walking, so every beat counts.
    HumanController* bot = Bot({0, 0, -12}, {{0, 0, -30}});
    bot->Active();  // a second activation must not start a second beat
    // Keeps whatever the first seconds do to the speed out of the recorded changes.
    Seconds(3.5f);
    std::vector<float> changes;
    float last = bot->agent->speed;
    for (int f = 0; f < 60 * 60; ++f) {
        Frames(1);
        if (bot->agent->speed == last) continue;
        last = bot->agent->speed;
        changes.push_back(Time::time());
        EXPECT_GE(last, bot->speedAtPartrolling);
        EXPECT_LE(last, bot->speedAtPartrolling + bot->speedChangeMax);
        // The animation keeps pace with the walk: one and a half times the patrol speed gives 3
        // instead of 2.
        EXPECT_NEAR(bot->speedParamValue, last * 2.0f / bot->speedAtPartrolling, 1e-4f);
    }
    // A beat lasts at most 19 s, so three of them take at most 57 s and fit into the 60 s watched.
    ASSERT_GE(changes.size(), 3u);
    const float beat = changes[1] - changes[0];
    EXPECT_GE(beat, 10.0f - 0.05f);
    EXPECT_LE(beat, 19.0f + 0.05f);
    // The beat's length is drawn once and then kept. A second beat started by the extra activation
    // would show up as uneven gaps.
    for (size_t i = 2; i < changes.size(); ++i) EXPECT_NEAR(changes[i] - changes[i - 1], beat, 0.05f);

    bot->speedAtPartrolling = 0;  // from broken data: no infinite walk animation
    bot->ChangeSpeed();
    EXPECT_TRUE(std::isfinite(bot->speedParamValue));
}

TEST_F(HumanTest, ABotWithoutAModelOrAGunStillToursAndFiresNothing) {
    Hear(EventID::OnHit);
    struct Case {
        const char* name;
        bool noModels;
        bool noCatalogue;
        const char* logged;
    };
    for (const Case& c : {Case{"no model", true, false, "has no model to wear"},
                          Case{"no gun", false, true, "its bursts fire nothing"}}) {
        SCOPED_TRACE(c.name);
        // The catalogue stays empty for the rest of the test, so this case comes after the one
        // that still needs guns.
        if (c.noCatalogue) DataManager::WeapAsset()->list.clear();
        GameObject* go = Object::Instantiate(Resources::LoadTemplate(prefabs::kHumanBot));
        auto* bot = go->GetComponent<HumanController>();
        // Has to happen before Init, which is why the bot is built from its template here and not
        // by the Bot helper.
        if (c.noModels) bot->models.clear();
        bot->Init(Stats({-6, 0, -12}));
        bot->InitSchedule(Points({{-14, 0, -12}}), true);
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_FALSE(bot->currWeapon);
        Seconds(3.5f);
        EXPECT_TRUE(bot->agent->hasPath()) << "on its tour";

        MonsterController* m = Target({-2, 0, -12});
        // The monster could be shot from here, so that nothing is fired is due to the missing gun.
        ASSERT_TRUE(bot->atkField->CheckToAttack(m->gameObject()));
        bot->DOGunAttack(m);
        Seconds(1.5f);
        EXPECT_FALSE(Bursting(bot));
        EXPECT_EQ(m->Health(), 100);
        // Both go at once, because the next case puts its own bot and monster in the same places.
        Object::DestroyImmediate(go);
        Object::DestroyImmediate(m->gameObject());
    }
    EXPECT_TRUE(PostsOf(EventID::OnHit).empty());
}

TEST_F(HumanTest, ABurstAtAVanishedMonsterEndsInTheTourAndADestroyedBotLeavesNothingDangling) {
    HumanController* bot = Bot({-6, 0, -12}, {{-14, 0, -12}});
    MonsterController* first = Target({12, 0, -18});
    Frames(2);
    std::shared_ptr<FiniteState> tour = bot->CurrentState();
    ASSERT_TRUE(WalkInUntilEngaged(bot, first, {0, 0, -12}, {12, 0, -18}));
    Seconds(0.3f);
    Object::Destroy(first->gameObject());  // gone mid-burst: the bot may take on the next one
    Frames(1);
    MonsterController* second = Target({12, 0, -18});
    // The helper walks the monster in only while the bot has no target, so success here also shows
    // that the destroyed monster no longer counts as one.
    ASSERT_TRUE(WalkInUntilEngaged(bot, second, {0, 0, -10}, {12, 0, -18}));
    ASSERT_TRUE(Within(1.5f, [&] { return !Bursting(bot); }));
    // The second burst can begin while the first is still the current state. Returning to whatever
    // state came before would then lead back into a burst.
    EXPECT_EQ(bot->CurrentState(), tour) << "not back into the burst at the vanished monster";

    // Destroyed mid-burst, with its bullets in flight and the level won afterwards.
    Teleport(second, {12, 0, -18});
    Frames(2);
    ASSERT_TRUE(WalkInUntilEngaged(bot, second, {0, 0, -12}, {12, 0, -18}));
    Seconds(0.3f);
    Object::Destroy(bot->gameObject());
    Seconds(2.0f);
    // Winning the level is expected to kill the monsters left, so the check below shows that the
    // bot's end did not upset its last target.
    GameStateManager::WaitComplete();
    EXPECT_TRUE(second->isDead);
}
