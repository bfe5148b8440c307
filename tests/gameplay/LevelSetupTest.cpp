// A level built from its record and its shipped map through content loading, as Load does it.
#include <gmock/gmock.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "services/SoundManager.h"
#include "gameplay/world/DoorController.h"
#include "gameplay/world/TrapController.h"
#include "tests/gameplay/LevelFixture.h"

namespace {
using ::testing::ElementsAre;

// Each test builds its level through BuildLevel, which saves the level index, enters Load and
// steps up to 600 frames until the flow double has brought the game back to Main with a map.
// StartFight then goes through Ready into Play and runs half a second, 30 frames. Changes to a
// record, to the level list or to testLevelMap have to come before the build that is meant to see
// them.
class LevelSetupTest : public LevelFixture {};

TEST_F(LevelSetupTest, BuildsTheRecordOnItsMapBesideTheGameScene) {
    const LevelConfig& record = Record(kKillEnemyLevel);
    ASSERT_TRUE(BuildLevel(kKillEnemyLevel));
    const std::string game = SceneManager::GetSceneAt(0)->name();
    EXPECT_THAT(LoadedScenes(), ElementsAre(game, "Stage 0", record.mapLevelScene));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Stage 0");
    EXPECT_EQ(level->loadedLevelSceneName, record.mapLevelScene);
    EXPECT_EQ(level->CurrLevelConfig().level, record.level);

    MapController* map = level->currMap.get();
    EXPECT_LT(Vector3::Distance(player->transform()->position(), map->PlayerPositionPoint()->position()), 0.05f)
        << player->transform()->position().x << "," << player->transform()->position().y << "," << player->transform()->position().z
        << "the player starts at the map's start point";
    EXPECT_TRUE(NavMesh::HasMesh());
    EXPECT_LT(OffMesh(player->transform()->position()), 0.1f);

    // Monsters asleep on the first points in list order, allies asleep on theirs.
    ASSERT_EQ(monsters->list.size(), static_cast<size_t>(record.limitMonsterExist));
    // Monster i is compared with point i without wrapping round, so the record's limitMonsterExist
    // must not exceed the number of mission points on this map.
    auto points = MapController::Transforms(map->AllMisionPoint());
    for (size_t i = 0; i < monsters->list.size(); ++i) {
        MonsterController* m = monsters->list[i].get();
        EXPECT_LT(Flat(m->transform()->position(), points[i]->position()), 0.05f) << "monster " << i;
        EXPECT_FALSE(m->isActive) << "monsters wait for the intro's end";
    }
    EXPECT_EQ(monsters->MonsterCount(), record.limitMonsterExist);
    // limitHumanExist counts the player too, so the bots are one fewer than the limit.
    ASSERT_EQ(humans->list.size(), static_cast<size_t>(record.limitHumanExist - 1));
    // Only the player is listed in team1; the bots just counted are kept in humans->list.
    EXPECT_THAT(level->team1, ElementsAre(Handle<GameObject>(player->gameObject())));

    // Announced once, with the record.
    ASSERT_EQ(Heard(EventID::OnLevelMapInited).size(), 1u);
    // Given a pointer, any_cast returns null on a payload of another type instead of throwing, so
    // the assertion below can stop the test before the record is read.
    const auto* posted = std::any_cast<LevelConfig>(&Heard(EventID::OnLevelMapInited)[0]);
    ASSERT_NE(posted, nullptr);
    EXPECT_EQ(posted->level, record.level);

    // The intro ends: the allies wake, then the monsters.
    StartFight();
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
    for (const auto& h : humans->list) EXPECT_TRUE(h->isActive);
    // The monsters wake after the allies, so they get a few more frames before they are checked.
    Frames(5);
    for (const auto& m : monsters->list) EXPECT_TRUE(m->isActive);
}

TEST_F(LevelSetupTest, TheNextLevelReplacesTheMapAndEveryFighter) {
    ASSERT_TRUE(BuildLevel(kKillEnemyLevel));
    EXPECT_FALSE(log.Contains("unloaded:")) << "the first set-up unloads nothing";
    // These are copies of the handles, because the next build refills both lists. A handle tests
    // false once its object is destroyed, which the checks at the end rely on.
    std::vector<Handle<MonsterController>> before = monsters->list;
    std::vector<Handle<HumanController>> bots = humans->list;
    StartFight();
    // One kill makes diedCount non-zero, so the later check for 0 proves that the next level
    // resets it.
    Kill(Living().front());

    ASSERT_TRUE(BuildLevel(kMysteryBoxLevel));
    const std::string game = SceneManager::GetSceneAt(0)->name();
    EXPECT_THAT(LoadedScenes(), ElementsAre(game, "Stage 0", Record(kMysteryBoxLevel).mapLevelScene))
        << "exactly one map beside the game and stage scenes";
    EXPECT_EQ(monsters->diedCount, 0);
    // The count starts over as well: it equals the new level's first batch, with nothing carried
    // over from the level before.
    EXPECT_EQ(monsters->spawnCount, Record(kMysteryBoxLevel).limitMonsterExist);
    for (const auto& m : before) {
        if (!m) continue;
        // The pool may hand an old monster to the new level, so being spawned is allowed if the
        // new list holds it; otherwise it must have been returned.
        const bool reused = std::find(monsters->list.begin(), monsters->list.end(), m) != monsters->list.end();
        EXPECT_TRUE(reused || !ObjectPool::IsSpawned(m->gameObject())) << "the last level's monsters went back to the pool";
    }
    Frames(1);
    for (const auto& b : bots) EXPECT_FALSE(b) << "bots have no pool: the next level destroys them";
}

TEST_F(LevelSetupTest, AForcedTestLevelIsBuiltWhateverThePlayersLevel) {
    // The forced value is an index into the level list, like the saved level. It stays in force
    // over both builds, so saved levels 0 and 5 both lead to record 2.
    level->testLevelMap = 2;
    ASSERT_TRUE(BuildLevel(0));
    EXPECT_EQ(level->currMapLevel, 2);
    EXPECT_EQ(level->CurrLevelConfig().level, Record(2).level);
    ASSERT_TRUE(BuildLevel(5));
    EXPECT_EQ(level->CurrLevelConfig().level, Record(2).level);
}

TEST_F(LevelSetupTest, ANegativeSavedLevelPlaysTheFirst) {
    ASSERT_TRUE(BuildLevel(-4));
    EXPECT_EQ(level->currMapLevel, 0);
    EXPECT_EQ(level->CurrLevelConfig().level, Record(0).level);
    EXPECT_TRUE(log.Contains("negative"));
}

// One row pairs the record's limit with the bots expected from it. The player takes the first
// place, so 6 gives 5 bots, while 0 and 1 both give none.
struct AllyCase {
    int limitHumanExist;
    size_t bots;
};
class AllyCountTest : public LevelFixture, public ::testing::WithParamInterface<AllyCase> {};

TEST_P(AllyCountTest, TheTeamHoldsThePlayerAndTheRestAreBots) {
    Record(kKillEnemyLevel).limitHumanExist = GetParam().limitHumanExist;
    ASSERT_TRUE(BuildLevel(kKillEnemyLevel));
    EXPECT_EQ(humans->list.size(), GetParam().bots);
    EXPECT_EQ(humans->SpawnedCount(), static_cast<int>(GetParam().bots));
    // With three points, bots 0 to 4 stand on points 0, 1, 2, 0, 1. With no bots the loop does not
    // run, so the remainder is not taken.
    auto points = MapController::Transforms(level->currMap->AllHumanPoint());
    for (size_t i = 0; i < humans->list.size(); ++i)
        EXPECT_LT(Flat(humans->list[i]->transform()->position(), points[i % points.size()]->position()), 0.05f)
            << "bot " << i << " stands on point " << i % points.size();
    StartFight();
    for (const auto& b : humans->list) EXPECT_TRUE(b->isActive);
}
// The corridors have three ally points: a fifth bot stands on the second point again.
INSTANTIATE_TEST_SUITE_P(Allies, AllyCountTest,
                         ::testing::Values(AllyCase{0, 0}, AllyCase{1, 0}, AllyCase{2, 1}, AllyCase{6, 5}));

TEST_F(LevelSetupTest, ADeadBotStaysListedUntilTheNextLevel) {
    ASSERT_TRUE(BuildLevel(kKillEnemyLevel));
    StartFight();
    Handle<HumanController> bot = humans->list.front();
    // The hit names no attacker, so the bot's death has to be handled without one.
    bot->OnHitHandle(HitMessage{nullptr, bot->gameObject(), 100000});
    ASSERT_TRUE(bot->isDead);
    // Twelve seconds are 720 frames, far longer than the second or so a monster's refill takes, so
    // a replacement bot would have shown up by then.
    Seconds(12);
    EXPECT_EQ(humans->list.front(), bot) << "no refill, no removal";
    EXPECT_TRUE(bot->isDead);
    EXPECT_EQ(level->team1.size(), 1u) << "a bot's death leaves the player's team as it was";
    ASSERT_TRUE(BuildLevel(kKillEnemyLevel));
    Frames(1);
    EXPECT_FALSE(bot);
}

TEST_F(LevelSetupTest, ThePlayersDeathLeavesTheTeamEmptyAndLosesTheLevel) {
    ASSERT_TRUE(BuildLevel(kKillEnemyLevel));
    StartFight();
    // The team is checked with no frame in between, so the player must leave it during the hit
    // itself. The change to WaitGameOver may take up to two seconds.
    player->OnHitHandle(HitMessage{monsters->list.front()->gameObject(), player->gameObject(), 1000000});
    EXPECT_TRUE(level->team1.empty());
    EXPECT_TRUE(Within(2, [] { return GameStateManager::CurrentState() == GameState::WaitGameOver; }));
}

// Whatever goes wrong, the level is not built and the game goes back to the main screen.
struct BrokenCase {
    // The name serves as the failure message and, with its spaces replaced, as the test's suffix.
    const char* name;
    // Run after set-up and before Load, so the maps are already registered when the record is
    // changed.
    std::function<void()> breakIt;
    // Text the log must contain; it tells at which stage the build gave up.
    const char* logged;
};
class BrokenLevelTest : public LevelFixture, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenLevelTest, LogsAndGoesBackToMain) {
    GetParam().breakIt();
    DataManager::UserData()->level = kKillEnemyLevel;
    // BuildLevel is not used here because it also demands a map, and would return false even when
    // the game came back to Main as it should.
    GameStateManager::Load();
    EXPECT_TRUE(Engine::StepUntil([] { return GameStateManager::CurrentState() == GameState::Main; }, kFrameLimit));
    // The checks below are for things that must not happen, so a late map, announcement or monster
    // gets five frames to appear.
    Frames(5);
    EXPECT_FALSE(level->currMap);
    EXPECT_TRUE(log.Contains(GetParam().logged)) << GetParam().name;
    EXPECT_TRUE(Heard(EventID::OnLevelMapInited).empty());
    EXPECT_TRUE(monsters->list.empty());
}
INSTANTIATE_TEST_SUITE_P(
    Failures, BrokenLevelTest,
    ::testing::Values(
        BrokenCase{"unknown map", [] { Record(kKillEnemyLevel).mapLevelScene = "3_Level_99"; }, "cannot be loaded"},
        BrokenCase{"a scene without a map",
                   [] {
                       // This scene loads without trouble but has only a plain object in it, so
                       // the failure comes from the search for the map and not from loading.
                       SceneManager::RegisterScene("Empty", [](Scene&) { GameObject::Create("Nothing"); });
                       Record(kKillEnemyLevel).mapLevelScene = "Empty";
                   },
                   "holds no map"}),
    [](const auto& info) {
        // GoogleTest does not accept spaces in parameter names, so "unknown map" becomes
        // "unknown_map".
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

TEST_F(LevelSetupTest, AnEmptyLevelListPlaysTheDefaultLevelAndItCanBeWon) {
    // Record() would throw from here on, as it uses at() on this list; the expected values are
    // therefore read from CurrLevelConfig. The scenes registered during set-up are still there.
    DataManager::LevelConfigAsset()->levelConfigs.clear();
    ASSERT_TRUE(BuildLevel(4));
    EXPECT_TRUE(log.Contains("the level list is empty"));
    const LevelConfig& played = level->CurrLevelConfig();
    EXPECT_EQ(played.gameMode, GameMode::KillEnemy);
    EXPECT_EQ(level->loadedLevelSceneName, played.mapLevelScene);
    ASSERT_GT(played.totalMonsterCount, 0);
    StartFight();
    int kills = 0;
    // Refills wake a second after the death they replace.
    for (int step = 0; step < 200 && GameStateManager::CurrentState() == GameState::Play; ++step) {
        // Living() returns its own vector, so kills may change the spawner's list during the loop.
        // It includes monsters still asleep, which are left for a later round.
        for (MonsterController* m : Living())
            if (m->isActive) {
                Kill(m);
                ++kills;
            }
        // Half a second a round lets refills arrive and wake; 200 rounds cap the fight at 100
        // simulated seconds if it is never won.
        Seconds(0.5f);
    }
    // An exact match also shows that no monster beyond the total was there to be killed.
    EXPECT_EQ(kills, played.totalMonsterCount);
    EXPECT_TRUE(Within(5, [] { return GameStateManager::CurrentState() == GameState::Complete; }))
        << EnumName(GameStateManager::CurrentState());
}

TEST_F(LevelSetupTest, DeathsAreRoutedByTeamAndAForeignPayloadIsIgnored) {
    ASSERT_TRUE(BuildLevel(kKillEnemyLevel));
    StartFight();
    // The listener expects a death record, so a string under the same event must be logged and
    // must change no count.
    EventDispatcherExtension::PostEvent(level, EventID::OnCharacterDied, std::string("not a death"));
    EXPECT_TRUE(log.Contains("a death without its record"));
    EXPECT_EQ(monsters->diedCount, 0);
    Kill(Living().front());
    EXPECT_EQ(monsters->diedCount, 1);
    EXPECT_EQ(level->team1.size(), 1u);
}

TEST_F(LevelSetupTest, TheAnnouncerPlaysTheStreaksNameOnce) {
    GameObject* fx = GameObject::Create("KillFX");
    auto data = std::make_shared<SkeletonData>();
    for (const char* n : {"doublekill", "triplekill", "quadkill", "rampage", "doublerampage", "triplerampage"}) {
        data->animations[n] = 1.0f;
        AudioClips::Register(std::string("Sounds/") + n, 1.0f);
    }
    GameObject::Create("SoundManager")->AddComponent<SoundManager>();
    level->killFX = fx->AddComponent<SkeletonAnimation>(data);
    // Streaks of 2 to 6 have their own names; 1, 7 and 12 lie outside that range and all give
    // "triplerampage".
    const std::vector<std::pair<int, std::string>> table = {{1, "triplerampage"}, {2, "doublekill"}, {3, "triplekill"},
                                                            {4, "quadkill"},      {5, "rampage"},    {6, "doublerampage"},
                                                            {7, "triplerampage"}, {12, "triplerampage"}};
    for (const auto& [kills, name] : table) {
        // "triplerampage" comes up in three rows, so without clearing, its plays would add up and
        // the count of 1 would fail.
        AudioRecorder::Clear();
        EventDispatcherExtension::PostEvent(level, EventID::OnKillStreak, kills);
        Frames(1);
        EXPECT_EQ(level->killFX->currentAnimation(), name) << kills;
        EXPECT_FALSE(level->killFX->loop);
        const std::string clip = "Sounds/" + name;
        // The clip may be started either way, but the two counts together must make exactly one.
        EXPECT_EQ(AudioRecorder::Count(AudioEventKind::Play, clip) + AudioRecorder::Count(AudioEventKind::OneShot, clip), 1)
            << kills;
    }
}

TEST_F(LevelSetupTest, ABuiltMapHasWorkingDoorsAndTraps) {
    // The corridors have swing doors, sliding doors and a trap.
    ASSERT_TRUE(BuildLevel(kKillEnemyLevel));
    GameObject* root = level->currMap->gameObject();
    auto doors = root->GetComponentsInChildren<DoorController>();
    auto sliding = root->GetComponentsInChildren<SlidingDoorController>();
    auto traps = root->GetComponentsInChildren<TrapController>();
    ASSERT_FALSE(doors.empty());
    ASSERT_FALSE(sliding.empty());
    ASSERT_FALSE(traps.empty());
    // The reference stays valid because a std::map does not move its entries. Listening starts
    // before the fight, so any earlier hit would also break the count of 1 below.
    auto& hits = Hear(EventID::OnHit);
    StartFight();

    // The player walks into the trap, then through a sliding door.
    player->transform()->SetPosition(traps.front()->transform()->position());
    Frames(3);
    ASSERT_EQ(hits.size(), 1u);
    SlidingDoorController* door = sliding.front();
    // Copied before the player comes near, since the door's own position changes as it slides.
    const Vector3 closed = door->transform()->localPosition();
    player->transform()->SetPosition(door->transform()->position() + Vector3(0, 0, -0.2f));
    Seconds(1);
    EXPECT_LT(Vector3::Distance(door->transform()->localPosition(), door->openLocalPos), 0.01f);
    // The open place must be more than one unit from the closed one; otherwise a door that never
    // moved could pass the check above.
    EXPECT_GT(Vector3::Distance(closed, door->openLocalPos), 1.0f);
    EXPECT_FALSE(door->unlockAbale);
}
}  // namespace
