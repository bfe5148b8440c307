// One frame of a fight: the player firing in its attack state, 20 fighters walking their tours on the
// navigation mesh, 50 bullets in flight, on a 40 x 40 floor with walls. Reports the whole frame and, from the
// same frames, physics and navigation alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/input/Joystick.h"
#include "engine/navigation/NavFromPhysics.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/storage/Resources.h"
#include "engine/ui/Canvas.h"
#include "flow/GameCoreManager.h"
#include "flow/LoadGameContent.h"
#include "framework/EventDispatcher.h"
#include "framework/GameStateManager.h"
#include "framework/ObjectPool.h"
#include "game/data/DataManager.h"
#include "game/data/GameAssets.h"
#include "game/data/InteractWeaponItemDatum.h"
#include "gameplay/fighters/BulletSimulation.h"
#include "gameplay/fighters/HumanController.h"
#include "gameplay/fighters/MonsterController.h"
#include "gameplay/fighters/PlayerController.h"
#include "gameplay/fsm/CharacterStandingFiniteState.h"
#include "gameplay/level/HumanManager.h"
#include "gameplay/level/IngameManager.h"
#include "gameplay/level/MapController.h"
#include "gameplay/level/MissionManager.h"
#include "gameplay/level/MonstersManager.h"
#include "gameplay/world/InputManager.h"
#include "gameplay/world/ItemDropManager.h"
#include "scenes/MapBuilder.h"
#include "scenes/MapData.h"
#include "scenes/MapHooks.h"
#include "scenes/prefabs/BulletPrefab.h"
#include "scenes/prefabs/HumanBotPrefab.h"
#include "scenes/prefabs/ItemPrefabs.h"
#include "scenes/prefabs/MissionPrefabs.h"
#include "scenes/prefabs/MonsterPrefabs.h"
#include "scenes/prefabs/PlayerPrefab.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr int kFighters = 20;
constexpr int kBullets = 50;
// Half the side of the square floor, which is centred on the origin: 20 gives x and z from -20 to
// 20.
constexpr float kHalf = 20;

// Time spent between two hooks around one engine module, summed over the frames.
struct Bracket {
    Clock::time_point start;
    // Grows by every begin and end pair, however many a frame holds, until RunFrames sets it back
    // to zero.
    double seconds = 0;
};
// Kept at namespace scope because the hooks hold references to them beyond any one benchmark run.
Bracket physicsTime, navigationTime;

// Google Benchmark may call a benchmark function several times while it settles the iteration
// count, and both benchmarks here join the timers. The name check keeps the hooks from being added
// twice; a second pair would add the same stretch of time again.
void JoinTimers() {
    if (Engine::HasHook("bench.physics.begin")) return;
    // The returned hook refers to the Bracket itself, not to the parameter, so it stays valid
    // after this lambda returns. That holds only for a Bracket that outlives the hooks, never for
    // a local one.
    auto begin = [](Bracket& b) { return [&b] { b.start = Clock::now(); }; };
    auto end = [](Bracket& b) {
        return [&b] { b.seconds += std::chrono::duration<double>(Clock::now() - b.start).count(); };
    };
    // The orders -1 and 1 place the timers on either side of work at order 0 in the same phase.
    // Any other hook that runs between them is counted too.
    Engine::AddHook(FramePhase::FixedStep, "bench.physics.begin", begin(physicsTime), -1);
    Engine::AddHook(FramePhase::FixedStep, "bench.physics.end", end(physicsTime), 1);
    Engine::AddHook(FramePhase::Navigation, "bench.navigation.begin", begin(navigationTime), -1);
    Engine::AddHook(FramePhase::Navigation, "bench.navigation.end", end(navigationTime), 1);
}

// The margin keeps points off the edge: with margin 2, x and z fall between -18 and 18. Braces
// evaluate x before z, so a given seed yields the same points on each run; y is passed through and
// draws nothing.
Vector3 RandomPoint(float y, float margin) {
    return {Random::Range(-kHalf + margin, kHalf - margin), y, Random::Range(-kHalf + margin, kHalf - margin)};
}

// A fighter that walks its tour with its navigation agent, one random point after another.
class Walker : public MonsterController {
public:
    Handle<NavMeshAgent> agent;
    std::shared_ptr<CharacterStandingFiniteState> walk;

    void GoToPoint(Vector3 point) override {
        if (NavMeshAgent* a = agent.get()) a->SetDestination(point);
    }
    // Enters the walking state directly; the base class's Start is not called from here.
    void Start() override {
        walk = std::make_shared<CharacterStandingFiniteState>(this, machine(), RandomPoint(0, 2), 0.5f);
        // The same state object serves the whole tour. Its destination is replaced before the
        // state is entered again, so the new leg starts with the new point. The callback captures
        // this rather than a copy of walk, because a state holding a shared_ptr to itself would
        // never be freed.
        walk->OnDone = [this] {
            walk->destination = RandomPoint(0, 2);
            machine()->ChangeState(walk);
        };
        machine()->Initialize(walk);
    }
};

GameObject* Box(Transform* map, const char* tag, Vector3 at, Vector3 size) {
    GameObject* go = GameObject::Create(tag, map);
    go->tag = tag;
    go->transform()->SetPosition(at);
    go->AddComponent<BoxCollider>(size);
    return go;
}

// Set by BuildFight and BuildLevel after their Engine::Reset. TopUpBullets and the bullet counters
// read it, so they must run after a build.
GameObject* bulletTemplate = nullptr;

// Where the bullets fly: the floor of the fight, or of every tile of a tiled level.
struct Area {
    Vector3 min{-kHalf, 0, -kHalf}, max{kHalf, 0, kHalf};
};
Area bulletArea;
int bulletsInFlight = kBullets;

// The tiles of a tiled level and, for each tile but the player's, its allies. A monster hit by a bullet
// chases whoever fired it: credited to the player, bullets in far tiles would send their monsters on
// hopeless chases across the whole map, work the single level never does. So a bullet in a far tile is
// fired by one of that tile's own allies, and every tile plays the player's tile's situation.
struct Tiles {
    float minX = 0, minZ = 0, w = 1, d = 1;
    int side = 1;
    int playerTile = 0;
    std::vector<std::vector<Handle<HumanController>>> allies;

    int Of(const Vector3& p) const {
        auto cell = [this](float v, float from, float size) {
            return std::clamp(static_cast<int>(std::floor((v - from) / size)), 0, side - 1);
        };
        return cell(p.x, minX, w) * side + cell(p.z, minZ, d);
    }
};
Tiles tiles;

GameObject* ShooterAt(const Vector3& at, GameObject* player) {
    if (tiles.side == 1) return player;
    const int t = tiles.Of(at);
    if (t == tiles.playerTile) return player;
    for (const Handle<HumanController>& h : tiles.allies[static_cast<size_t>(t)])
        if (HumanController* ally = h.get(); ally && !ally->isDead) return ally->gameObject();
    return player;
}

// Keeps the bullets in flight: the player's own shots count, the rest fly across the map from random points.
void TopUpBullets(GameObject* player) {
    for (int n = ObjectPool::CountSpawned(bulletTemplate); n < bulletsInFlight; ++n) {
        Vector3 at{Random::Range(bulletArea.min.x + 1, bulletArea.max.x - 1), 1.2f,
                   Random::Range(bulletArea.min.z + 1, bulletArea.max.z - 1)};
        GameObject* b = ObjectPool::Spawn(bulletTemplate, at);
        float a = Random::Range(0.0f, 2 * Mathf::PI);
        b->GetComponent<BulletSimulation>()->Init({std::cos(a), 0, std::sin(a)}, 1, ShooterAt(at, player),
                                                  WeaponType::Rifle);
    }
}

PlayerController* BuildFight() {
    Engine::Reset();
    bulletArea = {};
    tiles = {};
    bulletsInFlight = kBullets;
    Log::SetConsoleMinimum(LogLevel::Error);
    Random::InitState(3);
    GameAssets::Shipped().AssignTo(*GameObject::Create("DataManager")->AddComponent<DataManager>());
    GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
    GameObject* canvas = GameObject::CreateUI("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject::Create("InputManager")->AddComponent<InputManager>()->movingJT =
        GameObject::CreateUI("Joystick", canvas->transform())->AddComponent<Joystick>();

    Transform* map = GameObject::Create("Map")->transform();
    Box(map, "Ground", {0, -0.5f, 0}, {2 * kHalf, 1, 2 * kHalf});
    Box(map, "Wall", {0, 1.5f, kHalf}, {2 * kHalf, 3, 1});
    Box(map, "Wall", {0, 1.5f, -kHalf}, {2 * kHalf, 3, 1});
    Box(map, "Wall", {kHalf, 1.5f, 0}, {1, 3, 2 * kHalf});
    Box(map, "Wall", {-kHalf, 1.5f, 0}, {1, 3, 2 * kHalf});
    for (int i = 0; i < 8; ++i) Box(map, "Wall", RandomPoint(1, 5), {2, 2, 2});
    BuildNavMeshFromColliders(map);

    prefabs::RegisterPlayer();
    bulletTemplate = Resources::LoadTemplate(prefabs::kBulletTemplate);
    ObjectPool::CreatePool(bulletTemplate, kBullets + 20);
    auto* player = Object::Instantiate(Resources::LoadTemplate(prefabs::kPlayer))->GetComponent<PlayerController>();
    Engine::Step();
    player->Init({});
    GameStateManager::Main(true);
    GameStateManager::Ready(false);
    GameStateManager::Play(false);
    player->Active();
    InteractWeaponItemDatum rifle;
    rifle.wpType = WeaponType::Rifle;
    EventDispatcherExtension::PostEvent(player, EventID::OnWeaponChange, rifle);

    for (int i = 0; i < kFighters; ++i) {
        Vector3 at = RandomPoint(0, 2);
        GameObject* go = GameObject::Create("Fighter");
        go->tag = "Monster";
        go->transform()->SetPosition(at);
        auto* walker = go->AddComponent<Walker>();
        walker->col = go->AddComponent<BoxCollider>(Vector3{0.8f, 1.8f, 0.8f}, Vector3{0, 0.9f, 0});
        walker->agent = go->AddComponent<NavMeshAgent>();
        walker->agent->Warp(at);
        walker->maxHealth = 1 << 30;
        walker->SetHealth(walker->maxHealth);
        walker->isActive = true;
    }
    Engine::StepFrames(65);  // the player joins the fight a second after activation
    player->bulletCartridge = 1 << 30;
    player->Attack(true);
    TopUpBullets(player->gameObject());
    Engine::StepFrames(30);
    return player;
}

// Steps the fight with its bullets topped up; the physics and navigation times per frame go to the counters.
double RunFrames(benchmark::State& state, PlayerController* player) {
    // The hooks have also been timing the set-up frames, so the sums start afresh here. With 0.02
    // s summed over 100 frames the counter shows 200 microseconds.
    physicsTime.seconds = navigationTime.seconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        // Inside the timed loop but outside Step, so these spawns count towards the whole frame
        // and not towards the physics or navigation figures.
        TopUpBullets(player->gameObject());
        Engine::Step();
        ++frames;
    }
    const double n = static_cast<double>(frames);
    state.counters["physics_us"] = 1e6 * physicsTime.seconds / n;
    state.counters["navigation_us"] = 1e6 * navigationTime.seconds / n;
    return n;
}

void BM_FightFrame(benchmark::State& state) {
    JoinTimers();
    PlayerController* player = BuildFight();
    RunFrames(state, player);
    state.counters["bullets"] = ObjectPool::CountSpawned(bulletTemplate);
    // Shows whether the player was still firing at the end, that is, whether the frames measured
    // the intended fight.
    state.counters["attacking"] = player->IsAttacking() ? 1 : 0;
    Engine::Reset();
}
BENCHMARK(BM_FightFrame)->Unit(benchmark::kMicrosecond);

// The map laid out side x side times, tile after tile along x and z from the original at the origin. The
// point lists run across the tiles (every tile's first point, then every tile's second...), so spawners
// that take points in order fill all tiles alike.
MapData Tiled(const MapData& map, int side, Area& area) {
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    for (const MapBox& b : map.geometry) {
        minX = std::min(minX, b.center.x - b.size.x / 2);
        maxX = std::max(maxX, b.center.x + b.size.x / 2);
        minZ = std::min(minZ, b.center.z - b.size.z / 2);
        maxZ = std::max(maxZ, b.center.z + b.size.z / 2);
    }
    const float w = maxX - minX, d = maxZ - minZ;
    tiles.minX = minX;
    tiles.minZ = minZ;
    tiles.w = w;
    tiles.d = d;
    tiles.side = side;
    area.min = {minX, 0, minZ};
    area.max = {minX + w * static_cast<float>(side), 0, minZ + d * static_cast<float>(side)};
    std::vector<Vector3> offsets;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) offsets.emplace_back(w * static_cast<float>(i), 0, d * static_cast<float>(j));

    MapData out = map;
    out.geometry.clear();
    out.monsterPoints.clear();
    out.humanPoints.clear();
    out.itemDropPoints.clear();
    out.doors.clear();
    out.slidingDoors.clear();
    out.traps.clear();
    out.chests.clear();
    out.gifts.clear();
    auto across = [&](const std::vector<Vector3>& points, std::vector<Vector3>& to) {
        for (const Vector3& p : points)
            for (const Vector3& o : offsets) to.push_back(p + o);
    };
    across(map.monsterPoints, out.monsterPoints);
    across(map.humanPoints, out.humanPoints);
    across(map.itemDropPoints, out.itemDropPoints);
    for (size_t t = 0; t < offsets.size(); ++t) {
        const Vector3 o = offsets[t];
        const std::string suffix = t == 0 ? "" : "_" + std::to_string(t);
        for (MapBox b : map.geometry) {
            b.center += o;
            out.geometry.push_back(b);
        }
        // Named pieces get the tile's suffix, so every door, trap, chest and gift keeps a name of its own.
        auto named = [&](const auto& from, auto& to) {
            for (auto x : from) {
                x.pos += o;
                x.name += suffix;
                to.push_back(x);
            }
        };
        named(map.doors, out.doors);
        named(map.slidingDoors, out.slidingDoors);
        named(map.traps, out.traps);
        named(map.chests, out.chests);
        named(map.gifts, out.gifts);
    }
    return out;
}

// A whole level as the game builds it: the corridors map loaded through content loading beside the game
// scene, its mesh baked, 20 monsters and 4 allies from their templates in their own states, pickups on the
// map, and 50 bullets in flight. At a scale above one the map is tiled that many times (a square number)
// and the monsters, allies and bullets grow with it; the pickups come with the tiles' drop points.
PlayerController* BuildLevel(int scale = 1) {
    Engine::Reset();
    Log::SetConsoleMinimum(LogLevel::Error);
    Random::InitState(3);
    int side = 1;
    while (side * side < scale) ++side;
    bulletsInFlight = kBullets * scale;
    bulletArea = {};
    tiles = {};
    GameAssets::Shipped().AssignTo(*GameObject::Create("DataManager")->AddComponent<DataManager>());
    GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
    GameObject::Create("GameCoreManager")->AddComponent<GameCoreManager>();
    GameObject::Create("LoadGameContent")->AddComponent<LoadGameContent>();
    GameObject* canvas = GameObject::CreateUI("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject::Create("InputManager")->AddComponent<InputManager>()->movingJT =
        GameObject::CreateUI("Joystick", canvas->transform())->AddComponent<Joystick>();
    prefabs::RegisterPlayer();
    prefabs::RegisterMonsters();
    prefabs::RegisterHumanBots();
    prefabs::RegisterItems();
    prefabs::RegisterMissionTemplates();
    scenes::WireMapHooks();
    MapBuilder::RegisterMaps(*DataManager::LevelConfigAsset(), DataManager::WeapAsset());
    SceneManager::RegisterScene("Stage 0", [](Scene&) {});

    auto* player = Object::Instantiate(Resources::LoadTemplate(prefabs::kPlayer))->GetComponent<PlayerController>();
    GameObject* root = GameObject::Create("IngameManager");
    auto* level = root->AddComponent<IngameManager>();
    auto* monsters = GameObject::Create("MonstersManager", root->transform())->AddComponent<MonstersManager>();
    for (int k = 0; k < 8; ++k)
        if (GameObject* t = Resources::LoadTemplate(prefabs::MonsterPath(static_cast<eMonsterType>(k))))
            monsters->monsterTemplates.emplace_back(t);
    auto* humans = GameObject::Create("HumanManager", root->transform())->AddComponent<HumanManager>();
    humans->humanTemplates.emplace_back(Resources::LoadTemplate(prefabs::kHumanBot));
    level->playerController = player;
    level->monsterManager = monsters;
    level->humanManager = humans;
    level->itemDropManager = prefabs::CreateItemDropManager(root->transform())->GetComponent<ItemDropManager>();
    level->missionManager = prefabs::CreateMissionManager(root->transform())->GetComponent<MissionManager>();

    // The corridors' kill level, sized for the benchmark: ten monsters at once on its ten points, four allies.
    Engine::Step();  // the record loads before the first frame
    if (!DataManager::UserData() || !DataManager::LevelConfigAsset()) return nullptr;
    LevelConfig& record = DataManager::LevelConfigAsset()->levelConfigs.at(1);
    record.totalMonsterCount = 1000 * scale;
    record.limitMonsterExist = 10 * scale;
    record.limitHumanExist = 4 * scale + 1;
    if (scale > 1) {
        std::optional<MapData> map = maps::LoadMapData(record.mapLevelScene);
        if (!map) return nullptr;
        MapData tiled = Tiled(*map, side, bulletArea);
        SceneManager::RegisterScene(record.mapLevelScene, [tiled](Scene&) { MapBuilder::Build(tiled); });
    } else {
        bulletArea = {{-kHalf, 0, -kHalf}, {kHalf, 0, kHalf}};
    }
    DataManager::UserData()->level = 1;
    DataManager::UserData()->hpLevel = 1000;
    GameStateManager::Main(true);
    GameStateManager::Load();
    bool loaded = false;
    LoadGameContent::PrepairDataToPlay(0, [&loaded] { loaded = true; });
    Engine::StepUntil([&loaded] { return loaded; }, 600 + 60 * scale);
    if (!level->currMap) return nullptr;
    GameStateManager::Main(true);
    GameStateManager::Ready(false);
    Engine::StepFrames(10);
    level->StartCoroutine(level->ActiveAllToStart());
    // Ten more, awake, at the level's points: 20 in all (per tile).
    auto points = MapController::Transforms(level->currMap->AllMisionPoint());
    for (int i = 0; i < 10 * scale; ++i)
        monsters->SpawnNext(points[static_cast<size_t>(i) % points.size()]->position(), 0.1f, false);
    Engine::StepFrames(240);  // everyone awake and out of the start wait
    for (const auto& m : monsters->list)
        if (MonsterController* c = m.get()) {
            c->maxHealth = 1 << 30;
            c->SetHealth(c->maxHealth);
        }
    if (tiles.side > 1) {
        tiles.playerTile = tiles.Of(player->transform()->position());
        tiles.allies.assign(static_cast<size_t>(tiles.side * tiles.side), {});
        for (HumanController* h : Object::FindObjectsOfType<HumanController>())
            if (!h->isDead)
                tiles.allies[static_cast<size_t>(tiles.Of(h->transform()->position()))].emplace_back(h);
    }
    bulletTemplate = Resources::LoadTemplate(prefabs::kBulletTemplate);
    ObjectPool::CreatePool(bulletTemplate, bulletsInFlight + 20);
    TopUpBullets(player->gameObject());
    Engine::StepFrames(30);
    return player;
}

void BM_LevelFrame(benchmark::State& state) {
    JoinTimers();
    PlayerController* player = BuildLevel();
    if (!player) {
        state.SkipWithError("the level could not be built");
        return;
    }
    const double n = RunFrames(state, player);
    state.counters["phys_plus_nav_us"] = 1e6 * (physicsTime.seconds + navigationTime.seconds) / n;
    int monsters = 0, allies = 0;
    for (MonsterController* m : Object::FindObjectsOfType<MonsterController>()) monsters += !m->isDead;
    for (HumanController* h : Object::FindObjectsOfType<HumanController>()) allies += !h->isDead;
    state.counters["monsters"] = monsters;
    state.counters["allies"] = allies;
    state.counters["bullets"] = ObjectPool::CountSpawned(bulletTemplate);
    Engine::Reset();
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

// The level's frame with everything in it scaled together; per_fighter_us is the frame over the fighters
// (monsters, allies and the player), which should stay nearly flat from one scale to the next.
void BM_LevelScaling(benchmark::State& state) {
    JoinTimers();
    const int scale = static_cast<int>(state.range(0));
    PlayerController* player = BuildLevel(scale);
    if (!player) {
        state.SkipWithError("the level could not be built");
        return;
    }
    int fighters = 1;
    for (MonsterController* m : Object::FindObjectsOfType<MonsterController>()) fighters += !m->isDead;
    for (HumanController* h : Object::FindObjectsOfType<HumanController>()) fighters += !h->isDead;
    const auto start = Clock::now();
    const double n = RunFrames(state, player);
    const double frameUs = 1e6 * std::chrono::duration<double>(Clock::now() - start).count() / n;
    state.counters["fighters"] = fighters;
    state.counters["bullets"] = ObjectPool::CountSpawned(bulletTemplate);
    state.counters["frame_us"] = frameUs;
    state.counters["per_fighter_us"] = frameUs / fighters;
    Engine::Reset();
}
BENCHMARK(BM_LevelScaling)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);
// The same over a fixed 200 frames, for counting instructions under callgrind (the count does not depend on
// the machine's load): collect only inside RunFrames and divide by the frames and the fighters.
BENCHMARK(BM_LevelScaling)
    ->Name("BM_LevelScalingFixed")
    ->Arg(1)
    ->Arg(16)
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
